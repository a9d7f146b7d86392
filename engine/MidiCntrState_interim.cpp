// Interim definitions of engine operations that belong to the protocol, output and input
// units, so the engine links and its own operations can be exercised before those units
// exist. Delete this file when they land: each definition here is replaced there.
#include "engine/MidiCntrState.h"

#include "engine/MIDI_PORTS_Control.h"

void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) {}

void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) {}

void MidiCntrState::Fill_NRPN_Map()
{
    std::fill (std::begin (paramToNrpn), std::end (paramToNrpn), (juce::int16) -1);
    std::fill (std::begin (nrpnToParam), std::end (nrpnToParam), (juce::int16) -1);
}

void MidiCntrState::Dump_Request (int type, int bank, int program)
{
    if (portControl == nullptr || ! portControl->outOpen)
        return;

    juce::MemoryBlock request;
    if (type == 5)
    {
        const juce::uint8 bytes[] = { 0xF0, 0x01, 0x35, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xF7 };
        request.append (bytes, sizeof (bytes));
    }
    else if (type == 6 || type == 14)
    {
        const juce::uint8 bytes[] = { 0xF0, 0x01, 0x35, (juce::uint8) type, 0xF7 };
        request.append (bytes, sizeof (bytes));
    }
    else
    {
        return;
    }

    portControl->Send_SYSEX (request);
}

namespace
{
void sendNote (MIDI_PORTS_Control* ports, int status, int channel, int note, int velocity)
{
    if (ports == nullptr || ! ports->outOpen || note < 0 || note > 127 || channel < 0 || channel > 16)
        return;

    juce::MidiBuffer buffer;
    const juce::uint8 bytes[] = { (juce::uint8) (status | (juce::jmax (channel, 1) - 1)), (juce::uint8) note,
                                  (juce::uint8) juce::jmin (velocity & 0xFF, 127) };
    buffer.addEvent (bytes, 3, 0);
    ports->SEND_MIDI (buffer);
}
} // namespace

void MidiCntrState::Send_NoteOn_Message (int channel, int note, int velocity, bool, bool)
{
    sendNote (portControl.get(), 0x90, channel, note, velocity);
}

void MidiCntrState::Send_NoteOff_Message (int channel, int note, bool, bool)
{
    sendNote (portControl.get(), 0x80, channel, note, 0);
}
