/*
 * Checks how GroupImg behaves as an overlay. It starts parked off screen at (-100, -100) with a
 * 2×2 size and shown false. It paints only once shown is true. With colour 0 it draws its image
 * unscaled from the top-left corner. Clicks on it coalesce into one change message, and its timer
 * callback hides it, parks it again and stops. Painting tests draw the overlay over a solid
 * background with onBackground and read single pixels with pixelAt.
 */
#include "main/GroupImg.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Counts change callbacks, so the coalescing test can check how many messages actually arrived.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// The image is filled with `below` before the overlay paints. A translucent overlay then shows as
// a blend with that colour, and an overlay that draws nothing leaves the pixel exactly equal to
// `below`.
juce::Image onBackground (GroupImg& overlay, juce::Colour below)
{
    juce::Image image (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (below);
    overlay.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (ZoomOverlay, StartsParkedAndHidden)
{
    GroupImg overlay (0x77000000);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (-100, -100, 2, 2));
    EXPECT_FALSE (overlay.shown);
}

TEST (ZoomOverlay, PaintsOnlyWhenShown)
{
    GroupImg curtain (0x77000000);
    curtain.setBounds (0, 0, 20, 10);
    curtain.setVisible (true);
    // Visible, but shown is still false, so the pixel must be the untouched background.
    EXPECT_EQ (pixelAt (onBackground (curtain, juce::Colours::white), 5, 5), juce::Colours::white);

    curtain.shown = true;
    const auto darkened = pixelAt (onBackground (curtain, juce::Colours::white), 5, 5);
    // The bounds only ask for a clear darkening of white, not a particular blend.
    EXPECT_LT (darkened.getBrightness(), 0.65f);
    EXPECT_GT (darkened.getBrightness(), 0.4f);
}

TEST (ZoomOverlay, ColourZeroShowsTheImageUnscaledFromTheCorner)
{
    GroupImg snapshot (0);
    snapshot.setBounds (0, 0, 10, 10);
    snapshot.setVisible (true);
    snapshot.shown = true;
    // Shown is true but no image is set, so the background must come through unchanged.
    EXPECT_EQ (pixelAt (onBackground (snapshot, juce::Colours::white), 3, 3), juce::Colours::white) << "no image, nothing drawn";

    juce::Image picture (juce::Image::ARGB, 30, 30, true);
    picture.clear ({ 0, 0, 30, 30 }, juce::Colours::red);
    // The rectangles are x, y, width, height, so blue covers 5..29 on a red 30×30 picture.
    // Unscaled, pixel (2,2) is red and (7,7) is blue. Squeezed into 10×10, (2,2) would sample
    // source pixel 6, which is blue.
    picture.clear ({ 5, 5, 25, 25 }, juce::Colours::blue);
    snapshot.image = picture;
    const auto drawn = onBackground (snapshot, juce::Colours::white);
    EXPECT_EQ (pixelAt (drawn, 2, 2), juce::Colours::red);
    EXPECT_EQ (pixelAt (drawn, 7, 7), juce::Colours::blue);
}

TEST (ZoomOverlay, ClicksCoalesceIntoOneMessage)
{
    GroupImg curtain (0x77000000);
    curtain.setBounds (0, 0, 50, 50);
    Counter counter;
    curtain.addChangeListener (&counter);
    // A right-button click and a left-button click both go in before any dispatch. JUCE change
    // messages sent before delivery collapse into one callback.
    clickAt (curtain, { 3.0f, 3.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    clickAt (curtain, { 40.0f, 40.0f });
    curtain.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    curtain.removeChangeListener (&counter);
}

TEST (ZoomOverlay, TimerHidesAndParksOnce)
{
    GroupImg frame (0x77000000);
    frame.setBounds (10, 10, 300, 200);
    frame.shown = true;
    frame.setVisible (true);
    frame.startTimer (200);
    // The callback is called directly rather than waiting the 200 ms, so no message loop is
    // needed.
    frame.timerCallback();
    EXPECT_FALSE (frame.shown);
    EXPECT_FALSE (frame.isVisible());
    EXPECT_FALSE (frame.isTimerRunning());
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (-100, -100, 2, 2));
}
