/*
 * Drives two scroll bars by calling their mouse, wheel and timer handlers directly, then checks
 * the value, the state flags, the timers, the notifications and the pixels. HorRig wraps a
 * 14-pixel-high bar whose change messages are counted through ChangeCounter, and it flushes
 * pending messages after each press, drag and release so the counts stay current. IRig wraps the
 * image bar. It sets the start value before it adds the ValueLog listener, so only later changes
 * are logged, and it maps a position along either orientation to a point 8 pixels across. The
 * static helpers thumbLeft, valueAt, thumbPosition and dragValue are checked with worked numbers
 * next to the mouse paths that rely on them.
 */
#include "kit/HorScrollClass.h"
#include "kit/iScrollClass.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// Counts the change messages a bar sends (delivered at once, so none coalesce).
struct HorRig
{
    // Value and maximum are set as plain fields before the listener is added, so the rig starts
    // with nothing counted.
    explicit HorRig (int width, int maximum = 1150, int value = 0)
    {
        bar.setSize (width, 14);
        bar.maximum = maximum;
        bar.value = value;
        bar.addChangeListener (&changes);
    }
    ~HorRig() { bar.removeChangeListener (&changes); }

    // Queued change messages are delivered synchronously first; without this the count would lag
    // behind the last handler call.
    int messages()
    {
        bar.dispatchPendingMessages();
        return changes.calls;
    }

    // All three gestures use y 7, the middle of the 14-pixel bar. drag passes both the new point
    // and 'from' to the event.
    void press (int x) { bar.mouseDown (mouseEvent (bar, { (float) x, 7.0f })); messages(); }
    void drag (int from, int to) { bar.mouseDrag (mouseEvent (bar, { (float) to, 7.0f }, left, { (float) from, 7.0f })); messages(); }
    void release (int x) { bar.mouseUp (mouseEvent (bar, { (float) x, 7.0f })); messages(); }

    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    HorScrollClass bar;
    ChangeCounter changes;
};

struct ValueLog : Lscroll_Listener
{
    void Lscroll_ValueChanged (iScrollClass* b, int v) override
    {
        bars.push_back (b);
        values.push_back (v);
    }
    std::vector<iScrollClass*> bars;
    std::vector<int> values;
};

struct IRig
{
    IRig (int horizontal, juce::Rectangle<float> bounds, int maximum, int value)
        : bar (horizontal, maximum)
    {
        bar.setFloatBounds (bounds);
        bar.SetPosition (value, false);
        bar.addListener (&log);
    }

    // A horizontal bar takes 'along' as x and a vertical one as y; 8 lies inside the 16-pixel
    // thickness these tests use.
    juce::Point<float> at (int along) const
    {
        return bar.horizontal != 0 ? juce::Point<float> ((float) along, 8.0f) : juce::Point<float> (8.0f, (float) along);
    }

    iScrollClass bar;
    ValueLog log;
};

struct WheelCatcher : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};
} // namespace

TEST (HorScrollBar, ArrowZonesAndTheirRepeat)
{
    // A press in the left zone steps down by one and sets direction 2; a press in the right zone
    // steps up and sets direction 1. Each press sends one message and arms a 500 ms repeat.
    struct Case { int x; int expected; int direction; };
    // Width 1000: the left arrow runs to x 14, the right one from x 986.
    const Case cases[] = { { 0, 99, 2 }, { 14, 99, 2 }, { 986, 101, 1 }, { 999, 101, 1 } };
    for (const auto& c : cases)
    {
        HorRig rig (1000, 1150, 100);
        rig.press (c.x);
        EXPECT_EQ (rig.bar.value, c.expected) << c.x;
        EXPECT_EQ (rig.messages(), 1) << c.x;
        EXPECT_TRUE (rig.bar.repeating);
        EXPECT_EQ (rig.bar.repeatDirection, c.direction);
        EXPECT_TRUE (rig.bar.isTimerRunning());
        EXPECT_EQ (rig.bar.getTimerInterval(), 500);

        rig.bar.timerCallback();
        EXPECT_EQ (rig.messages(), 2);
        rig.bar.timerCallback();
        // Each tick repeats the first step. Left: 99 + 2 × (99 − 100) = 97. Right: 101 + 2 × 1 =
        // 103.
        EXPECT_EQ (rig.bar.value, c.expected + 2 * (c.expected - 100)) << c.x;
        EXPECT_EQ (rig.messages(), 3);

        rig.release (c.x);
        EXPECT_FALSE (rig.bar.repeating);
        EXPECT_FALSE (rig.bar.isTimerRunning());
    }

    // x 15 and x 985 are on the track.
    for (int x : { 15, 985 })
    {
        // At value 575 the thumb sits mid-track, so x 15 and x 985 are track presses that start a
        // drag rather than a repeat.
        HorRig rig (1000, 1150, 575);
        rig.press (x);
        EXPECT_FALSE (rig.bar.repeating) << x;
        EXPECT_TRUE (rig.bar.dragging) << x;
    }
}

TEST (HorScrollBar, HeldArrowAtTheLimitKeepsRunningQuietly)
{
    // At value 0 the left arrow has nothing to step. The press and each tick leave 0 and send
    // nothing, yet the timer keeps running until release.
    HorRig rig (1000, 1150, 0);
    rig.press (5);
    EXPECT_EQ (rig.bar.value, 0);
    rig.bar.timerCallback();
    EXPECT_EQ (rig.bar.value, 0);
    EXPECT_EQ (rig.messages(), 0);
    EXPECT_TRUE (rig.bar.isTimerRunning());
    rig.release (5);
    EXPECT_FALSE (rig.bar.isTimerRunning());
}

TEST (HorScrollBar, TrackPressCentresTheThumbUnderThePointer)
{
    // The thumb is 60 wide and each arrow 14, so the free track is width − 88, which is 912 at
    // width 1000. A press gives (x − 30 − 14) × 1150 / free, truncated and clamped to 0..1150. At
    // width 1237, (1000 − 44) × 1150 / 1149 truncates to 956.
    struct Case { int width, x, expected; };
    const Case cases[] = {
        { 1000, 500, 575 },   // (500 - 30 - 14) x 1150 / 912
        { 1000, 44, 0 },      // thumb at the start
        { 1000, 20, 0 },      // left of that: clamped
        { 1000, 956, 1150 },  // thumb at the end
        { 1000, 980, 1150 },
        { 1237, 500, 456 },   // free length 1149, one short of the maximum
        { 1237, 1000, 956 },
        { 1400, 700, 575 },   // (700 - 44) x 1150 / 1312
    };
    for (const auto& c : cases)
    {
        HorRig rig (c.width, 1150, c.x > 600 ? 0 : 1150); // start with the thumb away from x
        rig.press (c.x);
        EXPECT_EQ (rig.bar.value, c.expected) << c.width << " @ " << c.x;
        EXPECT_TRUE (rig.bar.dragging);
        // At value 0, thumbLeft is the end of the left arrow at each width tried.
        EXPECT_EQ (HorScrollClass::thumbLeft (c.width, 60, 0, 1150), 14);
    }
    // Back the other way: 575 × 912 / 1150 = 456 past the arrow, and the maximum puts the thumb at
    // the end of the free track.
    EXPECT_EQ (HorScrollClass::thumbLeft (1000, 60, 575, 1150), 14 + 456);
    EXPECT_EQ (HorScrollClass::thumbLeft (1000, 60, 1150, 1150), 14 + 912);
}

TEST (HorScrollBar, PressOnTheThumbHoldsItUntilTheFirstDrag)
{
    HorRig rig (1000, 1150, 575); // thumb from 470 to 530
    // A press inside the thumb keeps the value and sends nothing; only a drag recomputes it.
    rig.press (520);
    EXPECT_EQ (rig.bar.value, 575);
    EXPECT_EQ (rig.messages(), 0);
    EXPECT_TRUE (rig.bar.dragging);

    rig.drag (520, 520);
    // The first drag goes through valueAt and sends one message, even when the pointer has not
    // moved.
    EXPECT_EQ (rig.bar.value, HorScrollClass::valueAt (520, 1000, 60, 1150, 575));
    EXPECT_EQ (rig.messages(), 1);
    // Far past the right end, the value clamps to the maximum.
    rig.drag (520, 2000);
    EXPECT_EQ (rig.bar.value, 1150);
    rig.drag (520, 2100);
    EXPECT_EQ (rig.messages(), 2); // no message without a change
    rig.release (2100);
    EXPECT_FALSE (rig.bar.dragging);
    // After release, drags are ignored.
    rig.drag (520, 500);
    EXPECT_EQ (rig.bar.value, 1150);
}

TEST (HorScrollBar, NoRoomOrNoMaximumMovesNothing)
{
    // Widths 40 and 80 leave no room for two 14-pixel arrows and a 60-pixel thumb, and maximums 0
    // and −3 leave no range. In each case, press, drag and release change nothing and send
    // nothing, and painting still runs.
    struct Case { int width, maximum, value; };
    const Case cases[] = { { 40, 1150, 5 }, { 80, 1150, 5 }, { 1000, 0, 0 }, { 1000, -3, 0 } };
    for (const auto& c : cases)
    {
        HorRig rig (c.width, c.maximum, c.value);
        rig.press (c.width / 2);
        rig.drag (c.width / 2, c.width / 2 + 7);
        rig.release (c.width / 2 + 7);
        EXPECT_EQ (rig.bar.value, c.value) << c.width << "/" << c.maximum;
        EXPECT_EQ (rig.messages(), 0);
        (void) renderComponent (rig.bar);
    }
    // x 3 is in the left arrow; with maximum 0, a repeat tick still leaves 0.
    HorRig none (1000, 0, 0);
    none.press (3);
    none.bar.timerCallback();
    EXPECT_EQ (none.bar.value, 0);
}

TEST (HorScrollBar, ConsumesTheWheel)
{
    WheelCatcher parent;
    HorScrollClass bar;
    parent.addAndMakeVisible (bar);
    bar.setBounds (0, 0, 1000, 14);
    wheelAt (bar, { 500.0f, 7.0f }, 0.5f);
    // The bar takes the wheel itself: the parent's handler never runs, and the value stays 0.
    EXPECT_EQ (parent.wheels, 0);
    EXPECT_EQ (bar.value, 0);
}

TEST (HorScrollBar, DrawsTheThumbOverTheTrack)
{
    HorScrollClass bar;
    bar.setSize (400, 14);
    bar.maximum = 100;
    bar.value = 50;
    bar.image = juce::Image (juce::Image::ARGB, 153, 18, true);
    bar.image.clear ({ 0, 0, 153, 18 }, juce::Colours::red);
    bar.image.clear ({ 4, 0, 4, 18 }, juce::Colours::lime); // the slice at x 5, 2 wide

    const auto image = renderComponent (bar);
    const int thumb = HorScrollClass::thumbLeft (400, 60, 50, 100); // 14 + 156
    EXPECT_EQ (thumb, 170);
    EXPECT_EQ (pixelAt (image, 5, 7), juce::Colours::lime);       // arrow zone: background only
    EXPECT_EQ (pixelAt (image, 100, 7), juce::Colour (0xff808080)); // track
    EXPECT_EQ (pixelAt (image, 100, 0), juce::Colour (0xff616161)); // its outline
    // The thumb spans 170 to 229, so x 200 shows the background image and x 231 is back on the
    // track.
    EXPECT_EQ (pixelAt (image, thumb + 30, 7), juce::Colours::lime);
    EXPECT_EQ (pixelAt (image, thumb + 61, 7), juce::Colour (0xff808080));
}

TEST (ImageScrollBar, ArrowsStepAtOnceThenEvery250ms)
{
    // The minus zone covers the first bar-thickness pixels and the plus zone the last ones. For
    // 200 × 16 that puts x 5 in minus and x 185 in plus. Timer id 500 marks minus and 501 marks
    // plus.
    struct Case { int horizontal; juce::Rectangle<float> bounds; int press; int step; int timerId; };
    const Case cases[] = {
        { 1, { 0, 0, 200, 16 }, 5, -1, 500 },
        { 1, { 0, 0, 200, 20 }, 19, -1, 500 },  // the zone is as long as the bar is high
        { 1, { 0, 0, 200, 16 }, 185, 1, 501 },
        { 0, { 0, 0, 16, 200 }, 15, -1, 500 },
        { 0, { 0, 0, 16, 200 }, 185, 1, 501 },
    };
    for (const auto& c : cases)
    {
        IRig rig (c.horizontal, c.bounds, 100, 50);
        rig.bar.mouseDown (mouseEvent (rig.bar, rig.at (c.press)));
        EXPECT_EQ (rig.bar.value, 50 + c.step) << c.press;
        EXPECT_EQ (rig.log.values, (std::vector<int> { 50 + c.step }));
        EXPECT_EQ (rig.log.bars.at (0), &rig.bar);
        EXPECT_EQ (rig.bar.repeatTimer->id, c.timerId);
        EXPECT_TRUE (rig.bar.repeatTimer->isTimerRunning());
        EXPECT_EQ (rig.bar.repeatTimer->getTimerInterval(), 250);
        EXPECT_TRUE (c.step < 0 ? rig.bar.minusHeld : rig.bar.plusHeld);

        // Each tick repeats the step, so the press plus two ticks make three steps.
        rig.bar.repeatTimer->timerCallback();
        rig.bar.repeatTimer->timerCallback();
        EXPECT_EQ (rig.bar.value, 50 + 3 * c.step);

        // Release resets the timer id to 400, stops the timer, clears both held flags and still
        // notifies with the final value.
        rig.bar.mouseUp (mouseEvent (rig.bar, rig.at (c.press)));
        EXPECT_EQ (rig.bar.repeatTimer->id, 400);
        EXPECT_FALSE (rig.bar.repeatTimer->isTimerRunning());
        EXPECT_FALSE (rig.bar.minusHeld || rig.bar.plusHeld);
        EXPECT_EQ (rig.log.values.size(), 4u); // three steps and the release
        EXPECT_EQ (rig.log.values.back(), 50 + 3 * c.step);
    }
}

TEST (ImageScrollBar, TrackClickStepsByAPage)
{
    // With a 42-pixel thumb and 16-pixel arrows there are 200 − 32 − 42 = 126 pixels of travel. A
    // press before the thumb steps down by 10 and one after it steps up by 10, clamped to 0..100.
    // At value 95 the thumb starts at 95 × 126 / 100 + 16 = 135 and ends at 177, so x 180 gives
    // 105, clamped to 100.
    struct Case { int value, press, expected; };
    // 200 x 16, maximum 100: at value 50 the thumb runs from 79 to 121.
    const Case cases[] = { { 50, 40, 40 }, { 50, 150, 60 }, { 5, 20, 0 }, { 95, 190 - 10, 100 }, { 50, 79, 50 }, { 50, 121, 50 } };
    for (const auto& c : cases)
    {
        IRig rig (1, { 0, 0, 200, 16 }, 100, c.value);
        const int p = iScrollClass::thumbPosition (200.0f, 42, c.value, 100);
        rig.bar.mouseDown (mouseEvent (rig.bar, rig.at (c.press)));
        EXPECT_EQ (rig.bar.value, c.expected) << c.value << " @ " << c.press;
        // A drag starts only for a press within p..p + 42 inclusive, and a page step never arms
        // the repeat timer.
        EXPECT_EQ (rig.bar.dragging, c.press >= p && c.press <= p + 42);
        EXPECT_FALSE (rig.bar.repeatTimer->isTimerRunning());
    }
}

TEST (ImageScrollBar, ThumbPositionAndDrag)
{
    EXPECT_EQ (iScrollClass::thumbPosition (200.0f, 42, 50, 100), 79);   // 50 x 126 / 100 + 16
    EXPECT_EQ (iScrollClass::thumbPosition (200.0f, 42, 100, 100), 142);
    EXPECT_EQ (iScrollClass::thumbPosition (500.0f, 42, 7, 2000), 17);   // 7 x 426 / 2000 + 16
    EXPECT_EQ (iScrollClass::dragValue (100, 200.0f, 42, 100, 0), 50);   // (100 - 21 - 16) x 100 / 126
    EXPECT_EQ (iScrollClass::dragValue (300, 500.0f, 42, 2000, 0), 1234); // 263 x 2000 / 426, truncated

    // On the vertical bar at value 50 the thumb runs from y 79 to y 121, so y 90 grabs it without
    // a notification.
    IRig rig (0, { 0, 0, 16, 200 }, 100, 50);
    rig.bar.mouseDown (mouseEvent (rig.bar, rig.at (90)));
    EXPECT_TRUE (rig.bar.dragging);
    EXPECT_TRUE (rig.log.values.empty());
    // y 163 gives (163 − 21 − 16) × 100 / 126 = 100.
    rig.bar.mouseDrag (mouseEvent (rig.bar, rig.at (163), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), rig.at (90)));
    EXPECT_EQ (rig.bar.value, 100);
    rig.bar.mouseDrag (mouseEvent (rig.bar, rig.at (190), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), rig.at (90)));
    EXPECT_EQ (rig.log.values, (std::vector<int> { 100 })); // clamped: no second call
}

TEST (ImageScrollBar, ReleaseAlwaysNotifies)
{
    // A press and release on the thumb leaves the value at 50, but the release still reports it.
    IRig rig (1, { 0, 0, 200, 16 }, 100, 50);
    clickAt (rig.bar, rig.at (100)); // on the thumb, no move
    EXPECT_EQ (rig.log.values, (std::vector<int> { 50 }));
}

TEST (ImageScrollBar, SetPositionComparesThenClamps)
{
    IRig rig (1, { 0, 0, 200, 16 }, 100, 0);
    // false sets the value silently. After that, the log holds only the calls that end at a new
    // value: 120 clamps back to 100 and Increase (0) moves nothing, so neither reports.
    rig.bar.SetPosition (30, false);
    EXPECT_EQ (rig.bar.value, 30);
    EXPECT_TRUE (rig.log.values.empty());
    rig.bar.SetPosition (140, true);
    EXPECT_EQ (rig.bar.value, 100);
    rig.bar.SetPosition (120, true); // clamps to the value it has
    rig.bar.SetPosition (-5, true);
    EXPECT_EQ (rig.log.values, (std::vector<int> { 100, 0 }));
    rig.bar.Increase (0);
    EXPECT_EQ (rig.log.values.size(), 2u);
}

TEST (ImageScrollBar, WheelStepsByOne)
{
    IRig rig (1, { 0, 0, 200, 16 }, 100, 50);
    // Wheel deltas of ±0.2 each move one step in the direction of their sign, and each step
    // notifies.
    wheelAt (rig.bar, rig.at (100), 0.2f);
    wheelAt (rig.bar, rig.at (100), 0.2f);
    wheelAt (rig.bar, rig.at (100), -0.2f);
    EXPECT_EQ (rig.log.values, (std::vector<int> { 51, 52, 51 }));
}

TEST (ImageScrollBar, NoRoomOrNoMaximumMovesNothing)
{
    struct Case { juce::Rectangle<float> bounds; int maximum; };
    // Length 40 is under the 74 pixels needed for two arrows and a thumb, maximum 0 leaves no
    // range, and empty bounds leave no length. The value must stay within 0..max (0, maximum), and
    // painting still runs.
    const Case cases[] = { { { 0, 0, 40, 16 }, 100 }, { { 0, 0, 200, 16 }, 0 }, { {}, 100 } };
    for (const auto& c : cases)
    {
        IRig rig (1, c.bounds, c.maximum, 0);
        rig.bar.mouseDown (mouseEvent (rig.bar, rig.at (20)));
        rig.bar.mouseDrag (mouseEvent (rig.bar, rig.at (30), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), rig.at (20)));
        EXPECT_LE (rig.bar.value, juce::jmax (0, c.maximum));
        (void) renderComponent (rig.bar);
        rig.bar.mouseUp (mouseEvent (rig.bar, rig.at (30)));
    }
    // With maximum 0, a drag across the track leaves the value at 0.
    IRig zero (1, { 0, 0, 200, 16 }, 0, 0);
    zero.bar.mouseDown (mouseEvent (zero.bar, zero.at (100)));
    zero.bar.mouseDrag (mouseEvent (zero.bar, zero.at (150), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), zero.at (100)));
    EXPECT_EQ (zero.bar.value, 0);
}

TEST (ImageScrollBar, DrawsHeldArrowFrames)
{
    IRig rig (1, { 0, 0, 200, 16 }, 100, 0);
    // Two 16 × 16 frames sit side by side: red for the idle arrow and lime for the held one.
    juce::Image arrows (juce::Image::ARGB, 32, 16, true);
    arrows.clear ({ 0, 0, 16, 16 }, juce::Colours::red);
    arrows.clear ({ 16, 0, 16, 16 }, juce::Colours::lime);
    rig.bar.minusImage = rig.bar.plusImage = arrows;

    auto image = renderComponent (rig.bar);
    EXPECT_EQ (pixelAt (image, 8, 8), juce::Colours::red);
    EXPECT_EQ (pixelAt (image, 192, 8), juce::Colours::red);
    // plusHeld picks the second frame for the plus arrow only.
    rig.bar.plusHeld = true;
    image = renderComponent (rig.bar);
    EXPECT_EQ (pixelAt (image, 192, 8), juce::Colours::lime);
}
