/*
 * Builds a new hint label on each call; the caller owns it and must add and place it, since only
 * its size is set here.
 */
#include "library/HintLabel.h"

#include "kit/SkinFonts.h"

std::unique_ptr<juce::Label> makeHintLabel (juce::Colour textColour)
{
    auto label = std::make_unique<juce::Label>();
    label->setFont (SkinFonts::font ("Arial", 15.0f, juce::Font::plain));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, textColour);
    label->setSize (400, 24);
    return label;
}
