#include "library/Lib_Manager_Win.h"
#include "library/Lib_Manager_Comp.h"

#include "engine/MidiCntrState.h"

Lib_Manager_Win::Lib_Manager_Win (MidiCntrState&)
    : juce::DocumentWindow ({}, juce::Colours::black, 0, false)
{
}
Lib_Manager_Win::~Lib_Manager_Win() = default;
void Lib_Manager_Win::closeButtonPressed() {}
Lib_Manager_Comp* Lib_Manager_Win::getContent() const noexcept { return dynamic_cast<Lib_Manager_Comp*> (getContentComponent()); }
