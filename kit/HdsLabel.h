#pragma once

#include "engine/VemoraJuce.h"

// A one-line text label with its own font, colours and justification and an optional filled
// (1) or filled and outlined (2) background. A click strictly inside it sends a change message.
class HdsLabel : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    HdsLabel();
    ~HdsLabel() override;

    // Repaints only when the text changes.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    // The left column and top row are outside; the right column and bottom row inside.
    static bool clickInside (int x, int y, int width, int height) noexcept
    {
        return x > 0 && x < width && y > 0 && y < height;
    }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    int background = 0;
    float fontHeight = 12.0f;
    juce::Colour textColour { 0xffffffff };
    juce::String fontName;
    int justification = juce::Justification::centred;
    int fontStyle = juce::Font::plain;
    juce::Colour fillColour { 0xff000000 };
    juce::Colour outlineColour { 0xff9f9f9f };

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsLabel)
};
