#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;
class SeqEditCon;

// The sequencer window: a desktop window, always on top, whose content, the sequencer editor,
// it owns.
class SQP_win : public juce::DocumentWindow
{
public:
    static constexpr int minWidth = 1024, minHeight = 748, maxSize = 3200;

    explicit SQP_win (MidiCntrState& engine);
    ~SQP_win() override;

    void closeButtonPressed() override;

    MidiCntrState& engine;
    SeqEditCon* editor = nullptr; // the content; owned through the window

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQP_win)
};
