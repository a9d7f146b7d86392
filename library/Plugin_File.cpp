#include "library/Plugin_File.h"

Plugin_File::Plugin_File() = default;
Plugin_File::~Plugin_File() = default;
void Plugin_File::paint (juce::Graphics&) {}
