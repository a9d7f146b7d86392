/*
 * Implements a bitmap delay slider. mouseDown picks a mode: an arrow press starts the repeat timer
 * with step -1 or +1, and a track press starts a drag. Every timer tick and drag move goes through
 * setFromWhole, which clamps the value, repaints and notifies listeners. mouseUp clears all three
 * modes and stops the timer. paint draws the base image, the pressed arrow squares, black over the
 * track beyond the value, and the value text.
 */
#include "kit/RateSlider.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

RateSlider::RateSlider()
{
    normalImage = HdsResor::loadResource ("resource_RateSlider_rateSlider_up_png", sliderWidth, sliderHeight);
    pressedImage = HdsResor::loadResource ("resource_RateSlider_rateSlider_dn_png", sliderWidth, sliderHeight);
    setSize (sliderWidth, sliderHeight);
}

RateSlider::~RateSlider()
{
    // Stopping the timer here means no arrow step fires while the slider is torn down.
    stopTimer();
}

juce::String RateSlider::valueText (float v)
{
    // The value is truncated, so 250.9 reads "250 ms".
    return juce::String ((int) v) + " ms";
}

void RateSlider::setFromWhole (int u)
{
    // The value stays whole and within 0..maximum. A message is sent even when clamping leaves it
    // unchanged, such as every tick while the right arrow is held at 1000.
    value = u < 0 ? 0.0f : juce::jmin ((float) u, maximum);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseDown (const juce::MouseEvent& e)
{
    // Clears the state of any earlier press before the new mode is chosen.
    leftHeld = rightHeld = dragging = false;
    if (onLeftArrow (e.x))
    {
        leftHeld = true;
        step = -1;
        startTimer (repeatIntervalMs);
    }
    else if (onRightArrow (e.x))
    {
        rightHeld = true;
        step = 1;
        startTimer (repeatIntervalMs);
    }
    else
    {
        pressX = e.x;
        dragging = true;
    }
    repaint();
}

void RateSlider::timerCallback()
{
    // At 999 with step 1 the value becomes 1000; later ticks keep it there.
    setFromWhole ((int) (value + (float) step));
}

void RateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || scale <= 0.0f)
        return;
    // Converts pixels to ms: x 100 gives (100 - 18) / 0.164 = 500 ms. Left of the track the result
    // is negative and clamps to 0.
    setFromWhole ((int) ((float) (e.x - trackStart) / scale));
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    leftHeld = rightHeld = dragging = false;
    stopTimer();
    repaint();
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawImage (normalImage, 0, 0, sliderWidth, sliderHeight, 0, 0, sliderWidth, sliderHeight);
    if (leftHeld)
        g.drawImage (pressedImage, 0, 0, 18, 18, 0, 0, 18, 18);
    if (rightHeld)
        g.drawImage (pressedImage, 182, 0, 18, 18, 182, 0, 18, 18);

    // Converts ms to pixels: 500 ms at 0.164 gives 82.
    const int p = (int) (value * scale);
    // Black covers the track right of the value; at 1000, p is 164 and nothing is drawn.
    if (p < trackLength)
        g.fillRect (trackStart + juce::jmax (0, p), 1, trackLength - juce::jmax (0, p), 16);

    g.setColour (juce::Colour (0xfffff2ff));
    g.setFont (SkinFonts::font ("Arial", 13.0f));
    g.drawText (valueText (value), 28, 0, 140, 18, juce::Justification::centred, true);
}
