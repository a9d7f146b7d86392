#pragma once

#include "engine/VemoraJuce.h"

// An LED toggle with its caption to the right. A press on the LED part toggles it and sends a
// change message; the owner reads `on`. Presses on the caption do nothing.
class SwitchLED : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    SwitchLED (const juce::String& caption, juce::uint32 textColour, float fontSize, bool on);
    ~SwitchLED() override;

    static constexpr int frameWidth = 14;
    static constexpr int frameHeight = 9;

    // Presses left of x 20 toggle.
    static bool isToggleZone (int x) noexcept { return x <= 19; }

    // The LED frame's left edge in the image.
    static int frameSourceX (bool isOn) noexcept { return isOn ? frameWidth : 0; }

    static juce::Rectangle<int> ledBounds() noexcept { return { 0, 5, frameWidth, frameHeight }; }
    static juce::Rectangle<int> captionBounds() noexcept { return { 20, 0, 140, 18 }; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    bool on;
    juce::String caption;
    juce::uint32 textColour;
    float fontSize;
    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};
