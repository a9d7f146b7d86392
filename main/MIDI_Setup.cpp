#include "main/MIDI_Setup.h"
#include "main/Global_Container.h"
#include "main/MIDI_Sync.h"

#include "engine/MidiCntrState.h"
#include "kit/HdsLabel.h"

MIDI_Setup::MIDI_Setup (MidiCntrState& e) : engine (e) {}
MIDI_Setup::~MIDI_Setup() = default;
void MIDI_Setup::show_Globals() {}
void MIDI_Setup::Config_Glb (int, int) {}
void MIDI_Setup::paint (juce::Graphics&) {}
void MIDI_Setup::timerCallback() {}
