#include "engine/MidiCntrState.h"

#include "engine/Cable_Listener.h"

// The control build's MIDI input, on the MIDI service's thread. It takes from the synthesizer
// only what moves the editor: the two wheels, the volume knob, parameter edits and dumps.
// Nothing reaches the host's MIDI, no move becomes a host controller, and a program change
// from the synthesizer loads nothing.
void MidiCntrState::handleControlBuildInput (const juce::uint8* data, int size)
{
    const int status = data[0];

    if (status == 0xF0)
    {
        dispatchSysex (data, size);
        return;
    }

    if (status < 0x80 || status >= 0xF0)
        return;

    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;

    switch (status & 0xF0)
    {
        case 0xB0:
            switch (d1)
            {
                // The wheels echo on the engine's channel, whichever channel the synthesizer used.
                case 1:  Internal_ControlChange (midiChannel, 1, d2); return;
                case 7:  Send_ParamInt (Cable_Listener::specialVolume, d2); return;
                case 99: nrpnSelectMsb = (juce::uint8) d2; return;
                case 98: nrpnSelectLsb = (juce::uint8) d2; return;
                case 6:  dataEntryMsb = (juce::uint8) d2; return;
                case 38: dataEntryLsb = (juce::uint8) d2; decodeNrpn (d2); return;
                default: return;
            }

        case 0xE0:
            Receive_MIDI_PITCHWHEEL ((unsigned char) midiChannel, (d2 * 128 + d1) >> 7);
            return;

        default:
            return;
    }
}
