#pragma once

#include "engine/VemoraJuce.h"

// A plain text on a filled ground, drawn in the top 20 pixels with an ellipsis when it does not
// fit. The owner sets the fields and the bounds directly.
class SimpleLabel : public juce::Component
{
public:
    explicit SimpleLabel (juce::Colour background);
    ~SimpleLabel() override;

    // Repaints only when the text changes.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    static juce::Rectangle<int> textBounds (int width) noexcept { return { 0, 0, width, 20 }; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Colour backgroundColour;
    juce::Colour textColour { 0xFFFFFFFF };
    float fontHeight = 12.0f;
    int fontStyle = 0;                                    // 0 plain, 1 bold
    int justification = juce::Justification::centredLeft;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
};
