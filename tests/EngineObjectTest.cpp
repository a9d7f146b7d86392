/*
 * Tests the engine object end to end: the state a new engine starts with, the bank cache file it
 * writes on destruction and reads at construction, the settings record and ports file it takes at
 * start, note audition and background creation. The anonymous-namespace helpers build expected
 * bytes: factory banks, cache slices and patterned cache files. Each test gets a fresh
 * EngineTestBed home, whose files are written before bed.makeEngine and read back after the engine
 * is gone. The last test destroys engines while a simulated synthesizer keeps sending dumps, and
 * watches for MIDI callbacks that arrive after destruction has begun writing files.
 */
#include "engine/Bank_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vemora::test;
using Bytes = std::vector<juce::uint8>;

namespace
{
// The cache is a 13-byte start marker, then 32 banks of 65536 bytes, then a 13-byte end marker: 13
// + 2097152 + 13 = 2097178.
constexpr size_t cacheSize = 2097178;
// One bank holds 16 programs of 4096 bytes.
constexpr size_t bankBytes = 65536;

// Copies programData one byte at a time, so any bank can be compared with a slice of the cache
// file.
Bytes bankBytesOf (const Bank_Program& bank)
{
    Bytes out;
    for (int i = 0; i < bank.programData.size(); ++i)
        out.push_back ((juce::uint8) bank.programData[i]);
    return out;
}

// A fresh 16-program bank preloaded with factory bank k. It gives the expected bytes for any bank
// that falls back to factory data.
Bytes factoryBank (int k)
{
    Bank_Program bank ("", 16);
    bank.PreloadFactoryData_ToBank (k);
    return bankBytesOf (bank);
}

// The first 4096 bytes of the edit buffer of a newly initialised one-program bank. This is the
// edit buffer a new engine is expected to hold.
Bytes basicProgram()
{
    Bank_Program bank ("", 1);
    bank.InitializeBank (false);
    return Bytes (bank.editBuffer, bank.editBuffer + 4096);
}

Bytes editBufferOf (const MidiCntrState& engine)
{
    return Bytes (engine.presetBank->editBuffer, engine.presetBank->editBuffer + 4096);
}

// A cache file of the given size whose bank bytes count up from a seed, so every bank differs.
Bytes patternedCache (size_t size, juce::uint8 seed, bool markers = true)
{
    // Bytes 0 to 12 stay zero unless markers are written.
    Bytes file (size, 0);
    for (size_t i = 13; i < size; ++i)
        file[i] = (juce::uint8) (seed + (i - 13) / 4096 * 3 + i % 251);
    if (markers)
    {
        // The min keeps tiny files in bounds: a 5-byte file gets only the first five marker bytes.
        // The end marker is written only when the file reaches full size, at offset 2097165 = 13 +
        // 32 × 65536.
        std::memcpy (file.data(), "RIDE5   Data>", std::min<size_t> (size, 13));
        if (size >= cacheSize)
            std::memcpy (file.data() + 2097165, "<RIDE5   Data", 13);
    }
    return file;
}

Bytes cacheBank (const Bytes& file, int b)
{
    // Bank b occupies offsets 13 + b × 65536 up to the next bank. For example, bank 1 runs from
    // 65549 to 131085, exclusive.
    return Bytes (file.begin() + 13 + (long) (b * bankBytes), file.begin() + 13 + (long) ((b + 1) * bankBytes));
}

juce::uint8 recordByte (const MidiCntrState& engine, int index)
{
    // Reads one byte of the settings record the engine holds in memory.
    return static_cast<const juce::uint8*> (engine.settingsRecord.getData())[index];
}

Bytes sentBytes (const VirtualMidiBackend::OutputDevice& device)
{
    // Concatenates the bytes of every message the device has sent, in send order.
    Bytes out;
    for (const auto& m : device.getSent())
    {
        const auto b = m.bytes();
        out.insert (out.end(), b.begin(), b.end());
    }
    return out;
}

// The fixture gives each test its own bed, which supplies the backend, the home files and
// makeEngine.
class EngineObject : public ::testing::Test
{
protected:
    EngineTestBed bed;
};
} // namespace

TEST_F (EngineObject, FirstConstructionInAnEmptyHome)
{
    auto engine = bed.makeEngine();

    // In an empty home, indexes 0 to 15 and 16 to 31 both hold factory banks 0 to 15.
    ASSERT_EQ (engine->synthBanks.size(), 32);
    for (int k = 0; k < 16; ++k)
    {
        const auto factory = factoryBank (k);
        EXPECT_EQ (bankBytesOf (*engine->synthBanks[k]), factory) << k;
        EXPECT_EQ (bankBytesOf (*engine->synthBanks[16 + k]), factory) << k;
    }

    // The preset bank is expected to be factory banks 0 to 7 back to back: 8 × 16 = 128 programs.
    Bytes presets;
    for (int k = 0; k < 8; ++k)
    {
        const auto factory = factoryBank (k);
        presets.insert (presets.end(), factory.begin(), factory.end());
    }
    ASSERT_NE (engine->presetBank, nullptr);
    EXPECT_EQ (engine->presetBank->bankName, "Program Bank");
    EXPECT_EQ (engine->presetBank->numPrograms, 128);
    EXPECT_EQ (bankBytesOf (*engine->presetBank), presets);
    EXPECT_EQ (editBufferOf (*engine), basicProgram());

    const char* names[] = { "User 1", "User 9", "User A", "User G", "Factory 1", "Factory 9", "Factory A", "Factory G" };
    // Indexes 0 to 8 carry digits 1 to 9 and 9 to 15 letters A to G. The same pattern repeats from
    // 16 with the Factory prefix.
    const int indexes[] = { 0, 8, 9, 15, 16, 24, 25, 31 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (engine->synthBanks[indexes[i]]->bankName, names[i]);
    for (auto* bank : engine->synthBanks)
        EXPECT_EQ (bank->numPrograms, 16);

    // With no ports file, no port is opened and both indexes stay -1.
    EXPECT_EQ (engine->midiChannel, 1);
    EXPECT_FALSE (engine->portControl->inOpen.load());
    EXPECT_FALSE (engine->portControl->outOpen.load());
    EXPECT_EQ (engine->portControl->inIndex.load(), -1);
    EXPECT_EQ (engine->portControl->outIndex.load(), -1);

    // The hub.
    EXPECT_EQ (engine->seqHub.bank, engine->presetBank.get());
    // The engine registers itself as the hub's only engine listener, and the hub points at the
    // preset bank.
    ASSERT_EQ (engine->seqHub.engineListeners.size(), 1);
    EXPECT_EQ (engine->seqHub.engineListeners[0], static_cast<SeqPolyClass_Listener*> (engine.get()));
    EXPECT_TRUE (engine->seqHub.trackListeners.isEmpty());
    EXPECT_TRUE (engine->seqHub.changeListeners.isEmpty());
    EXPECT_EQ (engine->seqHub.rowHeight, 18);
    EXPECT_EQ (engine->seqHub.stepWidth, 30);
    EXPECT_EQ (engine->seqHub.gridHeight, 484);
    EXPECT_EQ (engine->seqHub.gridWidth, 946);
    EXPECT_EQ (engine->seqHub.keyRulerWidth, 70);
    EXPECT_EQ (engine->seqHub.windowWidth, 1024);
    EXPECT_EQ (engine->seqHub.windowHeight, 748);
    EXPECT_FALSE (engine->seqHub.playSelected);
    EXPECT_TRUE (engine->seqHub.soundingNotes.isEmpty());

    // Start values of the other members.
    EXPECT_EQ (engine->keyNoteHeld.getSize(), 128u);
    EXPECT_TRUE (engine->keyNoteHeld.matches (Bytes (128, 0).data(), 128));
    EXPECT_EQ (engine->globalsBlock.getSize(), 100u);
    EXPECT_TRUE (engine->globalsBlock.matches (Bytes (100, 0).data(), 100));
    EXPECT_EQ (engine->volume, 100);
    EXPECT_EQ (engine->seqPlay, 0);
    EXPECT_EQ (engine->seqRecord, 0);
    EXPECT_EQ (engine->sampleRate, 44100.0);
    EXPECT_EQ (engine->currentPreset, -1);
    EXPECT_EQ (engine->lastNrpnParam, -1);
    EXPECT_EQ (engine->nrpnSelectLsb, 255);
    EXPECT_EQ (engine->nrpnSelectMsb, 255);
    EXPECT_EQ (engine->editorScale, 1.0f);
    EXPECT_EQ (engine->transferMode, -1);
    EXPECT_EQ (engine->transmitMode, 0);
    EXPECT_EQ (engine->transferBank, 0);
    EXPECT_EQ (engine->transferProgram, 0);
    EXPECT_EQ (engine->lastDataMsb, 0);
    EXPECT_EQ (engine->lastDataLsb, 0);
    EXPECT_FALSE (engine->transferRunning || engine->bankReceiveOn || engine->transmitRunning || engine->editorBuilt
                  || engine->keyboardShown || engine->aboutShown || engine->useLoadedData || engine->globalsReceived);
    EXPECT_TRUE (engine->monitorArea.isEmpty());
    EXPECT_TRUE (engine->guiEventQueue.isEmpty());
    EXPECT_TRUE (engine->paramQueueIds.isEmpty());
    EXPECT_TRUE (engine->stateListeners.isEmpty());
    EXPECT_TRUE (engine->background.isNull());
    EXPECT_FALSE (engine->isTimerRunning());
}

TEST_F (EngineObject, DestructionWritesTheBankCacheAndTheNextEngineReadsItBack)
{
    std::vector<Bytes> banks;
    {
        auto engine = bed.makeEngine();
        // Writes 20 bytes into program 5 of bank 3, at offsets 20675 to 20694 of the bank.
        auto& slot = engine->synthBanks[3]->programData;
        for (int i = 0; i < 20; ++i)
            slot.set (5 * 4096 + 195 + i, (unsigned char) ('a' + i));
        // The last byte of bank 31 lands at file offset 2031629 + 65535 = 2097164, just before the
        // end marker.
        engine->synthBanks[31]->programData.set (65535, 99);
        for (auto* bank : engine->synthBanks)
            banks.push_back (bankBytesOf (*bank));
    }

    // The engine was destroyed at the end of the scope above, so the cache is read only after
    // destruction has written it.
    const auto file = readBytes (EngineTestBed::bankCacheFile());
    ASSERT_EQ (file.size(), cacheSize);
    // The first and last 13 bytes must be the two fixed markers, the end marker starting at
    // 2097165.
    EXPECT_EQ (Bytes (file.begin(), file.begin() + 13), Bytes ({ 0x52, 0x49, 0x44, 0x45, 0x35, 0x20, 0x20, 0x20, 0x44, 0x61, 0x74, 0x61, 0x3E }));
    EXPECT_EQ (Bytes (file.begin() + 2097165, file.end()), Bytes ({ 0x3C, 0x52, 0x49, 0x44, 0x45, 0x35, 0x20, 0x20, 0x20, 0x44, 0x61, 0x74, 0x61 }));
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ (cacheBank (file, b), banks[(size_t) b]) << b;

    // A second engine in the same home must load all 32 banks back from the file.
    auto next = bed.makeEngine();
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ (bankBytesOf (*next->synthBanks[b]), banks[(size_t) b]) << b;
}

TEST_F (EngineObject, CacheIsWrittenWithSixteenSlotsPerBank)
{
    {
        auto engine = bed.makeEngine();
        // removeRange keeps only the first 4096 bytes, so bank 0 holds a single program.
        engine->synthBanks[0]->programData.removeRange (4096, 65536); // one program left
        for (int i = 0; i < 4096; ++i)
            engine->synthBanks[1]->programData.add (7); // seventeen programs
        engine->synthBanks[2]->programData.clear();   // none
    }

    const auto file = readBytes (EngineTestBed::bankCacheFile());
    ASSERT_EQ (file.size(), cacheSize);

    auto expected0 = factoryBank (0);
    // With one program left, the remaining 15 slots are written as zeros.
    std::fill (expected0.begin() + 4096, expected0.end(), 0);
    EXPECT_EQ (cacheBank (file, 0), expected0);
    // Seventeen programs still write only 16 slots, so the extra 4096 bytes are dropped and the
    // bank matches factory bank 1.
    EXPECT_EQ (cacheBank (file, 1), factoryBank (1));
    // An empty bank becomes 65536 zero bytes.
    EXPECT_EQ (cacheBank (file, 2), Bytes (bankBytes, 0));
    // Bank 3 keeps its fixed offset even though the banks before it changed size.
    EXPECT_EQ (cacheBank (file, 3), factoryBank (3)); // later banks stay in place
}

TEST_F (EngineObject, CacheSizeTable)
{
    // The banks a file holds whole after a right start marker are read; the factory data fills the rest.
    struct Case { const char* name; size_t size; bool markers; int wholeBanks; };
    // For example, "half" has 1048589 bytes, leaving (1048589 − 13) / 65536 = 16 whole banks.
    const Case cases[] = {
        { "2 MiB less one", 2097151, true, 31 },
        { "one byte short of 32 banks", 2097164, true, 31 },
        { "32 banks without end marker", 2097165, true, 32 },
        { "exact", cacheSize, true, 32 },
        { "damaged markers", cacheSize, false, 0 },
        { "largest accepted", 2101247, true, 32 },
        { "too long", 2101248, true, 32 },
        { "much too long", 4 * 1024 * 1024, true, 32 },
        { "half", cacheSize / 2, true, 16 },
        { "tiny", 5, true, 0 },
    };

    // seed += 17 gives each case different content, with uint8 wrap, so a bank left over from the
    // previous case's file would not match.
    juce::uint8 seed = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = patternedCache (c.size, seed += 17, c.markers);
        if (! c.markers)
        {
            // Without markers, pattern bytes sit at the marker positions. Overwriting bytes 0, 12
            // and 2097165 keeps either marker from matching by chance.
            file[0] = 'X';
            file[12] = 0;
            file[2097165] = 0;
        }
        writeBytes (EngineTestBed::bankCacheFile(), file);

        auto engine = bed.makeEngine();
        // The checked banks include both ends of each half. A bank at or past wholeBanks must
        // equal factory bank b % 16: bank 30, for example, equals factory bank 14.
        for (int b : { 0, 1, 15, 16, 30, 31 })
        {
            if (b < c.wholeBanks)
                EXPECT_EQ (bankBytesOf (*engine->synthBanks[b]), cacheBank (file, b)) << b;
            else
                EXPECT_EQ (bankBytesOf (*engine->synthBanks[b]), factoryBank (b % 16)) << b;
        }
    }

    // A folder in place of the cache: the factory data.
    EngineTestBed::bankCacheFile().deleteFile();
    ASSERT_TRUE (EngineTestBed::bankCacheFile().createDirectory());
    auto engine = bed.makeEngine();
    // Bank 20 falls back to factory bank 20 % 16 = 4.
    EXPECT_EQ (bankBytesOf (*engine->synthBanks[20]), factoryBank (4));
}

TEST_F (EngineObject, SettingsBytesTakenAtConstruction)
{
    // Each case gives the settings byte written and its value, then the expected channel, byte 6
    // of the record after construction, clockSwitch and portToHostThru.
    struct Case { int index; juce::uint8 value; int channel; juce::uint8 byte6After; bool clock, portToHost; };
    // Byte 6 sets the channel from 1 to 16, and the out-of-range values 0, 17 and 255 give channel
    // 1 and are rewritten as 1 in the record. Bytes 7 and 10 switch on only at value 1, not 2.
    // Byte 4 changes none of the checked values.
    const Case cases[] = {
        { 6, 0, 1, 1, false, false },  { 6, 17, 1, 1, false, false }, { 6, 255, 1, 1, false, false },
        { 6, 16, 16, 16, false, false }, { 6, 5, 5, 5, false, false },  { 6, 1, 1, 1, false, false },
        { 4, 0, 1, 1, false, false },  { 4, 1, 1, 1, false, false },
        { 7, 1, 1, 1, true, false },   { 7, 2, 1, 1, false, false },
        { 10, 1, 1, 1, false, true },  { 10, 2, 1, 1, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " = " + juce::String (c.value));
        // Every case starts from the default record with a single byte changed.
        auto record = defaultSettingsRecord();
        record[(size_t) c.index] = c.value;
        writeBytes (EngineTestBed::settingsRecordFile(), record);

        auto engine = bed.makeEngine();
        EXPECT_EQ (engine->midiChannel, c.channel);
        EXPECT_EQ (recordByte (*engine, 6), c.byte6After);
        EXPECT_EQ (engine->clockSwitch, c.clock);
        EXPECT_EQ (engine->portToHostThru, c.portToHost);
        EXPECT_TRUE (engine->hostToPortThru); // on after every start
        EXPECT_EQ (recordByte (*engine, 4), c.index == 4 ? c.value : 0); // the byte itself is kept
    }
}

TEST_F (EngineObject, ControlBuildHasNoThruSwitches)
{
    auto record = defaultSettingsRecord();
    record[4] = record[7] = record[10] = 1;
    writeBytes (EngineTestBed::settingsRecordFile(), record);

    // In the Control build both thru switches stay off whatever bytes 4 and 10 say, while the
    // clock still follows byte 7.
    auto engine = bed.makeEngine ("/usr/bin/host", BuildVariant::Control);
    EXPECT_FALSE (engine->hostToPortThru);
    EXPECT_FALSE (engine->portToHostThru);
    EXPECT_TRUE (engine->clockSwitch);
    engine.reset();

    // The file is read after the engine is gone, and bytes 4 and 10 still hold 1.
    const auto saved = readBytes (EngineTestBed::settingsRecordFile());
    EXPECT_EQ (saved[4], 1); // left for the instrument build
    EXPECT_EQ (saved[10], 1);
}

TEST_F (EngineObject, SelfResizeFlagFromTheHostPath)
{
    struct Case { const char* path; bool selfResize; };
    // The cases show a case-sensitive match anywhere in the path. A name embedded in a longer
    // folder name still clears the flag, while the same word in lower case, or an empty path,
    // leaves it set.
    const Case cases[] = {
        { "/Applications/Ableton Live 11 Suite.app/Contents/MacOS/Live", false },
        { "/opt/Lively/bin/host", false },
        { "/usr/bin/live", true },
        { "/opt/Steinberg/Cubase 12/Cubase", false },
        { "/opt/cubase/host", true },
        { "", true },
        { "/usr/bin/bitwig-studio", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bed.makeEngine (c.path)->selfResize, c.selfResize) << c.path;
}

TEST_F (EngineObject, SavedPortsAreReopened)
{
    struct Case { const char* name; const char* savedIn; const char* savedOut; bool inOpen, outOpen; };
    const Case cases[] = {
        { "exact names", "Ride 5 In", "Ride 5 Out", true, true },
        { "case differs", "ride 5 in", "RIDE 5 OUT", false, false },
        { "names shorter than 3", "IN", "OT", false, false },
        { "missing devices", "Gone In", "Gone Out", false, false },
        { "defaults", "NONE", "NONE", false, false },
        { "input only", "Ride 5 In", "NONE", true, false },
    };

    // Device order fixes the indexes: the matching input is the third input, index 2, and the
    // matching output the second output, index 1. "IN" and "OT" exist, so the short-name case
    // fails on length, not on absence.
    bed.backend.addInputDevice ("Other In");
    bed.backend.addInputDevice ("IN");
    auto input = bed.backend.addInputDevice ("Ride 5 In");
    bed.backend.addOutputDevice ("OT");
    auto output = bed.backend.addOutputDevice ("Ride 5 Out");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Every case rewrites the ports file before constructing its engine.
        writeBytes (EngineTestBed::portsFile(), portsFileBytes (c.savedIn, c.savedOut, "NONE", "0"));

        auto engine = bed.makeEngine();
        EXPECT_EQ (engine->portControl->inOpen.load(), c.inOpen);
        EXPECT_EQ (engine->portControl->outOpen.load(), c.outOpen);
        EXPECT_EQ (engine->portControl->inIndex.load(), c.inOpen ? 2 : -1);
        EXPECT_EQ (engine->portControl->outIndex.load(), c.outOpen ? 1 : -1);
        EXPECT_EQ (input->getNumStartedPorts(), c.inOpen ? 1 : 0);
        EXPECT_EQ (engine->portNames[0], c.savedIn); // a name that was not found stays
        EXPECT_EQ (engine->portNames[1], c.savedOut);

        // Destroying the engine must close every port before the next case opens them again.
        engine.reset();
        EXPECT_EQ (input->getNumOpenPorts(), 0);
        EXPECT_EQ (output->getNumOpenPorts(), 0);
    }
}

TEST_F (EngineObject, NoteAuditionAndEditBufferRequest)
{
    auto output = bed.backend.addOutputDevice ("Ride 5 Out");
    auto record = defaultSettingsRecord();
    // Byte 6 = 5 selects channel 5 for this test's engines.
    record[6] = 5;
    writeBytes (EngineTestBed::settingsRecordFile(), record);

    // Output closed: nothing leaves.
    {
        auto engine = bed.makeEngine();
        engine->Play_Note_ON (60, 100);
        // With no output open, neither the note nor ReceiveBuffer sends anything.
        engine->ReceiveBuffer();
        EXPECT_EQ (output->getNumSent(), 0u);
    }

    // Only the output is named, so the input stays closed.
    writeBytes (EngineTestBed::portsFile(), portsFileBytes ("NONE", "Ride 5 Out", "NONE", "0"));
    auto engine = bed.makeEngine();
    ASSERT_TRUE (engine->portControl->outOpen.load());

    engine->Play_Note_ON (60, 100);
    engine->Play_Note_OFF (60);
    engine->ReceiveBuffer();
    // Waits for three messages, then compares the concatenated bytes exactly.
    ASSERT_TRUE (output->waitForSent (3));
    EXPECT_EQ (sentBytes (*output), Bytes ({ 0x94, 0x3C, 0x64, 0x84, 0x3C, 0x00, 0xF0, 0x01, 0x35, 0x06, 0xF7 }));

    // The hub's audition reaches the engine, and only sounding notes are ended.
    output->clearSent();
    engine->seqHub.Play_Note_ON (60, 100);
    // soundingNotes keeps 128 entries whatever plays, so its size is not a count of sounding
    // notes.
    EXPECT_EQ (engine->seqHub.soundingNotes.size(), 128);
    engine->seqHub.Play_Note_ON (64, 90);
    EXPECT_EQ (engine->seqHub.soundingNotes.size(), 128);
    engine->seqHub.Play_Notes_OFF();
    engine->seqHub.Play_Notes_OFF();
    // The second Play_Notes_OFF adds nothing: after two note-ons, only two more messages follow,
    // one for each sounding note.
    ASSERT_TRUE (output->waitForSent (4));
    EXPECT_EQ (sentBytes (*output), Bytes ({ 0x94, 0x3C, 0x64, 0x94, 0x40, 0x5A, 0x84, 0x3C, 0x00, 0x84, 0x40, 0x00 }));
}

TEST_F (EngineObject, MakeBackGround)
{
    auto engine = bed.makeEngine();

    engine->MakeBackGround (800, 600, 1.0f);
    ASSERT_TRUE (engine->background.isValid());
    EXPECT_EQ (engine->background.getWidth(), 800);
    EXPECT_EQ (engine->background.getHeight(), 600);
    EXPECT_EQ (engine->background.getFormat(), juce::Image::ARGB);
    const juce::Image::BitmapData pixels (engine->background, juce::Image::BitmapData::readOnly);
    bool allTransparent = true;
    // Samples every 7th row and every 3rd column: 86 × 267 pixels.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 3)
            allTransparent = allTransparent && pixels.getPixelColour (x, y).getAlpha() == 0;
    EXPECT_TRUE (allTransparent);

    // juce::Image copies share pixel data, so the equality below holds only while background is
    // still this same image.
    const auto kept = engine->background;
    // A zero or negative width or height leaves the previous image in place.
    for (auto [w, h] : { std::pair { 0, 300 }, { 300, 0 }, { -1, 300 }, { 300, -5 } })
    {
        engine->MakeBackGround (w, h, 1.0f);
        EXPECT_EQ (engine->background, kept) << w << " x " << h;
    }

    engine->MakeBackGround (10, 20, 2.0f);
    // A scale of 2.0 does not change the pixel size, which stays 10 × 20.
    EXPECT_EQ (engine->background.getBounds(), juce::Rectangle<int> (10, 20));
}

namespace
{
// Called on the MIDI input thread for every word a received dump pushes. Once the engine has
// started writing its files on destruction, no more MIDI may reach it.
class LateCallWatcher : public stateListener
{
public:
    // The watched file is the bank cache, which the engine writes when it is destroyed.
    explicit LateCallWatcher (juce::File fileWrittenOnDestruction) : watched (std::move (fileWrittenOnDestruction)) {}

    void Update_GUI_asyn() override
    {
        // Counts every call. A call made after the watched file exists is counted as late.
        ++calls;
        if (watched.exists())
            lateCalls++;
    }

    const juce::File watched;
    // Both counters are atomic because the MIDI input thread writes them while the test thread
    // reads them.
    std::atomic<int> calls { 0 }, lateCalls { 0 };
};
} // namespace

TEST_F (EngineObject, DestroyingWhileTheSynthesizerSendsDumpsIsClean)
{
    // The simulated synthesizer's ports are created on the bed's backend, and the ports file names
    // them for both directions.
    SimulatedRide5 synth (bed.backend);
    writeBytes (EngineTestBed::portsFile(), portsFileBytes ("Ride 5", "Ride 5", "NONE", "0"));
    LateCallWatcher watcher (EngineTestBed::bankCacheFile());

    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        auto engine = bed.makeEngine();
        ASSERT_TRUE (engine->portControl->inOpen.load()) << engine->portNames.joinIntoString ("|");
        ASSERT_TRUE (engine->portControl->outOpen.load());
        // Deleting the cache after construction means it reappears only when destruction starts
        // writing files.
        EngineTestBed::bankCacheFile().deleteFile();
        {
            // The watcher is added under engineLock because the input thread walks stateListeners.
            const juce::ScopedLock sl (engine->engineLock);
            engine->stateListeners.add (&watcher);
        }

        // A receive of all banks, and on top of it a stream of dumps the synthesizer sends by itself.
        engine->transferRunning = true;
        engine->transferMode = 7;
        engine->bankReceiveOn = true;
        engine->Dump_Request (5, 0, 0);

        std::atomic<bool> stop { false };
        std::atomic<int> delivered { 0 }; // dumps the engine's input callback has been handed
        // The sender cycles program dumps through banks 0 to 31 and programs 0 to 15. Every fourth
        // dump waits up to 1000 ms for delivery and records how many dumps have gone through.
        std::thread sender ([&] {
            for (int i = 0; ! stop; ++i)
            {
                const auto dump = synth.programDump (i / 16 % 32, i % 16);
                synth.input().sendBytes (dump.data(), (int) dump.size());
                if (i % 4 == 3 && synth.input().waitUntilDelivered (1000))
                    delivered = i + 1;
            }
        });

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        // Waits up to 5 s for 4 × (round + 1) delivered dumps: 4 in round 0, rising to 20 in round
        // 4.
        while (delivered < 4 * (round + 1) && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        EXPECT_GE (delivered.load(), 4 * (round + 1));

        // The engine is destroyed while the sender is still running. stop is set only afterwards,
        // so dumps keep arriving during destruction.
        engine.reset(); // the input is closed before the banks go
        EXPECT_EQ (synth.input().getNumStartedPorts(), 0);
        stop = true;
        sender.join();
        // The cache must still be written at full size despite the incoming dumps.
        EXPECT_EQ (readBytes (EngineTestBed::bankCacheFile()).size(), cacheSize);
    }

    // Across all five rounds, no callback may reach the watcher after the cache file appeared.
    EXPECT_EQ (watcher.lateCalls.load(), 0);
}
