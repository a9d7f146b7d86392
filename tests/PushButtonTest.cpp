/*
 * Tests two push buttons. HdBut reports press and release codes to its listeners and has either a
 * gray image or a flat look; HdsBut reports one click for each press completed inside it.
 * GrayButtonArt picks the gray image by button height and splits it into slices for drawing. Faces
 * are swapped for synthetic images before rendering, so the pixels show which rows and what
 * shading were drawn. Listener structs record every callback, so the tests can check order,
 * duplicate adds and the pressed state at call time.
 */
#include "kit/GrayButtonArt.h"
#include "kit/HdBut.h"
#include "kit/HdsBut.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Records each HdBut callback and, when it was given the button, whether the button already looked
// pressed at that moment.
struct PressLog : HdButListener
{
    explicit PressLog (HdBut* b = nullptr) : button (b) {}
    void Action_HdBut (int code, int id) override
    {
        codes.push_back (code);
        ids.push_back (id);
        if (button != nullptr)
            pressedWhenCalled.push_back (button->pressed);
    }
    HdBut* button;
    std::vector<int> codes, ids;
    std::vector<bool> pressedWhenCalled;
};

struct ClickLog : hdsbutListener
{
    void Action_HdsButton (HdsBut* b, int id) override
    {
        buttons.push_back (b);
        ids.push_back (id);
    }
    std::vector<HdsBut*> buttons;
    std::vector<int> ids;
};

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// A test face: the top half red and the bottom half blue, so a render shows which rows were drawn.
juce::Image twoHalfFace (int height)
{
    juce::Image image (juce::Image::ARGB, 100, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    g.fillRect (0, 0, 100, height / 2);
    g.setColour (juce::Colours::blue);
    // The lower half gets height − height / 2 rows, so odd heights are fully covered.
    g.fillRect (0, height / 2, 100, height - height / 2);
    return image;
}

juce::Image whiteFace (int height)
{
    juce::Image image (juce::Image::ARGB, 100, height, true);
    // A uniform white face makes shading measurable, because any drop in its red channel comes
    // from the hover and press overlays.
    image.clear (image.getBounds(), juce::Colours::white);
    return image;
}

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
} // namespace

// Heights up to 16 use the 16-row image, 17–18 the 18-row one, 19–20 the 20-row one, and anything
// taller the 22-row one. The button keeps its own bounds, while the image keeps its row count. The
// flat style loads no image and uses an 11-point font instead of the gray style's 12.
TEST (PushButtons, ImageChosenByHeight)
{
    struct Case { int height; const char* hdBut; int hdButRows; };
    const Case cases[] = {
        { 12, "resource_HdBut_button_gray_16_png", 16 }, { 16, "resource_HdBut_button_gray_16_png", 16 },
        { 17, "resource_HdBut_button_gray_18_png", 18 }, { 18, "resource_HdBut_button_gray_18_png", 18 },
        { 19, "resource_HdBut_button_gray_20_png", 20 }, { 20, "resource_HdBut_button_gray_20_png", 20 },
        { 21, "resource_HdBut_button_gray_22_png", 22 }, { 30, "resource_HdBut_button_gray_22_png", 22 },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ (GrayButtonArt::hdButResource (c.height), c.hdBut) << c.height;
        HdBut button ("OK", 1, HdBut::grayStyle);
        button.InitializeMe (3, 4, 60, c.height);
        EXPECT_EQ (button.image.getHeight(), c.hdButRows) << c.height;
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (3, 4, 60, c.height));
        EXPECT_EQ (button.height, c.height);
        EXPECT_EQ (button.fontSize, 12.0f);
    }

    EXPECT_STREQ (GrayButtonArt::hdsButResource (16), "resource_HdsBut_button_gray_16_png");
    EXPECT_STREQ (GrayButtonArt::hdsButResource (18), "resource_HdsBut_button_gray_18_png");
    EXPECT_STREQ (GrayButtonArt::hdsButResource (24), "resource_HdsBut_button_gray_22_png");
    HdsBut cancel ("CANCEL", 999);
    cancel.InitializeMe (0, 0, 60, 24);
    EXPECT_EQ (cancel.image.getHeight(), 22);

    HdBut flat ("1", 2, HdBut::flatStyle);
    flat.InitializeMe (0, 0, 30, 16);
    EXPECT_FALSE (flat.image.isValid());
    EXPECT_EQ (flat.fontSize, 11.0f);
}

// slices returns source and destination rectangles in drawing order. At width 100 the ten columns
// from x = 2 are first stretched over the whole width, then two-column caps from each end are
// drawn at the edges, all moved down by the last argument. At width 99 only two slices come back:
// the full source, then the two columns from 98 placed one column further left.
TEST (PushButtons, ThreeSliceSourceRectangles)
{
    using R = juce::Rectangle<int>;
    const auto narrow = GrayButtonArt::slices (99, 18, 9, 0);
    ASSERT_EQ (narrow.size(), 2u);
    EXPECT_EQ (narrow[0].source, R (0, 0, 99, 9));
    EXPECT_EQ (narrow[0].dest, R (0, 0, 99, 18));
    EXPECT_EQ (narrow[1].source, R (98, 0, 2, 9));
    EXPECT_EQ (narrow[1].dest, R (97, 0, 2, 18));

    const auto wide = GrayButtonArt::slices (100, 22, 22, 1);
    ASSERT_EQ (wide.size(), 3u);
    EXPECT_EQ (wide[0].source, R (2, 0, 10, 22));
    EXPECT_EQ (wide[0].dest, R (0, 1, 100, 22));
    EXPECT_EQ (wide[1].source, R (0, 0, 2, 22));
    EXPECT_EQ (wide[1].dest, R (0, 1, 2, 22));
    EXPECT_EQ (wide[2].source, R (98, 0, 2, 22));
    EXPECT_EQ (wide[2].dest, R (98, 1, 2, 22));
}

// HdBut stretches only the top half of its image over the full height, so both sampled rows are
// red; HdsBut draws the whole image, so its bottom row is blue.
TEST (PushButtons, HdButDrawsTheTopCopyAndHdsButTheWholeImage)
{
    HdBut hd ("", 1, HdBut::grayStyle);
    hd.InitializeMe (0, 0, 120, 18);
    hd.image = twoHalfFace (18);
    const auto a = renderComponent (hd);
    EXPECT_EQ (pixelAt (a, 60, 2), juce::Colours::red);
    EXPECT_EQ (pixelAt (a, 60, 16), juce::Colours::red);

    HdsBut hds ("", 1);
    hds.InitializeMe (0, 0, 120, 18);
    hds.image = twoHalfFace (18);
    const auto b = renderComponent (hds);
    EXPECT_EQ (pixelAt (b, 60, 2), juce::Colours::red);
    EXPECT_EQ (pixelAt (b, 60, 16), juce::Colours::blue);
}

TEST (PushButtons, HoverAndPressShadingAddUp)
{
    struct Case { bool hovered, pressed; int expected; };
    // White darkened by 0x11 black, then by 0x22 black.
    const Case cases[] = { { false, false, 255 }, { true, false, 238 }, { false, true, 221 }, { true, true, 206 } };
    // Each overlay scales the channel: 255 × (255 − 0x11) / 255 = 238, 255 × (255 − 0x22) / 255 =
    // 221, and both together give 238 × 221 / 255 ≈ 206.
    for (const auto& c : cases)
    {
        HdsBut button ("", 1);
        button.InitializeMe (0, 0, 80, 18);
        button.image = whiteFace (18);
        button.hovered = c.hovered;
        button.pressed = c.pressed;
        const auto px = pixelAt (renderComponent (button), 3, 3);
        EXPECT_NEAR (px.getRed(), c.expected, 1) << c.hovered << c.pressed;
    }
}

// Corners take the outline colour and the inside takes the fill; lit switches the fill, while
// hover and press leave this style unchanged.
TEST (PushButtons, FlatStyleFillAndOutline)
{
    HdBut button ("", 4, HdBut::flatStyle);
    button.InitializeMe (0, 0, 40, 16);
    auto image = renderComponent (button);
    EXPECT_EQ (pixelAt (image, 0, 0), juce::Colour (HdBut::flatOutlineColour));
    EXPECT_EQ (pixelAt (image, 39, 15), juce::Colour (HdBut::flatOutlineColour));
    EXPECT_EQ (pixelAt (image, 3, 3), juce::Colour (HdBut::flatColour));

    button.lit = true;
    button.pressed = button.hovered = true; // no effect on this look
    image = renderComponent (button);
    EXPECT_EQ (pixelAt (image, 3, 3), juce::Colour (HdBut::flatLitColour));
}

// A press reports 1215, and the release reports 1216 only when it falls within the bounds, with
// the right and bottom edges counted inside. The listener is added twice but each code arrives
// once, the callback runs before pressed is set, and only a reported release broadcasts a change.
TEST (PushButtons, HdButPressAndReleaseReports)
{
    struct Case { const char* what; juce::Point<float> release; juce::ModifierKeys mods; std::vector<int> codes; };
    const Case cases[] = {
        { "inside", { 20, 8 }, left, { 1215, 1216 } },
        { "on the right and bottom edge", { 60, 18 }, left, { 1215, 1216 } },
        { "on the top left corner", { 0, 0 }, left, { 1215, 1216 } },
        { "right of the button", { 61, 8 }, left, { 1215 } },
        { "below the button", { 20, 19 }, left, { 1215 } },
        { "right button, inside", { 20, 8 }, right, { 1215, 1216 } },
    };
    for (const auto& c : cases)
    {
        HdBut button ("GO", 77, HdBut::grayStyle);
        button.InitializeMe (0, 0, 60, 18);
        PressLog log (&button);
        button.addListener (&log);
        button.addListener (&log);
        ChangeCounter changes;
        button.addChangeListener (&changes);

        dragAlong (button, { 20, 8 }, { c.release }, c.mods);
        button.dispatchPendingMessages();

        EXPECT_EQ (log.codes, c.codes) << c.what;
        EXPECT_EQ (log.ids, std::vector<int> (c.codes.size(), 77)) << c.what;
        EXPECT_FALSE (log.pressedWhenCalled.at (0)) << c.what; // reported before it looks pressed
        EXPECT_EQ (changes.calls, c.codes.size() == 2 ? 1 : 0) << c.what;
        EXPECT_FALSE (button.pressed);
        button.removeChangeListener (&changes);
    }
}

// Listeners are called in the reverse of the order they were added.
TEST (PushButtons, HdButListenersLastAddedFirst)
{
    std::vector<int> order;
    struct Tagged : HdButListener
    {
        Tagged (std::vector<int>& o, int t) : out (o), tag (t) {}
        void Action_HdBut (int, int) override { out.push_back (tag); }
        std::vector<int>& out;
        int tag;
    } first (order, 1), second (order, 2);

    HdBut button ("", 1, HdBut::flatStyle);
    button.InitializeMe (0, 0, 30, 16);
    button.addListener (&first);
    button.addListener (&second);
    button.mouseDown (mouseEvent (button, { 5, 5 }));
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
}

// HdsBut reports on release, not on press, and only once despite the double add, passing itself
// and its id; a release at (50, 18) still counts as inside.
TEST (PushButtons, HdsButReportsOnlyAClickInside)
{
    HdsBut button ("SEND", 12);
    button.InitializeMe (0, 0, 50, 18);
    ClickLog log;
    button.addListener (&log);
    button.addListener (&log);

    button.mouseDown (mouseEvent (button, { 10, 10 }));
    EXPECT_TRUE (button.pressed);
    EXPECT_TRUE (log.ids.empty());
    button.mouseUp (mouseEvent (button, { 50, 18 }, left, { 10, 10 }));
    ASSERT_EQ (log.ids.size(), 1u);
    EXPECT_EQ (log.ids[0], 12);
    EXPECT_EQ (log.buttons[0], &button);

    // Dragging out to x = −1 clears pressed and reports nothing.
    dragAlong (button, { 10, 10 }, { { -1, 10 } });
    EXPECT_EQ (log.ids.size(), 1u);
    EXPECT_FALSE (button.pressed);

    // A release without a press on the button reports nothing.
    button.mouseUp (mouseEvent (button, { 10, 10 }));
    EXPECT_EQ (log.ids.size(), 1u);
}
