#pragma once

#include "engine/VemoraJuce.h"

class ProcessorAccess;

// The sequencer-play switch: a two-frame image that shows the engine's sequencer-play value
// and toggles it through the processor. It keeps no state of its own.
class HdsSwitch : public juce::Component
{
public:
    explicit HdsSwitch (ProcessorAccess* processor);
    ~HdsSwitch() override;

    static constexpr int frameWidth = 28;
    static constexpr int frameHeight = 20;

    // The frame's left edge in the image: the on frame for any value but 0.
    static int frameSourceX (int seqPlay) noexcept { return seqPlay != 0 ? frameWidth : 0; }

    // Where the frame goes at a scale (truncated).
    static juce::Rectangle<int> frameBounds (float scale) noexcept
    {
        return { 0, 0, (int) ((float) frameWidth * scale), (int) ((float) frameHeight * scale) };
    }

    // The value a press asks for.
    static int toggledValue (int seqPlay) noexcept { return seqPlay == 0 ? 1 : 0; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    float scale = 1.0f;
    juce::Image image;

private:
    int seqPlayValue() const;

    ProcessorAccess* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsSwitch)
};
