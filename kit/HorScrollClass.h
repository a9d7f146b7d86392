#pragma once

#include "engine/VemoraJuce.h"

// The front panel's horizontal scroll bar: arrows that step by 1 and repeat every 500 ms while
// held, a track whose press centres the thumb under the pointer and starts a drag, and a thumb.
// Every change of the value it makes is reported by a change message; the owner reads value.
class HorScrollClass : public juce::Component,
                       private juce::Timer,
                       public juce::ChangeBroadcaster,
                       public juce::SettableTooltipClient
{
public:
    static constexpr int arrowSize = 14;
    static constexpr int repeatIntervalMs = 500;
    static constexpr int repeatRight = 1;
    static constexpr int repeatLeft = 2;

    HorScrollClass();
    ~HorScrollClass() override;

    // The owner calls this after setting the value itself.
    void Changed();

    // The thumb's left edge on the bar (14 + value x F / M, truncated, with F = W - T - 28);
    // at the track's start when the bar or the maximum leaves no room.
    static int thumbLeft (int width, int thumbWidth, int value, int maximum) noexcept;

    // The value that puts the thumb's centre under x, clamped to 0..maximum; the current value
    // when the bar or the maximum leaves no room to move.
    static int valueAt (int x, int width, int thumbWidth, int maximum, int current) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    // One repeat step; the message thread's timer calls it every 500 ms while an arrow is held.
    void timerCallback() override;
    using juce::Timer::isTimerRunning;
    using juce::Timer::getTimerInterval;

    int value = 0;
    int maximum = 1150;
    int thumbWidth = 60;
    juce::Image image;
    bool dragging = false;
    bool repeating = false;
    int repeatDirection = 0;

private:
    void setValueAndReport (int newValue);
    void stopRepeat();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorScrollClass)
};
