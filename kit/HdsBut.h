#pragma once

#include "kit/ListenerList.h"
#include "kit/hdsbutListener.h"

// A gray push button with a caption and a tooltip; a release inside it is reported to its
// listeners. The owner configures it (InitializeMe gives the usual look for a height).
class HdsBut : public juce::Component,
               public juce::SettableTooltipClient
{
public:
    HdsBut (const juce::String& caption, int id, int unused = 0);
    ~HdsBut() override;

    // The usual owner configuration: height and layout bounds, the gray image for the height,
    // black and white texts at 12 pixels, and the component's bounds.
    void InitializeMe (int x, int y, int width, int height);

    void addListener (hdsbutListener* listener) { listeners.add (listener); }
    void removeListener (hdsbutListener* listener) { listeners.remove (listener); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    juce::String caption;
    int id = 0;
    int height = 18;
    int layoutX = 0, layoutY = 0, layoutWidth = 0, layoutHeight = 0;
    juce::Colour textColour { 0xff000000 };
    juce::Colour pressedTextColour { 0xffffffff };
    float fontSize = 12.0f;
    bool pressed = false;
    bool hovered = false;
    juce::Image image;

private:
    ListenerList<hdsbutListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsBut)
};
