#pragma once

#include "engine/VemoraJuce.h"

// Headless rendering and synthesized input for component tests.
namespace vemora::test
{
// Paints the component and its visible children into a fresh ARGB image of its size
// (transparent where nothing is drawn). Needs no window.
juce::Image renderComponent (juce::Component& component);

// The pixel at (x, y), or transparent black outside the image.
juce::Colour pixelAt (const juce::Image& image, int x, int y);

// A mouse event at a position in the component's own coordinates. For a drag, give the
// position where the press happened; for a press, the two positions are the same.
juce::MouseEvent mouseEvent (juce::Component& component,
                             juce::Point<float> position,
                             juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::Point<float> downPosition = { -1.0f, -1.0f },
                             int numberOfClicks = 1);

// Press, drag to each point in turn, and release at the last one, through the component's
// own handlers. As in JUCE, the release carries the buttons that were down.
void clickAt (juce::Component& component, juce::Point<float> position,
              juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
void dragAlong (juce::Component& component, juce::Point<float> from, std::initializer_list<juce::Point<float>> to,
                juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

// One wheel step (deltaY in JUCE's units: +0.1 is a usual step up) delivered to the component.
void wheelAt (juce::Component& component, juce::Point<float> position, float deltaY, float deltaX = 0.0f);
} // namespace vemora::test
