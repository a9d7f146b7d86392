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

    static constexpr int defaultWidth = 1000, defaultHeight = 620;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The title band's text for the page shown.
    juce::String titleText() const;

    static juce::Rectangle<int> stripBounds() noexcept { return { 2, 3, 54, 22 }; }
    static juce::Rectangle<int> pageBounds (int w, int h) noexcept { return { 0, 50, w, h - 92 }; }

    std::unique_ptr<WinMovCan> strip;
    std::unique_ptr<Plugin_Bank> presetPage;

private:
    MidiCntrState& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
