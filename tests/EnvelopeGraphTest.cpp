/*
 * Tests Envel, the envelope graph: how its attack, decay, sustain and release values become five
 * points, how presses find handles at two scales, how drags turn pixels into value units, which
 * action codes a gesture broadcasts, and how it paints. GraphRig gives a graph at fixed bounds
 * with a skin and feeds it mouse events directly. CodeRecorder reads actionCode when each change
 * message is delivered; pending messages merge, so a later code can replace an earlier one unseen.
 * The codes seen are 67 at a press, 1 for each value change, 66 when the release tail ends and 100
 * for a zoom press.
 */
#include "kit/Envel.h"
#include "engine/HdsResor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace vemora::test;

namespace
{
// Records the action code each delivered change message carries.
struct CodeRecorder : juce::ChangeListener
{
    // Registers on construction and removes itself in the destructor, so the graph never calls a
    // destroyed listener.
    explicit CodeRecorder (Envel& g) : graph (g) { graph.addChangeListener (this); }
    ~CodeRecorder() override { graph.removeChangeListener (this); }
    // Reads actionCode at delivery, not when it was sent.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (graph.actionCode); }

    // Delivers waiting messages synchronously, then returns every code recorded so far.
    std::vector<int> delivered()
    {
        graph.dispatchPendingMessages();
        return codes;
    }

    Envel& graph;
    std::vector<int> codes;
};

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

struct GraphRig
{
    // 202 by 76 is the full-scale size the paint test also uses; the position does not matter, as
    // events are in the graph's own coordinates.
    GraphRig() { graph.setBounds (524, 26, 202, 76); }

    void press (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { graph.mouseDown (mouseEvent (graph, p, mods)); }
    // The press origin is passed as from, so the drag distance is measured from the press point.
    void dragTo (juce::Point<float> from, juce::Point<float> to) { graph.mouseDrag (mouseEvent (graph, to, leftButton, from)); }
    void release (juce::Point<float> p, juce::ModifierKeys mods = leftButton) { graph.mouseUp (mouseEvent (graph, p, mods, p)); }

    // Declared before graph, which takes a reference to it, so it is built first.
    HdsResor skin;
    Envel graph { skin };
};

// Resampled art may differ by a step in a channel.
::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected)
{
    // A tolerance of 2 in each channel, alpha included.
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 2; };
    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// PaintMeP recomputes the points and outline from the new values.
void setValues (Envel& g, float a, float d, float s, float r)
{
    g.attack = a;
    g.decay = d;
    g.sustain = s;
    g.release = r;
    g.PaintMeP();
}
} // namespace

TEST (EnvelopeGraph, PointsFromTheValues)
{
    GraphRig rig;
    // With all four values at 30 and 58/127 pixels a unit: x runs 5, 5+13.70, +13.70, then 120
    // units (54.80), then 13.71; y peaks at 4 and sustain sits at 68-13.70 = 54.30.
    const float expected[5][2] = { { 5.0f, 68.0f }, { 18.70f, 4.0f }, { 32.40f, 54.30f }, { 87.20f, 54.30f }, { 100.91f, 68.0f } };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_NEAR (rig.graph.pointX[i], expected[i][0], 0.01f) << i;
        EXPECT_NEAR (rig.graph.pointY[i], expected[i][1], 0.01f) << i;
    }

    // The sustain run is always 120 units; the outline follows the scale.
    setValues (rig.graph, 0.0f, 127.0f, 127.0f, 0.0f);
    EXPECT_NEAR (rig.graph.pointX[3] - rig.graph.pointX[2], 120.0f * 58.0f / 127.0f, 0.001f);
    // Sustain 127 is 127*58/127 = 58 above the base, so 68-58 = 10.
    EXPECT_NEAR (rig.graph.pointY[2], 10.0f, 0.001f);
    // At 0.5 every coordinate halves: left 2.5, top 2, bottom 34.
    rig.graph.scale = 0.5f;
    rig.graph.PaintMeP();
    const auto box = rig.graph.outline.getBounds();
    EXPECT_NEAR (box.getX(), 2.5f, 0.01f);
    EXPECT_NEAR (box.getY(), 2.0f, 0.01f);
    EXPECT_NEAR (box.getBottom(), 34.0f, 0.01f);
    EXPECT_NEAR (box.getRight(), rig.graph.pointX[4] * 0.5f, 0.01f);
}

TEST (EnvelopeGraph, HitTests)
{
    GraphRig rig;
    struct Case { float scale; int x, y, handle; };
    const Case cases[] = {
        { 1.0f, 19, 5, Envel::attackHandle },
        { 1.0f, 60, 54, Envel::sustainHandle },
        { 1.0f, 101, 66, Envel::releaseHandle },
        { 1.0f, 150, 10, Envel::noHandle },
        { 1.0f, 26, 4, Envel::noHandle },     // just past the attack handle's reach
        { 1.0f, 94, 48, Envel::sustainHandle }, // the segment reaches 7 past its end
        { 0.75f, 14, 3, Envel::attackHandle },
        { 0.75f, 76, 50, Envel::releaseHandle },
        { 0.75f, 101, 66, Envel::noHandle },
    };
    for (const auto& c : cases)
    {
        rig.graph.scale = c.scale;
        // FindControl takes pixel coordinates at the current scale: (14,3) at 0.75 is near
        // (19,5)*0.75, while (101,66) lies past the release point, now near 75.7.
        EXPECT_EQ (rig.graph.FindControl (c.x, c.y), c.handle) << c.scale << " " << c.x << "," << c.y;
    }
}

TEST (EnvelopeGraph, DragUnits)
{
    struct Case { int handle; juce::Point<float> from; float dx, dy; float a, d, s, r; };
    const Case cases[] = {
        { Envel::attackHandle, { 19, 5 }, 15, 0, 40, 30, 30, 30 },   // 1.5 pixels a unit
        { Envel::attackHandle, { 19, 5 }, -2, 9, 29, 30, 30, 30 },   // -1.33 rounds to -1; up or down moves no time
        { Envel::sustainHandle, { 60, 54 }, 0, 3, 30, 30, 28, 30 },  // down lowers the sustain
        { Envel::sustainHandle, { 60, 54 }, 4, -7, 30, 33, 35, 30 }, // 2.67 -> 3, 4.67 -> 5
        { Envel::releaseHandle, { 101, 66 }, 300, 0, 30, 30, 30, 127 },
        { Envel::releaseHandle, { 101, 66 }, -300, 0, 30, 30, 30, 0 },
        { Envel::sustainHandle, { 60, 54 }, 0, -300, 30, 30, 127, 30 },
    };
    // The ±300 cases show values are clamped to 0 through 127.
    for (const auto& c : cases)
    {
        // A fresh rig per case, so each drag starts from values of 30.
        GraphRig rig;
        // Checks the start point hits the intended handle before dragging.
        ASSERT_EQ (rig.graph.FindControl ((int) c.from.x, (int) c.from.y), c.handle);
        rig.press (c.from);
        rig.dragTo (c.from, c.from + juce::Point<float> (c.dx, c.dy));
        EXPECT_EQ (rig.graph.attack, c.a) << c.handle << " " << c.dx << "," << c.dy;
        EXPECT_EQ (rig.graph.decay, c.d) << c.handle << " " << c.dx << "," << c.dy;
        EXPECT_EQ (rig.graph.sustain, c.s) << c.handle << " " << c.dx << "," << c.dy;
        EXPECT_EQ (rig.graph.release, c.r) << c.handle << " " << c.dx << "," << c.dy;
    }
}

TEST (EnvelopeGraph, ActionCodesOfAGesture)
{
    GraphRig rig;
    CodeRecorder recorder (rig.graph);

    // A press on the attack handle sends 67.
    rig.press ({ 19, 5 });
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 67 }));

    // Unchanged values send nothing; each change sends 1 and redraws the outline.
    rig.dragTo ({ 19, 5 }, { 20, 5 });
    const float firstX = rig.graph.pointX[1];
    // Same dx with y moved leaves the attack as it was, so nothing is sent.
    rig.dragTo ({ 19, 5 }, { 20, 9 });
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 67, 1 }));
    // 6 pixels from the press is 4 units, taking attack to 34.
    rig.dragTo ({ 19, 5 }, { 25, 5 });
    EXPECT_GT (rig.graph.pointX[1], firstX);

    // The waiting 1 is delivered before the tail's 66 replaces it.
    rig.release ({ 25, 5 });
    // Release clears pressed at once but starts a tail that runs on.
    EXPECT_TRUE (rig.graph.releaseTailRunning());
    EXPECT_FALSE (rig.graph.pressed);
    // Ends the tail synchronously instead of waiting for it.
    rig.graph.finishReleaseTail();
    EXPECT_FALSE (rig.graph.releaseTailRunning());
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 67, 1, 1, 66 }));
    EXPECT_EQ (rig.graph.attack, 34.0f);
}

TEST (EnvelopeGraph, CommitSurvivesAZoomPress)
{
    GraphRig rig;
    CodeRecorder recorder (rig.graph);
    rig.press ({ 19, 5 });
    rig.dragTo ({ 19, 5 }, { 34, 5 });
    rig.press ({ 19, 5 }, rightButton);
    // The right-button press sends 100 only after the drag's waiting 1 is delivered; the press's
    // 67 had already been replaced by that 1.
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 1, 100 }));
}

TEST (EnvelopeGraph, ReleaseTailEndsOnceAfterEveryRelease)
{
    struct Case { const char* what; juce::Point<float> at; float scale; juce::ModifierKeys pressMods; };
    // At scale 0.5 a left press is a zoom press, and it sends 100.
    const Case cases[] = {
        { "handle", { 19, 5 }, 1.0f, leftButton },
        { "no handle", { 150, 10 }, 1.0f, leftButton },
        { "zoom press", { 10, 10 }, 0.5f, leftButton },
    };
    for (const auto& c : cases)
    {
        GraphRig rig;
        rig.graph.scale = c.scale;
        CodeRecorder recorder (rig.graph);
        rig.press (c.at, c.pressMods);
        rig.release (c.at);
        // Runs the message loop until a 66 arrives, so the tail ends on its own.
        ASSERT_TRUE (pumpUntil ([&] { return ! recorder.codes.empty() && recorder.codes.back() == 66; })) << c.what;
        EXPECT_FALSE (rig.graph.releaseTailRunning()) << c.what;
        // Exactly one 66, whatever the press was.
        EXPECT_EQ (std::count (recorder.codes.begin(), recorder.codes.end(), 66), 1) << c.what;
        if (juce::String (c.what) == "no handle")
        {
            EXPECT_EQ (recorder.codes, (std::vector<int> { 66 })) << "a press off the handles sends nothing";
        }
        if (c.scale < 0.6f)
        {
            EXPECT_EQ (recorder.codes.front(), 100);
        }
    }

    // A popup-menu release starts no tail.
    GraphRig rig;
    // A right-button press and release go the popup-menu way.
    rig.press ({ 19, 5 }, rightButton);
    rig.release ({ 19, 5 }, rightButton);
    EXPECT_FALSE (rig.graph.releaseTailRunning());
}

TEST (EnvelopeGraph, ZoomPressesChangeNothing)
{
    GraphRig rig;
    CodeRecorder recorder (rig.graph);
    // At 0.5 the left press is a zoom press: it sends 100, leaves pressed false and the drag moves
    // no value.
    rig.graph.scale = 0.5f;
    rig.press ({ 9, 2 });
    rig.dragTo ({ 9, 2 }, { 40, 2 });
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 100 }));
    EXPECT_FALSE (rig.graph.pressed);
    EXPECT_EQ (rig.graph.attack, 30.0f);
}

TEST (EnvelopeGraph, ReleasedHandleStaysReleased)
{
    GraphRig rig;
    CodeRecorder recorder (rig.graph);
    rig.press ({ 19, 5 });
    rig.release ({ 19, 5 });
    // Ends the first tail, so the next press starts clean.
    rig.graph.finishReleaseTail();

    // A press off the handles, then a drag: the attack handle of the earlier press stays put.
    rig.press ({ 150, 10 });
    rig.dragTo ({ 150, 10 }, { 180, 10 });
    EXPECT_EQ (rig.graph.attack, 30.0f);
    // The press off the handles also clears the earlier handle.
    EXPECT_EQ (rig.graph.handle, Envel::noHandle);
    EXPECT_FALSE (rig.graph.pressed);
    EXPECT_EQ (recorder.delivered(), (std::vector<int> { 66 })) << "the press's 67 was overtaken by the tail";
}

TEST (EnvelopeGraph, BufferedOpaqueAndPaintColours)
{
    GraphRig rig;
    // Opaque with a cached image, so painting goes through a buffer.
    EXPECT_TRUE (rig.graph.isOpaque());
    EXPECT_NE (rig.graph.getCachedComponentImage(), nullptr);

    const juce::Colour back (0xff0000ff);
    // A transparent image filled with solid blue to serve as the art.
    juce::Image art (juce::Image::ARGB, 202, 76, true);
    art.clear (art.getBounds(), back);
    // Placed in the skin's slot that paint reads the art from.
    rig.skin.images[Envel::backgroundSlot] = art;

    // Inside the outline: 0x66CDCDCD over the art; on its edge: close to 0xFFCCCCCC.
    const auto inside = back.overlaidWith (juce::Colour (0x66cdcdcd));
    for (float scale : { 1.0f, 0.75f })
    {
        rig.graph.scale = scale;
        // Bounds shrink with scale, so the whole graph is rendered.
        rig.graph.setBounds (0, 0, (int) (202 * scale), (int) (76 * scale));
        const auto image = renderComponent (rig.graph);
        // Maps full-scale coordinates to pixels at the current scale.
        const auto at = [scale, &image] (float x, float y) { return pixelAt (image, (int) (x * scale), (int) (y * scale)); };

        // x 150 lies past the release point at about 101, so only the art shows.
        EXPECT_TRUE (closeTo (at (150, 20), back)) << scale;
        // Between the sustain line at 54.3 and the base at 68, inside the outline.
        const auto fill = at (60, 62);
        EXPECT_NEAR (fill.getRed(), inside.getRed(), 2) << scale;
        EXPECT_NEAR (fill.getBlue(), inside.getBlue(), 2) << scale;
        // On the sustain line itself; its red is well above the fill's.
        const auto edge = at (60, 54.3f);
        EXPECT_GT (edge.getRed(), inside.getRed() + 60) << scale;
        // The bottom-right corner is outside the outline.
        EXPECT_TRUE (closeTo (pixelAt (image, image.getWidth() - 2, image.getHeight() - 2), back)) << scale;
    }

    // New art is drawn, not the art of the last paint.
    art = juce::Image (juce::Image::ARGB, 202, 76, true);
    // Fresh red art, to show paint reads the slot each time.
    art.clear (art.getBounds(), juce::Colours::red);
    rig.skin.images[Envel::backgroundSlot] = art;
    EXPECT_TRUE (closeTo (pixelAt (renderComponent (rig.graph), 140, 10), juce::Colours::red));

    // Without art the graph is still opaque.
    rig.skin.images[Envel::backgroundSlot] = {};
    // With the slot empty the graph fills black, staying opaque.
    EXPECT_EQ (pixelAt (renderComponent (rig.graph), 140, 10), juce::Colours::black);
}
