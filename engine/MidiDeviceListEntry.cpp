/*
 * Holds one MIDI device's info and closes any device it still has open when destroyed.
 */
#include "engine/MidiDeviceListEntry.h"

MidiDeviceListEntry::MidiDeviceListEntry (juce::MidiDeviceInfo info) : deviceInfo (std::move (info)) {}

MidiDeviceListEntry::~MidiDeviceListEntry()
{
    outDevice.reset();
    inDevice.reset();
}
