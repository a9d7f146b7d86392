#include "kit/SkinFonts.h"

namespace
{
struct Substitute
{
    const char* wanted;
    const char* standIn;
};

// Metric-compatible families packaged by Debian (fonts-liberation2, fonts-crosextra-carlito).
constexpr Substitute substitutes[] = {
    { "Arial", "Liberation Sans" },
    { "Calibri", "Carlito" },
};

bool isInstalled (const juce::String& family, const juce::StringArray& installed)
{
    // The comparison ignores case, so "arial" matches an installed "Arial".
    return installed.contains (family, true);
}
} // namespace

juce::String SkinFonts::resolveFamily (const juce::String& wanted, const juce::StringArray& installed)
{
    if (isInstalled (wanted, installed))
        return wanted;

    for (const auto& s : substitutes)
        if (wanted.equalsIgnoreCase (s.wanted) && isInstalled (s.standIn, installed))
            return s.standIn;

    return wanted;
}

juce::String SkinFonts::resolveFamily (const juce::String& wanted)
{
    // The static list is filled on first use, so families installed after that are not seen.
    static const juce::StringArray installed = juce::Font::findAllTypefaceNames();
    return resolveFamily (wanted, installed);
}

juce::Font SkinFonts::font (const juce::String& wanted, float height, int styleFlags)
{
    return juce::Font (resolveFamily (wanted), height, styleFlags);
}
