#include "engine/MidiCntrState.h"

#include "engine/BankFolder.h"
#include "engine/BankNames.h"
#include "engine/Bank_Program.h"
#include "engine/JuceMidiBackend.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/SettingsFileReaders.h"
#include "library/FileMan.h"

#include <cstring>

namespace
{
using Readers = SettingsFileReaders;
constexpr int bankBytes = Readers::bankBytes;
static_assert (bankBytes == BankFolder::bankBytes && Readers::markerSize == BankFolder::markerSize);
static_assert (bankBytes == MidiCntrState::programsPerBank * MidiCntrState::programSize);
static_assert (Readers::cacheSize == MidiCntrState::bankCacheSize && Readers::numBanks == MidiCntrState::numSynthBanks);

bool isMidiChannel (int value) { return value >= 1 && value <= 16; }

// One writer of a settings folder's bank cache at a time: engines of this process queue on the
// lock, other processes on a lock file named after the folder.
juce::CriticalSection& bankCacheWriters()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

//==============================================================================
MidiCntrState::MidiCntrState (EngineOptions options)
    : buildVariant (options.variant),
      settingsFolder (options.settingsFolder != juce::File() ? options.settingsFolder : FileMan::DefaultSettingsFolder()),
      hostApplicationPath (options.hostApplicationPath.has_value()
                               ? *options.hostApplicationPath
                               : juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName()),
      readFails (std::move (options.readFails)),
      millisecondClock (options.clock ? std::move (options.clock) : systemMillisecondClock())
{
    if (options.midiBackend != nullptr)
    {
        midiBackend = options.midiBackend;
    }
    else
    {
        ownBackend = std::make_unique<JuceMidiBackend>();
        midiBackend = ownBackend.get();
    }

    portNames = { "NONE", "NONE", "NONE", "0" };
    keyNoteHeld.setSize (128, true);

    {
        const juce::ScopedLock hubLock (seqHub.lock);
        seqHub.engineListeners.addIfNotAlreadyThere (this);
    }

    // Room for what the audio thread pushes and sends, so that it never allocates.
    guiEventQueue.ensureStorageAllocated (guiQueueRoom);
    programScratch.ensureSize (16);

    // And for the synthesizer's notes, which the MIDI input thread adds under the lock.
    hostNoteBuffer.ensureSize (hostNoteRoom);
    hostNoteScratch.ensureSize (hostNoteRoom);

    globalsBlock.setSize (100, true);
    settingsRecord.setSize ((size_t) settingsRecordSize, true);

    Fill_NRPN_Map();

    ReadWriteIni (0);
    if (const int channel = settingsByte (settingsChannelByte); isMidiChannel (channel))
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        setSettingsByte (settingsChannelByte, 1);
    }

    for (int i = 0; i < numSynthBanks; ++i)
        synthBanks.add (new Bank_Program (BankName (i, true, false), programsPerBank));

    fillSynthBanks();

    presetBank = std::make_unique<Bank_Program> ("Program Bank", 128);
    seqHub.bank = presetBank.get();
    presetBank->InitializeBank (true);

    portControl = std::make_unique<MIDI_PORTS_Control> (*midiBackend, millisecondClock);
    ReadWritePorts (0);

    clockSwitch = settingsByte (7) == 1;
    if (buildVariant == BuildVariant::Instrument)
    {
        portToHostThru = settingsByte (10) == 1;
        hostToPortThru = true;
    }

    setUpLatencyBlock();

    // What every start adds to the record (the channel, the latency block) is no change of this
    // instance's own, and is not written at close over another instance's change.
    {
        const juce::ScopedLock sl (engineLock);
        settingsBaseline = settingsRecord;
    }

    selfResize = ! (hostApplicationPath.contains ("Live") || hostApplicationPath.contains ("Cubase"));

    // Last, so that the input's callbacks never meet a half-built engine.
    reopenSavedPorts();
}

MidiCntrState::~MidiCntrState()
{
    // The input goes first: its thread writes banks that are saved and freed below.
    if (portControl != nullptr)
        portControl->closeDevice (true, portControl->inIndex);

    // Only what this instance changed is written: an unchanged record written back would undo
    // another instance's change made since this one read it.
    if (settingsRecordUnsaved())
        ReadWriteIni (1);
    if (portsFile.savePending)
        SavePortStrings();
    writeBankCache();

    synthBanks.clear();

    portControl.reset();

    seqHub.bank = nullptr;
    presetBank.reset();
}

//==============================================================================
void MidiCntrState::fillSynthBanks()
{
    FileMan files (settingsFolder);
    const auto file = files.DataFile();
    juce::MemoryBlock cache;
    const auto state = readSettingsFile (file, cache);

    Readers::BankCache found;
    if (state == FileState::readable)
    {
        found = Readers::readBankCache (cache.getData(), cache.getSize());
        cacheFile.damaged = ! found.intact;
        bankCacheOnDisk = found.intact;
    }
    else if (state == FileState::unreadable)
    {
        refuseUnreadable (cacheFile, file);
    }

    // The banks the file holds whole are kept; the factory data fills the rest, factory bank k
    // into banks k and 16 + k.
    for (int b = 0; b < numSynthBanks && b < synthBanks.size(); ++b)
    {
        auto* bank = synthBanks.getUnchecked (b);
        if (b < found.wholeBanks)
        {
            bank->programData.clearQuick();
            bank->programData.addArray (static_cast<const juce::uint8*> (cache.getData()) + Readers::bankOffset (b), bankBytes);
        }
        else
        {
            bank->PreloadFactoryData_ToBank (b % (numSynthBanks / 2));
        }
    }

    bankCacheBaseline = bankCacheImage();
}

juce::MemoryBlock MidiCntrState::bankCacheImage()
{
    // Always 16 slots a bank, so the next start finds every bank at its place.
    juce::MemoryBlock image ((size_t) numSynthBanks * bankBytes, true);
    auto* out = static_cast<juce::uint8*> (image.getData());

    const juce::ScopedLock sl (engineLock);
    for (int b = 0; b < numSynthBanks && b < synthBanks.size(); ++b)
    {
        const auto& data = synthBanks.getUnchecked (b)->programData;
        if (const int n = juce::jmin (data.size(), bankBytes); n > 0)
            std::memcpy (out + (size_t) b * bankBytes, data.begin(), (size_t) n);
    }
    return image;
}

void MidiCntrState::writeBankCache()
{
    if (cacheFile.unreadable)
        return;

    const auto ours = bankCacheImage();
    auto bankOf = [] (const juce::MemoryBlock& image, int b) { return static_cast<const juce::uint8*> (image.getData()) + (size_t) b * bankBytes; };

    bool changed[numSynthBanks] = {};
    bool anyChanged = false;
    for (int b = 0; b < numSynthBanks; ++b)
    {
        changed[b] = bankCacheBaseline.getSize() != ours.getSize()
                     || std::memcmp (bankOf (ours, b), bankOf (bankCacheBaseline, b), (size_t) bankBytes) != 0;
        anyChanged = anyChanged || changed[b];
    }

    FileMan files (settingsFolder);
    const auto file = files.DataFile();

    // Nothing of ours to add and nothing to mend: the file is not even read.
    if (! anyChanged && bankCacheOnDisk && file.existsAsFile())
        return;

    // Read, merge and write as one step, so that another instance's banks written in between
    // are not lost.
    const juce::ScopedLock writers (bankCacheWriters());
    juce::InterProcessLock otherProcesses ("VemoraBankCache-" + juce::String::toHexString (file.getFullPathName().hashCode64()));
    const bool lockedOthers = otherProcesses.enter (5000);
    juce::ignoreUnused (lockedOthers); // without it, the rename still never leaves a half-written file

    juce::MemoryBlock onDisk;
    const auto state = readSettingsFile (file, onDisk);
    if (state == FileState::unreadable)
    {
        refuseUnreadable (cacheFile, file);
        return;
    }

    Readers::BankCache found;
    if (state == FileState::readable)
        found = Readers::readBankCache (onDisk.getData(), onDisk.getSize());
    cacheFile.damaged = state == FileState::readable && ! found.intact;

    // Mended by another instance meanwhile.
    if (! anyChanged && state == FileState::readable && found.intact)
        return;

    // Banks this instance changed are ours; the others as the file holds them now, where it
    // holds them whole.
    juce::MemoryBlock block ((size_t) bankCacheSize, true);
    auto* out = static_cast<juce::uint8*> (block.getData());
    std::memcpy (out, Readers::startMarker, (size_t) Readers::markerSize);
    for (int b = 0; b < numSynthBanks; ++b)
    {
        const auto* source = ! changed[b] && b < found.wholeBanks ? static_cast<const juce::uint8*> (onDisk.getData()) + Readers::bankOffset (b)
                                                                   : bankOf (ours, b);
        std::memcpy (out + Readers::bankOffset (b), source, (size_t) bankBytes);
    }
    std::memcpy (out + Readers::endMarkerOffset, Readers::endMarker, (size_t) Readers::markerSize);

    if (saveSettingsFolderFile (cacheFile, block, file))
    {
        bankCacheBaseline = ours;
        bankCacheOnDisk = true;
    }
}

//==============================================================================
void MidiCntrState::reopenSavedPorts()
{
    reopenSavedPort (true, portNames[0]);
    reopenSavedPort (false, portNames[1]);
}

void MidiCntrState::reopenSavedPort (bool isInput, const juce::String& savedName)
{
    if (savedName.length() < 3)
        return;

    const int index = portControl->getAvailableDeviceNames (isInput).indexOf (savedName);
    if (index < 0)
        return;

    portControl->updateDeviceList (isInput);
    open_Device (isInput, index);
}

void MidiCntrState::open_Device (bool isInput, int index)
{
    if (portControl != nullptr)
        portControl->open_Device (isInput, index, this);

    // Whatever is on the new output has not seen our last NRPN selection.
    if (! isInput)
        resetNrpnRunningStatus();
}

//==============================================================================
void MidiCntrState::Play_Note_ON (int note, int velocity)
{
    Send_NoteOn_Message (midiChannel, note, velocity);
}

void MidiCntrState::Play_Note_OFF (int note)
{
    Send_NoteOff_Message (midiChannel, note);
}

void MidiCntrState::ReceiveBuffer()
{
    Dump_Request (6, 0, 0);
}

void MidiCntrState::timerCallback() {}

juce::String MidiCntrState::BankName (int bank, bool longForm, bool capitals)
{
    return BankNames::BankName (bank, longForm, capitals);
}

juce::String MidiCntrState::FormatBankSmall (int bank)
{
    return BankNames::FormatBankSmall (bank);
}

void MidiCntrState::MakeBackGround (int width, int height, float)
{
    if (width <= 0 || height <= 0)
        return;

    background = juce::Image (juce::Image::ARGB, width, height, true);
}
