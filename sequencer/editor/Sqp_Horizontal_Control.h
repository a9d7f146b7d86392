#pragma once

#include "sequencer/editor/runnerClass.h"

class SeqPolyClass;

// The step ruler above the note grid: the step numbers 1-64 under the grid's columns, the
// steps beyond the length shaded.
class Sqp_Horizontal_Control : public juce::Component
{
public:
    Sqp_Horizontal_Control (SeqPolyClass& hub, int mode, int track);
    ~Sqp_Horizontal_Control() override;

    // Where the shading starts: the length's column, from the first step.
    static int shadeStart (int length, int firstStep, int stepWidth) noexcept { return length * stepWidth - stepWidth * firstStep; }

    void paint (juce::Graphics& g) override;

    int mode;
    int track;
    SeqPolyClass& hub;
    runnerClass runner;
    int lastStep = 0; // the length - 1 at the editor's last refresh
    juce::Image rulerImage;

    static constexpr juce::uint32 backgroundColour = 0xFF423E44;
    static constexpr juce::uint32 lineColour = 0xFF2D2B26;
    static constexpr juce::uint32 numberColour = 0xFFF4F4F4;
    static constexpr juce::uint32 shadeColour = 0xAA423E44;
    static constexpr int rulerHeight = 19;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_Horizontal_Control)
};
