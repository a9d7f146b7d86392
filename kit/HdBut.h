#pragma once

#include "kit/HdButListener.h"
#include "kit/ListenerList.h"

// A push button with a caption, either a gray image button (style 0) or a flat dark button
// with a lit state (style 2). It reports every press (1215) and every click (1216) to its
// listeners, and sends a change message on a click.
class HdBut : public juce::Component,
              public juce::ChangeBroadcaster
{
public:
    static constexpr int pressCode = 1215;
    static constexpr int clickCode = 1216;
    static constexpr int grayStyle = 0;
    static constexpr int flatStyle = 2;

    HdBut (const juce::String& caption, int id, int style);
    ~HdBut() override;

    // Keeps the layout bounds and height, takes the look for the style, then places the button.
    void InitializeMe (int x, int y, int width, int height, bool unused = false);

    void addListener (HdButListener* listener) { listeners.add (listener); }
    void removeListener (HdButListener* listener) { listeners.remove (listener); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    // A release counts as a click on the button's bounds, edges included.
    static bool releaseInside (int x, int y, int width, int height) noexcept
    {
        return x >= 0 && x <= width && y >= 0 && y <= height;
    }

    juce::String caption;
    int id = 0;
    int style = grayStyle;
    bool lit = false;
    int layoutX = 0, layoutY = 0, layoutWidth = 0, layoutHeight = 0;
    int height = 18;
    juce::Colour textColour { 0xff000000 };
    juce::Colour pressedTextColour { 0xffffffff };
    float fontSize = 12.0f;
    bool pressed = false;
    bool hovered = false;
    juce::Image image;

    static constexpr juce::uint32 flatColour = 0xff1c1f1d;
    static constexpr juce::uint32 flatLitColour = 0xff424dcc;
    static constexpr juce::uint32 flatOutlineColour = 0xffaaaaaa;

private:
    void paintGray (juce::Graphics& g);
    void paintFlat (juce::Graphics& g);

    ListenerList<HdButListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdBut)
};
