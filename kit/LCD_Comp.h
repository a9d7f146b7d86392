#pragma once

#include "kit/ActionBroadcaster.h"

class ProcessorAccess;

// The program display: bank and number, name and category on a backlit display picture.
// The front panel's display queues a search request when clicked; another display reports
// which half was clicked through its action code (2 name, 3 category).
class LCD_Comp : public juce::Component,
                 public ActionBroadcaster
{
public:
    static constexpr int displayWidth = 238;
    static constexpr int displayHeight = 64;
    static constexpr unsigned int searchRequestWord = 0x42300000;

    LCD_Comp (ProcessorAccess* processor, bool isMainPanel);
    ~LCD_Comp() override;

    void Set_LCD (int bank, int program, int category, const juce::String& name,
                  const juce::String& categoryText, const juce::String& extraText1, const juce::String& extraText2);
    void Set_Num (int bank, int program);

    // "U-101" .. "F-G16": the short bank label, then the program number in two digits.
    static juce::String numberText (int bank, int program);

    // Where each text goes, at a scale (truncated after multiplying).
    static juce::Rectangle<int> numberBox (float scale);
    static juce::Rectangle<int> nameBox (float scale);
    static juce::Rectangle<int> categoryBox (float scale);

    // The action code a click at x gives on a display that is not the main one.
    static int clickCode (float x, float scale) noexcept { return x < 160.0f * scale ? 2 : 3; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    const bool mainPanel;
    juce::String nameText;
    int program = 0;
    int bank = 0;
    int category = 0;
    float scale = 1.0f;
    juce::String bankNumberText;
    juce::String categoryText;
    juce::String extraText1, extraText2; // kept, not drawn
    juce::Image displayImage;

private:
    ProcessorAccess* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
