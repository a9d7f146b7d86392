/*
 * Checks AboutPanel's layout, texts and rendering, and the ways it asks to be closed. Closing is
 * observed through a Counter listening to the panel's change broadcasts. Change messages are
 * delivered asynchronously, so each test calls dispatchPendingMessages() before reading the count.
 */
#include "main/AboutPanel.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Counts each change message delivered.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST (AboutPanel, ContentOrigin)
{
    struct Case { int w, h, x, y; };
    // Every case also expects the panel to fill the whole given area. The cases near 600x460 probe
    // the edges where the origin stops being centred.
    const Case cases[] = {
        { 1200, 760, 300, 100 },
        { 600, 460, 0, 0 },
        { 500, 300, -50, 0 },  // smaller than the content: starts left of the edge, at the top
        { 601, 461, 0, 0 },
        { 599, 1000, 0, 180 }, // -1 / 2 truncates toward zero
    };
    for (const auto& c : cases)
    {
        AboutPanel panel;
        panel.placeIn (c.w, c.h);
        EXPECT_EQ (juce::Point<int> (panel.originX, panel.originY), juce::Point<int> (c.x, c.y)) << c.w << "x" << c.h;
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, c.w, c.h));
    }
}

TEST (AboutPanel, TextsAndPicturePlacement)
{
    AboutPanel panel;
    // The version text must match exactly, spaces included.
    EXPECT_EQ (panel.versionText(), "Version 1.4.2  - March 28, 2025");

    panel.splashImage = juce::Image (juce::Image::ARGB, 640, 384, true);
    panel.splashImage.clear ({ 0, 0, 640, 384 }, juce::Colours::red);
    panel.logoImage = juce::Image (juce::Image::ARGB, 389, 162, true);
    // A 1000x700 area puts the origin at (200, 80), which the pixel probes below rely on.
    panel.placeIn (1000, 700);
    const auto image = renderComponent (panel);
    EXPECT_EQ (pixelAt (image, 200 + 5, 80 + 5), juce::Colours::red) << "splash at the origin";
    EXPECT_EQ (pixelAt (image, 200 - 5, 80 + 5).getAlpha(), 0x66) << "translucent black around it";
}

TEST (AboutPanel, ClickAndTimerAskToClose)
{
    AboutPanel panel;
    Counter counter;
    panel.addChangeListener (&counter);

    // Both the panel's own timerRunning flag and JUCE's timer state are checked, and they must
    // agree.
    panel.startCloseTimer (1000);
    EXPECT_TRUE (panel.timerRunning);
    EXPECT_TRUE (panel.isTimerRunning());
    // Calls the timer directly instead of waiting 1000 ms. The callback must ask to close and also
    // stop the timer.
    panel.timerCallback();
    panel.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    EXPECT_FALSE (panel.timerRunning);
    EXPECT_FALSE (panel.isTimerRunning());

    // A zero time starts no timer.
    panel.startCloseTimer (0);
    EXPECT_FALSE (panel.timerRunning) << "no time, no timer";
    clickAt (panel, { 10, 10 });
    panel.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 2);
    panel.removeChangeListener (&counter);
}

TEST (AboutPanel, EscapeAsksToCloseOtherKeysAreLeft)
{
    AboutPanel panel;
    Counter counter;
    panel.addChangeListener (&counter);

    // Letters, shifted letters, Return and F5 must return false, so the key press goes on to other
    // components.
    for (const auto& key : { juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::F5Key),
                             juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 'A') })
        EXPECT_FALSE (panel.keyPressed (key)) << key.getTextDescription();
    panel.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 0);

    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    panel.dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);
    panel.removeChangeListener (&counter);
}
