/*
 * Headless GUI helpers. They paint a component into an image, read pixels with bounds checking,
 * and build mouse and wheel events that go straight to a component's own handlers. No window or
 * real mouse is involved.
 */
#include "tests/support/GuiRig.h"

namespace vemora::test
{
juce::Image renderComponent (juce::Component& component)
{
    // A zero-sized component still yields a valid 1×1 image.
    const auto w = juce::jmax (1, component.getWidth());
    const auto h = juce::jmax (1, component.getHeight());
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
    }
    return image;
}

juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    // An invalid image or a point outside it gives transparent black, so tests can probe edges
    // without checks.
    if (! image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return juce::Colours::transparentBlack;
    return image.getPixelAt (x, y);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                             juce::Point<float> downPosition, int numberOfClicks)
{
    // Both coordinates negative means no press position was given, so the press is taken to be at
    // the event itself. A real press left of and above the origin would be read the same way.
    if (downPosition.x < 0.0f && downPosition.y < 0.0f)
        downPosition = position;

    const auto now = juce::Time::getCurrentTime();
    // Event and originator are both the component, and press and event share the current time. The
    // event counts as a drag when it has moved from the press position.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, downPosition, now, numberOfClicks,
                             position != downPosition);
}

void clickAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    component.mouseDown (mouseEvent (component, position, mods));
    // The release reports its own position as the press position, so it is not a drag.
    component.mouseUp (mouseEvent (component, position, mods, position));
}

void dragAlong (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> to,
                juce::ModifierKeys mods)
{
    component.mouseDown (mouseEvent (component, from, mods));
    auto last = from;
    for (auto p : to)
    {
        // Every drag step carries the original press point.
        component.mouseDrag (mouseEvent (component, p, mods, from));
        last = p;
    }
    // The release happens at the last point, or at `from` when `to` is empty.
    component.mouseUp (mouseEvent (component, last, mods, from));
}

void wheelAt (juce::Component& component, juce::Point<float> position, float deltaY, float deltaX)
{
    juce::MouseWheelDetails wheel;
    wheel.deltaX = deltaX;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    // The wheel event carries no modifier keys.
    component.mouseWheelMove (mouseEvent (component, position, {}), wheel);
}
} // namespace vemora::test
