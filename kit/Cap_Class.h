#pragma once

#include "kit/Cap_Listener.h"
#include "kit/ListenerList.h"

// A caption tab: an opaque dark rectangle with a white centred caption. Any press on it is
// reported to its listeners with its id.
class Cap_Class : public juce::Component
{
public:
    Cap_Class();
    ~Cap_Class() override;

    void addListener (Cap_Listener* listener) { listeners.add (listener); }
    void removeListener (Cap_Listener* listener) { listeners.remove (listener); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::String caption;
    int id = 0;

    static constexpr juce::uint32 backgroundColour = 0xff191919;

private:
    ListenerList<Cap_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cap_Class)
};
