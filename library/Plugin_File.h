#pragma once

#include "engine/VemoraJuce.h"

// The preset-bank page's slot list. The main window moves its selection to the current preset.
class Plugin_File : public juce::Component
{
public:
    Plugin_File();
    ~Plugin_File() override;

    void paint (juce::Graphics& g) override;

    int numEntries = 0;
    int selectedRow = -1;
    juce::Array<int> items;  // row to slot
    int selectedItem = 0;
    int rowHeight = 20;
    int topRow = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
