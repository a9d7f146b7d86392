#include "engine/MidiCntrState.h"

#include "engine/BankFolder.h"
#include "engine/BankNames.h"
#include "engine/Bank_Program.h"
#include "engine/JuceMidiBackend.h"
#include "engine/MIDI_PORTS_Control.h"
#include "library/FileMan.h"

#include <cstring>

namespace
{
// The bank cache has the factory data's layout: markers around back-to-back banks.
const char startMarker[] = "RIDE5   Data>";
const char endMarker[] = "<RIDE5   Data";
constexpr int markerSize = BankFolder::markerSize;
static_assert (sizeof (startMarker) == markerSize + 1 && sizeof (endMarker) == markerSize + 1);

constexpr int bankBytes = BankFolder::bankBytes;
static_assert (bankBytes == MidiCntrState::programsPerBank * MidiCntrState::programSize);
constexpr int bankCacheSizeWithoutEndMarker = markerSize + MidiCntrState::numSynthBanks * bankBytes;

// A cache is read when its size, rounded down to 4 KiB, is 2 MiB and it holds all 32 banks.
bool isUsableBankCacheSize (size_t size)
{
    return size >= (size_t) bankCacheSizeWithoutEndMarker && (size & ~(size_t) 0xFFF) == (size_t) 2 * 1024 * 1024;
}

bool isMidiChannel (int value) { return value >= 1 && value <= 16; }
} // namespace

//==============================================================================
MidiCntrState::MidiCntrState (EngineOptions options)
    : buildVariant (options.variant),
      settingsFolder (options.settingsFolder != juce::File() ? options.settingsFolder : FileMan::DefaultSettingsFolder()),
      hostApplicationPath (options.hostApplicationPath.has_value()
                               ? *options.hostApplicationPath
                               : juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName())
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

    globalsBlock.setSize (100, true);
    settingsRecord.setSize ((size_t) settingsRecordSize, true);

    Fill_NRPN_Map();

    ReadWriteIni (0);
    auto* settings = static_cast<juce::uint8*> (settingsRecord.getData());
    if (isMidiChannel (settings[settingsChannelByte]))
    {
        midiChannel = settings[settingsChannelByte];
    }
    else
    {
        midiChannel = 1;
        settings[settingsChannelByte] = 1;
    }

    for (int i = 0; i < numSynthBanks; ++i)
        synthBanks.add (new Bank_Program (BankName (i, true, false), programsPerBank));

    fillSynthBanks();

    presetBank = std::make_unique<Bank_Program> ("Program Bank", 128);
    seqHub.bank = presetBank.get();
    presetBank->InitializeBank (true);

    portControl = std::make_unique<MIDI_PORTS_Control> (*midiBackend);
    ReadWritePorts (0);

    settings = static_cast<juce::uint8*> (settingsRecord.getData());
    clockSwitch = settings[7] == 1;
    if (buildVariant == BuildVariant::Instrument)
    {
        portToHostThru = settings[10] == 1;
        hostToPortThru = true;
    }

    setUpLatencyBlock();

    selfResize = ! (hostApplicationPath.contains ("Live") || hostApplicationPath.contains ("Cubase"));

    // Last, so that the input's callbacks never meet a half-built engine.
    reopenSavedPorts();
}

MidiCntrState::~MidiCntrState()
{
    // The input goes first: its thread writes banks that are saved and freed below.
    if (portControl != nullptr)
        portControl->closeDevice (true, portControl->inIndex);

    ReadWriteIni (1);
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
    const auto cache = OpenFileM (files.DataFile());

    if (isUsableBankCacheSize (cache.getSize()) && synthBanks.size() == numSynthBanks)
    {
        const auto* bytes = static_cast<const juce::uint8*> (cache.getData());

        for (int b = 0; b < numSynthBanks; ++b)
        {
            auto& data = synthBanks.getUnchecked (b)->programData;
            data.clearQuick();
            data.addArray (bytes + markerSize + b * bankBytes, bankBytes);
        }

        return;
    }

    for (int k = 0; k < numSynthBanks / 2 && k + numSynthBanks / 2 < synthBanks.size(); ++k)
    {
        synthBanks.getUnchecked (k)->PreloadFactoryData_ToBank (k);
        synthBanks.getUnchecked (k + numSynthBanks / 2)->PreloadFactoryData_ToBank (k);
    }
}

void MidiCntrState::writeBankCache()
{
    // Always 16 slots a bank, so the next start finds every bank at its place.
    juce::MemoryBlock block ((size_t) bankCacheSize, true);
    auto* out = static_cast<juce::uint8*> (block.getData());

    std::memcpy (out, startMarker, markerSize);
    {
        const juce::ScopedLock sl (engineLock);

        for (int b = 0; b < numSynthBanks && b < synthBanks.size(); ++b)
        {
            const auto& data = synthBanks.getUnchecked (b)->programData;
            if (const int n = juce::jmin (data.size(), bankBytes); n > 0)
                std::memcpy (out + markerSize + b * bankBytes, data.begin(), (size_t) n);
        }
    }
    std::memcpy (out + bankCacheSizeWithoutEndMarker, endMarker, markerSize);

    FileMan files (settingsFolder);
    SaveFiles (block, files.DataFile());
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
