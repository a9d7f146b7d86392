#include "main/MainComp.h"

#include "engine/MidiCntrState.h"

void MainComp::BankPopupFILE (int) {}
void MainComp::SAVE_DATA_PROGRAM_AS (const juce::MemoryBlock&, const juce::String&) {}
