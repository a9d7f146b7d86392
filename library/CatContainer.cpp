/*
 * Lays out 27 buttons in a grid, each with a count label below it at the same index of labels. A
 * button's change message is forwarded to the CatListener list as that button's index, and
 * showCounts fills the labels from outside.
 */
#include "library/CatContainer.h"

#include "engine/CategoryNames.h"

CatContainer::CatContainer()
{
    setBufferedToImage (true);

    for (int i = 0; i < numButtons; ++i)
    {
        auto* button = buttons.add (new HdBut ({}, i, HdBut::grayStyle));
        button->InitializeMe (0, 0, 100, 18);
        button->caption = caption (i);
        const auto at = buttonPosition (i);
        button->setTopLeftPosition (at);
        button->addChangeListener (this);
        addAndMakeVisible (button);

        auto* label = labels.add (new SimpleLabel (backgroundColour));
        label->textColour = juce::Colour (0xFFFFFFFF);
        label->fontHeight = 12.0f;
        label->fontStyle = 0;
        label->justification = juce::Justification::centred;
        label->setBounds (labelBounds (i));
        addAndMakeVisible (label);
    }
}

CatContainer::~CatContainer()
{
    // Detached here, before the OwnedArray deletes the buttons.
    for (auto* button : buttons)
        button->removeChangeListener (this);
}

juce::Point<int> CatContainer::buttonPosition (int index) noexcept
{
    // By the grid rule, index 26 would fall at (220, 276); it is moved one column right to (330,
    // 276).
    if (index == allIndex)
        return { 330, 276 };
    // For example, index 5 is column 1, row 1, at (110, 46).
    return { 110 * (index % 4), 46 * (index / 4) };
}

juce::Rectangle<int> CatContainer::labelBounds (int index) noexcept
{
    const auto at = buttonPosition (index);
    return { at.x, at.y + 22, 100, 22 };
}

juce::String CatContainer::caption (int index)
{
    if (index == 0)
        return "-----";
    if (index == allIndex)
        return "All";
    return CategoryNames::Name (index).toUpperCase();
}

juce::String CatContainer::countText (int count)
{
    return count > 0 ? juce::String (count) : juce::String();
}

juce::String CatContainer::sizeText (int records)
{
    return "Size: " + juce::String (records);
}

void CatContainer::showCounts (const juce::Array<int>& categoryCounts, int records)
{
    for (int c = 0; c < CategoryNames::numCategories; ++c)
        labels[c]->setText (countText (categoryCounts[c]));
    labels[allIndex]->setText (sizeText (records));
}

void CatContainer::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i] == source)
        {
            // Only the first match reports, with the same index buttonPosition used to place the
            // button.
            listeners.call ([i] (CatListener& l) { l.Action_CatCon (i); });
            return;
        }
    }
}
