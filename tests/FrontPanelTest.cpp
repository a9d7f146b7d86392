// The front panel as a whole: what it builds, how it follows its size, scrolls with the scale
// applied once, zooms one section behind curtains, and stores its scale.

#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "kit/HdsCont.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/KitRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Builds a real processor on a virtual MIDI backend and an EditorPanel on it. Member order makes
// the GUI initialiser and backend exist before the processor, and destroys the panel, which takes
// the processor by reference, before it.
struct FrontPanelRig
{
    FrontPanelRig() : processor (vemora::test::makeRealProcessor (backend)), panel (*processor) {}

    // The engine's settings record, which the panel writes its size and scale into and the tests
    // read back byte by byte.
    juce::MemoryBlock& settings() { return processor->engine.settingsRecord; }
    // Reads byte i as unsigned 0 to 255, so multi-byte values can be rebuilt as high * 256 + low.
    int byteAt (int i) { return (int) static_cast<const juce::uint8*> (settings().getData())[i]; }
    // Puts a scale in thousandths (750 for 0.75) straight into the panel's settings slot,
    // bypassing ScaleEditor, so the zoom check can be fed any stored value.
    void storeScale (int thousandths) { processor->engine.setSettingsInt (EditorPanel::settingsScaleByte, thousandths); }
    // What the main component does at each resize-corner action: back to the left edge.
    void scrollTo (int value)
    {
        // Sets the bar's pixel value directly and then delivers the change notice the panel would
        // get from the bar, so the layout happens at once.
        panel.scrollBar.value = value;
        panel.changeListenerCallback (&panel.scrollBar);
    }
    // Cancels running animations with the move-to-final-position flag set, so animated components
    // land at their targets immediately.
    void finishAnimation() { panel.getAnimator().cancelAllAnimations (true); }

    // Declared first so JUCE's GUI subsystem is up before any component is built and shut down
    // only after the panel is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
    EditorPanel panel;
};
} // namespace

TEST (FrontPanel, ConstructionBuildsEveryControlAndShowsNoSection)
{
    FrontPanelRig rig;
    // Per-section count of controls with non-zero width; these 136 plus section 0's 74 zero-size
    // controls give the 210 total checked below.
    const int visibleExpected[EditorPanel::numSections] = { 0, 10, 5, 2, 3, 2, 2, 7, 7, 0, 7, 6, 15, 48, 2, 5, 4, 5, 0, 0, 6 };
    int total = 0;
    for (int g = 0; g < EditorPanel::numSections; ++g)
    {
        const auto& section = *rig.panel.getSection (g);
        int visible = 0, zeroSize = 0;
        for (auto* c : section.getControls())
            (c->getWidth() > 0 ? visible : zeroSize)++;
        total += section.getControls().size();
        EXPECT_EQ (visible, visibleExpected[g]) << "section " << g;
        // Only section 0 holds zero-width controls; in every other section all controls are laid
        // out.
        EXPECT_EQ (zeroSize, g == 0 ? 74 : 0) << "section " << g;
        // Sections start hidden and are shown only once a scroll position lays them out.
        EXPECT_FALSE (section.isVisible()) << "section " << g;
    }
    EXPECT_EQ (total, 210);

    const auto& controlIndex = rig.processor->getControlIndex();
    // The processor's control index has 256 entries; entry 1 maps to 1 and the sampled high
    // entries map to 0.
    ASSERT_EQ (controlIndex.size(), 256);
    EXPECT_EQ (controlIndex[1], 1);
    for (int p : { 195, 215, 231, 255 })
        EXPECT_EQ (controlIndex[p], 0) << p;

    EXPECT_FALSE (rig.panel.scrollBar.isVisible());
    // Before any setSize the bar already has a range of 1150 but stays hidden.
    EXPECT_EQ (rig.panel.scrollBar.maximum, 1150);
    EXPECT_EQ (rig.panel.scrollBar.getTooltip(), "Use keys F1, F2, F3 and F4 to shift to left");
    EXPECT_TRUE (rig.panel.resizeCorner.isVisible());
    EXPECT_TRUE (rig.panel.sevenSeg->isVisible());
    EXPECT_FALSE (rig.panel.zoomSnapshot.isVisible());
    EXPECT_FALSE (rig.panel.zoomFrame.isVisible());
    for (auto& curtain : rig.panel.curtains)
        EXPECT_FALSE (curtain->isVisible());
}

TEST (FrontPanel, ResizingStoresTheWidthOnlyWhenThereIsOne)
{
    // width and height are the requested size, panelWidth what the processor should hold
    // afterwards, and stored whether the size reaches the settings bytes.
    struct Case { int width, height, panelWidth; bool stored; };
    // Widths below 24 are not stored; width 0 also leaves panelWidth at its earlier 1200, while 1
    // and 23 still update it.
    for (auto c : { Case { 0, 300, 1200, false }, Case { 1, 300, 1, false }, Case { 23, 300, 23, false }, Case { 24, 300, 24, true }, Case { 1000, 480, 1000, true } })
    {
        FrontPanelRig rig;
        rig.processor->panelWidth = 1200;
        // Zeroing the record makes an unstored size read back as 0.
        rig.settings().fillWith (0);
        rig.panel.setSize (c.width, c.height);
        EXPECT_EQ (rig.processor->panelWidth, c.panelWidth) << c.width;
        // The width sits big-endian in bytes 38 and 39 (1000 is 0x03, 0xE8), the height in bytes
        // 42 and 43.
        EXPECT_EQ (rig.byteAt (38) * 256 + rig.byteAt (39), c.stored ? c.width : 0) << c.width;
        EXPECT_EQ (rig.byteAt (42) * 256 + rig.byteAt (43), c.stored ? c.height : 0) << c.width;
        // The resize corner stays a 50 by 14 box in the bottom-right corner at every size, even at
        // width 0, where it starts at x -50.
        EXPECT_EQ (rig.panel.resizeCorner.getBounds(), juce::Rectangle<int> (c.width - 50, c.height - 14, 50, 14));
    }
}

TEST (FrontPanel, TheScrollBarAppearsOnlyWhenThePanelOverflows)
{
    FrontPanelRig rig;
    // At scale 1 the content is 3314 pixels wide: width 3305 overflows by 9, too little for a bar,
    // and 3304 by 10.
    rig.panel.ScaleEditor (1.0f);
    rig.panel.setSize (3305, 480);
    EXPECT_FALSE (rig.panel.scrollBar.isVisible());
    rig.panel.setSize (3304, 480);
    EXPECT_TRUE (rig.panel.scrollBar.isVisible());
    // The maximum is the overflow plus 60: 10 + 60.
    EXPECT_EQ (rig.panel.scrollBar.maximum, 70);
    // The bar runs along the bottom 14 pixels and stops short of the resize corner.
    EXPECT_EQ (rig.panel.scrollBar.getBounds(), juce::Rectangle<int> (0, 466, 3252, 14));

    // The overflow is counted in pixels at the current scale; a shown bar always has room.
    rig.panel.ScaleEditor (0.5f);
    for (int width : { 1647, 1646, 1000, 400 })
    {
        rig.panel.setSize (width, 300);
        // At scale 0.5 the content is half as wide, 1657 pixels, so width 1647 overflows by 10 and
        // shows the bar.
        const int overflow = 1657 - width;
        EXPECT_EQ (rig.panel.scrollBar.isVisible(), overflow > 9) << width;
        if (rig.panel.scrollBar.isVisible())
        {
            EXPECT_EQ (rig.panel.scrollBar.maximum, overflow + 60) << width;
        }
    }
}

// The bar's value is in pixels and becomes panel units once, divided by the scale. (With the
// scale applied twice, value 500 at scale 0.5 would have left section 1 at 113 pixels.)
TEST (FrontPanel, ScrollingPlacesTheSectionsWithTheScaleAppliedOnce)
{
    // section1X is section 1's expected pixel x after the scroll, and section5Visible says whether
    // section 5 still has a place on screen.
    struct Case { float scale; int width, value, section1X; bool section5Visible; };
    for (auto c : { Case { 1.0f, 1200, 0, 476, true }, Case { 1.0f, 1200, 500, -24, false },
                    Case { 0.5f, 1000, 0, 238, true }, Case { 0.5f, 1000, 250, -12, false },
                    Case { 0.75f, 1200, 300, 57, false } })
    {
        FrontPanelRig rig;
        rig.panel.ScaleEditor (c.scale);
        rig.panel.setSize (c.width, 480);
        for (int g = 0; g < EditorPanel::numSections; ++g)
            EXPECT_FALSE (rig.panel.getSection (g)->isVisible());
        rig.scrollTo (c.value);
        const auto& s1 = *rig.panel.getSection (1);
        EXPECT_TRUE (s1.isVisible());
        EXPECT_EQ (s1.getX(), c.section1X) << c.scale << " " << c.value;
        EXPECT_EQ (rig.panel.getSection (5)->isVisible(), c.section5Visible) << c.scale << " " << c.value;
        // In every case here section 9 stays hidden, while section 20 ignores the scroll and spans
        // the full width from x 0.
        EXPECT_FALSE (rig.panel.getSection (9)->isVisible());
        EXPECT_TRUE (rig.panel.getSection (20)->isVisible());
        EXPECT_EQ (rig.panel.getSection (20)->getBounds().getX(), 0);
        EXPECT_EQ (rig.panel.getSection (20)->getWidth(), c.width);

        // At the bar's end the modulation matrix's right edge is on the panel.
        rig.scrollTo (rig.panel.scrollBar.maximum);
        EXPECT_LE (rig.panel.getSection (13)->getRight(), c.width) << c.scale;
    }
}

TEST (FrontPanel, TheZoomRespectsTheStoredScale)
{
    struct Case { int stored; bool zooms; };
    // Only stored scales from 100 to 979 thousandths allow the zoom; 0, 99, 980 and 1000 leave it
    // off.
    for (auto c : { Case { 1000, false }, Case { 980, false }, Case { 99, false }, Case { 0, false },
                    Case { 979, true }, Case { 100, true } })
    {
        FrontPanelRig rig;
        rig.panel.ScaleEditor (0.5f);
        rig.panel.setSize (1000, 400);
        // Scrolling first lays out and shows section 7.
        rig.scrollTo (0);
        rig.storeScale (c.stored);
        // A change notice from a section is its request to zoom.
        rig.panel.changeListenerCallback (rig.panel.getSection (7));
        EXPECT_EQ (rig.panel.isZoomActive(), c.zooms) << c.stored;
        // Lets any started zoom animation finish before the rig is torn down.
        rig.finishAnimation();
    }
}

TEST (FrontPanel, ZoomCentresTheSectionBehindCurtains)
{
    using R = juce::Rectangle<int>;
    // zoomLayout returns the left, right, top and bottom curtains and then the frame, centring the
    // given section size: (1000 - 807) / 2 rounds down to 96 on the left, leaving 97 on the right;
    // (400 - 97) / 2 gives 151 above and 152 below.
    const auto seven = EditorPanel::zoomLayout (1000, 400, 807, 97);
    EXPECT_EQ (seven[0], R (0, 0, 96, 400));
    EXPECT_EQ (seven[1], R (903, 0, 97, 400));
    EXPECT_EQ (seven[2], R (96, 0, 807, 151));
    EXPECT_EQ (seven[3], R (96, 248, 807, 152));
    EXPECT_EQ (seven[4], R (96, 151, 807, 97));
    // A section larger than the panel gets zero-width side curtains and sits at the origin rather
    // than at negative coordinates.
    const auto thirteen = EditorPanel::zoomLayout (1000, 400, 1064, 402);
    EXPECT_EQ (thirteen[0], R (0, 0, 0, 400));
    EXPECT_EQ (thirteen[4], R (0, 0, 1064, 402));

    FrontPanelRig rig;
    rig.panel.ScaleEditor (0.5f);
    rig.panel.setSize (1000, 400);
    rig.scrollTo (0);
    auto& section = *rig.panel.getSection (7);
    // Kept to check that the section returns to exactly this place when the zoom ends.
    const auto before = section.getBounds();
    rig.panel.changeListenerCallback (&section);
    ASSERT_TRUE (rig.panel.isZoomActive());
    EXPECT_TRUE (rig.panel.isAnimating());
    // A snapshot image holds the section's old place while the section itself moves.
    EXPECT_EQ (rig.panel.zoomSnapshot.getBounds(), before);
    EXPECT_TRUE (rig.panel.zoomSnapshot.image.isValid());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.panel.curtains[i]->getBounds(), seven[i]) << i;
        EXPECT_TRUE (rig.panel.curtains[i]->isVisible());
    }
    EXPECT_EQ (rig.panel.zoomFrame.getBounds(), seven[4]);
    // The frame runs a 200 ms timer; its callback, fired by hand below, hides the frame.
    EXPECT_TRUE (rig.panel.zoomFrame.isTimerRunning());
    EXPECT_EQ (rig.panel.zoomFrame.getTimerInterval(), 200);

    // Requests and curtain clicks are ignored while the section moves.
    rig.panel.changeListenerCallback (rig.panel.getSection (8));
    rig.panel.changeListenerCallback (rig.panel.curtains[0].get());
    EXPECT_TRUE (rig.panel.isZoomActive());

    rig.finishAnimation();
    // Once the animation ends, the section fills the centred frame rectangle.
    EXPECT_EQ (section.getBounds(), seven[4]);
    rig.panel.zoomFrame.timerCallback();
    EXPECT_FALSE (rig.panel.zoomFrame.isVisible());

    // A curtain click ends the zoom and lays the panel out again at its scale.
    rig.panel.changeListenerCallback (rig.panel.curtains[2].get());
    EXPECT_FALSE (rig.panel.isZoomActive());
    EXPECT_FALSE (rig.panel.zoomSnapshot.isVisible());
    for (auto& curtain : rig.panel.curtains)
    {
        EXPECT_FALSE (curtain->isVisible());
        // Ended curtains are parked off screen as 2 by 2 boxes at (-100, -100).
        EXPECT_EQ (curtain->getBounds(), R (-100, -100, 2, 2));
    }
    EXPECT_EQ (section.getBounds(), before);
    // The section comes back at the panel's scale, not at the zoom's.
    EXPECT_FLOAT_EQ (section.getScale(), 0.5f);
}

TEST (FrontPanel, ScaleEditorStoresTheScaleAndPlacesTheReadout)
{
    FrontPanelRig rig;
    rig.panel.setSize (1000, 400);
    // The scale is saved as thousandths in big-endian bytes 28 to 31: 0.75 gives 750, 0x000002EE.
    rig.panel.ScaleEditor (0.75f);
    EXPECT_EQ (rig.byteAt (28), 0x00);
    EXPECT_EQ (rig.byteAt (29), 0x00);
    EXPECT_EQ (rig.byteAt (30), 0x02);
    EXPECT_EQ (rig.byteAt (31), 0xEE);
    EXPECT_FLOAT_EQ (rig.panel.currentScale(), 0.75f);
    // Section 1 ends at 168 + 157 = 325 pixels.
    EXPECT_EQ (rig.panel.getSection (1)->getBottom(), 325);
    // The readout's position and scale follow the editor's scale.
    EXPECT_EQ (rig.panel.sevenSeg->getBounds(), juce::Rectangle<int> (675, 337, 60, 30));
    EXPECT_FLOAT_EQ (rig.panel.sevenSeg->scale, 0.75f);
}

TEST (FrontPanel, TheChannelPopupSetsTheChannelOnlyWhenItChanges)
{
    struct Case { int chosen; int channelAfter; bool queued; };
    // chosen is the picked item. 0 is what JUCE reports for a dismissed menu, and it keeps channel
    // 3, as picking the current channel does.
    for (auto c : { Case { 5, 5, true }, Case { 3, 3, false }, Case { 0, 3, false } })
    {
        FrontPanelRig rig;
        vemora::test::ScriptedUi ui;
        auto& engine = rig.processor->getEngine();
        // Channel 0 is rejected and reported as false.
        ASSERT_FALSE (engine.setMidiChannel (0));
        engine.setMidiChannel (3);
        // Drains the words the set-up channel change queued, so only the popup's effect is
        // checked.
        engine.takeGuiEvents();
        // Marks note 60 as held so the test can see whether the change releases it.
        static_cast<juce::uint8*> (engine.keyNoteHeld.getData())[60] = 1;

        HdsLabel label;
        label.setText ("x");
        rig.panel.showChannelMenu (label);
        // The popup offers sixteen items with ids 1 to 16, one per channel.
        ASSERT_EQ (ui.menus().size(), 1u);
        const auto ids = ui.menus()[0].itemIds();
        ASSERT_EQ (ids.size(), 16u);
        EXPECT_EQ (ids.front(), 1);
        EXPECT_EQ (ids.back(), 16);
        EXPECT_EQ (ui.menus()[0].entries[15].text, "Channel 16");
        ui.chooseMenuItem (c.chosen);
        // The label is updated asynchronously, so messages are pumped until its text changes; it
        // changes even when the channel stays the same.
        ASSERT_TRUE (vemora::test::pumpUntil ([&] { return label.getText() != "x"; }));

        EXPECT_EQ (label.getText(), "Channel: " + juce::String (c.channelAfter));
        EXPECT_EQ (engine.midiChannel, c.channelAfter);
        // The channel is also written to byte 6 of the settings record.
        EXPECT_EQ ((int) static_cast<const juce::uint8*> (rig.settings().getData())[6], c.channelAfter);
        EXPECT_EQ (engine.takeGuiEvents().contains (0x48000000), c.queued) << c.chosen;
        // Keyboard notes held on the old channel are released when the channel changes.
        EXPECT_EQ (static_cast<const juce::uint8*> (engine.keyNoteHeld.getData())[60], c.queued ? 0 : 1);
    }
}

// A section button puts its section at the left edge where the range allows, at any scale.
TEST (FrontPanel, ScrollingToASectionClampsToTheReachableRange)
{
    struct Case { float scale; int width, left, section, sectionX; };
    // Worked: at scale 0.5 and width 1000 the overflow is 657, so the maximum is 717; unit 2250 is
    // 1125 pixels, clamped to 717, leaving section 13 at 1125 - 717 = 408. At scale 1 and width
    // 1200 the same gives 2250 - 2174 = 76.
    for (auto c : { Case { 1.0f, 1200, 1079, 4, 0 }, Case { 0.5f, 1000, 1079, 4, 0 }, Case { 0.5f, 1000, 880, 2, 0 },
                    Case { 0.5f, 1000, 2250, 13, 408 }, Case { 1.0f, 1200, 2250, 13, 76 } })
    {
        FrontPanelRig rig;
        rig.panel.ScaleEditor (c.scale);
        rig.panel.setSize (c.width, 480);
        rig.panel.scrollToPanelUnit (c.left);
        EXPECT_EQ (rig.panel.getSection (c.section)->getX(), c.sectionX) << c.scale << " " << c.left;
    }

    // With the bar hidden the panel stays at its left end.
    FrontPanelRig rig;
    rig.panel.ScaleEditor (0.5f);
    // At 1700 pixels the 1657-pixel content fits, so there is no bar and section 2 stays at 880 *
    // 0.5 = 440.
    rig.panel.setSize (1700, 480);
    ASSERT_FALSE (rig.panel.scrollBar.isVisible());
    rig.panel.scrollToPanelUnit (880);
    EXPECT_EQ (rig.panel.getSection (2)->getX(), 440);
}

TEST (FrontPanel, TheAppBarHoldsItsButtonsAtTheirPlaces)
{
    FrontPanelRig rig;
    auto& bar = *rig.panel.appBar;
    // Before the first setSize the bar is 800 wide; afterwards it spans the panel width less its
    // 5-pixel left inset.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (5, 0, 800, 24));
    rig.panel.setSize (1000, 400);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (5, 0, 995, 24));

    struct Expect { int x, id; const char* tooltip; };
    // Command buttons sit 60 pixels apart from x 40; an empty tooltip means the button has none.
    const Expect commands[] = { { 40, 99, "Program Banks  ( F6 )" }, { 100, 75, "" }, { 160, 73, "" }, { 220, 77, "MIDI Settings  ( F7 )" },
                                { 280, 701, "" }, { 340, 71, "" }, { 400, 969, "Write to RIDE 5  (Ctrl+ W)" }, { 460, 967, "" } };
    ASSERT_EQ (bar.commandButtons.size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (bar.commandButtons[i]->getBounds(), juce::Rectangle<int> (commands[i].x, 3, 60, 16)) << i;
        EXPECT_EQ (bar.commandButtons[i]->id, commands[i].id) << i;
        EXPECT_EQ (bar.commandButtons[i]->getTooltip(), commands[i].tooltip) << i;
    }
    EXPECT_EQ (bar.commandButtons[AppBar::filePosition]->caption, "FILE");
    EXPECT_EQ (bar.commandButtons[AppBar::editPosition]->caption, "EDIT");
    EXPECT_EQ (bar.commandButtons[AppBar::sendPosition]->caption, "SEND");

    const int sectionIds[] = { 2005, 2001, 2002, 2006, 2013 };
    ASSERT_EQ (bar.sectionButtons.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        // Section buttons are 80 pixels wide from x 606 and have no tooltips.
        EXPECT_EQ (bar.sectionButtons[i]->getBounds(), juce::Rectangle<int> (606 + 80 * i, 3, 80, 16)) << i;
        EXPECT_EQ (bar.sectionButtons[i]->id, sectionIds[i]);
        EXPECT_TRUE (bar.sectionButtons[i]->getTooltip().isEmpty());
    }
    EXPECT_EQ (bar.channelLabel.getBounds(), juce::Rectangle<int> (528, 3, 70, 16));
    EXPECT_EQ (bar.channelLabel.getText(), EditorPanel::channelText (rig.processor->getEngine().midiChannel));
    EXPECT_EQ (bar.menuButton.getTooltip(), "Preset Manager  ( F5 )");
}

// MIXER puts the mixer at the left edge at every scale; GLIDE goes back to the start; a
// button that is not a section button does nothing.
TEST (FrontPanel, SectionButtonsScrollTheirSectionToTheLeftEdge)
{
    for (float scale : { 1.0f, 0.5f })
    {
        FrontPanelRig rig;
        rig.panel.ScaleEditor (scale);
        rig.panel.setSize (1000, 400);
        auto& bar = *rig.panel.appBar;
        // Section id 2002 brings section 2 to x 0, and command id 99 must leave that scroll
        // unchanged.
        rig.panel.Action_HdsButton (bar.sectionButtons[2], 2002);
        EXPECT_EQ (rig.panel.getSection (2)->getX(), 0) << scale;
        rig.panel.Action_HdsButton (bar.commandButtons[0], 99);
        EXPECT_EQ (rig.panel.getSection (2)->getX(), 0) << scale;
        rig.panel.Action_HdsButton (bar.sectionButtons[0], 2005);
        EXPECT_EQ (rig.panel.getSection (5)->getX(), 0) << scale;
        // With id 2005, section 5 is at 0 and section 1 is back at its unscrolled 476 panel units,
        // scaled.
        EXPECT_EQ (rig.panel.getSection (1)->getX(), (int) (476 * scale)) << scale;
    }
}

TEST (FrontPanel, TheMenuButtonReportsEveryRelease)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AppSetBarBut button;
    button.setSize (36, 36);
    struct Count : juce::ChangeListener { int n = 0; void changeListenerCallback (juce::ChangeBroadcaster*) override { ++n; } } count;
    button.addChangeListener (&count);
    // The release happens well outside the 36 by 36 button and still counts.
    const auto outside = vemora::test::mouseEvent (button, { 300.0f, 300.0f });
    button.mouseUp (outside);
    // Change notices arrive asynchronously, so pending messages are dispatched before counting.
    button.dispatchPendingMessages();
    EXPECT_EQ (count.n, 1);
    EXPECT_EQ (button.actionCode, AppSetBarBut::releaseCode);
    button.removeChangeListener (&count);
}

// The banner is opaque and the bank and program readout sits on it: once a zoom of the banner
// ends, the readout shows again.
TEST (FrontPanel, TheReadoutShowsAgainAfterTheBannerWasZoomed)
{
    FrontPanelRig rig;
    rig.panel.ScaleEditor (0.5f);
    rig.panel.setSize (1000, 400);
    rig.scrollTo (0);
    const auto readout = rig.panel.sevenSeg->getBounds();
    ASSERT_FALSE (readout.isEmpty());
    // probe renders only the readout's rectangle of the panel; same compares two such images pixel
    // by pixel.
    auto probe = [&] { return rig.panel.createComponentSnapshot (readout, false); };
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    const auto shown = probe();
    rig.panel.sevenSeg->setVisible (false);
    const auto hidden = probe();
    rig.panel.sevenSeg->setVisible (true);
    // If hiding the readout did not change the probe, the final comparison would prove nothing.
    ASSERT_FALSE (same (shown, hidden)) << "the probe must see the readout";

    // A right-click on a banner control asks for the zoom, as P.B. RANGE does.
    auto& banner = *rig.panel.getSection (20);
    rig.panel.changeListenerCallback (&banner);
    ASSERT_TRUE (rig.panel.isZoomActive());
    rig.finishAnimation();
    // Finishing the animation and firing the frame timer by hand keeps the curtain click from
    // being ignored, as it is while the section moves.
    rig.panel.zoomFrame.timerCallback();
    rig.panel.changeListenerCallback (rig.panel.curtains[0].get());
    ASSERT_FALSE (rig.panel.isZoomActive());

    EXPECT_EQ (rig.panel.sevenSeg->getBounds(), readout);
    EXPECT_TRUE (same (probe(), shown));
    // The readout must stay above the opaque banner in child order, or the banner would paint over
    // it.
    EXPECT_LT (rig.panel.getIndexOfChildComponent (&banner), rig.panel.getIndexOfChildComponent (rig.panel.sevenSeg.get()));
}
