#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class ProcessorAccess;
class MidiCntrState;
class WinMovCan;

// The step-sequencer editor, the content of the sequencer window.
class SeqEditCon : public juce::Component
{
public:
    SeqEditCon (ProcessorAccess* processor, MidiCntrState& engine, int unused = 0);
    ~SeqEditCon() override;

    // Redraws the editor from the edit buffer.
    void Update_Sequencer();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    static constexpr int windowDragCode = 123;
    static juce::Rectangle<int> stripBounds() noexcept { return { 0, 0, 30, 22 }; }
    static juce::Rectangle<int> playSwitchBounds() noexcept { return { 40, 6, 36, 24 }; }

    std::unique_ptr<WinMovCan> strip;          // always on top, 30 x 22
    juce::DocumentWindow* window = nullptr;     // not owned
    juce::Point<int> pressPosition;            // latest mouse press, in the editor's coordinates
    juce::Point<int> dragPosition;             // latest mouse drag
    std::unique_ptr<juce::Component> playSwitch;

private:
    ProcessorAccess* processor;
    MidiCntrState& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqEditCon)
};
