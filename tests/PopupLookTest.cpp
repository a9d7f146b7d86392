/*
 * Checks that both popup look factories give a new juce::LookAndFeel_V2 on each call. Each one
 * sets five popup menu colours to fixed values and leaves other colour ids at the plain
 * LookAndFeel_V2 defaults. One parameterised suite runs every test against each factory.
 */
#include "engine/ParDes.h"
#include "engine/paramClass.h"

#include <gtest/gtest.h>

namespace
{
// Pairs a display name with a factory function, so the same suite can run over both setLAF
// functions.
struct LookFactory
{
    const char* name;
    std::unique_ptr<juce::LookAndFeel_V2> (*make)();
};

// Lets gtest print a parameter by its name instead of dumping its raw bytes in failure messages.
void PrintTo (const LookFactory& f, std::ostream* os) { *os << f.name; }

class PopupLook : public ::testing::TestWithParam<LookFactory>
{
};

TEST_P (PopupLook, SetsTheFivePopupMenuColours)
{
    const auto look = GetParam().make();
    ASSERT_NE (look, nullptr);

    // Each colour id with its expected ARGB value; streaming the id in hex on failure shows which
    // entry failed.
    const struct { int id; juce::uint32 argb; } colours[] = {
        { 0x1000700, 0xFF000000 }, // background
        { 0x1000600, 0xFFFFFFFF }, // item text
        { 0x1000601, 0xFFFFFFFF }, // header text
        { 0x1000900, 0xFF808080 }, // highlighted background
        { 0x1000800, 0xFFFFFFFF }, // highlighted text
    };

    for (const auto& c : colours)
    {
        EXPECT_TRUE (look->isColourSpecified (c.id)) << std::hex << c.id;
        EXPECT_EQ (look->findColour (c.id).getARGB(), c.argb) << std::hex << c.id;
    }
}

TEST_P (PopupLook, LeavesTheRestAsTheSecondLook)
{
    const auto look = GetParam().make();
    const juce::LookAndFeel_V2 plain;

    // Ids outside the popup menu must match a default-constructed LookAndFeel_V2.
    for (int id : { (int) juce::TextButton::buttonColourId,
                    (int) juce::Slider::thumbColourId, (int) juce::ResizableWindow::backgroundColourId })
        EXPECT_EQ (look->findColour (id), plain.findColour (id)) << std::hex << id;
}

TEST_P (PopupLook, EveryCallMakesANewObject)
{
    const auto a = GetParam().make();
    const auto b = GetParam().make();
    EXPECT_NE (a.get(), b.get());

    // Recolouring one object must not reach the other, so b still reports the black background its
    // factory set.
    a->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);
    EXPECT_EQ (b->findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xFF000000u);
}

// The name generator turns each factory's name into the instance's test name suffix.
INSTANTIATE_TEST_SUITE_P (ParamClassAndParDes, PopupLook,
                          ::testing::Values (LookFactory { "paramClass", &paramClass::setLAF },
                                            LookFactory { "ParDes", &ParDes::setLAF }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
