/*
 * Covers how VemoraAudioProcessor writes and reads its bank and program state chunks: their
 * headers and exact sizes, where the slots, the edit buffer, the index and the place bytes go,
 * what a read changes and which GUI words it queues, and that a refused chunk changes nothing. The
 * StateChunks fixture builds a processor for each test and registers a counting stateListener
 * under engineLock, removing it before the processor goes. Its helpers copy slots, the edit buffer
 * and queued GUI words out of the engine, and Snapshot gathers all that a reader may change, so a
 * test can compare before and after. The last tests run readers and writers on two threads and
 * require every chunk to hold one whole state.
 */
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/StateChunk.h"
#include "engine/stateListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

// The size of one program image, used for every slot and for the edit buffer.
constexpr int programSize = 4096;
// 28 is the length of the program header, vazoVemoraSettingsVersion100, which one program image
// follows.
constexpr int programChunkBytes = 28 + programSize;
// 24 header bytes, then the 128 slots and the edit buffer at 4096 bytes each, then one byte for
// the current preset's index: 24 + 129 × 4096 + 1 = 528409.
constexpr int bankChunkBytes = 24 + 129 * programSize + 1; // the first layout
constexpr int placeBytes = 3;                                // then bank, program and volume
constexpr int bankChunkWithPlaceBytes = bankChunkBytes + placeBytes;
// The current preset's index is the last byte of the first layout, just before the place bytes.
constexpr size_t indexOffset = (size_t) bankChunkBytes - 1;

struct CountingListener : stateListener
{
    void Update_GUI_asyn() override { ++calls; }
    std::atomic<int> calls { 0 };
};

Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* d = static_cast<const juce::uint8*> (block.getData());
    return Bytes (d, d + block.getSize());
}

class StateChunks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<VemoraAudioProcessor> (vemora::test::testEngineOptions());
        const juce::ScopedLock sl (engine().engineLock);
        // Registered under engineLock, the lock these tests hold whenever they touch the engine's
        // lists and queues.
        engine().stateListeners.add (&listener);
    }

    void TearDown() override
    {
        {
            const juce::ScopedLock sl (engine().engineLock);
            // Removed while the engine still exists; resetting the processor first would leave
            // nothing to remove it from.
            engine().stateListeners.removeAllInstancesOf (&listener);
        }
        processor.reset();
    }

    MidiCntrState& engine() { return processor->engine; }
    Bank_Program& presets() { return *engine().presetBank; }

    Bytes editBuffer() { return Bytes (presets().editBuffer, presets().editBuffer + programSize); }
    Bytes slot (int n) { return toBytes (presets().GetDataM (n)); }

    // Writing the full state can itself store the edit buffer into slot 0 of a fresh processor, as
    // BankChunkOfAFreshProcessor shows.
    Bytes bankChunk()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return toBytes (block);
    }

    // Writing this chunk stores the edit buffer into the current slot, so calling it changes the
    // preset data.
    Bytes programChunk()
    {
        juce::MemoryBlock block;
        processor->getCurrentProgramStateInformation (block);
        return toBytes (block);
    }

    // Copies and clears the queue in one locked step, so each call returns only the words queued
    // since the last one; tests call it first to throw away what earlier steps queued.
    std::vector<juce::uint32> takeWords()
    {
        const juce::ScopedLock sl (engine().engineLock);
        std::vector<juce::uint32> words (engine().guiEventQueue.begin(), engine().guiEventQueue.end());
        engine().guiEventQueue.clear();
        return words;
    }

    // Everything a chunk reader may change.
    struct Snapshot
    {
        std::vector<Bytes> slots;
        Bytes edit;
        int current;
        int bank, program, volume;
        bool operator== (const Snapshot& o) const
        {
            return slots == o.slots && edit == o.edit && current == o.current && bank == o.bank && program == o.program
                   && volume == o.volume;
        }
    };

    // Only the 128 preset slots are compared; any data past them is left out.
    Snapshot snapshot()
    {
        Snapshot s;
        for (int n = 0; n < 128; ++n)
            s.slots.push_back (slot (n));
        s.edit = editBuffer();
        s.current = engine().currentPreset;
        s.bank = engine().currentBank;
        s.program = engine().currentProgram;
        s.volume = engine().volume;
        return s;
    }

    void setEditByte (int index, juce::uint8 value) { presets().editBuffer[index] = value; }

    CountingListener listener;
    std::unique_ptr<VemoraAudioProcessor> processor;
};

TEST_F (StateChunks, HeadersAndSizes)
{
    EXPECT_EQ (VemoraAudioProcessor::Header_Patch(), "vazoVemoraSettingsVersion100");
    EXPECT_EQ (VemoraAudioProcessor::Header_Bank(), "vazoVemoraBankVersion100");
    EXPECT_EQ (VemoraAudioProcessor::programChunkSize(), programChunkBytes);
    EXPECT_EQ (VemoraAudioProcessor::bankChunkSize(), bankChunkBytes);
    EXPECT_EQ (StateChunk::bankChunkWithPlaceSize(), bankChunkWithPlaceBytes);

    juce::MemoryBlock block ("ab", 2);
    // addHeader appends after the bytes already there rather than replacing them.
    VemoraAudioProcessor::addHeader ("xyz", block);
    EXPECT_EQ (block.toString(), "abxyz");
}

TEST (StateChunkRule, OnlyAWholeChunkOfOursIsOne)
{
    auto chunk = [] (const juce::String& header, int size)
    {
        juce::MemoryBlock block;
        StateChunk::addHeader (header, block);
        // setSize with true zero-fills up to the size asked for, so the cases differ only in
        // header and length; jmax keeps a negative size from reaching setSize.
        block.setSize ((size_t) juce::jmax (0, size), true);
        return block;
    };
    const auto patch = StateChunk::Header_Patch(), bank = StateChunk::Header_Bank();

    struct Case { const char* what; juce::MemoryBlock bytes; bool program, bankChunk; };
    // Only exact sizes count: a program chunk is its header plus one image, a bank chunk is either
    // the first layout or the first layout plus the three place bytes, and the header must match
    // the size's kind.
    const Case cases[] = {
        { "program chunk", chunk (patch, programChunkBytes), true, false },
        { "program chunk one short", chunk (patch, programChunkBytes - 1), false, false },
        { "program chunk one long", chunk (patch, programChunkBytes + 1), false, false },
        { "bank chunk", chunk (bank, bankChunkBytes), false, true },
        { "bank chunk one short", chunk (bank, bankChunkBytes - 1), false, false },
        { "bank chunk one long", chunk (bank, bankChunkBytes + 1), false, false },
        { "bank chunk with its place", chunk (bank, bankChunkWithPlaceBytes), false, true },
        { "bank chunk with its place one short", chunk (bank, bankChunkWithPlaceBytes - 1), false, false },
        { "bank chunk with its place one long", chunk (bank, bankChunkWithPlaceBytes + 1), false, false },
        { "bank header at the program size", chunk (bank, programChunkBytes), false, false },
        { "program header at the bank size", chunk (patch, bankChunkBytes), false, false },
        { "foreign header", chunk ("vazoVemoraSettingsVersion101", programChunkBytes), false, false },
        { "header cut short", chunk (patch.dropLastCharacters (4), programChunkBytes), false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (StateChunk::isProgramChunk (c.bytes.getData(), (juce::int64) c.bytes.getSize()), c.program);
        EXPECT_EQ (StateChunk::isBankChunk (c.bytes.getData(), (juce::int64) c.bytes.getSize()), c.bankChunk);
    }
    // A null pointer is refused even when the size is valid.
    EXPECT_FALSE (StateChunk::isProgramChunk (nullptr, programChunkBytes));
}

TEST_F (StateChunks, FreshProcessorHasProgramZero)
{
    EXPECT_EQ (engine().currentPreset, -1);
    EXPECT_EQ (processor->getNumPrograms(), 128);
    // Asking for the current program reports 0 and also moves currentPreset from −1 to 0.
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (engine().currentPreset, 0);
}

// A new instance holds its initial program, which is none of the presets, although it names
// preset 0 as current: the host's choice of preset 0 must then load it (the VST3 wrapper asks).
// Taking a preset or editing the program makes it hold one. A restored state tells by what it
// holds, so an untouched instance's state, saved and restored any number of times, still holds
// none, and a chosen or edited program's state always holds one.
TEST_F (StateChunks, ANewInstanceHoldsNoPresetUntilItTakesOrEditsOne)
{
    juce::MemoryBlock bank, program;
    // The chunks below come from a processor with preset 9 chosen, so both carry a chosen program.
    processor->setCurrentProgram (9);
    processor->getStateInformation (bank);
    processor->getCurrentProgramStateInformation (program);
    const juce::MemoryBlock foreign ("not ours", 8);

    const auto stateOf = [] (const std::function<void (VemoraAudioProcessor&)>& make)
    {
        VemoraAudioProcessor maker (vemora::test::testEngineOptions());
        make (maker);
        juce::MemoryBlock m;
        maker.getStateInformation (m);
        return m;
    };
    const auto editInitialProgram = [] (VemoraAudioProcessor& p)
    {
        const juce::ScopedLock sl (p.engine.engineLock);
        // XOR 0x11 is sure to change the byte, so the edited program always differs from the
        // initial one.
        p.engine.presetBank->editBuffer[40] ^= 0x11;
    };
    const auto restore = [] (VemoraAudioProcessor& p, const juce::MemoryBlock& m) { p.setStateInformation (m.getData(), (int) m.getSize()); };
    // Only asks for the current program, which names preset 0 without loading it, before the state
    // is written.
    const auto untouched = stateOf ([] (VemoraAudioProcessor& p) { p.getCurrentProgram(); });
    const auto edited = stateOf (editInitialProgram);

    struct Row
    {
        const char* what;
        std::function<void (VemoraAudioProcessor&)> take;
        bool holds;
    };
    // Index 128 is one past the last preset and is refused, so that row holds nothing; a rename
    // selects its preset, as RenamingKeepsSixteenCharactersAndSelects shows.
    const Row rows[] = {
        { "nothing taken", [] (VemoraAudioProcessor&) {}, false },
        { "the current program asked, the bank chunk written",
          [] (VemoraAudioProcessor& p) { p.getCurrentProgram(); juce::MemoryBlock m; p.getStateInformation (m); }, false },
        { "a foreign chunk refused", [&] (VemoraAudioProcessor& p) { p.setStateInformation (foreign.getData(), 8); }, false },
        { "a preset outside the bank", [] (VemoraAudioProcessor& p) { p.setCurrentProgram (128); }, false },
        { "a preset selected", [] (VemoraAudioProcessor& p) { p.setCurrentProgram (0); }, true },
        { "renamed", [] (VemoraAudioProcessor& p) { p.changeProgramName (2, "Two"); }, true },
        { "the bank chunk written first, storing the program into slot 0",
          [] (VemoraAudioProcessor& p) { juce::MemoryBlock m; p.getStateInformation (m); }, true },
        { "the program chunk written", [] (VemoraAudioProcessor& p) { juce::MemoryBlock m; p.getCurrentProgramStateInformation (m); }, true },
        { "a program chunk read", [&] (VemoraAudioProcessor& p) { p.setCurrentProgramStateInformation (program.getData(), (int) program.getSize()); }, true },
        { "the program it began with edited", editInitialProgram, true },
        { "a chosen preset's state read", [&] (VemoraAudioProcessor& p) { restore (p, bank); }, true },
        { "an edited initial program's state read", [&] (VemoraAudioProcessor& p) { restore (p, edited); }, true },
        { "an untouched instance's state read", [&] (VemoraAudioProcessor& p) { restore (p, untouched); }, false },
        { "its own state saved and restored, twice",
          [&] (VemoraAudioProcessor& p) {
              for (int i = 0; i < 2; ++i)
              {
                  juce::MemoryBlock m;
                  // Each pass asks for the current program before saving, yet the state it saves
                  // and restores still holds nothing.
                  p.getCurrentProgram();
                  p.getStateInformation (m);
                  restore (p, m);
              }
          },
          false },
        { "a preset chosen, then an untouched instance's state read",
          [&] (VemoraAudioProcessor& p) { p.setCurrentProgram (4); restore (p, untouched); }, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from its own fresh processor, first checked to hold nothing, so one
        // row's steps never reach another's.
        VemoraAudioProcessor fresh (vemora::test::testEngineOptions());
        EXPECT_FALSE (fresh.holdsCurrentProgram());
        row.take (fresh);
        EXPECT_EQ (fresh.holdsCurrentProgram(), row.holds);
    }
}

TEST_F (StateChunks, BankChunkOfAFreshProcessor)
{
    const auto edit = editBuffer();
    const auto slotZero = slot (0);
    // The initial program differs from preset 0, so slot 0 matching the edit buffer afterwards
    // proves the write stored it there.
    ASSERT_NE (slotZero, edit);
    const auto chunk = bankChunk();

    ASSERT_EQ ((int) chunk.size(), bankChunkWithPlaceBytes);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.data(), 24), "vazoVemoraBankVersion100");

    // The slots as they were; then the edit buffer is the current image and is stored into slot 0.
    EXPECT_EQ (Bytes (chunk.begin() + 24, chunk.begin() + 24 + programSize), slotZero);
    // The 129th image, right before the index byte, is the edit buffer.
    EXPECT_EQ (Bytes (chunk.begin() + 24 + 128 * programSize, chunk.begin() + (long) indexOffset), edit);
    EXPECT_EQ (slot (0), edit);
    EXPECT_EQ (chunk[indexOffset], 0);
    // The place: user bank 1, program 1, volume 100.
    EXPECT_EQ (Bytes (chunk.begin() + bankChunkBytes, chunk.end()), (Bytes { 0, 0, 100 }));
    EXPECT_EQ (engine().currentPreset, 0);

    // Every other slot is written as held and is left unchanged by the write.
    for (int n = 1; n < 128; ++n)
        ASSERT_EQ (Bytes (chunk.begin() + 24 + n * programSize, chunk.begin() + 24 + (n + 1) * programSize), slot (n)) << n;
}

TEST_F (StateChunks, BankChunkCarriesTheEditBufferWithItsEdits)
{
    processor->setCurrentProgram (5);
    const auto stored = slot (5);
    // XOR 0x55 is sure to change the byte, so the edit buffer now differs from slot 5.
    setEditByte (23, (juce::uint8) (stored[23] ^ 0x55));

    const auto chunk = bankChunk();

    EXPECT_EQ (Bytes (chunk.begin() + 24 + 5 * programSize, chunk.begin() + 24 + 6 * programSize), stored);
    EXPECT_EQ (Bytes (chunk.begin() + 24 + 128 * programSize, chunk.begin() + (long) indexOffset), editBuffer());
    // The index byte names the current preset, here 5.
    EXPECT_EQ (chunk[indexOffset], 5);
    EXPECT_EQ (slot (5), stored); // saving the state does not store the edits into the slot
}

TEST_F (StateChunks, ProgramChunkCommitsTheEditBuffer)
{
    processor->setCurrentProgram (12);
    setEditByte (30, 99);
    const auto edit = editBuffer();

    const auto chunk = programChunk();

    ASSERT_EQ ((int) chunk.size(), programChunkBytes);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.data(), 28), "vazoVemoraSettingsVersion100");
    EXPECT_EQ (Bytes (chunk.begin() + 28, chunk.end()), edit);
    // Unlike the bank chunk, writing the program chunk commits the edit buffer into the current
    // slot, here 12.
    EXPECT_EQ (slot (12), edit);
}

TEST_F (StateChunks, ProgramChunkGoesIntoTheCurrentSlotAndTheEditBuffer)
{
    processor->setCurrentProgram (3);
    auto chunk = programChunk();
    // Filling with i × 7, cut to a byte, gives a varied image whose arrival in the slot and in the
    // edit buffer can be checked.
    for (int i = 28; i < programChunkBytes; ++i)
        chunk[(size_t) i] = (juce::uint8) (i * 7);
    // Throws away the words queued by choosing preset 3.
    takeWords();

    processor->setCurrentProgramStateInformation (chunk.data(), (int) chunk.size());

    const Bytes image (chunk.begin() + 28, chunk.end());
    EXPECT_EQ (slot (3), image);
    EXPECT_EQ (editBuffer(), image);
    // Reading a program chunk queues only showProgram.
    EXPECT_EQ (takeWords(), std::vector<juce::uint32> { GuiEvent::showProgram });
}

TEST_F (StateChunks, RoundTripIntoAFreshProcessor)
{
    processor->changeProgramName (40, "Round Trip");
    processor->setCurrentProgram (9);
    setEditByte (44, 17);
    const auto chunk = bankChunk();
    const auto expected = snapshot();

    // The reader is built with BuildVariant::Control, yet the chunk still restores every slot, the
    // edit buffer, the current program and the names.
    VemoraAudioProcessor other (vemora::test::testEngineOptions (BuildVariant::Control));
    other.setStateInformation (chunk.data(), (int) chunk.size());

    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (toBytes (other.engine.presetBank->GetDataM (n)), expected.slots[(size_t) n]) << n;
    EXPECT_EQ (Bytes (other.engine.presetBank->editBuffer, other.engine.presetBank->editBuffer + programSize), expected.edit);
    EXPECT_EQ (other.getCurrentProgram(), 9);
    EXPECT_EQ (other.getProgramName (40), "Round Trip");

    juce::MemoryBlock again;
    other.getStateInformation (again);
    // Writing the restored state again gives the very bytes that were read.
    EXPECT_EQ (toBytes (again), chunk);
}

TEST_F (StateChunks, ThePlaceAndTheVolumeComeBack)
{
    // Bank 20 is a factory bank, one of 16 to 31.
    engine().PROGRAM_MESSAGE (20, 4, false); // a factory bank
    engine().volume = 73;
    processor->setCurrentProgram (9);
    const auto chunk = bankChunk();
    // The three place bytes follow the first layout: bank 20, program 4, volume 73.
    EXPECT_EQ (Bytes (chunk.begin() + bankChunkBytes, chunk.end()), (Bytes { 20, 4, 73 }));

    VemoraAudioProcessor other (vemora::test::testEngineOptions (BuildVariant::Control));
    // Clears the words the new processor queued while it was built, so only the reader's words are
    // checked below.
    other.engine.takeGuiEvents();
    other.setStateInformation (chunk.data(), (int) chunk.size());

    EXPECT_EQ (other.engine.currentBank, 20);
    EXPECT_EQ (other.engine.currentProgram, 4);
    EXPECT_EQ (other.engine.volume, 73);
    EXPECT_EQ (other.getCurrentProgram(), 9);
    const auto words = other.engine.takeGuiEvents();
    EXPECT_EQ (std::vector<juce::uint32> (words.begin(), words.end()),
               (std::vector<juce::uint32> { GuiEvent::showProgram, GuiEvent::paramChanged (1004) }));

    juce::MemoryBlock again;
    other.getStateInformation (again);
    EXPECT_EQ (toBytes (again), chunk);
}

// Every project saved before the place was kept holds the first layout.
TEST_F (StateChunks, AChunkWithoutThePlaceStillLoadsAndKeepsThePlace)
{
    processor->changeProgramName (30, "First Layout");
    processor->setCurrentProgram (11);
    setEditByte (44, 17);
    auto chunk = bankChunk();
    // Cut back to the first layout, which is all that a project saved before the place was kept
    // holds.
    chunk.resize ((size_t) bankChunkBytes);
    const auto expected = snapshot();

    VemoraAudioProcessor other (vemora::test::testEngineOptions());
    // The receiver's own place, which the shorter chunk must leave as it is.
    other.engine.PROGRAM_MESSAGE (5, 6, false);
    other.engine.volume = 90;
    other.setStateInformation (chunk.data(), (int) chunk.size());

    for (int n = 0; n < 128; ++n)
        ASSERT_EQ (toBytes (other.engine.presetBank->GetDataM (n)), expected.slots[(size_t) n]) << n;
    EXPECT_EQ (Bytes (other.engine.presetBank->editBuffer, other.engine.presetBank->editBuffer + programSize), expected.edit);
    EXPECT_EQ (other.getCurrentProgram(), 11);
    EXPECT_EQ (other.engine.currentBank, 5);
    EXPECT_EQ (other.engine.currentProgram, 6);
    EXPECT_EQ (other.engine.volume, 90);

    juce::MemoryBlock again;
    other.getStateInformation (again);
    auto saved = toBytes (again);
    // The next save writes the kept place after the first layout, and the rest matches the chunk
    // that was read.
    EXPECT_EQ (Bytes (saved.begin() + bankChunkBytes, saved.end()), (Bytes { 5, 6, 90 }));
    saved.resize ((size_t) bankChunkBytes);
    EXPECT_EQ (saved, chunk);
}

TEST_F (StateChunks, RefusedChunksChangeNothing)
{
    processor->setCurrentProgram (6);
    setEditByte (50, 3);

    const auto bank = bankChunk();
    const auto program = programChunk();
    takeWords();

    // Both helpers take the chunk by value, so each case changes its own copy and bank and program
    // stay intact for the next case.
    auto withByte = [] (Bytes b, size_t index, juce::uint8 value)
    {
        b[index] = value;
        return b;
    };
    auto resized = [] (Bytes b, size_t size)
    {
        // Growing pads with zero bytes.
        b.resize (size, 0);
        return b;
    };

    struct Case
    {
        const char* what;
        Bytes bytes;
    };

    // Each case is one byte or one length away from a valid chunk: index 128 is one past the last
    // preset, bank 32 one past 31, program 16 one past 15 and volume 128 one past 127; a program
    // chunk is refused for both its header and its size.
    const Case bankCases[] = {
        { "empty", {} },
        { "header only", resized (bank, 24) },
        { "one byte short", resized (bank, bank.size() - 1) },
        { "one byte long", resized (bank, bank.size() + 1) },
        { "without the place, one byte short", resized (bank, bankChunkBytes - 1) },
        { "without the place, one byte long", resized (bank, bankChunkBytes + 1) },
        { "foreign header", withByte (bank, 0, 'V') },
        { "index past the presets", withByte (bank, indexOffset, 128) },
        { "without the place, index past the presets", withByte (resized (bank, bankChunkBytes), indexOffset, 128) },
        { "a bank past the synth banks", withByte (bank, bankChunkBytes, 32) },
        { "a program past a bank", withByte (bank, bankChunkBytes + 1, 16) },
        { "a volume past 127", withByte (bank, bankChunkBytes + 2, 128) },
        { "a program chunk", program },
    };

    // The program header is 28 bytes, so resizing to 128 keeps it plus 100 image bytes; byte 27 is
    // the header's last character, and changing it makes a header that is not ours.
    const Case programCases[] = {
        { "empty", {} },
        { "header and 100 bytes", resized (program, 128) },
        { "one byte short", resized (program, program.size() - 1) },
        { "one byte long", resized (program, program.size() + 1) },
        { "foreign header", withByte (program, 27, '1') },
        { "a bank chunk", bank },
    };

    // Taken after both chunks are written, since writing the program chunk stores the edit buffer
    // into slot 6.
    const auto before = snapshot();

    for (const auto& c : bankCases)
    {
        SCOPED_TRACE (juce::String ("bank reader: ") + c.what);
        processor->setStateInformation (c.bytes.data(), (int) c.bytes.size());
        EXPECT_TRUE (snapshot() == before);
        // A refused chunk also queues no GUI words.
        EXPECT_TRUE (takeWords().empty());
    }

    for (const auto& c : programCases)
    {
        SCOPED_TRACE (juce::String ("program reader: ") + c.what);
        processor->setCurrentProgramStateInformation (c.bytes.data(), (int) c.bytes.size());
        EXPECT_TRUE (snapshot() == before);
        EXPECT_TRUE (takeWords().empty());
    }

    // Null data with a valid size is refused by both readers.
    processor->setStateInformation (nullptr, bankChunkBytes);
    processor->setCurrentProgramStateInformation (nullptr, programChunkBytes);
    EXPECT_TRUE (snapshot() == before);
}

TEST_F (StateChunks, SelectingAProgram)
{
    takeWords();
    processor->setCurrentProgram (7);

    EXPECT_EQ (engine().currentPreset, 7);
    // Choosing a preset copies its slot into the edit buffer.
    EXPECT_EQ (editBuffer(), slot (7));
    EXPECT_EQ (takeWords(), (std::vector<juce::uint32> { GuiEvent::showProgram, GuiEvent::presetSelected }));
    EXPECT_GE (listener.calls.load(), 2);
}

TEST_F (StateChunks, ProgramIndexOutsideThePresetsChangesNothing)
{
    processor->setCurrentProgram (4);
    setEditByte (60, 1);
    takeWords();
    const auto before = snapshot();

    // −1 lies below the presets, and 128 and beyond lie past the last one.
    for (int index : { -1, 128, 129, 100000 })
    {
        SCOPED_TRACE (index);
        processor->setCurrentProgram (index);
        processor->changeProgramName (index, "Nowhere");
        // An index outside the presets has no name, and renaming it does nothing.
        EXPECT_TRUE (processor->getProgramName (index).isEmpty());
        EXPECT_TRUE (snapshot() == before);
        EXPECT_TRUE (takeWords().empty());
    }
}

TEST_F (StateChunks, RenamingKeepsSixteenCharactersAndSelects)
{
    processor->changeProgramName (3, "ABCDEFGHIJKLMNOPQRSTUVWX");

    EXPECT_EQ (processor->getProgramName (3), "ABCDEFGHIJKLMNOP");
    const auto image = slot (3);
    // The 20 bytes from offset 195 hold the 16 kept letters and then four spaces; the last 8
    // letters are dropped.
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) image.data() + 195, 20), "ABCDEFGHIJKLMNOP    ");
    // Renaming also selects the preset and loads it into the edit buffer.
    EXPECT_EQ (engine().currentPreset, 3);
    EXPECT_EQ (editBuffer(), image);
}

TEST_F (StateChunks, ReadersAndWritersOnTwoThreadsNeverMix)
{
    // Two bank chunks that differ in every slot; a writer on another thread must always see one
    // of them whole.
    auto a = bankChunk();
    auto b = a;
    // Slot n, with the edit buffer as n = 128, is filled with n + 1, and b's index, bank and
    // volume differ too.
    for (int n = 0; n < 129; ++n)
        std::memset (b.data() + 24 + n * programSize, n + 1, programSize);
    b[indexOffset] = 1;
    b[(size_t) bankChunkBytes] = 17; // a factory bank
    b.back() = 1;                    // volume

    // Loading a and writing it back gives the same bytes, so the chunks sampled below can be
    // compared whole.
    processor->setStateInformation (a.data(), (int) a.size());
    ASSERT_EQ (bankChunk(), a);

    std::atomic<bool> stop { false };
    std::thread host ([&] {
        // Alternates b and a as fast as it can until told to stop; both are the same size.
        for (int i = 1; ! stop; ++i)
            processor->setStateInformation ((i % 2 ? b : a).data(), (int) a.size());
    });

    int mixed = 0;
    for (int i = 0; i < 40; ++i)
    {
        // Every chunk written is one of the two whole, its current image included.
        const auto seen = bankChunk();
        // Counts the chunks that match neither a nor b whole.
        mixed += (seen == a || seen == b) ? 0 : 1;
    }

    stop = true;
    host.join();
    EXPECT_EQ (mixed, 0);
}
TEST_F (StateChunks, SavesStayWholeWhileAnEditorRewritesTheBank)
{
    // The editor's thread rewrites every slot and the edit buffer with one value per pass, as a
    // bank load does; every saved chunk holds one pass whole and restores byte for byte.
    std::atomic<bool> stop { false };
    std::atomic<int> passesDone { 0 };
    std::thread editor ([&] {
        for (int pass = 1; ! stop; ++pass)
        {
            {
                const juce::ScopedLock sl (engine().engineLock);
                // Each pass writes one value everywhere; pass numbers past 255 wrap in the byte
                // but still give one value per pass.
                std::vector<juce::uint8> image ((size_t) programSize, (juce::uint8) pass);
                for (int n = 0; n < 128; ++n)
                    presets().WriteSlot (n, image.data(), programSize);
                std::memcpy (presets().editBuffer, image.data(), (size_t) programSize);
            }
            ++passesDone;
        }
    });

    // The bank as it was before the first pass is not one pass: sampling starts after it.
    if (! vemora::test::waitUntil ([&] { return passesDone > 0; }, 60000))
    {
        stop = true;
        editor.join();
        FAIL() << "the editor's thread never finished a pass";
    }

    int torn = 0;
    Bytes last;
    for (int i = 0; i < 40; ++i)
    {
        last = bankChunk();
        const auto first = last[24];
        // The 128 slots and the edit buffer, from offset 24 up to the index byte, must all hold
        // the first byte's value.
        torn += std::all_of (last.begin() + 24, last.begin() + (long) indexOffset, [first] (juce::uint8 b) { return b == first; }) ? 0 : 1;
    }

    stop = true;
    editor.join();
    EXPECT_EQ (torn, 0);

    // The last sample, restored and written again, comes back byte for byte.
    processor->setStateInformation (last.data(), (int) last.size());
    EXPECT_EQ (bankChunk(), last);
}

TEST_F (StateChunks, RestoreWhateverTheBankHeldBefore)
{
    // The preset data may be shorter than 128 slots or carry slots past them; a restore puts the
    // 128 saved slots in place and keeps what lies past them.
    auto chunk = bankChunk();
    // Slot n, with the edit buffer as n = 128, is filled with 0x20 + n mod 64, so neighbouring
    // images differ.
    for (int n = 0; n < 129; ++n)
        std::memset (chunk.data() + 24 + n * programSize, 0x20 + n % 64, programSize);
    // The chunk names preset 5 as current.
    chunk[indexOffset] = 5;

    for (int heldSlots : { 0, 64, 128, 130 })
    {
        SCOPED_TRACE (heldSlots);
        presets().programData.clearQuick();
        // programData is filled with heldSlots images of 0x7F, from none up to two past the 128
        // slots.
        presets().programData.insertMultiple (0, 0x7F, heldSlots * programSize);

        processor->setStateInformation (chunk.data(), (int) chunk.size());

        EXPECT_EQ (bankChunk(), chunk);
        EXPECT_EQ (engine().currentPreset, 5);
        // The data grows to 128 slots when shorter and keeps its length when longer: 64 held slots
        // give 128 × 4096 bytes, and 130 give 130 × 4096.
        EXPECT_EQ (presets().programData.size(), juce::jmax (128, heldSlots) * programSize);
        if (heldSlots > 128)
        {
            // Slot 129 lies past the restored slots and keeps its 0x7F bytes.
            EXPECT_EQ (slot (129), Bytes ((size_t) programSize, 0x7F));
        }
    }
}
} // namespace
