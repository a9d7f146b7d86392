#include "library/Lib_Manager_Comp.h"
#include "library/Plugin_Bank.h"

#include "engine/MidiCntrState.h"
#include "kit/WinMovCan.h"

Lib_Manager_Comp::Lib_Manager_Comp (MidiCntrState& e) : engine (e) {}
Lib_Manager_Comp::~Lib_Manager_Comp() = default;
void Lib_Manager_Comp::paint (juce::Graphics&) {}
void Lib_Manager_Comp::resized() {}
