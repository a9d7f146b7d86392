#include "main/MIDI_Sync.h"

MIDI_Sync::MIDI_Sync() = default;
MIDI_Sync::~MIDI_Sync() = default;
