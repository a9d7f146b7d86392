#include "sequencer/window/SQP_win.h"
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"

SQP_win::SQP_win (MidiCntrState& e)
    : juce::DocumentWindow ({}, juce::Colours::black, 0, false), engine (e)
{
}
SQP_win::~SQP_win() = default;
void SQP_win::focusGained (FocusChangeType) {}
void SQP_win::focusLost (FocusChangeType) {}
void SQP_win::closeButtonPressed() {}
