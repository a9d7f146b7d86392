#pragma once

#include "kit/ListenerList.h"
#include "sequencer/editor/SimpleCheckListener.h"

// A check box: an LED and a caption. Every click turns it over and tells the listeners.
class SimpleCheckClass : public juce::Component
{
public:
    explicit SimpleCheckClass (const juce::String& caption);
    ~SimpleCheckClass() override;

    void addListener (SimpleCheckListener* listener) { listeners.add (listener); }
    void removeListener (SimpleCheckListener* listener) { listeners.remove (listener); }

    // The LED's source x in its image.
    static int ledSourceX (bool isChecked) noexcept { return isChecked ? 12 : 0; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}

    bool checked = false;
    juce::String caption;
    juce::Colour backgroundColour { 0xFF161515 };
    juce::Colour textColour { 0xFFFFFFFF };
    float fontHeight = 14.0f;
    juce::Image ledImage;

private:
    ListenerList<SimpleCheckListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleCheckClass)
};
