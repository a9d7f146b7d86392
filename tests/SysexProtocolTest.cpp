/*
 * Tests the engine's SysEx handling through a ProtocolRig whose simulated synthesizer (rig.synth)
 * answers requests; rig.feed delivers bytes as if they came from it. Results are read from the
 * engine's banks, its edit buffer and its fields, from the GuiEvent words posted for the GUI
 * (rig.words, which hands back and clears what was posted since the last call), and from the
 * messages the engine sent. The cases cover edit-buffer and program dumps, the chained bank
 * receive that asks for one program after each answer, global parameters and the MIDI channel,
 * polling, request encoding, malformed, split and unterminated input, the host display,
 * SEND_PROGRAM, and reads racing a stream of dumps.
 */
#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;
using Words = std::vector<juce::uint32>;

namespace
{
// The request of type 5 with its bank and program bytes, as Dump_Request (5, bank, program) sends
// it (bank 16 becomes 0x10).
Bytes programRequest (int bank, int program)
{
    return { 0xF0, 0x01, 0x35, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xF7 };
}

// Reads one raw byte of the settings record; the channel tests read offset 6.
juce::uint8 settingsByte (MidiCntrState& e, int offset)
{
    return static_cast<const juce::uint8*> (e.settingsRecord.getData())[offset];
}

class SysexTest : public ::testing::Test
{
protected:
    SysexTest()
    {
        // With answers dropped, the synthesizer records requests but replies to none, so each test
        // feeds the replies it wants.
        rig.synth.setDropAllAnswers (true); // the tests answer themselves, unless they say otherwise
        // Discards the words and messages produced while the rig was set up.
        rig.words();
        rig.clearSent();
    }

    MidiCntrState& engine() { return *rig.engine; }

    // What the main window does when the user starts a bank receive.
    void startBankReceive (int bank, bool allBanks)
    {
        engine().transferRunning = true;
        // Mode 7 chains on through later banks and mode 0 stays in one bank, as
        // ChainStepsAtTheEdgesOfBanks shows.
        engine().transferMode = allBanks ? 7 : 0;
        engine().bankReceiveOn = true;
        // Asks for program 0 of the bank; each answer that arrives asks for the next program.
        engine().Dump_Request (5, bank, 0);
    }

    // What it does on the end word or a cancel.
    void endBankReceive()
    {
        engine().transferRunning = false;
        engine().bankReceiveOn = false;
        // Once these are cleared, a late answer no longer chains another request.
        engine().transferMode = -1;
    }

    std::vector<juce::uint8> synthProgram (int bank, int program) { return rig.synth.getProgram (bank, program); }

    bool waitForWord (juce::uint32 word, Words& collected, int timeoutMs = 20000)
    {
        // Polls every millisecond until timeoutMs passes, then returns false.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            const auto w = rig.words();
            // Because rig.words clears what it hands back, every word is kept here in order,
            // including those before the one awaited.
            collected.insert (collected.end(), w.begin(), w.end());
            if (std::find (collected.begin(), collected.end(), word) != collected.end())
                return true;
            juce::Thread::sleep (1);
        }
        return false;
    }

    ProtocolRig rig;
};
} // namespace

//==============================================================================
TEST_F (SysexTest, EditBufferDumpReplacesTheEditBuffer)
{
    const auto image = makeImage (1);
    // A whole edit-buffer dump replaces the edit buffer and posts only showProgram; nothing is
    // answered.
    rig.feed (editBufferDumpOf (image));

    EXPECT_EQ (editBufferOf (engine()), image);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
    EXPECT_TRUE (rig.pairs().empty());
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SysexTest, SingleProgramDumpLandsInItsSlotAndTheEditBuffer)
{
    const auto image = makeImage (2);
    const auto otherSlot = slotOf (engine(), 4, 8);
    // A single program dump stores bank 4 program 9, leaves program 8 as it was, copies the image
    // into the edit buffer and makes 4/9 current.
    rig.feed (programDumpOf (4, 9, image));

    EXPECT_EQ (slotOf (engine(), 4, 9), image);
    EXPECT_EQ (slotOf (engine(), 4, 8), otherSlot);
    EXPECT_EQ (editBufferOf (engine()), image);
    EXPECT_EQ (engine().currentBank, 4);
    EXPECT_EQ (engine().currentProgram, 9);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::refreshBankGrid, GuiEvent::showProgram }));
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SysexTest, OneBankReceiveAsksForEachProgramInTurn)
{
    rig.synth.setDropAllAnswers (false);
    const auto editBefore = editBufferOf (engine());
    engine().currentBank = 1;
    engine().currentProgram = 2;

    // Bank 6 is received with real answers: 16 requests in order, 16 progress words, then
    // refreshBankGrid and transferEnded. Unlike a single dump, the chain fills only the slots: the
    // current bank, program and edit buffer stay.
    startBankReceive (6, false);
    Words words;
    ASSERT_TRUE (waitForWord (GuiEvent::transferEnded, words));
    endBankReceive();

    Words expected;
    for (int p = 0; p < 16; ++p)
        expected.push_back (GuiEvent::transferProgress (6, p));
    expected.push_back (GuiEvent::refreshBankGrid);
    expected.push_back (GuiEvent::transferEnded);
    EXPECT_EQ (words, expected);

    Messages requests;
    for (int p = 0; p < 16; ++p)
        requests.push_back (programRequest (6, p));
    EXPECT_EQ (rig.sent(), requests);

    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (slotOf (engine(), 6, p), synthProgram (6, p)) << p;
    EXPECT_EQ (engine().currentBank, 1);
    EXPECT_EQ (engine().currentProgram, 2);
    EXPECT_EQ (editBufferOf (engine()), editBefore);
}

TEST_F (SysexTest, AllBankReceiveRunsThroughBank31)
{
    rig.synth.setDropAllAnswers (false);
    // 32 banks of 16 programs make 512 requests; 512 progress words plus refreshBankGrid and
    // transferEnded make 514 words.
    startBankReceive (0, true);
    Words words;
    // The longer timeout covers the 512 round trips.
    ASSERT_TRUE (waitForWord (GuiEvent::transferEnded, words, 120000));
    endBankReceive();

    Messages requests;
    for (int b = 0; b < 32; ++b)
        for (int p = 0; p < 16; ++p)
            requests.push_back (programRequest (b, p));
    EXPECT_EQ (rig.sent(), requests);

    ASSERT_EQ (words.size(), 512u + 2u);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ (words[(size_t) i], GuiEvent::transferProgress (i / 16, i % 16));
    EXPECT_EQ (engine().transferBank, 31);
    EXPECT_EQ (engine().transferProgram, 0);

    for (int b = 0; b < 32; ++b)
        for (int p = 0; p < 16; ++p)
            ASSERT_EQ (slotOf (engine(), b, p), synthProgram (b, p)) << b << " " << p;
}

TEST_F (SysexTest, RequestsAnsweredByTheSynthesizer)
{
    rig.synth.setDropAllAnswers (false);
    rig.synth.setEditBuffer (makeImage (7));
    Words words;

    // ReceiveBuffer asks for the edit buffer, and the answer replaces it.
    engine().ReceiveBuffer();
    ASSERT_TRUE (waitForWord (GuiEvent::showProgram, words));
    EXPECT_EQ (editBufferOf (engine()), makeImage (7));

    words.clear();
    // The synthesizer's answer to a single-program request is handled like a fed program dump, so
    // it also selects 4/9.
    engine().Dump_Request (5, 4, 9);
    ASSERT_TRUE (waitForWord (GuiEvent::showProgram, words));
    EXPECT_EQ (words, (Words { GuiEvent::refreshBankGrid, GuiEvent::showProgram }));
    EXPECT_EQ (slotOf (engine(), 4, 9), synthProgram (4, 9));
    EXPECT_EQ (editBufferOf (engine()), synthProgram (4, 9));
    EXPECT_EQ (engine().currentBank, 4);
    EXPECT_EQ (engine().currentProgram, 9);

    words.clear();
    rig.synth.setGlobal (SimulatedRide5::channelGlobal, 5);
    // The poll posts offLine and asks for the globals; the answer carries channel 5, so
    // channelChanged comes before onLine, and globalsBlock then matches the synthesizer's globals.
    engine().getPOLL();
    ASSERT_TRUE (waitForWord (GuiEvent::onLine, words));
    EXPECT_EQ (words, (Words { GuiEvent::offLine, GuiEvent::channelChanged, GuiEvent::onLine }));
    EXPECT_EQ (engine().midiChannel, 5);
    EXPECT_TRUE (engine().globalsReceived);
    const auto globals = rig.synth.getGlobals();
    const auto* block = static_cast<const juce::uint8*> (engine().globalsBlock.getData());
    EXPECT_TRUE (std::equal (globals.begin(), globals.end(), block));
}

TEST_F (SysexTest, ChainStepsAtTheEdgesOfBanks)
{
    engine().transferRunning = true;
    engine().bankReceiveOn = true;
    engine().transferMode = 0;

    // In mode 0 the answer for 2/3 posts its progress word and asks for 2/4.
    rig.feed (programDumpOf (2, 3, makeImage (3)));
    EXPECT_EQ (rig.words(), (Words { GuiEvent::transferProgress (2, 3) }));
    EXPECT_EQ (rig.sent(), (Messages { programRequest (2, 4) }));

    rig.clearSent();
    // Program 15 ends a mode 0 chain: progress, refreshBankGrid and transferEnded, and no further
    // request.
    rig.feed (programDumpOf (2, 15, makeImage (4)));
    EXPECT_EQ (rig.words(), (Words { GuiEvent::transferProgress (2, 15), GuiEvent::refreshBankGrid, GuiEvent::transferEnded }));
    EXPECT_TRUE (rig.sent().empty());

    engine().transferMode = 7;
    // In mode 7 the answer for 5/15 moves the chain to 6/0 and asks for it.
    rig.feed (programDumpOf (5, 15, makeImage (5)));
    EXPECT_EQ (engine().transferBank, 6);
    EXPECT_EQ (engine().transferProgram, 0);
    EXPECT_EQ (rig.sent(), (Messages { programRequest (6, 0) }));

    rig.clearSent();
    // Discards the words from the mode 7 step so the next check sees only bank 31.
    rig.words();
    // Bank 31 program 15 ends a mode 7 chain, since no bank follows.
    rig.feed (programDumpOf (31, 15, makeImage (6)));
    EXPECT_EQ (rig.words(), (Words { GuiEvent::transferProgress (31, 15), GuiEvent::refreshBankGrid, GuiEvent::transferEnded }));
    EXPECT_TRUE (rig.sent().empty());

    // A chain without a running transfer stores quietly.
    engine().transferRunning = false;
    rig.feed (programDumpOf (7, 2, makeImage (7)));
    EXPECT_EQ (slotOf (engine(), 7, 2), makeImage (7));
    EXPECT_TRUE (rig.words().empty());
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_FALSE (engine().bankReceiveOn) << "the chain ended: a later dump is a single program";
}

TEST_F (SysexTest, CancelKeepsWhatArrivedAndAsksForNothingMore)
{
    const auto slot3Before = slotOf (engine(), 9, 3);
    startBankReceive (9, false);
    // Starting the receive asked for 9/0, and each of the two answers asked for the next, so three
    // requests are expected.
    rig.feed (programDumpOf (9, 0, makeImage (90)));
    rig.feed (programDumpOf (9, 1, makeImage (91)));
    EXPECT_EQ (rig.sent(), (Messages { programRequest (9, 0), programRequest (9, 1), programRequest (9, 2) }));

    endBankReceive(); // the user cancels
    rig.clearSent();
    rig.words();

    // After the cancel, this late answer asks for nothing and posts no progress word; slot 3 keeps
    // its old bytes.
    rig.feed (programDumpOf (9, 2, makeImage (92))); // the answer already on its way
    EXPECT_TRUE (rig.sent().empty());
    EXPECT_EQ (slotOf (engine(), 9, 0), makeImage (90));
    EXPECT_EQ (slotOf (engine(), 9, 1), makeImage (91));
    EXPECT_EQ (slotOf (engine(), 9, 3), slot3Before);
    for (auto w : rig.words())
        EXPECT_NE (GuiEvent::codeOf (w), GuiEvent::codeTransferProgress);
}

//==============================================================================
TEST_F (SysexTest, GlobalParametersSetTheChannelByTheRule)
{
    struct Case
    {
        juce::uint8 channelByte;
        int channelBefore, channelAfter;
        Words words;
    };

    // Channel byte 1 to 16 is taken as it is and 0 becomes 1, while 17 and above keep the old
    // channel. channelChanged is posted only when the channel really changes, and onLine every
    // time.
    const Case cases[] = {
        { 5, 1, 5, { GuiEvent::channelChanged, GuiEvent::onLine } },
        { 5, 5, 5, { GuiEvent::onLine } },
        { 0, 7, 1, { GuiEvent::channelChanged, GuiEvent::onLine } },
        { 1, 7, 1, { GuiEvent::channelChanged, GuiEvent::onLine } },
        { 16, 1, 16, { GuiEvent::channelChanged, GuiEvent::onLine } },
        { 17, 3, 3, { GuiEvent::onLine } },
        { 20, 3, 3, { GuiEvent::onLine } },
    };

    for (const auto& c : cases)
    {
        engine().midiChannel = c.channelBefore;
        // Keeps settings byte 6 equal to the starting channel, since the test expects it rewritten
        // to the channel afterwards.
        static_cast<juce::uint8*> (engine().settingsRecord.getData())[6] = (juce::uint8) c.channelBefore;
        engine().globalsReceived = false;

        // After the header and command 0x0F come data bytes 0x11, 0x22, the channel byte, then 3
        // to 17, so data byte 17 holds 17.
        Bytes message { 0xF0, 0x01, 0x35, 0x0F, 0x11, 0x22, c.channelByte };
        for (int i = 3; i < 18; ++i)
            message.push_back ((juce::uint8) i);
        message.push_back (0xF7);
        rig.feed (message);

        EXPECT_EQ (engine().midiChannel, c.channelAfter) << (int) c.channelByte;
        EXPECT_EQ (settingsByte (engine(), 6), c.channelAfter);
        EXPECT_TRUE (engine().globalsReceived);
        EXPECT_EQ (rig.words(), c.words) << (int) c.channelByte;

        const auto* g = static_cast<const juce::uint8*> (engine().globalsBlock.getData());
        EXPECT_EQ (g[0], 0x11);
        EXPECT_EQ (g[2], c.channelByte);
        EXPECT_EQ (g[17], 17);
    }
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SysexTest, GlobalParameterLengths)
{
    // Longer than the block: the first 100 data bytes are kept.
    Bytes longMessage { 0xF0, 0x01, 0x35, 0x0F };
    for (int i = 0; i < 150; ++i)
        longMessage.push_back ((juce::uint8) (i == 2 ? 4 : i % 100 + 1));
    longMessage.push_back (0xF7);
    rig.feed (longMessage);
    ASSERT_EQ (engine().globalsBlock.getSize(), 100u);
    const auto* g = static_cast<const juce::uint8*> (engine().globalsBlock.getData());
    EXPECT_EQ (g[99], 100);
    EXPECT_EQ (engine().midiChannel, 4);

    // Too short to carry the channel byte: our channel stays.
    rig.words();
    // Two data bytes carry no channel byte: the channel stays 4, and onLine is still posted.
    rig.feed (Bytes { 0xF0, 0x01, 0x35, 0x0F, 0x09, 0x09, 0xF7 });
    EXPECT_EQ (engine().midiChannel, 4);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::onLine }));

    // Even with no data bytes at all the message counts as a reply and posts onLine.
    rig.feed (Bytes { 0xF0, 0x01, 0x35, 0x0F, 0xF7 });
    EXPECT_EQ (engine().midiChannel, 4);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::onLine }));
}

TEST_F (SysexTest, PollAsksForTheGlobalParameters)
{
    engine().globalsReceived = true;
    // The poll clears globalsReceived and posts offLine before it asks for the globals.
    engine().getPOLL();
    EXPECT_FALSE (engine().globalsReceived);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::offLine }));
    EXPECT_EQ (rig.sent(), (Messages { { 0xF0, 0x01, 0x35, 0x0E, 0xF7 } }));

    rig.closeOutput();
    rig.clearSent();
    // With the output closed the poll still posts offLine, but nothing can be sent.
    engine().getPOLL();
    EXPECT_EQ (rig.words(), (Words { GuiEvent::offLine }));
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SysexTest, RequestsByType)
{
    struct Case { int type, bank, program; Messages expected; };
    // Type 5 carries bank 0 to 31 and program 0 to 15; types 6 and 14 carry neither. Unknown types
    // and out-of-range slots send nothing.
    const Case cases[] = {
        { 5, 16, 0, { { 0xF0, 0x01, 0x35, 0x05, 0x10, 0x00, 0xF7 } } },
        { 5, 31, 15, { { 0xF0, 0x01, 0x35, 0x05, 0x1F, 0x0F, 0xF7 } } },
        { 6, 9, 9, { { 0xF0, 0x01, 0x35, 0x06, 0xF7 } } },
        { 14, 0, 0, { { 0xF0, 0x01, 0x35, 0x0E, 0xF7 } } },
        { 100, 1, 2, {} },
        { 7, 1, 2, {} },
        { 5, 32, 0, {} },
        { 5, 200, 0, {} },
        { 5, 0, 16, {} },
        { 5, -1, 0, {} },
    };
    for (const auto& c : cases)
    {
        rig.clearSent();
        engine().Dump_Request (c.type, c.bank, c.program);
        EXPECT_EQ (rig.sent(), c.expected) << c.type << " " << c.bank << " " << c.program;
    }

    rig.clearSent();
    // ReceiveBuffer sends the same request as type 6.
    engine().ReceiveBuffer();
    EXPECT_EQ (rig.sent(), (Messages { { 0xF0, 0x01, 0x35, 0x06, 0xF7 } }));

    rig.closeOutput();
    rig.clearSent();
    engine().Dump_Request (5, 1, 1);
    EXPECT_TRUE (rig.sent().empty());
}

//==============================================================================
TEST_F (SysexTest, DumpLengths)
{
    const auto image = makeImage (11);

    auto shortDump = programDumpOf (3, 3, image);
    // erase removes one byte, the last before F7, so the program dump of 4695 bytes becomes 4694;
    // being one short, it is ignored without any word.
    shortDump.erase (shortDump.end() - 2); // 4694 bytes
    const auto before = slotOf (engine(), 3, 3);
    rig.feed (shortDump);
    EXPECT_EQ (slotOf (engine(), 3, 3), before);
    EXPECT_TRUE (rig.words().empty());

    auto longDump = programDumpOf (3, 3, image);
    // Five extra bytes make 4700; the dump is still taken, and the image comes from its first
    // bytes.
    longDump.insert (longDump.end() - 1, { 0x11, 0x22, 0x33, 0x44, 0x55 }); // 4700 bytes
    ASSERT_EQ (longDump.size(), 4700u);
    rig.feed (longDump);
    EXPECT_EQ (slotOf (engine(), 3, 3), image);
    EXPECT_EQ (editBufferOf (engine()), image);

    auto shortEdit = editBufferDumpOf (makeImage (12));
    // One byte short of the 4693-byte edit dump, so the edit buffer keeps the last image.
    shortEdit.erase (shortEdit.end() - 2); // 4692 bytes
    rig.words();
    rig.feed (shortEdit);
    EXPECT_EQ (editBufferOf (engine()), image);
    EXPECT_TRUE (rig.words().empty());
}

TEST_F (SysexTest, DumpsNamingNoSlotChangeNothing)
{
    const auto edit = editBufferOf (engine());
    const auto bank0 = slotOf (engine(), 0, 0);
    // Each pair names a bank past 31 or a program past 15.
    const std::pair<int, int> slots[] = { { 32, 0 }, { 127, 0 }, { 0, 16 }, { 0, 127 }, { 40, 40 } };

    for (auto [bank, program] : slots)
    {
        rig.feed (programDumpOf (bank, program, makeImage (bank + program)));
        EXPECT_EQ (editBufferOf (engine()), edit);
        EXPECT_EQ (engine().currentBank, 0);
        EXPECT_EQ (engine().currentProgram, 0);
    }

    EXPECT_EQ (slotOf (engine(), 0, 0), bank0);
    // No out-of-range dump may grow a bank: each stays 16 programs of 4096 bytes.
    for (auto* bank : engine().synthBanks)
        EXPECT_EQ (bank->programData.size(), 16 * 4096);
    EXPECT_TRUE (rig.words().empty());
}

TEST_F (SysexTest, ForeignAndMalformedMessagesAreIgnored)
{
    const auto edit = editBufferOf (engine());
    // withByte takes its message by value, so each entry changes one byte of its own copy of the
    // dump.
    auto withByte = [] (Bytes b, size_t index, juce::uint8 value) { b[index] = value; return b; };
    const auto dump = editBufferDumpOf (makeImage (20));

    // Byte 1 is the manufacturer, byte 2 the model and byte 3 the command; the short messages stop
    // before a full header or before their data.
    const Bytes messages[] = {
        withByte (dump, 1, 0x02),                             // another manufacturer
        withByte (dump, 1, 0x7E),                             // universal
        withByte (dump, 2, 0x36),                             // another model
        withByte (dump, 3, 0x04),                             // unknown command
        { 0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x01, 0x35, 0xF7 },   // identity reply
        { 0xF0, 0xF7 },
        { 0xF0, 0x01, 0xF7 },
        { 0xF0, 0x01, 0x35, 0xF7 },
        { 0xF0, 0x01, 0x35, 0x03, 0xF7 },
        { 0xF0, 0x01, 0x35, 0x02, 0x01, 0x01, 0xF7 },
        { 0xF0, 0x02, 0x35, 0x0F, 0x00, 0x00, 0x09, 0xF7 },   // another maker's globals
    };

    for (const auto& m : messages)
        rig.feed (m);

    EXPECT_EQ (editBufferOf (engine()), edit);
    EXPECT_EQ (engine().midiChannel, 1);
    EXPECT_FALSE (engine().globalsReceived);
    EXPECT_TRUE (rig.words().empty());
    EXPECT_TRUE (rig.pairs().empty());
}

TEST_F (SysexTest, RealTimeBytesInsideADumpDoNotBreakIt)
{
    const auto image = makeImage (30);
    auto stream = editBufferDumpOf (image);
    // The positions go from high to low so each F8 lands at its place in the original dump; the FE
    // then goes in at 1000 in the grown stream.
    for (size_t at : { 3000u, 2000u, 100u, 5u })
        stream.insert (stream.begin() + (long) at, 0xF8);
    // F8 and FE are MIDI real-time bytes, which may appear inside a SysEx message.
    stream.insert (stream.begin() + 1000, 0xFE);

    rig.feed (stream);
    EXPECT_EQ (editBufferOf (engine()), image);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
    EXPECT_TRUE (rig.pairs().empty());
}

TEST_F (SysexTest, TruncatedDumpIsDroppedAndTheNextOneTaken)
{
    const auto edit = editBufferOf (engine());
    auto truncated = editBufferDumpOf (makeImage (40));
    // 3000 bytes closed with F7 is the wrong length, so this dump is dropped.
    truncated.resize (3000);
    truncated.push_back (0xF7);
    rig.feed (truncated);
    EXPECT_EQ (editBufferOf (engine()), edit);

    // Cut off without its end, then a whole dump: the driver starts afresh at its F0.
    auto cut = editBufferDumpOf (makeImage (41));
    cut.resize (2000);
    // This one has no F7; the F0 of the next dump starts a fresh message, so only that one is
    // taken and showProgram is posted once.
    rig.feed (cut);
    rig.feed (editBufferDumpOf (makeImage (42)));
    EXPECT_EQ (editBufferOf (engine()), makeImage (42));
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
}

TEST_F (SysexTest, DumpArrivingInPiecesIsTakenWhole)
{
    const auto dump = editBufferDumpOf (makeImage (43));
    for (size_t at = 0; at < dump.size(); at += 1000)
        rig.fromSynth->sendBytes (dump.data() + at, (int) std::min<size_t> (1000, dump.size() - at));
    rig.fromSynth->waitUntilDelivered();

    EXPECT_EQ (editBufferOf (engine()), makeImage (43));
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
}

TEST_F (SysexTest, UnterminatedMessageWaitsForThePartialCallback)
{
    auto unterminated = editBufferDumpOf (makeImage (44));
    // The last byte is 0x00 in place of F7, so the message is incomplete.
    unterminated.back() = 0x00;
    engine().handleIncomingMidiMessage (nullptr, toMessage (unterminated));
    // The engine keeps all of its bytes in sysexAssembly and handles nothing yet.
    EXPECT_EQ (engine().sysexAssembly.size(), (int) unterminated.size());
    EXPECT_TRUE (rig.words().empty());

    // The next message replaces it.
    const Bytes poll { 0xF0, 0x01, 0x35, 0x0F, 0x00, 0x00, 0x01, 0xF7 };
    engine().handleIncomingMidiMessage (nullptr, toMessage (poll));
    // A complete message empties the assembly and is handled, posting onLine.
    EXPECT_TRUE (engine().sysexAssembly.isEmpty());
    EXPECT_EQ (rig.words(), (Words { GuiEvent::onLine }));

    // The partial callback hands on what waits, as it is.
    engine().handleIncomingMidiMessage (nullptr, toMessage (unterminated));
    const juce::uint8 piece[] = { 0xF0, 0x01 };
    // The partial callback takes the waiting message as it is: the edit buffer becomes image 44,
    // and the piece is not added to it.
    engine().handlePartialSysexMessage (nullptr, piece, 2, 0.0);
    EXPECT_TRUE (engine().sysexAssembly.isEmpty());
    EXPECT_EQ (editBufferOf (engine()), makeImage (44));

    // Nothing waits, so this call posts nothing; the only word left is the one showProgram.
    engine().handlePartialSysexMessage (nullptr, piece, 2, 0.0); // nothing waits: nothing happens
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
}

TEST_F (SysexTest, ArbitraryBytesNeverBreakTheEngine)
{
    // The fixed seed repeats the same bytes on every run.
    juce::Random random (1234);
    for (int round = 0; round < 60; ++round)
    {
        Bytes bytes;
        const int n = random.nextInt (3000);
        // Half the rounds begin with a valid header and a random command, so the bytes reach the
        // command handling.
        if (random.nextBool())
            bytes = { 0xF0, 0x01, 0x35, (juce::uint8) random.nextInt (16) };
        for (int i = 0; i < n; ++i)
            bytes.push_back ((juce::uint8) random.nextInt (256));
        rig.fromSynth->sendBytes (bytes.data(), (int) bytes.size());
    }
    rig.fromSynth->waitUntilDelivered();
    // Discards whatever the random input posted.
    rig.words();
    rig.pairs();

    // Still working.
    rig.feed (editBufferDumpOf (makeImage (50)));
    EXPECT_EQ (editBufferOf (engine()), makeImage (50));
    for (auto* bank : engine().synthBanks)
        EXPECT_EQ (bank->programData.size(), 16 * 4096);
    // Whatever the random bytes did, the channel stays within 1 to 16.
    EXPECT_GE (engine().midiChannel, 1);
    EXPECT_LE (engine().midiChannel, 16);
}

//==============================================================================
TEST_F (SysexTest, HostDisplayLoadsThePresetSlot)
{
    const auto slot0 = [this] {
        // Slot 0 is copied under the engine's lock.
        const juce::ScopedLock sl (engine().engineLock);
        const auto block = engine().presetBank->GetDataM (0);
        const auto* d = static_cast<const juce::uint8*> (block.getData());
        return std::vector<juce::uint8> (d, d + 4096);
    }();

    rig.feed (editBufferDumpOf (makeImage (60)));
    rig.words();
    // With no current preset, the host display selects preset 0 and loads slot 0 over the fed
    // image.
    engine().currentPreset = -1;
    engine().SEND_HOST_DISPLAY();
    EXPECT_EQ (engine().currentPreset, 0);
    EXPECT_EQ (editBufferOf (engine()), slot0);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
    EXPECT_TRUE (rig.sent().empty());
}

TEST_F (SysexTest, SendProgramStoresAndSendsIt)
{
    const auto image = makeImage (70);
    const juce::Array<unsigned char> data (image.data(), (int) image.size());

    // The first flag true targets a slot: 12/4 is stored and sent as a program dump, which the
    // synthesizer then holds.
    engine().SEND_PROGRAM (true, false, 12, 4, data);
    EXPECT_EQ (slotOf (engine(), 12, 4), image);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::refreshBankGrid, GuiEvent::showProgram }));
    EXPECT_EQ (rig.sent(), (Messages { programDumpOf (12, 4, image) }));
    EXPECT_EQ (rig.synth.getProgram (12, 4), image);

    rig.clearSent();
    const auto image2 = makeImage (71);
    // The first flag false targets the edit buffer: it is replaced and sent as an edit-buffer
    // dump, posting only showProgram.
    engine().SEND_PROGRAM (false, false, 0, 0, juce::Array<unsigned char> (image2.data(), (int) image2.size()));
    EXPECT_EQ (editBufferOf (engine()), image2);
    EXPECT_EQ (rig.words(), (Words { GuiEvent::showProgram }));
    EXPECT_EQ (rig.sent(), (Messages { editBufferDumpOf (image2) }));
    EXPECT_EQ (rig.synth.getEditBuffer(), image2);
}

TEST_F (SysexTest, SendProgramKeepsToOneSlot)
{
    // Longer than a program: the next slot stays as it was.
    std::vector<juce::uint8> longData = makeImage (80);
    // 500 bytes past one program, to show the extra does not spill into 12/5.
    longData.resize (4096 + 500, 0x55);
    const auto nextSlot = slotOf (engine(), 12, 5);
    engine().SEND_PROGRAM (true, false, 12, 4, juce::Array<unsigned char> (longData.data(), (int) longData.size()));
    EXPECT_EQ (slotOf (engine(), 12, 5), nextSlot);

    // Shorter: the edit buffer's rest is zero.
    engine().SEND_PROGRAM (false, false, 0, 0, juce::Array<unsigned char> (longData.data(), 100));
    const auto edit = editBufferOf (engine());
    EXPECT_TRUE (std::equal (edit.begin(), edit.begin() + 100, longData.begin()));
    EXPECT_TRUE (std::all_of (edit.begin() + 100, edit.end(), [] (juce::uint8 b) { return b == 0; }));

    // No such slot: nothing stored, shown or sent.
    rig.words();
    rig.clearSent();
    // Banks 32 and -1 and programs 16 and -1 name no slot: nothing is stored, shown or sent.
    for (auto [bank, program] : { std::pair { 32, 0 }, { -1, 0 }, { 0, 16 }, { 0, -1 } })
        engine().SEND_PROGRAM (true, false, bank, program, juce::Array<unsigned char> (longData.data(), 4096));
    EXPECT_TRUE (rig.words().empty());
    EXPECT_TRUE (rig.sent().empty());
    for (auto* bank : engine().synthBanks)
        EXPECT_EQ (bank->programData.size(), 16 * 4096);
}

TEST_F (SysexTest, WholeProgramCopiesNeverSeeHalfAnImage)
{
    // The two images differ in every byte, so a copy made in the middle of a write shows.
    const auto initial = editBufferOf (engine());
    const auto a = makeImage (100), b = makeImage (101);
    const auto dumpA = toMessage (editBufferDumpOf (a)), dumpB = toMessage (editBufferDumpOf (b));

    std::atomic<bool> allSent { false };
    // Sends 300 dumps alternating between the two images; dumpB goes last, since 299 is odd.
    std::thread sender ([&] {
        for (int i = 0; i < 300; ++i)
            rig.fromSynth->send (i % 2 == 0 ? dumpA : dumpB);
        allSent = true;
    });

    int torn = 0;
    for (;;)
    {
        // finished is taken before the read, so one last read follows every delivery; the zero
        // timeout only checks whether delivery is done.
        const bool finished = allSent && rig.fromSynth->waitUntilDelivered (0);
        const auto edit = editBufferOf (engine());
        // A copy that matches none of the three images was taken during a write.
        if (edit != a && edit != b && edit != initial)
            ++torn;
        if (finished)
            break;
    }

    sender.join();
    rig.fromSynth->waitUntilDelivered();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (editBufferOf (engine()), b);
}
