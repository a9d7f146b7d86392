/*
 * Exchanges system-exclusive messages with the synthesizer: it requests globals and programs,
 * assembles and dispatches incoming dumps, and sends programs back packed by DUV_Program.
 * MIDIExclRec checks manufacturer and model, stores globals in globalsBlock and passes sound dumps
 * to Rec_Sound_Dump. A bank receive is a chain: each program dump arriving while bankReceiveOn is
 * set requests the next slot, and transferRequestDue pairs each request with its answer. Banks,
 * the edit buffer, the selection and the globals are touched under engineLock; GUI events are
 * posted after it is released.
 */
#include "engine/MidiCntrState.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"

#include <cstring>

namespace
{
constexpr juce::uint8 sysexStart = 0xF0;
constexpr juce::uint8 sysexEnd = 0xF7;
constexpr juce::uint8 manufacturerId = DUV_Program::manufacturerId;
constexpr juce::uint8 modelId = DUV_Program::modelId;

constexpr juce::uint8 cmdProgramDump = DUV_Program::cmdProgramDump;
constexpr juce::uint8 cmdEditBufferDump = DUV_Program::cmdEditBufferDump;
constexpr juce::uint8 cmdProgramRequest = 0x05;
constexpr juce::uint8 cmdEditBufferRequest = 0x06;
constexpr juce::uint8 cmdGlobalsRequest = 0x0E;
constexpr juce::uint8 cmdGlobals = 0x0F;

constexpr int packedSize = DUV_Program::packedSize;
constexpr int programDumpSize = DUV_Program::programDumpSize;
constexpr int editBufferDumpSize = DUV_Program::editDumpSize;
constexpr int globalsBlockSize = 100;

void sendSysex (MIDI_PORTS_Control* port, std::initializer_list<juce::uint8> bytes)
{
    if (port != nullptr)
        port->Send_SYSEX (juce::MemoryBlock (bytes.begin(), bytes.size()));
}
} // namespace

//==============================================================================
void MidiCntrState::getPOLL()
{
    {
        // Cleared before the request leaves, so only a globals message arriving afterwards sets it
        // again and posts onLine.
        const juce::ScopedLock sl (engineLock);
        globalsReceived = false;
    }
    Update_GUI (GuiEvent::offLine);
    sendSysex (portControl.get(), { sysexStart, manufacturerId, modelId, cmdGlobalsRequest, sysexEnd });
}

void MidiCntrState::Dump_Request (int type, int bank, int program)
{
    if (portControl == nullptr || ! portControl->outOpen)
        return;

    // type is matched against the request command bytes; any other value sends nothing.
    switch (type)
    {
        case cmdProgramRequest:
            // No request for a slot the synthesizer does not have (above 127 it would not even be a data byte).
            if (bank < 0 || bank >= numSynthBanks || program < 0 || program >= programsPerBank)
                return;
            sendSysex (portControl.get(), { sysexStart, manufacturerId, modelId, cmdProgramRequest,
                                            (juce::uint8) bank, (juce::uint8) program, sysexEnd });
            break;

        case cmdEditBufferRequest:
            sendSysex (portControl.get(), { sysexStart, manufacturerId, modelId, cmdEditBufferRequest, sysexEnd });
            break;

        case cmdGlobalsRequest:
            sendSysex (portControl.get(), { sysexStart, manufacturerId, modelId, cmdGlobalsRequest, sysexEnd });
            break;

        default:
            break;
    }
}

//==============================================================================
void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
    // The partial bytes passed in are not read; whatever dispatchSysex kept for lack of an end
    // byte is handed on as it stands, leaving the assembly empty.
    if (sysexAssembly.isEmpty())
        return;

    juce::Array<unsigned char> message;
    message.swapWith (sysexAssembly);
    MIDIExclRec (std::move (message));
}

void MidiCntrState::dispatchSysex (const juce::uint8* data, int size)
{
    // Each call starts the assembly afresh, so only one message's bytes are ever held.
    sysexAssembly.clearQuick();
    sysexAssembly.addArray (data, size);

    // A complete message is swapped out, which empties the assembly; an incomplete one stays for
    // handlePartialSysexMessage.
    if (! sysexAssembly.isEmpty() && sysexAssembly.getFirst() == sysexStart && sysexAssembly.getLast() == sysexEnd)
    {
        juce::Array<unsigned char> message;
        message.swapWith (sysexAssembly);
        MIDIExclRec (std::move (message));
    }
}

void MidiCntrState::MIDIExclRec (juce::Array<unsigned char> message)
{
    const int length = message.size();
    // Four bytes are needed for start, manufacturer, model and command.
    if (length < 4)
        return;

    // Only the synthesizer's own messages; this also passes over universal identity replies.
    if (message[1] != manufacturerId || message[2] != modelId)
        return;

    switch (message[3])
    {
        case cmdGlobals:
        {
            // The payload lies between the four header bytes and the end byte: a 105-byte message
            // carries 100, a 50-byte one 45, and more than 100 is cut.
            const int numData = juce::jlimit (0, globalsBlockSize, length - 5);
            bool channelChanged = false;

            {
                // The globals window reads the block and the record on the message thread.
                const juce::ScopedLock sl (engineLock);

                // The block stays at 100 bytes; a shorter payload overwrites only its first bytes
                // and the rest keep earlier values.
                if (globalsBlock.getSize() < (size_t) globalsBlockSize)
                    globalsBlock.setSize ((size_t) globalsBlockSize, true);
                if (numData > 0)
                    globalsBlock.copyFrom (message.getRawDataPointer() + 4, 0, (size_t) numData);

                globalsReceived = true;

                // Byte 2 is the synthesizer's channel; a message too short to carry it leaves ours alone.
                if (numData > 2)
                {
                    const int setting = static_cast<const juce::uint8*> (globalsBlock.getData())[2];

                    // Setting 0 means channel 1, 1-16 are taken as they stand, and above 16 our
                    // channel stays.
                    if (setting <= 16)
                    {
                        const int channel = juce::jmax (1, setting);

                        if (channel != midiChannel)
                        {
                            midiChannel = channel;
                            setSettingsByte (settingsChannelByte, (juce::uint8) channel);
                            channelChanged = true;
                        }
                    }
                }
            }

            // onLine is posted for every globals message, whether or not the channel changed.
            if (channelChanged)
                Internal_CHANNEL_Change();

            Update_GUI (GuiEvent::onLine);
            break;
        }

        case cmdProgramDump:
        case cmdEditBufferDump:
            Rec_Sound_Dump (message);
            break;

        default:
            break;
    }
}

//==============================================================================
void MidiCntrState::Rec_Sound_Dump (const juce::Array<unsigned char>& message)
{
    const int length = message.size();
    if (length < 4)
        return;

    // A program dump carries bank and program in bytes 4 and 5 before its packed data; an
    // edit-buffer dump packs from byte 4.
    const bool isProgramDump = message[3] == cmdProgramDump;
    int bank = -1, program = -1, packedStart = 4;

    if (isProgramDump)
    {
        if (length < programDumpSize)
            return;

        bank = message[4];
        program = message[5];
        packedStart = 6;

        // A slot the synthesizer cannot have: nothing is stored, nothing changes.
        if (bank >= numSynthBanks || program >= programsPerBank)
            return;
    }
    else if (message[3] != cmdEditBufferDump || length < editBufferDumpSize)
    {
        return;
    }

    DUV_Program unpacker;
    unpacker.UnPack_Data (message.getRawDataPointer() + packedStart, packedSize);
    const juce::uint8* image = unpacker.programData.getRawDataPointer();

    if (! isProgramDump)
    {
        {
            const juce::ScopedLock sl (engineLock);
            // An edit-buffer dump only replaces the edit buffer; no bank slot or selection
            // changes.
            setEditBuffer (image, programSize);
        }
        Update_GUI (GuiEvent::showProgram);
        return;
    }

    const bool chain = bankReceiveOn;

    // The answer to the request a receive left outstanding is taken once: inside the chain as
    // its next program, after a cancel as the synthesizer's content for that slot only, so the
    // user's current program and unsaved edits stay.
    int due = bank * programsPerBank + program;
    // With 16 programs per bank, bank 1 program 3 gives 19; the exchange succeeds only if 19 is
    // the slot last requested and resets it to -1, so a second copy of that dump no longer counts
    // as the answer.
    const bool answersRequest = transferRequestDue.compare_exchange_strong (due, -1);
    const bool lateAnswer = ! chain && answersRequest;

    {
        const juce::ScopedLock sl (engineLock);
        // The slot is written whenever the bank object exists, chained or not.
        if (auto* target = synthBanks[bank])
            target->WriteSlot (program, image, programSize);

        // Only an unsolicited dump becomes the current program and the edit buffer.
        if (! chain && ! lateAnswer)
        {
            currentBank = bank;
            currentProgram = program;
            setEditBuffer (image, programSize);
        }
    }

    if (! chain)
    {
        Update_GUI (GuiEvent::refreshBankGrid);
        if (! lateAnswer)
            Update_GUI (GuiEvent::showProgram);
        return;
    }

    if (! transferRunning)
    {
        // The answer a receive left due when a new editor stopped it: it was the last one.
        bankReceiveOn = false;
        return;
    }

    Update_GUI (GuiEvent::transferProgress (bank, program));

    // The chain walks one bank's programs in order; in mode 7 it continues with the next bank's
    // program 0 until the last bank, otherwise it ends after this bank's last program.
    if (program < programsPerBank - 1)
    {
        requestTransferProgram (bank, program + 1);
    }
    else if (transferMode == 7 && bank != numSynthBanks - 1)
    {
        transferBank = bank + 1;
        transferProgram = 0;
        requestTransferProgram (bank + 1, 0);
    }
    else
    {
        Update_GUI (GuiEvent::refreshBankGrid);
        Update_GUI (GuiEvent::transferEnded);
    }
}

void MidiCntrState::requestTransferProgram (int bank, int program)
{
    // A request that cannot leave awaits nothing.
    if (portControl == nullptr || ! portControl->outOpen
        || bank < 0 || bank >= numSynthBanks || program < 0 || program >= programsPerBank)
        return;

    // Set before the request leaves, so an answer that arrives at once already finds its slot
    // marked due.
    transferRequestDue = bank * programsPerBank + program;
    Dump_Request (cmdProgramRequest, bank, program);
}

//==============================================================================
void MidiCntrState::SEND_HOST_DISPLAY()
{
    {
        const juce::ScopedLock sl (engineLock);
        // A negative preset is taken as 0, and that correction is stored.
        if (currentPreset < 0)
            currentPreset = 0;
        if (presetBank != nullptr)
            loadEditBufferFromSlot (*presetBank, currentPreset);
    }

    Update_GUI (GuiEvent::showProgram);
}

void MidiCntrState::SEND_PROGRAM (bool toBank, bool, int bank, int program, juce::Array<unsigned char> data,
                                  bool, bool, bool)
{
    // Zero-initialised, so shorter data is sent padded with zeros.
    juce::uint8 image[programSize] = {};

    if (toBank)
    {
        if (bank < 0 || bank >= numSynthBanks || program < 0 || program >= programsPerBank)
            return;

        {
            const juce::ScopedLock sl (engineLock);
            auto* target = synthBanks[bank];
            if (target == nullptr)
                return;

            // Never more than one slot, so the next program is left alone.
            target->WriteSlot (program, data.getRawDataPointer(), juce::jmin (data.size(), programSize));

            // The dump is built from what the slot holds after the write, not from data itself.
            const auto slot = target->GetDataM (program);
            std::memcpy (image, slot.getData(), (size_t) juce::jmin ((int) slot.getSize(), programSize));
        }

        Update_GUI (GuiEvent::refreshBankGrid);
        Update_GUI (GuiEvent::showProgram);
        // This path sends a program dump to that slot and leaves the edit buffer alone.
        sendProgramDump (bank, program, image);
        return;
    }

    if (! data.isEmpty())
        std::memcpy (image, data.getRawDataPointer(), (size_t) juce::jmin (data.size(), programSize));

    {
        const juce::ScopedLock sl (engineLock);
        setEditBuffer (image, programSize);
    }

    Update_GUI (GuiEvent::showProgram);
    // Bank -1 makes sendProgramDump use the edit-buffer format.
    sendProgramDump (-1, 0, image);
}

void MidiCntrState::sendProgramDumpOnly (int bank, int program, const juce::Array<unsigned char>& data)
{
    // Sends without storing anything in a bank or the edit buffer.
    if (bank < 0 || bank >= numSynthBanks || program < 0 || program >= programsPerBank)
        return;

    juce::uint8 image[programSize] = {};
    if (! data.isEmpty())
        std::memcpy (image, data.getRawDataPointer(), (size_t) juce::jmin (data.size(), programSize));

    sendProgramDump (bank, program, image);
}

//==============================================================================
void MidiCntrState::sendProgramDump (int bank, int program, const juce::uint8* image)
{
    if (portControl == nullptr || ! portControl->outOpen)
        return;

    // A negative bank selects the edit-buffer dump; otherwise the program dump carries bank and
    // program.
    if (bank < 0)
    {
        const auto editDump = DUV_Program::Pack_Data (juce::Array<unsigned char> (image, programSize));
        portControl->Send_SYSEX (juce::MemoryBlock (editDump.getRawDataPointer(), (size_t) editDump.size()));
        return;
    }

    const auto dump = DUV_Program::Pack_ProgramDump (image, programSize, bank, program);
    portControl->Send_SYSEX (juce::MemoryBlock (dump.getRawDataPointer(), (size_t) dump.size()));
}

void MidiCntrState::setEditBuffer (const juce::uint8* image, int numBytes)
{
    // Without a preset bank the image is not stored anywhere.
    if (presetBank != nullptr)
        presetBank->LoadEditBuffer (image, numBytes);
}

void MidiCntrState::loadEditBufferFromSlot (const Bank_Program& bank, int slot)
{
    // Straight from the bank's data, without a temporary: this also runs on the audio thread.
    const juce::int64 offset = (juce::int64) juce::jmax (slot, 0) * programSize;
    // The 64-bit offset keeps slot times programSize from overflowing; available is what the bank
    // holds from there, capped at one program: with data for 2.5 programs, slot 2 yields half a
    // program and slot 3 yields 0, passed with a null pointer.
    const int available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) programSize, (juce::int64) bank.programData.size() - offset);
    setEditBuffer (available > 0 ? bank.programData.begin() + offset : nullptr, available);
}
