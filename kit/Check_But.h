#pragma once

#include "engine/VemoraJuce.h"

// A check box. It toggles on the press and sends a change message; the owner reads `ticked`.
// Its caption is drawn by the parent, through PrintOver from the parent's own paint.
class Check_But : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    Check_But();
    ~Check_But() override;

    // Draws the caption to the right of the box into the parent's graphics.
    void PrintOver (juce::Graphics& parentGraphics);

    // Where the box image goes, and the caption in the parent's coordinates.
    static juce::Rectangle<int> boxBounds() noexcept { return { 2, 2, 20, 11 }; }
    static juce::Rectangle<int> captionBounds (juce::Point<int> position) noexcept
    {
        return { position.x + 30, position.y, 300, 15 };
    }

    // The image shown: pressed while held, else ticked or not.
    const juce::Image& imageShown() const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool ticked = false;
    bool pressed = false;
    juce::String caption;
    juce::uint32 textColour = 0xFF000000;
    float fontSize = 14.0f;
    juce::Image onImage, offImage, downImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};
