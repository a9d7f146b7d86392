#pragma once

#include "kit/LibButListener.h"
#include "kit/ListenerList.h"

// A wide image button with a centred label and a hint text. It reports the press itself (any
// mouse button, without waiting for the release) and the pointer entering and leaving it;
// owners show the hint while the pointer is over it.
class LibBut : public juce::Component
{
public:
    LibBut (const juce::String& label, int id, float unused = 0.0f);
    ~LibBut() override;

    void addListener (LibButListener* listener) { listeners.add (listener); }
    void removeListener (LibButListener* listener) { listeners.remove (listener); }

    // The image's top edge: the 24-pixel picture is centred vertically (truncated toward zero).
    static int imageTop (int height) noexcept { return (height - 24) / 2; }

    // Where the left part (always 100 wide) and the right cap go.
    static juce::Rectangle<int> leftBounds (int width, int height) noexcept;
    static juce::Rectangle<int> capBounds (int width, int height) noexcept;

    // Reports a press to the listeners, as a click on the button does.
    void click();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    juce::String hint;
    juce::String label;
    const int id;
    float fontSize = 12.0f;
    juce::Image leftImage;
    juce::Image capImage;

    static constexpr juce::uint32 labelColour = 0xFFF7F7F7;

private:
    ListenerList<LibButListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
