#pragma once

#include "kit/HdsBut.h"

#include <memory>

// The overlay shown over the whole main window while banks move to or from the synthesizer:
// a progress bar, a label naming the bank and program being moved, and a CANCEL button (id 999)
// whose listener is the owner.
class ProgBar : public juce::Component
{
public:
    static constexpr int cancelId = 999;
    static constexpr int trackWidth = 384;
    static constexpr int barHeight = 24;

    // Covers an owner of the given size.
    ProgBar (int ownerWidth, int ownerHeight);
    ~ProgBar() override;

    void ValuePBChanged (int bank, int program);

    // "USER 1" .. "USER G", "FACTORY 1" .. "FACTORY G"; empty for any other bank.
    static juce::String bankText (int bank);
    // "USER 1: 5" for bank 0, program 4.
    static juce::String labelText (int bank, int program);
    // The filled part's width for a value: each program adds track width / (maximum - 1).
    static int barWidth (int value, int maximum) noexcept;

    void paint (juce::Graphics& g) override;

    int value = 0;
    int minimum = 0;
    int maximum = 16;
    int panelX = 0;
    int panelHeight = 40;
    int panelY = 0;
    int panelWidth = 400;

    // Destroyed in the reverse order: label, cancel button, bar, track.
    std::unique_ptr<juce::TextButton> track;
    std::unique_ptr<juce::TextButton> bar;
    std::unique_ptr<HdsBut> cancelButton;
    std::unique_ptr<juce::Label> label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
