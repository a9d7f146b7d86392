/*
 * Checks how SkinFonts::resolveFamily maps the two families the skin asks for onto installed ones,
 * using fixed lists of installed names. A requested family is kept when it is installed. When it
 * is missing, it is replaced only by its one matching substitute, and the match ignores case.
 * Other names pass through untouched. A second test checks against the fonts on the running
 * machine that the chosen family exists and that SkinFonts::font uses it.
 */
#include "kit/SkinFonts.h"

#include <gtest/gtest.h>

namespace
{
struct FontCase
{
    const char* wanted;
    std::vector<const char*> installed;
    const char* expected;
};

// Found by gtest through argument-dependent lookup, so failures print the case readably instead of
// as raw bytes.
void PrintTo (const FontCase& c, std::ostream* os)
{
    *os << c.wanted << " among " << c.installed.size() << " families -> " << c.expected;
}

class SkinFontsMapping : public ::testing::TestWithParam<FontCase>
{
};

TEST_P (SkinFontsMapping, ResolvesAgainstTheInstalledFamilies)
{
    const auto& c = GetParam();
    juce::StringArray installed;
    for (auto* name : c.installed)
        installed.add (name);
    // The installed list is passed explicitly, so these cases do not depend on the machine's
    // fonts.
    EXPECT_EQ (SkinFonts::resolveFamily (c.wanted, installed), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    SkinFonts, SkinFontsMapping,
    ::testing::Values (
        FontCase { "Arial", { "Liberation Sans", "Carlito", "DejaVu Sans" }, "Liberation Sans" },
        FontCase { "Calibri", { "Liberation Sans", "Carlito" }, "Carlito" },
        // The real fonts win where they are installed.
        FontCase { "Arial", { "Arial", "Liberation Sans" }, "Arial" },
        FontCase { "Calibri", { "Calibri", "Carlito" }, "Calibri" },
        FontCase { "arial", { "Liberation Sans" }, "Liberation Sans" },
        // Without the stand-in the name stays, and the font system picks its own fallback.
        FontCase { "Calibri", { "Liberation Sans" }, "Calibri" },
        FontCase { "Arial", {}, "Arial" },
        // Other families are never redirected.
        FontCase { "Helvetica", { "Liberation Sans", "Carlito" }, "Helvetica" },
        FontCase { "Liberation Sans", { "Liberation Sans" }, "Liberation Sans" }));

// The outcome depends on the fonts installed where the test runs. contains(family, true) ignores
// case, and the typeface name of the built font must equal the resolved family exactly.
TEST (SkinFonts, BothSkinFontsResolveToInstalledFamiliesOnThisMachine)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const char* wanted : { "Arial", "Calibri" })
    {
        const auto family = SkinFonts::resolveFamily (wanted);
        EXPECT_TRUE (installed.contains (family, true)) << wanted << " -> " << family;
        EXPECT_EQ (SkinFonts::font (wanted, 12.0f, juce::Font::bold).getTypefaceName(), family);
    }
}
} // namespace
