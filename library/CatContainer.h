#pragma once

#include "kit/HdBut.h"
#include "kit/ListenerList.h"
#include "library/CatListener.h"
#include "library/SimpleLabel.h"

// The library page's category selector: a button for each of the 26 program categories and
// "All", each with a count label under it. A click reports the button's index (26 for "All")
// through the change message the button sends when a press is released inside it.
class CatContainer : public juce::Component,
                     public juce::ChangeListener
{
public:
    static constexpr int numButtons = 27;
    static constexpr int allIndex = 26;

    CatContainer();
    ~CatContainer() override;

    void addListener (CatListener* listener) { listeners.add (listener); }
    void removeListener (CatListener* listener) { listeners.remove (listener); }

    // Where button i lies: four columns 110 apart, rows 46 apart, "All" at the end of the last row.
    static juce::Point<int> buttonPosition (int index) noexcept;
    static juce::Rectangle<int> labelBounds (int index) noexcept;
    static juce::String caption (int index);

    // The count label texts: a count, or nothing for none; the whole library's size under "All".
    static juce::String countText (int count);
    static juce::String sizeText (int records);

    // Writes the counts of categories 0-25 and the library's size into the labels.
    void showCounts (const juce::Array<int>& categoryCounts, int records);

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::OwnedArray<SimpleLabel> labels;
    juce::OwnedArray<HdBut> buttons;
    juce::Colour backgroundColour { 0xFF373535 };

private:
    ListenerList<CatListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
};
