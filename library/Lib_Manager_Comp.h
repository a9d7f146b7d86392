#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class MidiCntrState;
class Plugin_Bank;
class WinMovCan;

// The library window's content: its window-button strip and its pages.
class Lib_Manager_Comp : public juce::Component
{
public:
    explicit Lib_Manager_Comp (MidiCntrState& engine);
    ~Lib_Manager_Comp() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<WinMovCan> strip;
    std::unique_ptr<Plugin_Bank> presetPage;

private:
    MidiCntrState& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
