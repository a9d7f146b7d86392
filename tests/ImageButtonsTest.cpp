/*
 * Tests for the image-drawn kit controls LibBut, Check_But, SwitchLED, HdsSwitch and WinMovCan.
 * Each test gives a control flat single-colour images, renders it with renderComponent and samples
 * pixels to see which frame or part lands where. It then drives mouse events through the clickAt,
 * mouseEvent and dragAlong helpers and checks listener calls and state. HdsSwitch tests use
 * SwitchProcessor, which returns a settable sequencer-play value and records the edits it is sent,
 * and one test runs against a real processor. Change broadcasts are counted only after
 * dispatchPendingMessages.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "tests/support/VirtualMidiBackend.h"
#include "kit/Check_But.h"
#include "kit/HdsSwitch.h"
#include "kit/LibBut.h"
#include "kit/SwitchLED.h"
#include "kit/WinMovCan.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"

#include "tests/support/EngineTestSupport.h"
#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Modifier sets passed to mouseEvent to choose which mouse button a synthetic event carries.
const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

// Counts change broadcasts; tests read calls only after dispatching pending messages, since the
// count does not move until then.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// Logs every callback as "kind id" in arrival order, so one vector comparison checks both the
// events and their order; last keeps the button of the latest call.
struct LibRecorder : LibButListener
{
    void LibBut_Clicked (LibBut* b, int id) override { calls.push_back ("click " + juce::String (id)); last = b; }
    void LibBut_Enter (LibBut* b, int id) override { calls.push_back ("enter " + juce::String (id)); last = b; }
    void LibBut_Exit (LibBut* b, int id) override { calls.push_back ("exit " + juce::String (id)); last = b; }
    std::vector<juce::String> calls;
    LibBut* last = nullptr;
};

// A flat picture: each frame or part a colour of its own.
juce::Image flatImage (int w, int h, std::initializer_list<std::pair<juce::Rectangle<int>, juce::uint32>> parts)
{
    // The final true clears the image to transparent, so any pixel no part covers has alpha 0,
    // which tests use to spot undrawn areas.
    juce::Image image (juce::Image::ARGB, w, h, true);
    // Parts are filled in list order, so a later part paints over an earlier one where they
    // overlap.
    for (const auto& [area, colour] : parts)
        image.clear (area, juce::Colour (colour));
    return image;
}

// The processor seen by a switch: a sequencer-play value and the edits it is told about.
struct SwitchProcessor : ProcessorAccess
{
    SwitchProcessor() : engine (makeOptions()) {}

    static EngineOptions makeOptions()
    {
        // Static, so the one backend outlives every SwitchProcessor built from these options and
        // is shared by all of them.
        static VirtualMidiBackend backend;
        auto options = testEngineOptions();
        backend.connect (options);
        options.hostApplicationPath = juce::String ("/usr/bin/testhost");
        return options;
    }

    // Keeps every edit in call order so tests can check both how many were sent and the index and
    // value of each.
    void ParValueChanged (int parIndex, int value) override { edits.push_back ({ parIndex, value }); }
    void moonChangedMessage() override {}
    MidiCntrState& getEngine() noexcept override { return engine; }
    const PARV_TYPE& getDescriptors() const noexcept override { return descriptors; }
    int getProgramValue (int) const override { return 0; }
    // Only the sequencer-play index returns the settable value; every other special index reads as
    // 0.
    int getSpecialValue (int p) const override { return p == Cable_Listener::specialSeqPlay ? seqPlay : 0; }
    float descriptorMax (int) const noexcept override { return 0.0f; }
    juce::String descriptorShortName (int) const override { return {}; }
    void selectEffectRow (int) noexcept override {}
    int getEffectRow() const noexcept override { return 0; }
    juce::Array<int>& getControlIndex() noexcept override { return controlIndex; }
    BuildVariant getBuildVariant() const noexcept override { return BuildVariant::Instrument; }
    // Forwards to the FakeProcessor member so this class need not be an AudioProcessor itself.
    juce::AudioProcessor& getAudioProcessor() noexcept override { return other.getAudioProcessor(); }
    void setPanelWidth (int) noexcept override {}
    int getPanelWidth() const noexcept override { return 0; }
    vemora::test::FakeProcessor other;

    MidiCntrState engine;
    PARV_TYPE descriptors;
    juce::Array<int> controlIndex;
    int seqPlay = 0;
    std::vector<std::pair<int, int>> edits;
};
} // namespace

//==============================================================================
TEST (LibBut, ReportsPressEnterAndExit)
{
    // The id given here is the one reported in every listener call; default bounds are 60x40 with
    // a 12-point font.
    LibBut button ("Load", 1207);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    EXPECT_EQ (button.fontSize, 12.0f);
    LibRecorder first, second;
    button.addListener (&first);
    button.addListener (&second);
    // The expected lists hold each event only once, so adding a listener that is already
    // registered has no effect.
    button.addListener (&first); // once only

    button.mouseEnter (mouseEvent (button, { 5, 5 }));
    // The click is logged here, on the press: the release that follows is far outside the button
    // and adds nothing to the log.
    button.mouseDown (mouseEvent (button, { 5, 5 }, rightButton)); // any button, on the press
    button.mouseUp (mouseEvent (button, { 500, 500 }, rightButton, { 5, 5 }));
    button.mouseExit (mouseEvent (button, { 500, 500 }));
    // Adds the second "click" with no enter or exit, because clickAt sends no hover events.
    clickAt (button, { 10, 10 });

    const std::vector<juce::String> expected { "enter 1207", "click 1207", "exit 1207", "click 1207" };
    EXPECT_EQ (first.calls, expected);
    EXPECT_EQ (second.calls, expected);
    EXPECT_EQ (first.last, &button);

    // Last added is called first.
    struct Order : LibButListener
    {
        Order (std::vector<int>& log, int tag) : log (log), tag (tag) {}
        void LibBut_Clicked (LibBut*, int) override { log.push_back (tag); }
        void LibBut_Enter (LibBut*, int) override {}
        void LibBut_Exit (LibBut*, int) override {}
        std::vector<int>& log;
        int tag;
    };
    std::vector<int> log;
    Order a (log, 1), b (log, 2);
    LibBut other ("", 3);
    other.addListener (&a);
    other.addListener (&b);
    clickAt (other, { 1, 1 });
    // b was added last and is logged first, so listeners run in reverse order of adding.
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
}

TEST (LibBut, ImagePartsAndTheirPlaces)
{
    struct Case { int w, h; juce::Rectangle<int> left, cap; };
    // The left part is always 100x24 and the cap 5x24 at x = w - 5; both share top y = (h - 24) /
    // 2 in int arithmetic, e.g. h 40 gives 8, h 25 gives 0, h 20 gives -2.
    const Case cases[] = {
        { 60, 40, { 0, 8, 100, 24 }, { 55, 8, 5, 24 } },
        { 150, 24, { 0, 0, 100, 24 }, { 145, 0, 5, 24 } },
        { 120, 25, { 0, 0, 100, 24 }, { 115, 0, 5, 24 } },
        { 80, 20, { 0, -2, 100, 24 }, { 75, -2, 5, 24 } }, // -4 / 2
        { 80, 21, { 0, -1, 100, 24 }, { 75, -1, 5, 24 } }, // -3 / 2 truncates toward zero
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (LibBut::leftBounds (c.w, c.h), c.left) << c.w << "x" << c.h;
        EXPECT_EQ (LibBut::capBounds (c.w, c.h), c.cap) << c.w << "x" << c.h;
    }

    // Painted: a button wider than 105 shows its gap; a narrow one has the cap over the left part.
    LibBut button ("", 1);
    // The pictures are larger than their 100x24 and 5x24 places; the pixels below only show where
    // they land.
    button.leftImage = flatImage (200, 48, { { { 0, 0, 200, 48 }, 0xFF0000FF } });
    button.capImage = flatImage (10, 48, { { { 0, 0, 10, 48 }, 0xFFFF0000 } });

    // At width 150 the left part covers x 0..99 and the cap x 145..149, leaving 100..144
    // transparent; row 7 lies above the part top at y 8.
    button.setSize (150, 40);
    auto image = renderComponent (button);
    EXPECT_EQ (pixelAt (image, 99, 20), juce::Colour (0xFF0000FF));
    EXPECT_EQ (pixelAt (image, 120, 20).getAlpha(), 0) << "the gap";
    EXPECT_EQ (pixelAt (image, 146, 20), juce::Colour (0xFFFF0000));
    EXPECT_EQ (pixelAt (image, 50, 7).getAlpha(), 0) << "above the picture";

    // At width 60 the cap sits at x 55..59, over the left part, so x 57 shows the cap colour and x
    // 50 the left colour.
    button.setSize (60, 40);
    image = renderComponent (button);
    EXPECT_EQ (pixelAt (image, 50, 20), juce::Colour (0xFF0000FF));
    EXPECT_EQ (pixelAt (image, 57, 20), juce::Colour (0xFFFF0000));
}

//==============================================================================
TEST (Check_But, TogglesOnThePressAndShowsThePressedImage)
{
    // Default size is 30x30; the pixel checks below show a 20x11 picture drawn at x 2..21 and y
    // 2..12, with transparent margins around it.
    Check_But box;
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    box.onImage = flatImage (20, 11, { { { 0, 0, 20, 11 }, 0xFF00FF00 } });
    box.offImage = flatImage (20, 11, { { { 0, 0, 20, 11 }, 0xFF0000FF } });
    box.downImage = flatImage (20, 11, { { { 0, 0, 20, 11 }, 0xFFFF0000 } });
    Counter counter;
    box.addChangeListener (&counter);

    const auto colourAt = [&box] (int x, int y) { return pixelAt (renderComponent (box), x, y); };
    EXPECT_EQ (colourAt (2, 2), juce::Colour (0xFF0000FF));
    EXPECT_EQ (colourAt (21, 12), juce::Colour (0xFF0000FF));
    EXPECT_EQ (colourAt (22, 12).getAlpha(), 0);
    EXPECT_EQ (colourAt (1, 1).getAlpha(), 0);

    // Anywhere on the box toggles it.
    struct Step { juce::Point<float> at; bool ticked; };
    // The centre and both far corners toggle, so the whole 30x30 box is the hit area.
    const Step steps[] = { { { 5, 5 }, true }, { { 28, 28 }, false }, { { 0, 0 }, true } };
    int expectedCalls = 0;
    for (const auto& step : steps)
    {
        // ticked flips on mouseDown, not mouseUp; the pressed picture shows whatever the new state
        // is until release.
        box.mouseDown (mouseEvent (box, step.at));
        EXPECT_EQ (box.ticked, step.ticked);
        EXPECT_EQ (colourAt (5, 5), juce::Colour (0xFFFF0000)) << "pressed image while held";
        // After release the picture follows ticked: the on picture when ticked, otherwise the off
        // picture.
        box.mouseUp (mouseEvent (box, step.at, leftButton, step.at));
        EXPECT_EQ (colourAt (5, 5), juce::Colour (step.ticked ? 0xFF00FF00 : 0xFF0000FF));
        // Each press sends exactly one change message, delivered here, so the count grows by one
        // per step.
        box.dispatchPendingMessages();
        EXPECT_EQ (counter.calls, ++expectedCalls);
    }
    box.removeChangeListener (&counter);
}

TEST (Check_But, PrintOverDrawsTheCaptionBesideTheBox)
{
    // The caption sits 30 to the right of the box's top-left, here 40 + 30 = 70, at the same y,
    // 300 wide and 15 high.
    EXPECT_EQ (Check_But::captionBounds ({ 40, 70 }), juce::Rectangle<int> (70, 70, 300, 15));

    // The parent draws the caption; the box itself draws none.
    Check_But box;
    box.caption = "Send program changes";
    box.textColour = 0xFFFFFFFF;
    box.setTopLeftPosition (40, 70);
    juce::Image parent (juce::Image::ARGB, 400, 120, true);
    {
        juce::Graphics g (parent);
        // PrintOver draws into the parent's Graphics; the scan below requires at least one painted
        // pixel, with every painted pixel inside the caption rectangle.
        box.PrintOver (g);
    }
    bool insideOnly = true, anyInside = false;
    for (int y = 0; y < parent.getHeight(); ++y)
        for (int x = 0; x < parent.getWidth(); ++x)
            if (parent.getPixelAt (x, y).getAlpha() > 0)
            {
                const bool inside = juce::Rectangle<int> (70, 70, 300, 15).contains (x, y);
                insideOnly = insideOnly && inside;
                anyInside = anyInside || inside;
            }
    EXPECT_TRUE (anyInside);
    EXPECT_TRUE (insideOnly);
}

//==============================================================================
TEST (SwitchLED, TogglesOnlyOnTheLed)
{
    // The last argument false makes the LED start off: the first click turns it on.
    SwitchLED led ("Auto-receive", 0xFFFEFEFE, 10.0f, false);
    led.setBounds (54, 21, 100, 15);
    Counter counter;
    led.addChangeListener (&counter);

    struct Case { float x; bool on; int calls; };
    // Clicks with x below 20 toggle and send one change each (19.4 still counts); from x 20 on,
    // the caption area, nothing changes and nothing is sent.
    const Case cases[] = {
        { 0, true, 1 }, { 19, false, 2 }, { 19.4f, true, 3 },
        { 20, true, 3 }, { 60, true, 3 }, { 99, true, 3 },
    };
    for (const auto& c : cases)
    {
        clickAt (led, { c.x, 7 });
        led.dispatchPendingMessages();
        EXPECT_EQ (led.on, c.on) << c.x;
        EXPECT_EQ (counter.calls, c.calls) << c.x;
    }
    led.removeChangeListener (&counter);
}

TEST (SwitchLED, DrawsTheFrameOfItsState)
{
    SwitchLED led ("", 0xFFFEFEFE, 10.0f, false);
    led.setBounds (0, 0, 100, 15);
    // A 28x9 strip of two 14-wide frames, off at x 0 and on at x 14; the checks show the chosen
    // frame drawn at x 0..13, y 5..13.
    led.image = flatImage (28, 9, { { { 0, 0, 14, 9 }, 0xFF0000FF }, { { 14, 0, 14, 9 }, 0xFF00FF00 } });

    for (bool on : { false, true })
    {
        led.on = on;
        const auto image = renderComponent (led);
        const auto expected = juce::Colour (on ? 0xFF00FF00 : 0xFF0000FF);
        EXPECT_EQ (pixelAt (image, 0, 5), expected) << on;
        EXPECT_EQ (pixelAt (image, 13, 13), expected) << on;
        EXPECT_EQ (pixelAt (image, 14, 8).getAlpha(), 0) << on;
        EXPECT_EQ (pixelAt (image, 5, 4).getAlpha(), 0) << on;
    }
    // Fixed caption area, the same whatever bounds the LED has; it starts at x 20, where the
    // clickable LED area ends.
    EXPECT_EQ (SwitchLED::captionBounds(), juce::Rectangle<int> (20, 0, 140, 18));
}

//==============================================================================
TEST (HdsSwitch, ReportsTheToggledSequencerPlay)
{
    SwitchProcessor processor;
    HdsSwitch button (&processor);
    button.setSize (28, 20);

    struct Case { int seqPlay, sent; };
    // Only a play value of exactly 0 sends 1; 1, 5 and -1 all send 0, so any nonzero value counts
    // as playing.
    const Case cases[] = { { 0, 1 }, { 1, 0 }, { 5, 0 }, { -1, 0 } };
    for (const auto& c : cases)
    {
        processor.edits.clear();
        processor.seqPlay = c.seqPlay;
        clickAt (button, { 3, 3 });
        // ASSERT ends the case on a wrong count, so edits[0] below is read only when exactly one
        // edit exists.
        ASSERT_EQ (processor.edits.size(), 1u) << c.seqPlay;
        EXPECT_EQ (processor.edits[0], std::make_pair (1002, c.sent)) << c.seqPlay;
    }

    HdsSwitch unattached (nullptr);
    // With a null processor a click must simply return; the test checks only that it does not
    // crash.
    clickAt (unattached, { 3, 3 }); // no processor: nothing happens
}

TEST (HdsSwitch, OnFrameFromSourceX28AtItsScale)
{
    SwitchProcessor processor;
    HdsSwitch button (&processor);
    // A 56x20 picture holding the off frame at source x 0 and the on frame at source x 28.
    button.image = flatImage (56, 20, { { { 0, 0, 28, 20 }, 0xFF0000FF }, { { 28, 0, 28, 20 }, 0xFF00FF00 } });

    struct Case { float scale; int seqPlay; juce::uint32 colour; };
    const Case cases[] = {
        { 1.0f, 0, 0xFF0000FF }, { 1.0f, 1, 0xFF00FF00 }, { 0.75f, 1, 0xFF00FF00 }, { 0.75f, 0, 0xFF0000FF },
    };
    for (const auto& c : cases)
    {
        processor.seqPlay = c.seqPlay;
        button.scale = c.scale;
        // The component is larger than any frame, so pixels just right of and below the frame lie
        // inside it and must stay transparent.
        button.setSize (40, 30);
        const auto frame = HdsSwitch::frameBounds (c.scale);
        // The frame is 28x20 times the scale, truncated: at 0.75 it is 21x15, so the corner pixel
        // sampled is (20, 14).
        EXPECT_EQ (frame, juce::Rectangle<int> (0, 0, (int) (28 * c.scale), (int) (20 * c.scale)));
        const auto image = renderComponent (button);
        EXPECT_EQ (pixelAt (image, frame.getRight() - 1, frame.getBottom() - 1), juce::Colour (c.colour)) << c.scale;
        EXPECT_EQ (pixelAt (image, frame.getRight() + 1, 2).getAlpha(), 0) << c.scale;
        EXPECT_EQ (pixelAt (image, 2, frame.getBottom() + 1).getAlpha(), 0) << c.scale;
    }
    EXPECT_EQ (HdsSwitch::frameSourceX (0), 0);
    // A value of 3 selects source x 28, the on frame's column.
    EXPECT_EQ (HdsSwitch::frameSourceX (3), 28);
}

TEST (HdsSwitch, ThroughTheProcessorTheValueTurnsOver)
{
    // Declared before the processor, so as a local it is destroyed after the processor that uses
    // it.
    VirtualMidiBackend backend;
    auto owned = makeRealProcessor (backend);
    auto& processor = *owned;
    HdsSwitch button (&processor);
    button.setSize (28, 20);

    // Through the real processor the value starts at 0 and each click turns it over: 0 to 1, then
    // back to 0.
    ASSERT_EQ (processor.getSpecialValue (1002), 0);
    clickAt (button, { 3, 3 });
    EXPECT_EQ (processor.getSpecialValue (1002), 1);
    clickAt (button, { 3, 3 });
    EXPECT_EQ (processor.getSpecialValue (1002), 0);
}

//==============================================================================
namespace
{
struct StripRecorder : winToolListener
{
    // Stores which strip reported and its code, so tests can check both.
    void WIN_Action (WinMovCan* strip, int code) override { calls.push_back ({ strip, code }); }
    std::vector<std::pair<WinMovCan*, int>> calls;
};
} // namespace

TEST (WinMovCan, ACloseClickAnywhereReports122Once)
{
    WinMovCan strip (true, true, true, 5); // the arguments are not applied
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 70, 22));
    EXPECT_FALSE (strip.threeButtons);
    EXPECT_EQ (strip.mode, 0);
    StripRecorder recorder;
    strip.listeners.add (&recorder);

    // A point near the top-left and one near the bottom-right each give exactly one report of 122,
    // so the whole strip acts as the close button.
    for (const auto at : { juce::Point<float> (5, 5), juce::Point<float> (60, 20) })
    {
        recorder.calls.clear();
        clickAt (strip, at);
        ASSERT_EQ (recorder.calls.size(), 1u) << at.x;
        EXPECT_EQ (recorder.calls[0], std::make_pair (&strip, 122));
        EXPECT_EQ (strip.lastActionCode, 122);
    }

    // Released outside the strip still closes.
    recorder.calls.clear();
    // Pressed inside and released at 300,300: the close is still reported once.
    dragAlong (strip, { 5, 5 }, { { 300, 300 } });
    EXPECT_EQ (recorder.calls.size(), 1u);
}

TEST (WinMovCan, InMode124NobodyIsNotified)
{
    WinMovCan strip;
    StripRecorder recorder;
    strip.listeners.add (&recorder);
    // In this mode the click is still recorded in lastActionCode but no listener is called.
    strip.mode = WinMovCan::modeModal;
    clickAt (strip, { 5, 5 });
    EXPECT_TRUE (recorder.calls.empty());
    EXPECT_EQ (strip.lastActionCode, 122) << "the click is still recorded";
}

TEST (WinMovCan, HoverLightsTheCloseButton)
{
    WinMovCan strip;
    // The checks below show only a 16x17 area at x 0..15, y 2..18 painted from the picture; the
    // rest of the strip stays transparent.
    strip.offImage = flatImage (53, 17, { { { 0, 0, 53, 17 }, 0xFF0000FF } });
    strip.onImage = flatImage (53, 17, { { { 0, 0, 53, 17 }, 0xFF00FF00 } });

    auto image = renderComponent (strip);
    EXPECT_EQ (pixelAt (image, 0, 2), juce::Colour (0xFF0000FF));
    EXPECT_EQ (pixelAt (image, 15, 18), juce::Colour (0xFF0000FF));
    EXPECT_EQ (pixelAt (image, 16, 5).getAlpha(), 0) << "only the close button";
    EXPECT_EQ (pixelAt (image, 5, 1).getAlpha(), 0);

    // Moving to x 40, well right of the painted button, still sets hoverClose, and the on picture
    // is then drawn.
    strip.mouseMove (mouseEvent (strip, { 40, 5 }, {}));
    EXPECT_TRUE (strip.hoverClose);
    EXPECT_EQ (pixelAt (renderComponent (strip), 8, 10), juce::Colour (0xFF00FF00));

    // Leaving the strip clears hoverClose and the off picture returns.
    strip.mouseExit (mouseEvent (strip, { 80, 5 }, {}));
    EXPECT_FALSE (strip.hoverClose);
    EXPECT_EQ (pixelAt (renderComponent (strip), 8, 10), juce::Colour (0xFF0000FF));
}

TEST (WinMovCan, OtherLayoutsDrawNothingAndIgnoreTheMouse)
{
    struct Case { bool three, extra, enabled; };
    // Each case has threeButtons or extraButtons set, or the strip disabled; in every such layout
    // nothing is drawn, hover stays off and clicks are not reported.
    const Case cases[] = { { false, false, false }, { true, false, true }, { false, true, true }, { true, true, false } };
    for (const auto& c : cases)
    {
        // A fresh strip for each case, so lastActionCode starts at 0 and any click that counted
        // would show.
        WinMovCan strip;
        strip.offImage = flatImage (53, 17, { { { 0, 0, 53, 17 }, 0xFF0000FF } });
        strip.threeButtons = c.three;
        strip.extraButtons = c.extra;
        strip.stripEnabled = c.enabled;
        StripRecorder recorder;
        strip.listeners.add (&recorder);

        const auto image = renderComponent (strip);
        EXPECT_EQ (pixelAt (image, 8, 10).getAlpha(), 0);
        strip.mouseMove (mouseEvent (strip, { 5, 5 }, {}));
        EXPECT_FALSE (strip.hoverClose);
        clickAt (strip, { 5, 5 });
        EXPECT_TRUE (recorder.calls.empty());
        EXPECT_EQ (strip.lastActionCode, 0);
    }
}
