/*
 * Tests LCD_Comp, the program display, over a real processor built by DisplayRig. It checks how
 * bank and program become a number text and that Set_Num replaces only that text. It checks the
 * text boxes at several scales and that scaled drawing leaves the rest black. On the main display
 * a click queues one GUI event word and sends no change message. On any other display a click
 * sends a change message whose action code says which half was hit.
 */
#include "tests/support/EngineTestSupport.h"
#include "tests/support/VirtualMidiBackend.h"
#include "kit/LCD_Comp.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"

#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
struct DisplayRig
{
    DisplayRig()
    {
        processor = vemora::test::makeRealProcessor (backend);
    }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
};

struct CodeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (ProgramDisplay, NumberTexts)
{
    struct Case { int bank, program; const char* text; };
    const Case cases[] = {
        { 0, 0, "U-101" }, { 0, 8, "U-109" }, { 0, 9, "U-110" }, { 0, 15, "U-116" },
        { 9, 0, "U-A01" }, { 16, 3, "F-104" }, { 31, 15, "F-G16" },
        { 32, 4, "05" }, // a bank past the last has no label
    };
    for (const auto& c : cases)
        EXPECT_EQ (LCD_Comp::numberText (c.bank, c.program), juce::String (c.text)) << c.bank << "/" << c.program;
}

TEST (ProgramDisplay, SetNumChangesOnlyTheNumber)
{
    DisplayRig rig;
    LCD_Comp display (rig.processor.get(), false);
    // A display starts at its nominal size, 238 by 64.
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 238, 64));

    // Bank 3, program 2 gives "U-403". Bank 20, program 11 then gives "F-512", and every other
    // text and the category stay unchanged.
    display.Set_LCD (3, 2, 7, "Warm Pad", "PADS", "", "ARP");
    EXPECT_EQ (display.bankNumberText, "U-403");
    display.Set_Num (20, 11);
    EXPECT_EQ (display.bankNumberText, "F-512");
    EXPECT_EQ (display.nameText, "Warm Pad");
    EXPECT_EQ (display.categoryText, "PADS");
    EXPECT_EQ (display.category, 7);
    EXPECT_EQ (display.extraText2, "ARP");
}

TEST (ProgramDisplay, TextBoxesAtScale)
{
    EXPECT_EQ (LCD_Comp::numberBox (1.0f), juce::Rectangle<int> (12, 9, 104, 14));
    EXPECT_EQ (LCD_Comp::nameBox (1.0f), juce::Rectangle<int> (12, 30, 170, 12));
    EXPECT_EQ (LCD_Comp::categoryBox (1.0f), juce::Rectangle<int> (20, 9, 208, 13));
    // Truncated after multiplying.
    EXPECT_EQ (LCD_Comp::numberBox (0.75f), juce::Rectangle<int> (9, 6, 78, 10));
    EXPECT_EQ (LCD_Comp::nameBox (0.75f), juce::Rectangle<int> (9, 22, 127, 9));
    EXPECT_EQ (LCD_Comp::categoryBox (0.75f), juce::Rectangle<int> (15, 6, 156, 9));
}

TEST (ProgramDisplay, ClickOnTheMainDisplayQueuesTheSearchWord)
{
    DisplayRig rig;
    // Drains any words queued while building the processor, so only the click's word is counted.
    rig.processor->engine.takeGuiEvents();
    LCD_Comp display (rig.processor.get(), true);
    CodeCounter counter;
    display.addChangeListener (&counter);

    clickAt (display, { 30.0f, 20.0f });
    const auto words = rig.processor->engine.takeGuiEvents();
    ASSERT_EQ (words.size(), 1);
    // The main display reports through this engine word alone. No change message is sent and the
    // action code stays 0.
    EXPECT_EQ (words[0], 0x42300000u);
    display.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 0);
    EXPECT_EQ (display.actionCode, 0);
    display.removeChangeListener (&counter);
}

TEST (ProgramDisplay, ClickOnAnotherDisplayReportsItsHalf)
{
    DisplayRig rig;
    rig.processor->engine.takeGuiEvents();
    struct Case { float scale, x; int code; };
    // The halves split at 160 times the scale. At 1.0, 159.5 is still left; at 0.5 the split is
    // 80; at 0.75, x = 120 lands on the right.
    const Case cases[] = {
        { 1.0f, 10.0f, 2 }, { 1.0f, 159.5f, 2 }, { 1.0f, 160.0f, 3 },
        { 0.5f, 79.0f, 2 }, { 0.5f, 80.0f, 3 }, { 0.75f, 120.0f, 3 },
    };
    for (const auto& c : cases)
    {
        LCD_Comp display (rig.processor.get(), false);
        display.scale = c.scale;
        CodeCounter counter;
        display.addChangeListener (&counter);
        clickAt (display, { c.x, 10.0f });
        display.dispatchPendingMessages();
        EXPECT_EQ (display.actionCode, c.code) << c.scale << " " << c.x;
        EXPECT_EQ (counter.calls, 1);
        display.removeChangeListener (&counter);
    }
    // Clicks on a display that is not the main one queue no GUI words.
    EXPECT_TRUE (rig.processor->engine.takeGuiEvents().isEmpty());
}

TEST (ProgramDisplay, DrawsTheDisplayPictureAtItsScale)
{
    DisplayRig rig;
    LCD_Comp display (rig.processor.get(), false);
    // A flat picture shows where the display image lands; the rest stays black.
    display.displayImage = juce::Image (juce::Image::ARGB, 238, 64, true);
    display.displayImage.clear ({ 0, 0, 238, 64 }, juce::Colour (0xff2050a0));

    for (float scale : { 1.0f, 0.75f })
    {
        display.scale = scale;
        const auto image = renderComponent (display);
        // The picture covers the display's size times the scale, truncated. Pixels just inside
        // that box show the picture, and pixels just outside stay black.
        const int w = (int) (238 * scale), h = (int) (64 * scale);
        EXPECT_EQ (pixelAt (image, w - 2, h - 2), juce::Colour (0xff2050a0)) << scale;
        if (scale < 1.0f)
        {
            EXPECT_EQ (pixelAt (image, w + 1, 5), juce::Colour (0xff000000)) << scale;
            EXPECT_EQ (pixelAt (image, 5, h + 1), juce::Colour (0xff000000)) << scale;
        }
    }
}
