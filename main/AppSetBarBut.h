#pragma once

#include "engine/VemoraJuce.h"

// The three-bar menu button at the app bar's left end; every release reports action 128.
class AppSetBarBut : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public juce::SettableTooltipClient
{
public:
    static constexpr int releaseCode = 128;

    AppSetBarBut();
    ~AppSetBarBut() override;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override {}

    int actionCode = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};
