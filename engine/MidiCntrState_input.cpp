/*
 * Turns MIDI arriving from the synthesizer's port into engine actions and host parameter changes.
 * Sysex goes to dispatchSysex, NRPN controllers to decodeNrpn, program and bank-select changes to
 * Receive_MIDI_PRG_NO, and other channel messages to SendVST3_Message, which queues them for the
 * host. The four NRPN fields persist between calls, so a parameter change is decoded only when its
 * data-entry LSB arrives. currentBank and currentProgram are shared with other threads and touched
 * under engineLock.
 */
#include "engine/MidiCntrState.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/NrpnMap.h"
#include "engine/Cable_Listener.h"
#include "engine/VoiceParameterTable.h"

namespace
{
constexpr int lastVoiceParam = 230;

// The raw range of a voice parameter that the host can see; false for one without a host
// parameter (no control), whose value would reach nothing.
bool hostVoiceLimits (int param, int& minValue, int& maxValue)
{
    // A linear scan; if no row has this index, the outputs are left untouched and the result is
    // false.
    for (int i = 0; i < VoiceParameterTable::numRows; ++i)
    {
        const auto& row = VoiceParameterTable::rows[i];
        if (row.index == param)
        {
            minValue = row.minValue;
            maxValue = row.maxValue;
            return row.controlStyle != -1;
        }
    }
    return false;
}
} // namespace

void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size <= 0)
        return;

    // A Control build hands all raw input, sysex included, to its own handler before any check
    // below.
    if (buildVariant == BuildVariant::Control)
    {
        handleControlBuildInput (data, size);
        return;
    }

    const int status = data[0];

    if (status == 0xF0)
    {
        dispatchSysex (data, size);
        return;
    }

    // Timing clock and stray data bytes are dropped; other system messages fall through to
    // SendVST3_Message, which ignores them.
    if (status == 0xF8 || status < 0x80)
        return;

    // Missing data bytes read as 0 and the top bit is masked, so d1 and d2 are always 0-127.
    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;

    // The audio and message threads write these too.
    auto locked = [this] (const int& field) { const juce::ScopedLock sl (engineLock); return field; };

    switch (status & 0xF0)
    {
        case 0xC0:
            // Only the synthesizer's programs 0-15 exist in a bank.
            if (d1 >= programsPerBank)
                return;
            // Receive_MIDI_PRG_NO must run first: SendVST3_Message then sets currentProgram to
            // this number, and after it the program would look unchanged and no slot would load.
            Receive_MIDI_PRG_NO ((unsigned char) locked (currentBank), (unsigned char) d1);
            SendVST3_Message (message);
            return;

        case 0xB0:
            switch (d1)
            {
                // Controllers 99, 98, 6 and 38 are never forwarded to the host; only 38 decodes,
                // using whatever selection and MSB were stored last.
                case 99: nrpnSelectMsb = (juce::uint8) d2; return;
                case 98: nrpnSelectLsb = (juce::uint8) d2; return;
                case 6:  dataEntryMsb = (juce::uint8) d2; return;
                case 38: dataEntryLsb = (juce::uint8) d2; decodeNrpn (d2); return;
                // Controller 32 is taken as a bank select that keeps the current program.
                case 32: Receive_MIDI_PRG_NO ((unsigned char) d2, (unsigned char) locked (currentProgram)); return;
                default: SendVST3_Message (message); return;
            }

        default:
            SendVST3_Message (message);
            return;
    }
}

void MidiCntrState::decodeNrpn (int dataLsb)
{
    // Both numbers are 14-bit: selection 1/5 gives 1*128+5 = 133, and data MSB 6 with LSB 10 gives
    // 778.
    const int nrpn = nrpnSelectMsb * 128 + nrpnSelectLsb;
    int value = dataEntryMsb * 128 + dataLsb;

    if (nrpn == NrpnMap::seqRecordNrpn || nrpn == NrpnMap::seqPlayNrpn)
    {
        Send_ParamInt (nrpn == NrpnMap::seqRecordNrpn ? Cable_Listener::specialSeqRecord : Cable_Listener::specialSeqPlay, value != 0 ? 1 : 0);
        return;
    }

    if (nrpn >= NrpnMap::numNrpns)
        return;

    const int param = nrpnToParam[nrpn];
    if (param < 0 || param > lastVoiceParam)
        return;

    int minValue = 0, maxValue = 0;
    if (! hostVoiceLimits (param, minValue, maxValue))
        return;

    // jmax keeps the range valid when a row's maximum is below its minimum, pinning the value to
    // the minimum; with 0-99, 778 becomes 99.
    value = juce::jlimit (minValue, juce::jmax (minValue, maxValue), value);
    Send_ParamInt (param, value);
}

void MidiCntrState::SendVST3_Message (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // Only channel messages pass; their channel nibble is never read, so everything is reported on
    // midiChannel.
    if (data == nullptr || size <= 0 || data[0] < 0x80 || data[0] >= 0xF0)
        return;

    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;

    switch (data[0] & 0xF0)
    {
        case 0x80:
        case 0x90:
            addHostNote (message);
            break;

        case 0xA0:
            // Notes 10-14 would read as the specials 1000-1004 in their plain form.
            Send_ParamInt (Cable_Listener::idOfHostIndex (Cable_Listener::hostFirstAftertouch + d1), d2);
            break;

        case 0xB0:
            Send_ParamInt (Cable_Listener::idOfHostIndex (Cable_Listener::hostFirstController + d1), d2);
            if (d1 == 1)
                Internal_ControlChange (midiChannel, 1, d2);
            break;

        case 0xC0:
            if (d1 >= programsPerBank)
                break;
            {
                const juce::ScopedLock sl (engineLock);
                currentProgram = d1;
            }
            Send_ParamInt (Cable_Listener::specialProgram, d1);
            break;

        case 0xD0:
            Send_ParamInt (Cable_Listener::idOfHostIndex (Cable_Listener::hostChannelPressure), d1);
            break;

        case 0xE0:
        {
            // The host gets the whole 14-bit bend, the GUI echo only its top seven bits: centre
            // 64*128+0 = 8192 sends 64.
            const int value = d2 * 128 + d1;
            Send_ParamInt (Cable_Listener::idOfHostIndex (Cable_Listener::hostPitchBend), value);
            Receive_MIDI_PITCHWHEEL ((unsigned char) midiChannel, value >> 7);
            break;
        }

        default:
            break;
    }
}

void MidiCntrState::Receive_MIDI_PRG_NO (unsigned char bank, unsigned char program, unsigned char)
{
    // A bank or program the synthesizer cannot have names no stored program: nothing changes.
    if (bank >= numSynthBanks || program >= programsPerBank)
        return;

    {
        const juce::ScopedLock sl (engineLock);

        // Repeating the current selection reloads nothing and posts no GUI event, so the edit
        // buffer keeps its edits.
        if (bank == currentBank && program == currentProgram)
            return;

        currentBank = bank;
        currentProgram = program;

        if (auto* b = synthBanks[bank])
            loadEditBufferFromSlot (*b, program);
    }

    Update_GUI (GuiEvent::showProgram);
}
