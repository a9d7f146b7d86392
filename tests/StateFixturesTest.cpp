// Saved states written by an earlier build, kept in tests/fixtures: hosts keep our chunks in
// users' projects and the settings folder keeps our files, so this build must read them as
// they are. See tests/fixtures/README.md for how they were made.

#include "engine/Bank_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vemora::test;

namespace
{
using Bytes = std::vector<juce::uint8>;

constexpr int programSize = 4096;
constexpr size_t bankHeaderSize = 24;
constexpr size_t programHeaderSize = 28;
constexpr size_t currentImageOffset = bankHeaderSize + 128 * programSize;
constexpr size_t cacheMarkerSize = 13;
constexpr size_t cacheBankSize = 16 * programSize;

juce::File fixtureFile (const char* name)
{
    return juce::File (VEMORA_FIXTURES_DIR).getChildFile (name);
}

Bytes fixture (const char* name)
{
    const auto bytes = readBytes (fixtureFile (name));
    EXPECT_FALSE (bytes.empty()) << name;
    return bytes;
}

// The bank cache is kept gzipped; the settings file is the unpacked bytes.
Bytes packedFixture (const char* name)
{
    juce::FileInputStream file (fixtureFile (name));
    juce::GZIPDecompressorInputStream unzip (&file, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock data;
    juce::MemoryOutputStream (data, false).writeFromInputStream (unzip, -1);
    const auto* p = static_cast<const juce::uint8*> (data.getData());
    return { p, p + data.getSize() };
}

Bytes range (const Bytes& bytes, size_t from, size_t size)
{
    return from + size <= bytes.size() ? Bytes (bytes.begin() + (long) from, bytes.begin() + (long) (from + size)) : Bytes();
}

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*> (block.getData());
    return { p, p + block.getSize() };
}

Bytes editBufferOf (VemoraAudioProcessor& processor)
{
    const auto* e = processor.engine.presetBank->editBuffer;
    return { e, e + programSize };
}

Bytes slotOf (VemoraAudioProcessor& processor, int slot)
{
    return toBytes (processor.engine.presetBank->GetDataM (slot));
}

Bytes bankBytesOf (const Bank_Program& bank)
{
    return { bank.programData.begin(), bank.programData.end() };
}

// The edits the fixtures were made with, as the processor shows them.
struct ShownValue
{
    int hostIndex;
    const char* text;
};

const ShownValue editedValues[] = {
    { 35, "350" },    // OSC 1 PITCH
    { 20, "ON" },      // FX ON
    { 136, "16" },    // Sequencer Length
};

const BuildVariant variants[] = { BuildVariant::Instrument, BuildVariant::Control };

// A new processor that restored the chunk, which saved preset 7 as the current one.
std::unique_ptr<VemoraAudioProcessor> restoredFrom (BuildVariant variant, const Bytes& chunk)
{
    auto processor = std::make_unique<VemoraAudioProcessor> (vemora::test::testEngineOptions (variant));
    processor->setStateInformation (chunk.data(), (int) chunk.size());
    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_EQ (editBufferOf (*processor), range (chunk, currentImageOffset, programSize));
    return processor;
}
} // namespace

TEST (StateFixtures, BankChunkRestoresPresetsCurrentProgramAndEditBuffer)
{
    const auto chunk = fixture ("bank.chunk");
    ASSERT_EQ (chunk.size(), (size_t) VemoraAudioProcessor::bankChunkSize());

    for (auto variant : variants)
    {
        SCOPED_TRACE (variant == BuildVariant::Instrument ? "instrument" : "control");
        auto restored = restoredFrom (variant, chunk);
        auto& processor = *restored;

        for (int slot = 0; slot < 128; ++slot)
            ASSERT_EQ (slotOf (processor, slot), range (chunk, bankHeaderSize + (size_t) slot * programSize, programSize)) << slot;

        // The edits were saved in the current image only, not in their slot.
        EXPECT_NE (editBufferOf (processor), slotOf (processor, 7));
        for (const auto& v : editedValues)
            EXPECT_EQ (processor.getParameterText (v.hostIndex), v.text) << v.hostIndex;

        const std::pair<int, const char*> names[] = { { 0, "Morning Light" }, { 7, "Fixture Seven" }, { 100, "Slot Hundred" }, { 127, "Glass Arpeggio" } };
        for (const auto& [slot, name] : names)
            EXPECT_EQ (processor.getProgramName (slot), name) << slot;

        // Written again, the chunk is the same bytes, followed by the place, which this first
        // layout did not carry: a new instance's, user bank 1, program 1, volume 100.
        juce::MemoryBlock again;
        processor.getStateInformation (again);
        const auto saved = toBytes (again);
        EXPECT_TRUE (range (saved, 0, chunk.size()) == chunk);
        EXPECT_EQ (range (saved, chunk.size(), saved.size() - chunk.size()), (Bytes { 0, 0, 100 }));
    }
}

TEST (StateFixtures, BankChunkWithThePlaceRestoresThePlaceAndTheVolume)
{
    const auto chunk = fixture ("bank_place.chunk");
    ASSERT_EQ (chunk.size(), (size_t) VemoraAudioProcessor::bankChunkSize() + 3);
    const auto firstLayout = range (chunk, 0, (size_t) VemoraAudioProcessor::bankChunkSize());

    for (auto variant : variants)
    {
        SCOPED_TRACE (variant == BuildVariant::Instrument ? "instrument" : "control");
        auto restored = restoredFrom (variant, chunk);
        auto& processor = *restored;

        EXPECT_EQ (processor.engine.currentBank, 19);
        EXPECT_EQ (processor.engine.currentProgram, 3);
        EXPECT_EQ (processor.engine.volume, 73);
        EXPECT_EQ (processor.getParameterText (2), "73");
        EXPECT_EQ (processor.getParameterText (35), "350");
        EXPECT_NE (toBytes (processor.engine.synthBanks[19]->GetDataM (3))[2], editBufferOf (processor)[2]) << "an edit";
        EXPECT_EQ (processor.getParameter (0), 1.0f); // a factory bank reads as the last user bank

        // The current image is the factory program with its edit, not a preset slot.
        auto factory = toBytes (processor.engine.synthBanks[19]->GetDataM (3));
        EXPECT_EQ (processor.getProgramName (7), "Fixture Seven");
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) editBufferOf (processor).data() + 195, 16),
                   juce::String::fromUTF8 ((const char*) factory.data() + 195, 16));

        juce::MemoryBlock again;
        processor.getStateInformation (again);
        EXPECT_TRUE (toBytes (again) == chunk);

        // The same bytes without the place are a chunk of the first layout: the place stays.
        VemoraAudioProcessor older (vemora::test::testEngineOptions (variant));
        older.setStateInformation (firstLayout.data(), (int) firstLayout.size());
        EXPECT_EQ (editBufferOf (older), range (chunk, currentImageOffset, programSize));
        EXPECT_EQ (older.engine.currentBank, 0);
        EXPECT_EQ (older.engine.volume, 100);
    }
}

TEST (StateFixtures, ProgramChunkRestoresIntoTheCurrentSlot)
{
    const auto chunk = fixture ("program.chunk");
    ASSERT_EQ (chunk.size(), (size_t) VemoraAudioProcessor::programChunkSize());
    const auto image = range (chunk, programHeaderSize, programSize);

    // The program chunk was taken from the same edit buffer as the bank chunk's current image.
    EXPECT_EQ (image, range (fixture ("bank.chunk"), currentImageOffset, programSize));

    for (auto variant : variants)
    {
        SCOPED_TRACE (variant == BuildVariant::Instrument ? "instrument" : "control");
        VemoraAudioProcessor processor (vemora::test::testEngineOptions (variant));
        processor.setCurrentProgram (12);
        processor.setCurrentProgramStateInformation (chunk.data(), (int) chunk.size());

        EXPECT_EQ (processor.getCurrentProgram(), 12);
        EXPECT_EQ (editBufferOf (processor), image);
        EXPECT_EQ (slotOf (processor, 12), image);
        EXPECT_EQ (processor.getProgramName (12), "Fixture Seven");
        for (const auto& v : editedValues)
            EXPECT_EQ (processor.getParameterText (v.hostIndex), v.text) << v.hostIndex;

        juce::MemoryBlock again;
        processor.getCurrentProgramStateInformation (again);
        EXPECT_TRUE (toBytes (again) == chunk);
    }
}

TEST (StateFixtures, SettingsFolderFilesAreReadByANewEngine)
{
    const auto record = fixture ("RIDE5_plugst.dat");
    const auto ports = fixture ("Ride5plports.dat");
    const auto cache = packedFixture ("RIDE5_data.dat.gz");
    ASSERT_EQ (record.size(), (size_t) MidiCntrState::settingsRecordSize);
    ASSERT_EQ (cache.size(), (size_t) MidiCntrState::bankCacheSize);

    writeBytes (EngineTestBed::settingsRecordFile(), record);
    writeBytes (EngineTestBed::portsFile(), ports);
    writeBytes (EngineTestBed::bankCacheFile(), cache);

    EngineTestBed bed;
    auto engine = bed.makeEngine();

    const auto* settings = static_cast<const juce::uint8*> (engine->settingsRecord.getData());
    EXPECT_EQ (Bytes (settings, settings + engine->settingsRecord.getSize()), record);
    EXPECT_EQ (engine->midiChannel, 5);
    EXPECT_TRUE (engine->clockSwitch);
    EXPECT_EQ (settings[MidiCntrState::settingsKeyVelocityByte], 90);

    EXPECT_EQ (engine->portNames, juce::StringArray ({ "Fixture In", "Fixture Out", "NONE", "1" }));
    EXPECT_EQ (engine->portControl->sysexChunkChoice.load(), 1);

    for (int b = 0; b < MidiCntrState::numSynthBanks; ++b)
        ASSERT_EQ (bankBytesOf (*engine->synthBanks[b]), range (cache, cacheMarkerSize + (size_t) b * cacheBankSize, cacheBankSize)) << b;
    EXPECT_EQ (engine->synthBanks[3]->get_ProgramName (5), "Fixture Cache 5");
    EXPECT_EQ (engine->synthBanks[0]->get_ProgramName (0), "Morning Light");

    // The files are left as they were read.
    engine.reset();
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), record);
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), ports);
    EXPECT_TRUE (readBytes (EngineTestBed::bankCacheFile()) == cache);
}
