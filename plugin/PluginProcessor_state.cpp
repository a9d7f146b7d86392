#include "plugin/PluginProcessor.h"

int VemoraAudioProcessor::getNumPrograms() { return numPrograms; }
int VemoraAudioProcessor::getCurrentProgram() { return 0; }
void VemoraAudioProcessor::setCurrentProgram (int) {}
const juce::String VemoraAudioProcessor::getProgramName (int) { return {}; }
void VemoraAudioProcessor::changeProgramName (int, const juce::String&) {}
void VemoraAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void VemoraAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock&) {}
void VemoraAudioProcessor::setStateInformation (const void*, int) {}
void VemoraAudioProcessor::setCurrentProgramStateInformation (const void*, int) {}
