#include "plugin/PluginProcessor.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/StateChunk.h"

#include <cstring>

// The host's programs are the preset bank's 128 slots; its state is a program chunk (header and
// one image) or a bank chunk (header, 128 slots, the current image, the current index, the
// place). These bytes are also the preset files, so their layout never changes.

namespace
{
constexpr int programSize = Bank_Program::programSize;

bool isProgramIndex (int index) noexcept
{
    return index >= 0 && index < VemoraAudioProcessor::numPrograms;
}

void appendBlock (juce::MemoryBlock& dest, const juce::MemoryBlock& block)
{
    dest.append (block.getData(), block.getSize());
}
} // namespace

juce::String VemoraAudioProcessor::Header_Patch() { return StateChunk::Header_Patch(); }

juce::String VemoraAudioProcessor::Header_Bank() { return StateChunk::Header_Bank(); }

void VemoraAudioProcessor::addHeader (const juce::String& text, juce::MemoryBlock& block)
{
    StateChunk::addHeader (text, block);
}

int VemoraAudioProcessor::programChunkSize() { return StateChunk::programChunkSize(); }

int VemoraAudioProcessor::bankChunkSize() { return StateChunk::bankChunkSize(); }

//==============================================================================
int VemoraAudioProcessor::getNumPrograms() { return numPrograms; }

int VemoraAudioProcessor::getCurrentProgram()
{
    const juce::ScopedLock sl (engine.engineLock);

    if (engine.currentPreset < 0)
        engine.currentPreset = 0;

    return engine.currentPreset;
}

// Whether a host's choice of the preset named as current may be skipped. An instance that still
// holds the basic program it began with, untouched, names preset 0 without holding it. That is read
// from what the instance holds, not from how it got there, so a state the host saved and restored
// (hosts do that at any time) tells the same as the instance it came from; and a program that
// was chosen or edited, restored or not, is never replaced by a host writing back the program
// value it read.
bool VemoraAudioProcessor::holdsCurrentProgram() const noexcept
{
    if (programHeld)
        return true;

    const juce::ScopedLock sl (engine.engineLock);
    return engine.currentPreset > 0 || ! Bank_Program::IsBasicProgram (engine.presetBank->editBuffer);
}

// The editor's and the library's choice: the plug-in's own change.
void VemoraAudioProcessor::setCurrentProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    choosePreset (index);
    hostValues.pluginChanged();
}

void VemoraAudioProcessor::hostChoosesProgram (int index)
{
    if (! isProgramIndex (index))
        return;

    const HostValueSync::HostChange hostsOwn (hostValues);
    choosePreset (index);
}

void VemoraAudioProcessor::choosePreset (int index)
{
    {
        const juce::ScopedLock sl (engine.engineLock);
        engine.currentPreset = index;
        engine.SEND_HOST_DISPLAY();
    }

    programHeld = true;
    engine.Update_GUI (GuiEvent::presetSelected);
}

const juce::String VemoraAudioProcessor::getProgramName (int index)
{
    if (! isProgramIndex (index))
        return {};

    const juce::ScopedLock sl (engine.engineLock);
    return engine.presetBank->get_ProgramName (index);
}

void VemoraAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! isProgramIndex (index))
        return;

    const juce::ScopedLock sl (engine.engineLock);
    engine.presetBank->set_ProgramName (index, newName);
    engine.currentPreset = index;
    engine.SEND_HOST_DISPLAY();
    programHeld = true;
    hostValues.pluginChanged();
}

//==============================================================================
void VemoraAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    addHeader (Header_Patch(), destData);

    const juce::ScopedLock sl (engine.engineLock);

    if (engine.currentPreset < 0)
        engine.currentPreset = 0;

    // Saving the current program commits the edit buffer to its slot.
    appendBlock (destData, engine.presetBank->PatchGetCollect (engine.currentPreset));
    programHeld = true;
}

void VemoraAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    // Anything but a whole program chunk of ours is refused and changes nothing.
    if (! StateChunk::isProgramChunk (data, sizeInBytes))
        return;

    const auto* image = static_cast<const juce::uint8*> (data) + Header_Patch().length();

    const juce::ScopedLock sl (engine.engineLock);

    if (engine.currentPreset < 0)
        engine.currentPreset = 0;

    engine.presetBank->WriteSlot (engine.currentPreset, image, programSize);
    engine.presetBank->LoadEditBuffer (image, programSize);
    engine.SEND_HOST_DISPLAY();
    programHeld = true;
    hostValues.pluginChanged();
}

void VemoraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    addHeader (Header_Bank(), destData);

    // All the room first, zeroed (a slot past the stored data reads as zeros), so that under the
    // lock there is nothing but copying: hosts call this during playback.
    const size_t start = destData.getSize();
    destData.setSize (start + (size_t) ((numPrograms + 1) * programSize + 1 + StateChunk::placeSize), true);
    auto* slots = static_cast<juce::uint8*> (destData.getData()) + start;
    auto* currentImage = slots + numPrograms * programSize;
    auto* place = currentImage + programSize + 1;

    const juce::ScopedLock sl (engine.engineLock);
    auto& bank = *engine.presetBank;

    bank.CopySlots (numPrograms, slots);

    // The current image is the edit buffer, edits not yet stored included, so a reopened
    // project shows what was on the panel. With no program chosen yet it also becomes slot 0
    // (of the bank; the chunk keeps the slot as it was).
    if (engine.currentPreset == -1)
    {
        bank.WriteSlot (0, bank.editBuffer, programSize);
        programHeld = true;
    }

    if (engine.currentPreset < 0)
        engine.currentPreset = 0;

    std::memcpy (currentImage, bank.editBuffer, (size_t) programSize);
    currentImage[programSize] = (juce::uint8) (engine.currentPreset & 0xFF);

    // Where the program stands in the synthesizer's banks and the master volume: no host
    // parameter may bring them back, since writing BANK or PROGRAM loads a program.
    place[0] = (juce::uint8) juce::jlimit (0, MidiCntrState::numSynthBanks - 1, engine.currentBank);
    place[1] = (juce::uint8) juce::jlimit (0, MidiCntrState::programsPerBank - 1, engine.currentProgram);
    place[2] = (juce::uint8) juce::jlimit (0, 127, engine.volume);
}

void VemoraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A truncated or foreign chunk must never replace the presets: only a whole bank chunk of
    // ours, naming a slot that exists (and, when it carries one, a place in the banks), is read.
    if (! StateChunk::isBankChunk (data, sizeInBytes))
        return;

    const auto* slots = static_cast<const juce::uint8*> (data) + Header_Bank().length();
    const auto* currentImage = slots + numPrograms * programSize;
    const int index = currentImage[programSize];
    const auto place = StateChunk::placeOf (data, sizeInBytes);

    if (! isProgramIndex (index) || (place && ! place->isValid()))
        return;

    // The new slots are laid out here and swapped in under the lock; the old ones are freed
    // after it.
    auto incoming = StateChunk::bankSlots (data);
    const HostValueSync::HostChange hostsOwn (hostValues);

    {
        const juce::ScopedLock sl (engine.engineLock);
        auto& bank = *engine.presetBank;
        bank.ReplaceSlots (incoming);

        // The saved index and image come back too, so a reopened project shows what was saved;
        // and, from a chunk that has them, the place and the volume. Nothing goes to the
        // synthesizer: it keeps what it plays until the musician chooses.
        engine.currentPreset = index;
        bank.LoadEditBuffer (currentImage, programSize);

        if (place)
        {
            engine.currentBank = place->bank;
            engine.currentProgram = place->program;
            engine.volume = place->volume;
        }
    }

    programHeld = false;

    engine.Update_GUI (GuiEvent::showProgram);
    if (place)
        engine.Update_GUI (GuiEvent::paramChanged (specialVolume));
}
