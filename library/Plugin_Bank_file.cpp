#include "library/Plugin_Bank.h"
#include "library/LibraryFile.h"
#include "library/Plugin_File.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ParDes.h"
#include "engine/ProcessorAccess.h"
#include "engine/StateChunk.h"
#include "kit/LibBut.h"

namespace
{
const char* const defaultBankName = "Ride5 Preset Bank";
const char* const fallbackPresetName = "Preset";

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}
} // namespace

//==============================================================================
void Plugin_Bank::showLoadMenu()
{
    ParDes menu;
    menu.menu_Add (loadPresetFile, "Load Single Preset File");
    menu.menu_Add (loadBankFile, "Load Preset Bank File");
    menu.menu_Add (0, {});
    menu.menu_Add (loadProgramBankFile, "Load Program Bank from File");
    for (int bank = 0; bank < MidiCntrState::numSynthBanks; ++bank)
    {
        if (bank % MidiCntrState::programsPerBank == 0)
            menu.menu_Add (0, {});
        menu.menu_Add (firstLoadFrom + bank, "Load From " + MidiCntrState::BankName (bank, true, false));
    }

    menu.SimplePopupMenu (buttons[loadIndex], [safe = juce::Component::SafePointer<Plugin_Bank> (this)] (int id)
    {
        if (safe != nullptr)
            safe->loadChoice (id);
    });
}

void Plugin_Bank::loadChoice (int id)
{
    switch (id)
    {
        case loadPresetFile:      loadChunkFile (false); break;
        case loadBankFile:        loadChunkFile (true); break;
        case loadProgramBankFile: loadProgramBank(); break;
        default:
            if (id >= firstLoadFrom && id < firstLoadFrom + MidiCntrState::numSynthBanks)
            {
                const int written = list->Add_From_Bank (engine().synthBanks[id - firstLoadFrom], MidiCntrState::programsPerBank);
                if (currentPreset() < written)
                    showReplacedPreset();
            }
            break;
    }

    list->repaint();
    Keep_Status();
}

Plugin_Bank::FileCheck Plugin_Bank::readChunkFile (const juce::File& file, bool bank, juce::MemoryBlock& data) const
{
    data.reset();
    if (! file.existsAsFile())
        return FileCheck::missing;

    // Only a file no larger than the chunk is read at all, so a huge one never is. A bank file
    // of the first layout (without the place) is a little smaller and still read.
    const int size = bank ? StateChunk::bankChunkWithPlaceSize() : StateChunk::programChunkSize();
    switch (engine().readSettingsFile (file, data, size))
    {
        case MidiCntrState::FileState::missing:    return FileCheck::missing;
        case MidiCntrState::FileState::unreadable: return FileCheck::unreadable;
        case MidiCntrState::FileState::tooLarge:   return FileCheck::notOurs;
        case MidiCntrState::FileState::readable:   break;
    }

    const auto length = (juce::int64) data.getSize();
    const bool ours = bank ? StateChunk::isBankChunk (data.getData(), length)
                           : StateChunk::isProgramChunk (data.getData(), length);
    return ours ? (bank ? FileCheck::bank : FileCheck::preset) : FileCheck::notOurs;
}

void Plugin_Bank::loadChunkFile (bool bank)
{
    files.ShowMeOpen (FileMan::dirOpen, bank ? bankOpenKind : presetOpenKind, {}, [this, bank] (const juce::File& file)
    {
        if (file == juce::File())
            return;

        juce::MemoryBlock data;
        switch (readChunkFile (file, bank, data))
        {
            case FileCheck::missing:
                return;
            case FileCheck::unreadable:
                tell (quoted (file) + " cannot be read; nothing was loaded.");
                return;
            case FileCheck::notOurs:
                tell (quoted (file) + (bank ? " is not a preset bank file of this plug-in; nothing was loaded."
                                            : " is not a preset file of this plug-in; nothing was loaded."));
                return;
            case FileCheck::preset:
                // Into the current slot and the edit buffer; the processor locks for itself.
                processor.getAudioProcessor().setCurrentProgramStateInformation (data.getData(), (int) data.getSize());
                break;
            case FileCheck::bank:
                // The 128 slots, the current preset's among them; the file's own current
                // image and index are not taken.
                if (engine().loadPresetSlots (data.getData(), (juce::int64) data.getSize()))
                    showReplacedPreset();
                break;
        }

        list->repaint();
        Keep_Status();
    });
}

void Plugin_Bank::loadProgramBank()
{
    files.ShowMeOpen (FileMan::dirOpen, programBankOpenKind, {}, [this] (const juce::File& file)
    {
        if (file == juce::File())
            return;

        juce::MemoryBlock data;
        switch (engine().readSettingsFile (file, data, LibraryFile::largestFileSize))
        {
            case MidiCntrState::FileState::missing:
                return;
            case MidiCntrState::FileState::unreadable:
                tell (quoted (file) + " cannot be read; nothing was loaded.");
                return;
            case MidiCntrState::FileState::tooLarge:
                tell (quoted (file) + " is too large for a program bank file; nothing was loaded.");
                return;
            case MidiCntrState::FileState::readable:
                break;
        }

        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const int found = files.ReadProgramBank (juce::Array<juce::uint8> (bytes, (int) data.getSize()))
                              ? files.program->dumpCount : 0;
        const int count = juce::jmin (found, numSlots);

        // The temporary bank starts as the preset slots are, so that a frame that is no program
        // dump of ours leaves its slot as it was. It has the preset bank's 128 slots and no more.
        Bank_Program temporary ({}, numSlots);
        temporary.programData.insertMultiple (0, 0, numSlots * Bank_Program::programSize);
        {
            auto& eng = engine();
            const juce::ScopedLock sl (eng.engineLock);
            eng.presetBank->CopySlots (numSlots, temporary.programData.getRawDataPointer());
        }

        // One frame at a time: the bank's own rule for exactly 99 dumps would empty it first.
        const int current = currentPreset();
        bool currentReplaced = false;
        int programs = 0;
        const auto& frames = files.program->programData;
        for (int i = 0; i < count; ++i)
        {
            DUV_Program program;
            if (! program.DataFilter (juce::Array<juce::uint8> (frames.getRawDataPointer() + i * DUV_Program::programDumpSize,
                                                                DUV_Program::programDumpSize)))
                continue;
            temporary.WriteSlot (i, program.programData.getRawDataPointer(), program.programData.size());
            currentReplaced = currentReplaced || i == current;
            ++programs;
        }

        if (programs == 0)
        {
            tell (quoted (file) + " holds no program; nothing was loaded.");
            return;
        }

        list->Add_From_Bank (&temporary, count);
        if (currentReplaced)
            showReplacedPreset();
        list->repaint();
        Keep_Status();

        if (found > numSlots)
            tell (quoted (file) + " holds " + juce::String (found) + " programs; the first "
                  + juce::String (numSlots) + " were loaded.");
    });
}

void Plugin_Bank::showReplacedPreset()
{
    // As choosing the preset does: the slot's new program becomes the edit buffer and is shown,
    // so that a later save cannot store the old one over it. Locks for itself.
    processor.getAudioProcessor().setCurrentProgram (currentPreset());
}

//==============================================================================
juce::String Plugin_Bank::savePresetText()
{
    const int slot = currentPreset();
    auto& eng = engine();
    const juce::ScopedLock sl (eng.engineLock);
    return "Save " + eng.presetBank->get_ProgramName (slot).trimCharactersAtEnd (" ") + " Preset as";
}

void Plugin_Bank::showSaveMenu()
{
    ParDes menu;
    menu.menu_Add (savePresetFile, savePresetText());
    menu.menu_Add (saveBankFile, "Save Preset Bank as");
    menu.SimplePopupMenu (buttons[saveIndex], [safe = juce::Component::SafePointer<Plugin_Bank> (this)] (int id)
    {
        if (safe != nullptr)
            safe->saveChoice (id);
    });
}

void Plugin_Bank::saveChoice (int id)
{
    if (id == savePresetFile)
        saveChunkFile (false);
    else if (id == saveBankFile)
        saveChunkFile (true);
    Keep_Status();
}

void Plugin_Bank::saveChunkFile (bool bank)
{
    juce::String name = defaultBankName;
    if (! bank)
    {
        const int slot = currentPreset();
        auto& eng = engine();
        const juce::ScopedLock sl (eng.engineLock);
        name = eng.presetBank->get_ProgramName (slot).trimCharactersAtEnd (" ");
    }

    const int kind = bank ? bankSaveKind : presetSaveKind;
    files.ShowMeOpen (FileMan::dirSave, kind, FileMan::DefaultFileName (name, kind, fallbackPresetName),
                      [this, bank] (const juce::File& file)
    {
        if (file == juce::File())
            return;

        // Taken once the file is confirmed: saving the current preset also stores the edit
        // buffer into its slot, which a cancelled dialog must not do.
        juce::MemoryBlock bytes;
        auto& host = processor.getAudioProcessor();
        if (bank)
            host.getStateInformation (bytes);
        else
            host.getCurrentProgramStateInformation (bytes);

        writeFile (bytes, file);
        list->repaint();
    });
}

void Plugin_Bank::writeFile (juce::MemoryBlock& bytes, const juce::File& file)
{
    // A failed write leaves the old file whole.
    if (engine().SaveFiles (bytes, file))
        return;

    engine().reportFileProblem ("Could not save " + file.getFileName());
    tell ("Could not save " + quoted (file) + "; nothing was written.");
}
