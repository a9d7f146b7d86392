/*
 * Turns presses on a horizontal bar into an integer value in 0..maximum. An arrow press steps the
 * value and a timer repeats the step while the arrow is held. A track press jumps the thumb and
 * starts a drag, and each drag step recentres the thumb under the pointer. Every change goes
 * through setValueAndReport, which sends and repaints only when the value differs. thumbLeft and
 * valueAt are the value-to-pixel mapping and its inverse, shared by paint and the handlers.
 */
#include "kit/HorScrollClass.h"

#include "engine/HdsResor.h"

namespace
{
const juce::Colour trackColour (0xff808080);
const juce::Colour trackOutline (0xff616161);
} // namespace

HorScrollClass::HorScrollClass()
{
    image = HdsResor::loadResource ("resource_HorScrollClass_buttSlvL_png", 153, 18);
    setSize (40, 14);
}

HorScrollClass::~HorScrollClass()
{
    stopTimer();
}

void HorScrollClass::Changed()
{
    sendChangeMessage();
    repaint();
}

// Ratios in floating point: a free length below the maximum is the usual case (any bar
// narrower than 1238 px with the default maximum), and would be 0 in integers.
int HorScrollClass::thumbLeft (int width, int thumb, int v, int m) noexcept
{
    const double free = (double) (width - thumb - 2 * arrowSize);
    if (m <= 0 || free <= 0.0)
        return arrowSize;
    // Example: width 300 and thumb 60 give a free length of 212, so value 575 of 1150 puts the
    // left edge at 14 + 106 = 120.
    return arrowSize + (int) ((double) v * free / (double) m);
}

int HorScrollClass::valueAt (int x, int width, int thumb, int m, int current) noexcept
{
    const double free = (double) (width - thumb - 2 * arrowSize);
    if (m <= 0 || free <= 0.0)
        return current;
    // Inverse of thumbLeft: in the same bar, x 150 gives (150 - 30 - 14) × 1150 / 212 = 575, the
    // value that centres the thumb at 150; points left of the track clamp to 0.
    const int v = (int) ((double) (x - thumb / 2 - arrowSize) * (double) m / free);
    return juce::jlimit (0, m, v);
}

void HorScrollClass::setValueAndReport (int newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    sendChangeMessage();
    repaint();
}

void HorScrollClass::stopRepeat()
{
    if (repeating)
    {
        repeating = false;
        stopTimer();
    }
}

void HorScrollClass::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    stopRepeat();

    const int w = getWidth();
    const int x = e.x;
    // A negative maximum makes the arrow range 0..0.
    const int top = juce::jmax (0, maximum);

    if (x <= arrowSize || x >= w - arrowSize)
    {
        const bool leftArrow = x <= arrowSize;
        // The first step happens at once; the timer repeats it every 500 ms after that, until
        // mouseUp or the next press stops it.
        setValueAndReport (juce::jlimit (0, top, value + (leftArrow ? -1 : 1)));
        repeatDirection = leftArrow ? repeatLeft : repeatRight;
        repeating = true;
        startTimer (repeatIntervalMs);
        return;
    }

    const int edge = thumbLeft (w, thumbWidth, value, maximum);
    // A press on the thumb itself leaves the value unchanged but still starts a drag.
    if (x < edge || x > edge + thumbWidth)
        setValueAndReport (valueAt (x, w, thumbWidth, maximum, value));
    dragging = true;
}

void HorScrollClass::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        setValueAndReport (valueAt (e.x, getWidth(), thumbWidth, maximum, value));
}

void HorScrollClass::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    stopRepeat();
}

void HorScrollClass::timerCallback()
{
    if (! repeating)
        return;
    // A direction of 0 gives a step of 0, so that timer call changes nothing.
    const int step = repeatDirection == repeatRight ? 1 : repeatDirection == repeatLeft ? -1 : 0;
    setValueAndReport (juce::jlimit (0, juce::jmax (0, maximum), value + step));
}

void HorScrollClass::paint (juce::Graphics& g)
{
    const int w = getWidth();
    // The bar is drawn 14 pixels high whatever the component's height.
    constexpr int h = 14;

    g.setColour (juce::Colours::black);
    // Stretches a 2-pixel column of the image, starting at x 5, across the whole bar as the
    // background behind the arrows.
    g.drawImage (image, 0, 0, w, h, 5, 0, 2, h);

    const int trackWidth = w - 2 * arrowSize;
    if (trackWidth > 0)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (arrowSize, 0, trackWidth, h);
        // The clip and the origin move to the track, so the track and thumb draw from 0 at the
        // track's left; that is why arrowSize is subtracted from the thumb's edge below.
        g.setOrigin (arrowSize, 0);

        g.setColour (trackColour);
        g.fillRect (0, 0, trackWidth, h);
        g.setColour (trackOutline);
        g.drawRect (0, 0, trackWidth, h, 1);

        const int thumbX = thumbLeft (w, thumbWidth, value, maximum) - arrowSize;
        if (thumbWidth > 0)
        {
            juce::Graphics::ScopedSaveState thumbState (g);
            g.reduceClipRegion (thumbX, 0, thumbWidth, h);
            g.setColour (juce::Colours::black);
            g.drawImage (image, thumbX, 0, thumbWidth, h, 5, 0, 2, h);
            g.setColour (trackColour);
            g.drawLine ((float) thumbX, 0.0f, (float) thumbX, (float) h);
        }
    }

    g.setColour (trackColour);
    g.drawLine ((float) w, 0.0f, (float) w, (float) h);
}
