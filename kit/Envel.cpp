/*
 * Keeps the graph's five corner points and outline in step with the four values, finds the handle
 * under a point, and turns gestures into value changes and action codes. A press on a handle
 * stores the four values and the pointer position. Each drag recomputes the handled value from
 * those stored numbers, not from the last step, and sends valuesDragged only when a value changed.
 * A release that is not a popup click starts a 100 ms timer whose end sends released. Popup
 * clicks, and presses while the scale is small, send a zoom request instead of starting a gesture.
 */
#include "kit/Envel.h"

#include "kit/PopupClick.h"

#include <cmath>

namespace
{
// Nearest whole number, ties to even.
float roundEven (double value)
{
    return (float) std::nearbyint (value);
}

constexpr double pixelsPerStep = 1.5;
constexpr float handleReach = 7.0f;
} // namespace

Envel::Envel (HdsResor& holder) : images (holder)
{
    setBufferedToImage (true);
    setOpaque (true);
    PaintMeP();
}

Envel::~Envel()
{
    stopTimer();
}

void Envel::PaintMeP()
{
    const float bottom = baseHeight + topY;
    // One unit is 58/127 pixels and bottom is 68. So sustain 127 puts the sustain line at y 10,
    // six pixels below the attack peak at topY.
    const float sustainY = bottom - sustain * unit;

    pointX[0] = leftX;                          pointY[0] = bottom;
    pointX[1] = leftX + attack * unit;          pointY[1] = topY;
    pointX[2] = pointX[1] + decay * unit;       pointY[2] = sustainY;
    pointX[3] = pointX[2] + sustainRun * unit;  pointY[3] = sustainY;
    pointX[4] = pointX[3] + release * unit;     pointY[4] = bottom;

    outline.clear();
    // The points stay at scale 1 and only the outline is multiplied by scale. Hit tests therefore
    // multiply the points the same way.
    outline.startNewSubPath (pointX[0] * scale, pointY[0] * scale);
    for (int i = 1; i < 5; ++i)
        outline.lineTo (pointX[i] * scale, pointY[i] * scale);
    outline.closeSubPath();
}

int Envel::FindControl (int xi, int yi) const
{
    const float x = (float) xi, y = (float) yi, s = scale;
    const auto near = [&] (int i)
    {
        // Each handle is a square reaching 7 pixels each way from its point at scale 1, scaled
        // with the graph. Attack is tested first, so it wins where two squares overlap.
        return (pointX[i] - handleReach) * s < x && x < (pointX[i] + handleReach) * s
            && (pointY[i] - handleReach) * s < y && y < (pointY[i] + handleReach) * s;
    };

    if (near (1))
        return attackHandle;
    if (near (4))
        return releaseHandle;
    // The sustain handle spans the whole sustain run, from point 2 to point 3 plus the reach, at
    // the sustain line's height.
    if ((pointX[2] - handleReach) * s < x && x < (pointX[3] + handleReach) * s
        && (pointY[2] - handleReach) * s < y && y < (pointY[2] + handleReach) * s)
        return sustainHandle;
    return noHandle;
}

void Envel::send (int code)
{
    sendAction (code, actionCode == valuesDragged);
}

void Envel::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (FindControl ((int) e.position.x, (int) e.position.y) != noHandle ? juce::MouseCursor::CrosshairCursor
                                                                                      : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown (const juce::MouseEvent& e)
{
    // At any scale below minimumGestureScale (0.6 unless changed), every press becomes a zoom
    // request and no handle is taken.
    if (isPopupClick (e) || scale < minimumGestureScale)
    {
        pressed = false;
        send (zoomRequest);
        return;
    }

    const int x = (int) e.position.x, y = (int) e.position.y;
    handle = FindControl (x, y);
    pressed = handle != noHandle;
    if (! pressed)
        return;

    pressX = lastX = x;
    pressY = lastY = y;
    attackAtPress = attack;
    decayAtPress = decay;
    sustainAtPress = sustain;
    releaseAtPress = release;
    send (handlePressed);
}

void Envel::mouseDrag (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || ! pressed || handle == noHandle)
        return;

    const int x = (int) e.position.x, y = (int) e.position.y;
    bool changed = false;

    if (x != lastX)
    {
        lastX = x;
        // Steps are counted in component pixels from the press, 1.5 pixels each. For example, 15
        // pixels right gives 10 steps, so an attack of 30 at the press becomes 40, limited to
        // 0..timeLimit.
        const float n = roundEven ((x - pressX) / pixelsPerStep);
        // The sustain handle's horizontal movement edits decay, while its vertical movement edits
        // sustain below.
        float* value = handle == attackHandle ? &attack : handle == sustainHandle ? &decay : &release;
        const float atPress = handle == attackHandle ? attackAtPress : handle == sustainHandle ? decayAtPress : releaseAtPress;
        const float v = juce::jlimit (0.0f, (float) timeLimit, roundEven (atPress + n));
        if (v != *value)
        {
            *value = v;
            changed = true;
        }
    }

    if (y != lastY && handle == sustainHandle)
    {
        lastY = y;
        // Moving up (a smaller y) raises sustain, 1.5 pixels per step, limited to 0..sustainLimit.
        const float n = roundEven ((pressY - y) / pixelsPerStep);
        const float v = juce::jlimit (0.0f, (float) sustainLimit, roundEven (sustainAtPress + n));
        if (v != sustain)
        {
            sustain = v;
            changed = true;
        }
    }

    if (! changed)
        return;

    // Truncation also removes any fraction the section wrote into a value that this drag did not
    // touch.
    attack = std::trunc (attack);
    decay = std::trunc (decay);
    sustain = std::trunc (sustain);
    release = std::trunc (release);
    PaintMeP();
    repaint();
    send (valuesDragged);
}

void Envel::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;

    // The press ends here; a later press off the handles must not drag this one.
    pressed = false;
    handle = noHandle;

    // The section hears of the release a little later, once, also after a press on no handle.
    startTimer (releaseTailMs);
}

void Envel::timerCallback()
{
    finishReleaseTail();
}

void Envel::finishReleaseTail()
{
    // The timer is stopped first, so a direct call also cancels a waiting timer and released is
    // sent only once.
    stopTimer();
    send (released);
}

void Envel::resized()
{
    PaintMeP();
}
