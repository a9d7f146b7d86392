/*
 * Drives RateSlider, CorButton and Cap_Class with direct mouse and timer calls and with renders,
 * then checks the values, change messages, cursors and pixels they produce. SliderRig and
 * CornerLog attach their listener when built and detach it when destroyed, so each case builds a
 * fresh one on the stack. Change messages arrive asynchronously, so a test calls
 * dispatchPendingMessages before it counts or reads what a listener has logged.
 */
#include "kit/Cap_Class.h"
#include "kit/CorButton.h"
#include "kit/RateSlider.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
// Only the caption tab test uses this, to show that a right click reports its id just as a left
// click does.
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

juce::Image flatImage (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

// Every event is sent at y 9, so the slider cases differ only in x.
struct SliderRig
{
    SliderRig() { slider.addChangeListener (&changes); }
    ~SliderRig() { slider.removeChangeListener (&changes); }
    // Delivers any change messages still pending, then returns the running total, so several
    // messages sent between two calls count once.
    int messages()
    {
        slider.dispatchPendingMessages();
        return changes.calls;
    }
    void press (int x) { slider.mouseDown (mouseEvent (slider, { (float) x, 9.0f })); }
    // Passes from as the mouse-down position and to as the current position.
    void drag (int from, int to) { slider.mouseDrag (mouseEvent (slider, { (float) to, 9.0f }, left, { (float) from, 9.0f })); }
    void release (int x) { slider.mouseUp (mouseEvent (slider, { (float) x, 9.0f })); }

    RateSlider slider;
    ChangeCounter changes;
};

// Records the action code and height of every change message the corner sends.
struct CornerLog : juce::ChangeListener
{
    explicit CornerLog (CorButton& b) : button (b) { button.addChangeListener (this); }
    ~CornerLog() override { button.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        reports.push_back ({ button.actionCode, button.newHeight });
    }
    CorButton& button;
    std::vector<std::pair<int, int>> reports;
};

using Reports = std::vector<std::pair<int, int>>;

struct CaptionLog : Cap_Listener
{
    void CapChanged (int id) override { ids.push_back (id); }
    std::vector<int> ids;
};
} // namespace

TEST (RateSlider, ArrowZonesStepOnlyOnTheTimer)
{
    struct Case { int x; bool leftArrow, rightArrow; int afterTwoTicks; };
    // The zones are x 0 to 17 for the left arrow, 18 to 182 for the track and 183 to 199 for the
    // right arrow; each tick steps the value by 1, so two ticks take 500 to 498 or 502.
    const Case cases[] = {
        { 0, true, false, 498 }, { 17, true, false, 498 }, { 18, false, false, 500 },
        { 182, false, false, 500 }, { 183, false, true, 502 }, { 199, false, true, 502 },
    };
    for (const auto& c : cases)
    {
        SliderRig rig;
        rig.slider.value = 500.0f;
        rig.press (c.x);
        EXPECT_EQ (rig.slider.value, 500.0f) << c.x; // nothing on the press itself
        EXPECT_EQ (rig.slider.leftHeld, c.leftArrow) << c.x;
        EXPECT_EQ (rig.slider.rightHeld, c.rightArrow) << c.x;
        // A press outside both arrows starts a drag instead of the timer.
        EXPECT_EQ (rig.slider.dragging, ! c.leftArrow && ! c.rightArrow) << c.x;
        const bool arrow = c.leftArrow || c.rightArrow;
        EXPECT_EQ (rig.slider.isTimerRunning(), arrow) << c.x;
        if (arrow)
        {
            EXPECT_EQ (rig.slider.getTimerInterval(), 100);
            rig.slider.timerCallback();
            rig.slider.timerCallback();
        }
        EXPECT_EQ (rig.slider.value, (float) c.afterTwoTicks) << c.x;
        EXPECT_EQ (rig.messages(), arrow ? 1 : 0); // coalesced here, sent on each tick
        rig.release (c.x);
        EXPECT_FALSE (rig.slider.isTimerRunning());
        EXPECT_FALSE (rig.slider.leftHeld || rig.slider.rightHeld);
    }
}

TEST (RateSlider, ArrowAtTheLimitKeepsReporting)
{
    SliderRig rig;
    // 1000 is the top of the range, so a right-arrow tick leaves the value alone but still sends a
    // message; each is dispatched here before the next tick, so the count climbs 1, 2, 3.
    rig.slider.value = 1000.0f;
    rig.press (190);
    for (int i = 0; i < 3; ++i)
    {
        rig.slider.timerCallback();
        EXPECT_EQ (rig.messages(), i + 1);
    }
    EXPECT_EQ (rig.slider.value, 1000.0f);
}

TEST (RateSlider, DragSetsTheValueFromThePointer)
{
    struct Case { int x; float expected; };
    // The cases fit a 164-pixel track starting at x 18: x 60 gives (60 − 18) / 164 × 1000 ≈ 256,
    // and points left of 18 or right of 182 clamp to 0 and 1000.
    const Case cases[] = { { 60, 256.0f }, { 10, 0.0f }, { 18, 0.0f }, { 190, 1000.0f }, { 400, 1000.0f } };
    for (const auto& c : cases)
    {
        SliderRig rig;
        rig.press (100);
        rig.drag (100, c.x);
        EXPECT_EQ (rig.slider.value, c.expected) << c.x;
        EXPECT_EQ (rig.messages(), 1);
    }
    // Without a press on the track, a drag does nothing.
    SliderRig rig;
    // x 5 lies on the left arrow and no timer tick runs, so the value keeps its starting 0.
    rig.press (5);
    rig.drag (5, 120);
    EXPECT_EQ (rig.slider.value, 0.0f);
}

TEST (RateSlider, TextAndTrack)
{
    EXPECT_EQ (RateSlider::valueText (0.0f), "0 ms");
    EXPECT_EQ (RateSlider::valueText (250.0f), "250 ms");
    EXPECT_EQ (RateSlider::valueText (1000.0f), "1000 ms");

    RateSlider slider;
    slider.normalImage = flatImage (200, 18, juce::Colours::lime);
    slider.pressedImage = flatImage (200, 18, juce::Colours::red);
    slider.value = 900.0f; // the track is black from 18 + 147
    auto image = renderComponent (slider);
    EXPECT_EQ (pixelAt (image, 20, 9), juce::Colours::lime);
    EXPECT_EQ (pixelAt (image, 164, 2), juce::Colours::lime);
    // Past the filled part the track is black only in its inner rows: row 0 at x 175 still shows
    // the image.
    EXPECT_EQ (pixelAt (image, 175, 9), juce::Colours::black);
    EXPECT_EQ (pixelAt (image, 175, 0), juce::Colours::lime);
    EXPECT_EQ (pixelAt (image, 5, 9), juce::Colours::lime);

    // A held left arrow draws its zone from pressedImage while the right arrow stays on
    // normalImage.
    slider.leftHeld = true;
    image = renderComponent (slider);
    EXPECT_EQ (pixelAt (image, 5, 9), juce::Colours::red);
    EXPECT_EQ (pixelAt (image, 190, 9), juce::Colours::lime);
}

TEST (CorButton, GripDragReportsPressDragAndRelease)
{
    juce::Component panel;
    panel.setSize (1200, 800);
    CorButton corner;
    panel.addAndMakeVisible (corner);
    corner.setBounds (1150, 786, 50, 14);
    corner.baseWidth = 1200;
    corner.baseHeight = 800;
    CornerLog log (corner);

    auto event = [&] (juce::Point<float> p) { return mouseEvent (corner, p, left, { 45.0f, 7.0f }); };
    corner.mouseDown (event ({ 45, 7 }));
    corner.dispatchPendingMessages();
    corner.mouseDrag (event ({ 45, 27 }));
    corner.dispatchPendingMessages();
    corner.mouseDrag (event ({ 5, 27 })); // sideways only: nothing
    corner.dispatchPendingMessages();
    corner.mouseDrag (event ({ 44, -13 }));
    corner.dispatchPendingMessages();
    corner.mouseUp (event ({ 44, -13 }));
    corner.dispatchPendingMessages();

    // 320 marks the press, 321 each vertical move and 322 the release; the height is baseHeight
    // plus the vertical travel from the mouse-down point, 800 + (27 − 7) = 820 and 800 + (−13 − 7)
    // = 780, and the release repeats the last height.
    EXPECT_EQ (log.reports, (Reports { { 320, 800 }, { 321, 820 }, { 321, 780 }, { 322, 780 } }));
}

TEST (CorButton, PressAndReleaseWithoutMoving)
{
    CorButton corner;
    corner.setSize (50, 14);
    corner.baseHeight = 640;
    CornerLog log (corner);
    // x 39 is on the grip, so the press and the release both report the unchanged height of 640.
    clickAt (corner, { 39, 3 });
    corner.dispatchPendingMessages();
    EXPECT_EQ (log.reports, (Reports { { 320, 640 }, { 322, 640 } }));
}

TEST (CorButton, PressLeftOfTheGripReportsNothing)
{
    CorButton corner;
    corner.setSize (50, 14);
    corner.baseHeight = 640;
    CornerLog log (corner);
    // x 38 is one pixel left of where the grip begins in these tests, so neither the press nor the
    // drag reports anything.
    dragAlong (corner, { 38, 7 }, { { 38, 60 } });
    corner.dispatchPendingMessages();
    EXPECT_TRUE (log.reports.empty());
}

TEST (CorButton, CursorFollowsTheGrip)
{
    CorButton corner;
    corner.setSize (50, 14);
    // Before any mouse move the cursor is already the resize cursor.
    EXPECT_TRUE (corner.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    corner.mouseMove (mouseEvent (corner, { 10, 7 }));
    EXPECT_TRUE (corner.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    corner.mouseMove (mouseEvent (corner, { 39, 7 }));
    EXPECT_TRUE (corner.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

TEST (CorButton, NarrowElementDrawsOnlyTheGrip)
{
    CorButton corner;
    corner.buttonImage = flatImage (50, 14, juce::Colours::lime);
    corner.gripImage = flatImage (14, 14, juce::Colours::red);
    EXPECT_EQ (CorButton::zoomText (75), "75%");

    // At width 14 only the grip image is drawn; one pixel wider, the button image is drawn at the
    // same point.
    corner.setSize (14, 14);
    EXPECT_EQ (pixelAt (renderComponent (corner), 7, 1), juce::Colours::red);
    corner.setSize (15, 14);
    EXPECT_EQ (pixelAt (renderComponent (corner), 7, 1), juce::Colours::lime);
}

TEST (CaptionTab, EveryPressReportsItsId)
{
    Cap_Class tab;
    tab.setSize (80, 20);
    tab.id = 3;
    CaptionLog log;
    tab.addListener (&log);
    // The listener is added twice, yet each click reports only once, and a right click reports
    // like a left one.
    tab.addListener (&log);
    clickAt (tab, { 10, 10 });
    clickAt (tab, { 10, 10 }, right);
    EXPECT_EQ (log.ids, (std::vector<int> { 3, 3 }));
    EXPECT_TRUE (tab.isOpaque());
    // The tab is opaque and fills its area with Cap_Class::backgroundColour.
    EXPECT_EQ (pixelAt (renderComponent (tab), 1, 1), juce::Colour (Cap_Class::backgroundColour));
}
