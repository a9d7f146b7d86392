#pragma once

#include "kit/ListenerList.h"
#include "kit/Lscroll_Listener.h"
#include "kit/Timer_Class.h"

#include <memory>

// An image scroll bar, horizontal or vertical: arrows that step by 1 at once and then every
// 250 ms while held, a track whose click steps by a page, a draggable thumb and the wheel.
// Changes go to its Lscroll_Listener list. Its arithmetic uses the float bounds the owner sets.
class iScrollClass : public juce::Component,
                     public Timer_Listener
{
public:
    static constexpr int arrowSize = 16;
    static constexpr int repeatIntervalMs = 250;
    static constexpr int repeatMinusId = 500;
    static constexpr int repeatPlusId = 501;

    iScrollClass (int horizontal, int maximum, int = 0, int = 0, int = 0, int = 0, int = 0, int = 0);
    ~iScrollClass() override;

    void addListener (Lscroll_Listener* listener) { listeners.add (listener); }
    void removeListener (Lscroll_Listener* listener) { listeners.remove (listener); }

    // Keeps the float bounds for the arithmetic and places the component on them.
    void setFloatBounds (juce::Rectangle<float> bounds);

    void SetPosition (int newValue, bool notify);
    void Increase (int delta);

    // The thumb's position along the bar: value x (L - Tl - 2A) / maximum + A, truncated; at A
    // when the bar or the maximum leaves no room.
    static int thumbPosition (float length, int thumbLength, int value, int maximum) noexcept;
    // The value a drag to a coordinate asks for (not clamped); the current value when the bar
    // or the maximum leaves no room.
    static int dragValue (int coordinate, float length, int thumbLength, int maximum, int current) noexcept;

    void Action_Timer (Timer_Class* timer, int id) override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    float length() const noexcept { return horizontal != 0 ? floatBounds.getWidth() : floatBounds.getHeight(); }

    const int horizontal;
    int maximum;
    int value = 0;
    int pageStep = 10;
    int arrowLength = arrowSize;
    int thumbLength = 42;
    juce::Rectangle<float> floatBounds;
    bool dragging = false;
    bool minusHeld = false;
    bool plusHeld = false;
    int pressX = 0, pressY = 0;
    std::unique_ptr<Timer_Class> repeatTimer;
    juce::Image minusImage, plusImage, thumbImage;

private:
    void notifyListeners();
    void startRepeat (int id);

    ListenerList<Lscroll_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (iScrollClass)
};
