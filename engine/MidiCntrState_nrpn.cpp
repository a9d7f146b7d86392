#include "engine/MidiCntrState.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/NrpnMap.h"
#include "engine/Cable_Listener.h"

namespace
{
// Status byte of a channel message for channel c (1-16); 0 and below give the first channel.
juce::uint8 statusFor (int kind, int channel) noexcept
{
    return (juce::uint8) (kind | (juce::jlimit (1, 16, channel) - 1));
}

void addController (juce::MidiBuffer& buffer, int channel, int controller, int value)
{
    const juce::uint8 bytes[] = { statusFor (0xB0, channel), (juce::uint8) (controller & 0x7F), (juce::uint8) (value & 0x7F) };
    buffer.addEvent (bytes, 3, 0);
}
} // namespace

void MidiCntrState::Fill_NRPN_Map()
{
    NrpnMap::fill (paramToNrpn, nrpnToParam);
    nrpnScratch.ensureSize (64); // four controller messages, reserved once at construction
}

void MidiCntrState::resetNrpnRunningStatus()
{
    const juce::ScopedLock sl (nrpnOutputLock);
    lastNrpnParam = -1;
}

void MidiCntrState::Send_PARAM (int param, int value, int delayMs, double sampleRateToUse)
{
    if (portControl == nullptr || ! portControl->outOpen)
        return;

    if (param != Cable_Listener::specialVolume && (param < 0 || param >= NrpnMap::numParams || paramToNrpn[param] < 0))
        return;

    // Held while building and sending, so two threads never interleave their controllers; the
    // buffer keeps its storage, so host automation on the audio thread does not allocate.
    const juce::ScopedLock sl (nrpnOutputLock);
    auto& buffer = nrpnScratch;
    buffer.clear();
    const int channel = midiChannel;

    auto send = [&]
    {
        if (delayMs >= 1)
            portControl->Send_BUFFER_AFTER (buffer, delayMs, sampleRateToUse);
        else
            portControl->SEND_MIDI (buffer);
    };

    if (param == Cable_Listener::specialVolume)
    {
        addController (buffer, channel, 7, value);
        send();
        return;
    }

    const int nrpn = paramToNrpn[param];
    const int msb = value / 128;
    const int lsb = value - msb * 128;

    // The synthesizer's selection belongs to one channel; on another one it starts afresh.
    if (channel != lastNrpnChannel)
    {
        lastNrpnParam = -1;
        lastNrpnChannel = channel;
    }

    // The synthesizer ends up with the selection of whichever send reaches it last. A send may
    // rely on what an earlier one selected only when it leaves after all of them: an immediate
    // send overtakes a delayed one that is still waiting (a queued send may leave a little after
    // its due time).
    const bool queued = delayMs >= 1;
    const double due = now() + (queued ? (double) delayMs : 0.0);
    const bool inOrder = due >= lastNrpnDueMs + (lastNrpnQueued && ! queued ? queuedSendMarginMs : 0.0);

    if (! inOrder || param != lastNrpnParam)
    {
        addController (buffer, channel, 99, nrpn / 128);
        addController (buffer, channel, 98, nrpn);
        addController (buffer, channel, 6, msb);
        addController (buffer, channel, 38, value);
    }
    else if (msb != lastDataMsb)
    {
        addController (buffer, channel, 6, msb);
        addController (buffer, channel, 38, value);
    }
    else if (lsb != lastDataLsb)
    {
        addController (buffer, channel, 38, value);
    }
    else
    {
        return;
    }

    // A send that leaves before an earlier one is not what the synthesizer keeps.
    if (inOrder)
    {
        lastNrpnParam = param;
        lastDataMsb = msb;
        lastDataLsb = lsb;
        lastNrpnDueMs = due;
        lastNrpnQueued = queued;
    }

    send();
}

void MidiCntrState::SEND_NRPN_MAIN (int nrpn, int value)
{
    if (portControl == nullptr || ! portControl->outOpen)
        return;

    const juce::ScopedLock sl (nrpnOutputLock);
    auto& buffer = nrpnScratch;
    buffer.clear();
    const int channel = midiChannel;
    addController (buffer, channel, 99, nrpn >> 7);
    addController (buffer, channel, 98, nrpn);
    addController (buffer, channel, 6, value / 128);
    addController (buffer, channel, 38, value);

    // This selects another number on the synthesizer, so the running memory no longer holds.
    lastNrpnParam = -1;
    portControl->SEND_MIDI (buffer);
}

void MidiCntrState::PROGRAM_MESSAGE (int bank, int program, bool tellHost, bool, bool, bool)
{
    // There is no such slot: selecting it would load nothing but zeros.
    if (bank < 0 || bank >= numSynthBanks || program < 0 || program >= programsPerBank)
        return;

    {
        const juce::ScopedLock sl (engineLock);
        currentBank = bank;
        currentProgram = program;
        if (auto* b = synthBanks[bank])
            loadEditBufferFromSlot (*b, program);
    }

    Update_GUI (GuiEvent::showProgram);

    if (tellHost)
    {
        Send_ParamInt (Cable_Listener::specialBank, bank);
        Send_ParamInt (Cable_Listener::specialProgram, program);
    }

    if (portControl == nullptr)
        return;

    portControl->Send_CC (midiChannel, 32, bank);

    // A kept buffer: the audio block selects programs for the host and must not allocate.
    const juce::ScopedLock sl (engineLock);
    programScratch.clear();
    const juce::uint8 change[] = { statusFor (0xC0, midiChannel), (juce::uint8) (program & 0x7F) };
    programScratch.addEvent (change, 2, 0);
    portControl->SEND_MIDI (programScratch);
}

void MidiCntrState::Send_NoteOn_Message (int channel, int note, int velocity, bool, bool)
{
    if (note < 0 || note > 127 || channel < 0 || channel > 16 || portControl == nullptr || ! portControl->outOpen)
        return;

    juce::MidiBuffer buffer;
    const juce::uint8 bytes[] = { statusFor (0x90, channel), (juce::uint8) note,
                                  (juce::uint8) juce::jmin (velocity & 0xFF, 127) };
    buffer.addEvent (bytes, 3, 0);
    portControl->SEND_MIDI (buffer);
}

void MidiCntrState::Send_NoteOff_Message (int channel, int note, bool, bool)
{
    if (note < 0 || note > 127 || channel < 0 || channel > 16 || portControl == nullptr || ! portControl->outOpen)
        return;

    juce::MidiBuffer buffer;
    const juce::uint8 bytes[] = { statusFor (0x80, channel), (juce::uint8) note, 0 };
    buffer.addEvent (bytes, 3, 0);
    portControl->SEND_MIDI (buffer);
}
