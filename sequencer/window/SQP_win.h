#pragma once

#include "engine/VemoraJuce.h"

class MidiCntrState;
class SeqEditCon;

// The sequencer window: a desktop window whose content, the sequencer editor, it owns. It is
// above the other windows while it or a component in it has the keyboard focus, and drops back
// among them when the focus goes to another window (the editor, the host, another program).
class SQP_win : public juce::DocumentWindow
{
public:
    static constexpr int minWidth = 1024, minHeight = 748, maxSize = 3200;

    explicit SQP_win (MidiCntrState& engine);
    ~SQP_win() override;

    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void closeButtonPressed() override;

    bool isAbove() const noexcept { return above; }

    MidiCntrState& engine;
    SeqEditCon* editor = nullptr; // the content; owned through the window

private:
    void followFocus();

    bool above = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQP_win)
};
