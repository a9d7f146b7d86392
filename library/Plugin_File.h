#pragma once

#include "engine/VemoraJuce.h"

// The preset-bank page's slot list. The main window moves its selection to the current preset.
class Plugin_File : public juce::Component
{
public:
    Plugin_File();
    ~Plugin_File() override;

    static constexpr juce::uint32 backgroundColour = 0xff373535;
    static constexpr int rowWidth = 302;
    static constexpr int listWidth = 340; // rows and the scroll track

    void paint (juce::Graphics& g) override;

    // Rows that fit the list's height.
    int visibleRows() const noexcept;

    int numEntries = 0;
    int selectedRow = -1;
    juce::Array<int> items;  // row to slot
    int selectedItem = 0;
    int rowHeight = 34;
    int topRow = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
