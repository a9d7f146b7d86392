#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/WinMovCan.h"

SeqEditCon::SeqEditCon (ProcessorAccess* p, MidiCntrState& e, int) : processor (p), engine (e) {}
SeqEditCon::~SeqEditCon() = default;
void SeqEditCon::Update_Sequencer() {}
void SeqEditCon::paint (juce::Graphics&) {}
void SeqEditCon::resized() {}
