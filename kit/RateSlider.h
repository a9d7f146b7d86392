#pragma once

#include "engine/VemoraJuce.h"

// A 200 x 18 slider for a delay of 0 to 1000 ms, with arrows at both ends that step by 1 ms
// every 100 ms while held (the first step 100 ms after the press), a draggable track and the
// value as text. Every step and every drag event sends a change message; the owner reads value.
class RateSlider : public juce::Component,
                   public juce::ChangeBroadcaster,
                   private juce::Timer
{
public:
    static constexpr int sliderWidth = 200;
    static constexpr int sliderHeight = 18;
    static constexpr int trackStart = 18;
    static constexpr int trackLength = 164;
    static constexpr int repeatIntervalMs = 100;

    RateSlider();
    ~RateSlider() override;

    // "250 ms": the whole value and its unit.
    static juce::String valueText (float value);

    // Left arrow up to x 17, right arrow from x 183.
    static bool onLeftArrow (int x) noexcept { return x <= trackStart - 1; }
    static bool onRightArrow (int x) noexcept { return x >= trackStart + trackLength + 1; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // One arrow step; the message thread's timer calls it every 100 ms while an arrow is held.
    void timerCallback() override;
    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

    float value = 0.0f;
    float maximum = 1000.0f;
    float scale = 0.164f;
    int step = 0;
    bool leftHeld = false;
    bool rightHeld = false;
    bool dragging = false;
    int pressX = 0;
    juce::Image normalImage, pressedImage;

private:
    void setFromWhole (int u);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};
