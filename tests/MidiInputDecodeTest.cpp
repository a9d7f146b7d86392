/*
 * Feeds raw MIDI messages through a ProtocolRig into the engine and checks what comes out: the
 * (id, value) pairs and GUI words it reports, whether the edit buffer, current bank and current
 * program change, and where note messages end up. A table of cases covers controller, NRPN, bend,
 * pressure, program and bank decoding, while separate tests cover notes, the echo channel and
 * malformed input. Each check reads the rig after feedMany, and reads the host note buffer only
 * while holding engineLock.
 */
#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/Cable_Listener.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Pairs = std::vector<std::pair<int, int>>;
using Words = std::vector<juce::uint32>;

namespace
{
struct DecodeCase
{
    const char* name;
    int bank, program; // currentBank and currentProgram before
    std::vector<Bytes> input;
    Pairs pairs;
    Words words;
    // Left at -1 when no load is expected; the test then requires the edit buffer, bank and
    // program to be exactly as before.
    int loadedBank = -1, loadedProgram = -1; // the slot the edit buffer then holds, if any
};

// Splits the parameter number into its MSB (CC 0x63) and LSB (CC 0x62), then the value into data
// entry MSB (CC 6) and LSB (CC 0x26); nrpn (4198, 1) gives 63 20, 62 66, 06 00, 26 01.
std::vector<Bytes> nrpn (int number, int value)
{
    return { { 0xB0, 0x63, (juce::uint8) (number >> 7) }, { 0xB0, 0x62, (juce::uint8) (number & 0x7F) },
             { 0xB0, 0x06, (juce::uint8) (value >> 7) }, { 0xB0, 0x26, (juce::uint8) (value & 0x7F) } };
}

std::vector<Bytes> join (std::initializer_list<std::vector<Bytes>> parts)
{
    std::vector<Bytes> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

const juce::uint32 show = GuiEvent::showProgram;

// Judging by the cases, a pair comes out only on a data entry LSB, which combines with the latest
// MSB: nrpn (36, 90) reports 90, and a lone LSB of 0x5B then reports 0 * 128 + 91 = 91. A lone
// MSB, or selection without data, reports nothing.
const DecodeCase decodeCases[] = {
    { "voice NRPN, then data LSB alone", 0, 0, join ({ nrpn (36, 90), { { 0xB0, 0x26, 0x5B } } }), { { 23, 90 }, { 23, 91 } }, {} },
    { "NRPN on another channel", 0, 0, { { 0xB7, 0x63, 0 }, { 0xB7, 0x62, 7 }, { 0xB7, 0x06, 0 }, { 0xB7, 0x26, 1 } }, { { 10, 1 } }, {} },
    { "key follow NRPN 7 clamped to on", 0, 0, join ({ nrpn (7, 90), { { 0xB0, 0x26, 0x00 } } }), { { 10, 1 }, { 10, 0 } }, {} },
    { "data MSB alone changes nothing", 0, 0, join ({ nrpn (9, 300), { { 0xB0, 0x06, 0x05 } } }), { { 2, 300 } }, {} },
    { "sequencer play", 0, 0, join ({ nrpn (4198, 1), { { 0xB0, 0x26, 0x00 } } }), { { 1002, 1 }, { 1002, 0 } }, {} },
    { "sequencer record", 0, 0, nrpn (4199, 5), { { 1003, 1 } }, {} },
    { "sequencer descriptor dropped", 0, 0, nrpn (200, 3), {}, {} },
    { "unused number dropped", 0, 0, nrpn (30, 3), {}, {} },
    { "voice numbers without a host parameter dropped", 0, 0, join ({ nrpn (4, 3), nrpn (5, 3) }), {}, {} },
    { "global number dropped", 0, 0, nrpn (1026, 3), {}, {} },
    { "nothing selected yet", 0, 0, { { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x05 } }, {}, {} },
    { "on/off value clamped", 0, 0, nrpn (7, 5), { { 10, 1 } }, {} },
    { "pitch value clamped", 0, 0, nrpn (9, 16383), { { 2, 1400 } }, {} },
    { "octave value clamped", 0, 0, nrpn (8, 9), { { 0, 4 } }, {} },
    { "tempo clamped up to its minimum", 0, 0, nrpn (0, 10), { { 173, 30 } }, {} },
    { "cutoff keeps 14 bits", 0, 0, nrpn (29, 1000), { { 27, 1000 } }, {} },
    { "volume controller", 0, 0, { { 0xB0, 0x07, 0x40 } }, { { 869, 64 } }, {} },
    { "mod wheel", 0, 0, { { 0xB3, 0x01, 0x64 } }, { { 863, 100 } }, { GuiEvent::modWheelEcho (1, 100) } },
    { "NRPN and bank controllers stay back", 0, 0, { { 0xB0, 0x63, 0x01 }, { 0xB0, 0x62, 0x01 }, { 0xB0, 0x06, 0x01 } }, {}, {} },
    { "pitch bend", 0, 0, { { 0xE0, 0x00, 0x40 } }, { { 1118, 8192 } }, { GuiEvent::pitchBendEcho (1, 64) } },
    { "pitch bend extremes", 0, 0, { { 0xE5, 0x7F, 0x7F } }, { { 1118, 16383 } }, { GuiEvent::pitchBendEcho (1, 127) } },
    { "polyphonic pressure", 0, 0, { { 0xA0, 0x3C, 0x40 } }, { { 1050, 64 } }, {} },
    { "pressure of notes 10 to 14 is no special", 0, 0, { { 0xA0, 10, 1 }, { 0xA0, 14, 2 } },
      { { Cable_Listener::idOfHostIndex (1000), 1 }, { Cable_Listener::idOfHostIndex (1004), 2 } }, {} },
    { "channel pressure", 0, 0, { { 0xD2, 0x33 } }, { { 1119, 51 } }, {} },
    { "program change", 3, 2, { { 0xC0, 0x05 } }, { { 1001, 5 } }, { show }, 3, 5 },
    { "same program again", 3, 5, { { 0xC0, 0x05 } }, { { 1001, 5 } }, {} },
    { "bank select", 3, 5, { { 0xB0, 0x20, 0x04 } }, {}, { show }, 4, 5 },
    { "bank select then program change", 0, 7, { { 0xB0, 0x20, 0x1F }, { 0xC0, 0x0F } }, { { 1001, 15 } }, { show, show }, 31, 15 },
    { "program above 15 ignored", 3, 2, { { 0xC0, 0x10 }, { 0xC0, 0x7F } }, {}, {} },
    { "bank above 31 ignored", 3, 2, { { 0xB0, 0x20, 0x20 }, { 0xB0, 0x20, 0x7F } }, {}, {} },
    { "timing clock and other system messages", 0, 0, { { 0xF8 }, { 0xFA }, { 0xFC }, { 0xF2, 0x10, 0x10 } }, {}, {} },
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase>
{
};
} // namespace

// Runs one table case and checks the reported output, the edit buffer, bank and program, and that
// nothing went to the host note buffer or out of the rig.
TEST_P (DecodeTable, MessagesFromTheSynthesizer)
{
    const auto& c = GetParam();
    ProtocolRig rig;
    auto& engine = *rig.engine;
    engine.currentBank = c.bank;
    engine.currentProgram = c.program;
    // Captured before any input so that cases which load nothing can prove the edit buffer was
    // left untouched.
    const auto editBefore = editBufferOf (engine);
    // Drains words queued by setup, so the later comparison sees only words caused by the fed
    // messages.
    rig.words();

    std::vector<juce::MidiMessage> messages;
    for (const auto& b : c.input)
        messages.push_back (toMessage (b));
    rig.feedMany (messages);

    EXPECT_EQ (rig.pairs(), c.pairs);
    EXPECT_EQ (rig.words(), c.words);

    // Program 5 in bank 3 must load slot (3, 5) and send one show word; the same program again
    // only repeats the pair.
    if (c.loadedBank >= 0)
    {
        EXPECT_EQ (editBufferOf (engine), slotOf (engine, c.loadedBank, c.loadedProgram));
        EXPECT_EQ (engine.currentBank, c.loadedBank);
        EXPECT_EQ (engine.currentProgram, c.loadedProgram);
    }
    else
    {
        EXPECT_EQ (editBufferOf (engine), editBefore);
        EXPECT_EQ (engine.currentBank, c.bank);
        EXPECT_EQ (engine.currentProgram, c.program);
    }

    // The host note buffer is read under engineLock, as in the note test below.
    const juce::ScopedLock sl (engine.engineLock);
    EXPECT_TRUE (engine.hostNoteBuffer.isEmpty());
    EXPECT_TRUE (rig.sent().empty());
}

// Test names may hold only letters, digits and underscores, so punctuation is dropped and spaces
// become underscores: "on/off value clamped" turns into "onoff_value_clamped".
INSTANTIATE_TEST_SUITE_P (Input, DecodeTable, ::testing::ValuesIn (decodeCases),
                          [] (const auto& info)
                          {
                              juce::String n (info.param.name);
                              return n.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                  .replaceCharacter (' ', '_')
                                  .toStdString();
                          });

TEST (MidiInputDecode, NotesGoToTheHostNoteBufferOnly)
{
    ProtocolRig rig;
    auto& engine = *rig.engine;
    // Every note is then expected at sample position 5000, the value set on this clock.
    rig.backend.setManualClock (5000.0); // the engine's clock
    rig.words();

    // Notes on two channels, including a velocity 0 note on, all pass through unchanged and in
    // order, and produce no pair or word.
    rig.feedMany ({ toMessage ({ 0x90, 0x3C, 0x64 }), toMessage ({ 0x93, 0x40, 0x00 }), toMessage ({ 0x80, 0x3C, 0x00 }) });

    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.words().empty());

    std::vector<Bytes> notes;
    {
        const juce::ScopedLock sl (engine.engineLock);
        for (const auto meta : engine.hostNoteBuffer)
        {
            notes.emplace_back (meta.data, meta.data + meta.numBytes);
            EXPECT_EQ (meta.samplePosition, 5000);
        }
    }
    EXPECT_EQ (notes, (std::vector<Bytes> { { 0x90, 0x3C, 0x64 }, { 0x93, 0x40, 0x00 }, { 0x80, 0x3C, 0x00 } }));
}

TEST (MidiInputDecode, EchoWordsUseTheEngineChannel)
{
    ProtocolRig rig;
    rig.engine->midiChannel = 16;
    rig.words();
    rig.feedMany ({ toMessage ({ 0xB0, 0x01, 0x20 }), toMessage ({ 0xE3, 0x00, 0x20 }) });
    // The echoes carry channel 16 from the engine, not channel 1 or 4 from the incoming status
    // bytes.
    EXPECT_EQ (rig.words(), (Words { GuiEvent::modWheelEcho (16, 0x20), GuiEvent::pitchBendEcho (16, 0x20 >> 0) }));
}

TEST (MidiInputDecode, ShortAndStrayMessagesAreHarmless)
{
    ProtocolRig rig;
    auto& engine = *rig.engine;
    rig.words();

    // Status bytes without their data, a truncated controller, a data byte with no status, and a
    // lone SysEx start or end.
    const Bytes odd[] = { { 0x90 }, { 0xB0 }, { 0xB0, 0x26 }, { 0xE0 }, { 0xC0 }, { 0x45, 0x12 }, { 0xF7 }, { 0xF0 } };
    for (const auto& b : odd)
        engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage (b.data(), (int) b.size()));

    // The messages may report something, but any pair must have an id from 862 to 1119 outside
    // 1000 to 1004, or exactly 1001, or 2000 and up, and a value of at least 0.
    for (const auto& [id, value] : rig.pairs())
    {
        EXPECT_TRUE ((id >= 862 && id <= 1119 && (id < 1000 || id > 1004)) || id == 1001 || id >= 2000) << id;
        EXPECT_GE (value, 0);
    }
    // Only the bank is checked here; it must still be 0 after the stray input.
    EXPECT_EQ (engine.currentBank, 0);
}
