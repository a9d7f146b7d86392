#pragma once

#include "engine/VemoraJuce.h"

// A black backdrop for a group of controls that its owner adds and places. It owns them:
// its destructor removes and deletes them, the last added first.
class RenameCnt : public juce::Component
{
public:
    RenameCnt();
    ~RenameCnt() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};
