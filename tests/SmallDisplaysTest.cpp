/*
 * Checks SevenSeg, ProgBar, HdsLabel and RenameCnt by calling their static helpers, sending mouse
 * events and rendering them to sample pixels. ProcessorRig builds a real processor on a virtual
 * MIDI backend and sets the engine's bank and program under engineLock; SevenSeg draws from those
 * fields when painted. codedStrip paints every frame of the digit strip a different flat colour,
 * so the colour at a glyph's centre tells which frame was drawn.
 */
#include "tests/support/VirtualMidiBackend.h"
#include "kit/HdsLabel.h"
#include "kit/ProgBar.h"
#include "kit/RenameCnt.h"
#include "kit/SevenSeg.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"

#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
struct ProcessorRig
{
    ProcessorRig()
    {
        processor = vemora::test::makeRealProcessor (backend);
    }
    void show (int bank, int program)
    {
        auto& engine = processor->getEngine();
        const juce::ScopedLock sl (engine.engineLock);
        engine.currentBank = bank;
        engine.currentProgram = program;
    }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

struct ClickLog : hdsbutListener
{
    void Action_HdsButton (HdsBut*, int id) override { ids.push_back (id); }
    std::vector<int> ids;
};

// A digit strip whose frame f is a flat colour that encodes f.
juce::Colour frameColour (int f) { return juce::Colour ((juce::uint8) (20 + 10 * f), 40, 200); }

juce::Image codedStrip()
{
    // 24 wide like glyphSource's rectangles, and tall enough for frame 16, which ends at row 561 +
    // 33 = 594.
    juce::Image strip (juce::Image::ARGB, 24, 600, true);
    for (int f = 0; f < SevenSeg::numFrames; ++f)
        strip.clear (SevenSeg::glyphSource (f), frameColour (f));
    return strip;
}
} // namespace

TEST (SevenSegment, FramesForBankAndProgram)
{
    using F = std::array<int, 3>;
    struct Case { int bank, program; F frames; };
    // The first frame is bank mod 16 plus 1, so banks 0 and 16 both show 1 and bank 9 shows 10,
    // the A; the other two frames are the tens and units of program + 1, so program 9 shows 1 0
    // and program 15 shows 1 6.
    const Case cases[] = {
        { 0, 0, { 1, 0, 1 } }, { 0, 8, { 1, 0, 9 } }, { 0, 9, { 1, 1, 0 } },
        { 9, 0, { 10, 0, 1 } },   // A 0 1
        { 16, 3, { 1, 0, 4 } },
        { 31, 15, { 16, 1, 6 } }, // G 1 6
    };
    for (const auto& c : cases)
    {
        const auto f = SevenSeg::frames (c.bank, c.program);
        ASSERT_TRUE (f.has_value()) << c.bank << "/" << c.program;
        EXPECT_EQ (*f, c.frames) << c.bank << "/" << c.program;
    }
    // Banks outside 0 to 31 and programs outside 0 to 15 give no frames at all.
    for (auto [bank, program] : std::initializer_list<std::pair<int, int>> { { 32, 0 }, { -1, 0 }, { 0, 16 }, { 0, -1 }, { 1000, 1000 } })
        EXPECT_FALSE (SevenSeg::frames (bank, program).has_value()) << bank << "/" << program;

    EXPECT_EQ (SevenSeg::glyphSource (16), juce::Rectangle<int> (0, 561, 24, 33));
    EXPECT_EQ (SevenSeg::glyphBox (2, 1.0f), juce::Rectangle<int> (48, 6, 24, 33));
    // Boxes step 24 pixels per glyph at y 6 and scale by the factor, rounding down: at 0.75 the
    // second box starts at x 18 and y 4.5 → 4, and its 33 rows become 24.75 → 24.
    EXPECT_EQ (SevenSeg::glyphBox (1, 0.75f), juce::Rectangle<int> (18, 4, 18, 24));
}

TEST (SevenSegment, DrawsTheEnginesBankAndProgram)
{
    ProcessorRig rig;
    SevenSeg display (rig.processor.get());
    display.setSize (80, 40);
    display.digitStrip = codedStrip();
    display.background = juce::Image (juce::Image::ARGB, 160, 79, true);
    display.background.clear ({ 0, 0, 160, 79 }, juce::Colours::darkgrey);

    struct Case { int bank, program; std::array<int, 3> frames; };
    for (const auto& c : { Case { 9, 0, { 10, 0, 1 } }, Case { 31, 15, { 16, 1, 6 } } })
    {
        rig.show (c.bank, c.program);
        const auto image = renderComponent (display);
        for (int i = 0; i < 3; ++i)
        {
            const auto centre = SevenSeg::glyphBox (i, 1.0f).getCentre();
            EXPECT_EQ (pixelAt (image, centre.x, centre.y), frameColour (c.frames[(size_t) i])) << c.bank << " glyph " << i;
        }
    }

    // Out of range: only the background.
    for (auto [bank, program] : std::initializer_list<std::pair<int, int>> { { 40, 0 }, { 3, 17 }, { -2, 0 } })
    {
        rig.show (bank, program);
        const auto centre = SevenSeg::glyphBox (1, 1.0f).getCentre();
        // With no frames to draw, the middle glyph's centre shows only the dark grey background.
        EXPECT_EQ (pixelAt (renderComponent (display), centre.x, centre.y), juce::Colours::darkgrey);
    }
}

TEST (SevenSegment, ClickSendsAChangeMessage)
{
    ProcessorRig rig;
    SevenSeg display (rig.processor.get());
    ChangeCounter counter;
    display.addChangeListener (&counter);
    // One click sends exactly one change message, counted after dispatch.
    clickAt (display, { 5, 5 });
    display.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    display.removeChangeListener (&counter);
}

TEST (ProgressOverlay, Layout)
{
    ProgBar overlay (1000, 700);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    // The numbers fit centring a 400 × 40 panel with integer halving: (1000 − 400) / 2 = 300, (999
    // − 400) / 2 = 299, and (700 − 40) / 2 = (701 − 40) / 2 = 330.
    EXPECT_EQ (overlay.panelX, 300);
    EXPECT_EQ (overlay.panelY, 330);
    EXPECT_EQ (overlay.track->getBounds(), juce::Rectangle<int> (300, 330, 384, 24));
    EXPECT_EQ (overlay.bar->getBounds(), juce::Rectangle<int> (300, 330, 0, 24));
    EXPECT_EQ (overlay.label->getBounds(), juce::Rectangle<int> (300, 370, 160, 24));
    EXPECT_EQ (overlay.label->getText(), "-");
    EXPECT_EQ (overlay.cancelButton->getBounds(), juce::Rectangle<int> (619, 370, 60, 24));
    EXPECT_EQ (overlay.cancelButton->caption, "CANCEL");
    // 999 is the id that the cancel button's listeners receive, as CancelReachesTheOwner checks.
    EXPECT_EQ (overlay.cancelButton->id, 999);

    ProgBar odd (999, 701);
    EXPECT_EQ (odd.panelX, 299);
    EXPECT_EQ (odd.panelY, 330);
}

TEST (ProgressOverlay, LabelTexts)
{
    struct Case { int bank, program; const char* text; };
    // Banks 0 to 15 are USER and 16 to 31 FACTORY, each numbered 1 to 9 then A to G, and the
    // program shows as program + 1; a bank out of range leaves only the colon and the number.
    const Case cases[] = {
        { 0, 4, "USER 1: 5" }, { 8, 0, "USER 9: 1" }, { 9, 0, "USER A: 1" }, { 15, 15, "USER G: 16" },
        { 16, 0, "FACTORY 1: 1" }, { 24, 1, "FACTORY 9: 2" }, { 25, 0, "FACTORY A: 1" }, { 31, 2, "FACTORY G: 3" },
        { 40, 2, ": 3" }, { -1, 0, ": 1" },
    };
    ProgBar overlay (800, 600);
    for (const auto& c : cases)
    {
        overlay.ValuePBChanged (c.bank, c.program);
        EXPECT_EQ (overlay.label->getText(), juce::String (c.text)) << c.bank;
    }
    EXPECT_EQ (ProgBar::bankText (25), "FACTORY A");
}

TEST (ProgressOverlay, BarWidths)
{
    struct Case { int program, width; };
    // Each program adds 25 pixels, 400 / 16, and values outside 0 to 16 clamp: 40 stays at 400 and
    // −3 at 0.
    const Case cases[] = { { 0, 0 }, { 1, 25 }, { 15, 375 }, { 16, 400 }, { 40, 400 }, { -3, 0 } };
    ProgBar overlay (1000, 700);
    for (const auto& c : cases)
    {
        overlay.ValuePBChanged (0, c.program);
        EXPECT_EQ (overlay.bar->getBounds(), juce::Rectangle<int> (300, 330, c.width, 24)) << c.program;
    }
    EXPECT_EQ (ProgBar::barWidth (5, 1), 0); // a maximum that would divide by zero
}

TEST (ProgressOverlay, CancelReachesTheOwner)
{
    ProgBar overlay (1000, 700);
    ClickLog log;
    overlay.cancelButton->addListener (&log);
    clickAt (*overlay.cancelButton, { 30, 12 });
    EXPECT_EQ (log.ids, (std::vector<int> { 999 }));
}

TEST (TextLabel, ClicksCountOnlyStrictlyInside)
{
    struct Case { int x, y; bool reported; };
    // Only x 1 to 69 and y 1 to 15 report: the border pixels at 0 and the points at 70 and 16 do
    // not.
    const Case cases[] = {
        { 0, 8, false }, { 35, 0, false }, { 1, 1, true }, { 69, 8, true }, { 35, 15, true },
        { 70, 8, false }, { 35, 16, false },
    };
    for (const auto& c : cases)
    {
        HdsLabel label;
        label.setSize (70, 16);
        ChangeCounter counter;
        label.addChangeListener (&counter);
        // mouseDown is called directly, so the position check is the label's own and not the
        // component's hit test.
        label.mouseDown (mouseEvent (label, { (float) c.x, (float) c.y }));
        label.dispatchPendingMessages();
        EXPECT_EQ (counter.calls, c.reported ? 1 : 0) << c.x << "," << c.y;
        label.removeChangeListener (&counter);
    }
}

TEST (TextLabel, FilledAndOutlinedBackground)
{
    HdsLabel label;
    label.setSize (70, 16);
    // Background mode 2 draws the outline colour on the edge and fills inside it; mode 1 fills the
    // whole area, edge included.
    label.background = 2;
    label.fillColour = juce::Colour (0xff000000);
    label.outlineColour = juce::Colour (0xff9f9f9f);
    label.setText ("CH 1");
    EXPECT_EQ (label.getText(), "CH 1");
    auto image = renderComponent (label);
    EXPECT_EQ (pixelAt (image, 0, 0), juce::Colour (0xff9f9f9f));
    EXPECT_EQ (pixelAt (image, 2, 2), juce::Colour (0xff000000));
    label.background = 1;
    image = renderComponent (label);
    EXPECT_EQ (pixelAt (image, 0, 0), juce::Colour (0xff000000));
}

TEST (RenameContainer, DeletesItsChildrenLastAddedFirst)
{
    std::vector<int> order;
    struct Child : juce::Component
    {
        Child (std::vector<int>& o, int t) : out (o), tag (t) {}
        ~Child() override
        {
            // Each child must already be detached from the container when it is deleted.
            EXPECT_EQ (getParentComponent(), nullptr);
            out.push_back (tag);
        }
        std::vector<int>& out;
        int tag;
    };
    {
        RenameCnt container;
        container.setSize (40, 20);
        for (int i = 1; i <= 3; ++i)
            container.addChildComponent (new Child (order, i));
        // The container paints its own background black.
        EXPECT_EQ (pixelAt (renderComponent (container), 5, 5), juce::Colour (0xff000000));
    }
    EXPECT_EQ (order, (std::vector<int> { 3, 2, 1 }));
}
