#pragma once

#include "engine/VemoraJuce.h"

#include <array>
#include <optional>

class ProcessorAccess;

// The front panel's three-digit seven-segment readout of the engine's current bank and
// program (bank position, then the program number 01-16); a click on it sends a change message.
class SevenSeg : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    explicit SevenSeg (ProcessorAccess* processor);
    ~SevenSeg() override;

    // The glyph frames for a bank (0-31) and program (0-15): frames 0-9 are digits, 10-16 the
    // letters A-G. Nothing for a bank or program outside those ranges.
    static std::optional<std::array<int, 3>> frames (int bank, int program) noexcept;

    // Where frame f lies in the digit strip, and where glyph i (0 bank, 1 tens, 2 units) goes.
    static juce::Rectangle<int> glyphSource (int frame) noexcept { return { 0, 35 * frame + 1, 24, 33 }; }
    static juce::Rectangle<int> glyphBox (int index, float scale) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void resized() override {}

    float scale = 1.0f;
    juce::Image digitStrip;
    juce::Image background;

    static constexpr int numFrames = 17;

private:
    ProcessorAccess* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SevenSeg)
};
