/*
 * Tests how the engine hands state to the editor. Words are appended by Update_GUI and by the echo
 * calls, then drained in order by takeGuiEvents, while state listeners are notified through
 * Update_GUI_asyn. Id and value pairs from Send_ParamInt and Send_ParamVST3 are drained by
 * takeParamChanges after a change broadcast. The host note buffer is pruned by the test bed's
 * millisecond clock. QueueTest gives each test a new engine from an EngineTestBed. Whether a state
 * listener is registered changes the queue: without one it is bounded and merges words, with one
 * every word is kept, so tests that need every word register a listener first and remove it before
 * the engine goes.
 */
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace
{
class QueueTest : public ::testing::Test
{
protected:
    // bed is declared before engine, so the test bed exists when makeEngine runs and outlives the
    // engine.
    QueueTest() : engine (bed.makeEngine()) {}

    // Drains the queue into a std::vector so whole sequences compare with EXPECT_EQ.
    std::vector<juce::uint32> take()
    {
        const auto words = engine->takeGuiEvents();
        return { words.begin(), words.end() };
    }

    vemora::test::EngineTestBed bed;
    std::unique_ptr<MidiCntrState> engine;
};

struct CountingListener : stateListener
{
    void Update_GUI_asyn() override { ++calls; }
    // Atomic because Update_GUI_asyn can run on a thread other than the test's, as with the pusher
    // thread below.
    std::atomic<int> calls { 0 };
};

struct OrderListener : stateListener
{
    OrderListener (std::vector<int>& log, int id) : log (log), id (id) {}
    // Appends its id, so the log shows the order in which the engine calls listeners.
    void Update_GUI_asyn() override { log.push_back (id); }
    std::vector<int>& log;
    int id;
};

// Bits 20 to 27 of a word: for noteOnEcho (1, 60, 100), 0x09000000 gives 0x90.
juce::uint32 statusBits (juce::uint32 w) { return (w >> 20) & 0xFF; }
// Bits 7 to 13 hold the first 7-bit field and bits 0 to 6 the second; in the noteOnEcho example
// these are 60 and 100.
juce::uint32 highBits (juce::uint32 w)   { return (w >> 7) & 0x7F; }
juce::uint32 lowBits (juce::uint32 w)    { return w & 0x7F; }
} // namespace

TEST_F (QueueTest, EchoWordsCarryStatusNumberAndValue)
{
    CountingListener editor;
    engine->addStateListener (&editor);

    struct Case
    {
        std::function<void (MidiCntrState&)> push;
        juce::uint32 status, high, low;
    };

    // Channels 1 to 16 become the status low nibble 0 to F, so pitch wheel on 16 is 0xEF. The
    // wheel is passed as its top 7 bits (8192 >> 7 = 64, 16383 >> 7 = 127), and note-offs carry
    // the note in the low field.
    const Case cases[] = {
        { [] (MidiCntrState& e) { e.Receive_MIDI_PITCHWHEEL (16, 8192 >> 7); },   0xEF, 0, 64 },
        { [] (MidiCntrState& e) { e.Receive_MIDI_PITCHWHEEL (1, 16383 >> 7); },   0xE0, 0, 127 },
        { [] (MidiCntrState& e) { e.Internal_ControlChange (1, 1, 100); },        0xB0, 1, 100 },
        { [] (MidiCntrState& e) { e.Internal_ControlChange (10, 1, 0); },         0xB9, 1, 0 },
        { [] (MidiCntrState& e) { e.Internal_NoteOff (3, 60); },                   0x82, 0, 60 },
        { [] (MidiCntrState& e) { e.Internal_NoteOff (16, 127); },                 0x8F, 0, 127 },
    };

    for (const auto& c : cases)
    {
        c.push (*engine);
        const auto words = take();
        // Each of these messages queues exactly one word.
        ASSERT_EQ (words.size(), 1u);
        const auto w = words[0];
        EXPECT_TRUE (GuiEvent::isEcho (w));
        EXPECT_EQ (statusBits (w), c.status);
        EXPECT_EQ (highBits (w), c.high);
        EXPECT_EQ (lowBits (w), c.low);
    }

    EXPECT_EQ (GuiEvent::noteOnEcho (1, 60, 100), 0x09000000u + (60u << 7) + 100u);
    engine->removeStateListener (&editor);
}

TEST_F (QueueTest, OnlyNotesAndTheModWheelEcho)
{
    CountingListener editor;
    engine->addStateListener (&editor);

    // Note numbers outside 0 to 127 and controllers other than 1 queue nothing and do not notify
    // the listener.
    engine->Internal_NoteOff (1, 128);
    engine->Internal_NoteOff (1, -1);
    for (int controller : { 0, 2, 7, 64, 127 })
        engine->Internal_ControlChange (1, controller, 10);

    EXPECT_TRUE (take().empty());
    EXPECT_EQ (editor.calls.load(), 0);
    engine->removeStateListener (&editor);
}

TEST_F (QueueTest, CodeWordsOfTheVocabulary)
{
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::showProgram), GuiEvent::codeShowProgram);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::offLine), GuiEvent::codeOffLine);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::onLine), GuiEvent::codeOnLine);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::keyVelocity), GuiEvent::codeKeyVelocity);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::keyOctave), GuiEvent::codeKeyOctave);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::transferEnded), GuiEvent::codeTransferEnded);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::refreshBankGrid), GuiEvent::codeRefreshBankGrid);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::channelChanged), GuiEvent::codeChannelChanged);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::presetSelected), GuiEvent::codePresetSelected);
    // paramChanged puts the id in the low bits (1004 is 0x3EC); transferProgress packs 31 (0x1F)
    // into bits 8 to 15 and 15 (0x0F) into bits 0 to 7.
    EXPECT_EQ (GuiEvent::paramChanged (1004), 0x100003ECu);
    EXPECT_EQ (GuiEvent::transferProgress (31, 15), 0x44001F0Fu);
    EXPECT_EQ (GuiEvent::codeOf (GuiEvent::transferProgress (31, 15)), GuiEvent::codeTransferProgress);
    // A parameter word is not taken for an echo.
    EXPECT_FALSE (GuiEvent::isEcho (GuiEvent::paramChanged (0)));
}

TEST_F (QueueTest, LastRegisteredListenerIsCalledFirst)
{
    std::vector<int> log;
    OrderListener a (log, 1), b (log, 2), c (log, 3);
    engine->addStateListener (&a);
    engine->addStateListener (&b);
    engine->addStateListener (&c);
    engine->addStateListener (&b); // registered once only

    engine->Update_GUI (GuiEvent::showProgram);
    // The log is filled during Update_GUI itself: listeners are called synchronously, newest
    // first, and the repeated add of b did not call it twice.
    EXPECT_EQ (log, (std::vector<int> { 3, 2, 1 }));

    log.clear();
    engine->removeStateListener (&c);
    engine->Internal_CHANNEL_Change();
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
    // Both words stay queued; Internal_CHANNEL_Change appends channelChanged.
    EXPECT_EQ (take(), (std::vector<juce::uint32> { GuiEvent::showProgram, GuiEvent::channelChanged }));

    engine->removeStateListener (&a);
    engine->removeStateListener (&b);
}

TEST_F (QueueTest, RemovedListenerIsNeverCalledAgain)
{
    struct GuardedListener : stateListener
    {
        void Update_GUI_asyn() override
        {
            if (removed)
                ++lateCalls;
            ++calls;
        }
        std::atomic<bool> removed { false };
        std::atomic<int> calls { 0 }, lateCalls { 0 };
    };

    // Twenty rounds vary the moment of removal against the pusher.
    for (int round = 0; round < 20; ++round)
    {
        GuardedListener editor;
        engine->addStateListener (&editor);

        std::atomic<bool> stop { false };
        // Appends as fast as it can, so a callback is very likely in flight when the listener is
        // removed.
        std::thread pusher ([&] {
            while (! stop)
                engine->Update_GUI (GuiEvent::paramChanged (round));
        });

        // Waits until deliveries are under way before removing.
        while (editor.calls < 10)
            std::this_thread::yield();

        engine->removeStateListener (&editor);
        // Set only after removeStateListener returns, so lateCalls stays 0 only if no callback
        // runs after removal has returned.
        editor.removed = true;
        // Gives the pusher time to make more calls after the removal.
        juce::Thread::sleep (2);
        stop = true;
        pusher.join();

        EXPECT_EQ (editor.lateCalls.load(), 0);
        // Empties the queue before the next round.
        take();
    }
}

TEST_F (QueueTest, OneChangeCallbackDrainsEveryPairInOrder)
{
    struct Drain : juce::ChangeListener
    {
        explicit Drain (MidiCntrState& e) : engine (e) {}
        // Each callback drains every pair queued so far.
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++callbacks;
            juce::Array<int> ids, values;
            engine.takeParamChanges (ids, values);
            for (int i = 0; i < ids.size(); ++i)
                pairs.emplace_back (ids[i], values[i]);
        }
        MidiCntrState& engine;
        int callbacks = 0;
        std::vector<std::pair<int, int>> pairs;
    };

    Drain drain (*engine);
    engine->addChangeListener (&drain);

    engine->Send_ParamInt (1000, 3);
    engine->Send_ParamVST3 (1001, 5, 77);
    // All three appends happen before the message loop runs; JUCE's ChangeBroadcaster merges
    // pending change messages, so one callback should see all three pairs.
    engine->Send_ParamInt (1118, 8192);

    vemora::test::pumpUntil ([&] { return drain.callbacks > 0; });
    // Further pumping shows that no second callback arrives.
    vemora::test::pumpMessages (20);

    EXPECT_EQ (drain.callbacks, 1);
    EXPECT_EQ (drain.pairs, (std::vector<std::pair<int, int>> { { 1000, 3 }, { 1001, 5 }, { 1118, 8192 } }));
    EXPECT_TRUE (engine->paramQueueIds.isEmpty());
    EXPECT_TRUE (engine->paramQueueValues.isEmpty());

    engine->removeChangeListener (&drain);
}

TEST_F (QueueTest, SendParamVst3EqualsSendParamInt)
{
    for (int unused : { 0, -1, 12345 })
    {
        // The third argument makes no difference: both calls queue the same id and value.
        engine->Send_ParamVST3 (869, 64, unused);
        engine->Send_ParamInt (869, 64);
        juce::Array<int> ids, values;
        engine->takeParamChanges (ids, values);
        ASSERT_EQ (ids.size(), 2);
        EXPECT_EQ (ids[0], ids[1]);
        EXPECT_EQ (values[0], values[1]);
    }
}

//==============================================================================
TEST_F (QueueTest, HostNoteBufferKeepsNotesUpTo500Ms)
{
    // The manual clock counts milliseconds, and each note's stamp is stored in samplePosition.
    bed.backend.setManualClock (100000.0); // the engine's clock

    auto noteTimes = [this]
    {
        std::vector<int> times;
        const juce::ScopedLock sl (engine->engineLock);
        for (const auto meta : engine->hostNoteBuffer)
            times.push_back (meta.samplePosition);
        return times;
    };

    engine->SendVST3_Message (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // 100400.75 is stored as 100400.
    bed.backend.advanceClock (400.75); // stamps are whole milliseconds
    engine->SendVST3_Message (juce::MidiMessage::noteOff (1, 60));
    EXPECT_EQ (noteTimes(), (std::vector<int> { 100000, 100400 }));

    // 100500 - 100000 = 500: a note exactly 500 ms old is kept.
    bed.backend.advanceClock (99.25); // the first note is exactly 500 ms old: kept
    engine->SendVST3_Message (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90));
    EXPECT_EQ (noteTimes(), (std::vector<int> { 100000, 100400, 100500 }));

    // At 101100 even the newest earlier note, from 100500, is 600 ms old, so all earlier notes are
    // pruned.
    bed.backend.advanceClock (600.0); // everything before is more than 500 ms old
    engine->SendVST3_Message (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 80));
    EXPECT_EQ (noteTimes(), (std::vector<int> { 101100 }));

    const juce::ScopedLock sl (engine->engineLock);
    for (const auto meta : engine->hostNoteBuffer)
        EXPECT_EQ (meta.getMessage().getNoteNumber(), 64);
}

TEST_F (QueueTest, HostNoteBufferPrunesAcrossTheCounterWrap)
{
    // 256 ms below 2^32, so the stamp wraps during the test.
    bed.backend.setManualClock ((double) 0xFFFFFF00u);

    engine->SendVST3_Message (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    // The second stamp wraps to 256, yet the age is still 512 ms, over 500, so the first note is
    // pruned and one event remains.
    bed.backend.advanceClock (512.0); // past 2^32: the stamp wraps
    engine->SendVST3_Message (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));

    const juce::ScopedLock sl (engine->engineLock);
    EXPECT_EQ (engine->hostNoteBuffer.getNumEvents(), 1);
}

//==============================================================================
TEST_F (QueueTest, WordsWaitInOrderForTheNextEditor)
{
    engine->Update_GUI (GuiEvent::showProgram);
    engine->Update_GUI (GuiEvent::refreshBankGrid);
    engine->Update_GUI (GuiEvent::transferProgress (2, 3));

    CountingListener editor;
    engine->addStateListener (&editor);
    // Registering does not deliver earlier words; the next Update_GUI calls the listener, and all
    // four words are then taken in order.
    EXPECT_EQ (editor.calls.load(), 0);

    engine->Update_GUI (GuiEvent::onLine);
    EXPECT_EQ (editor.calls.load(), 1);
    EXPECT_EQ (take(), (std::vector<juce::uint32> { GuiEvent::showProgram, GuiEvent::refreshBankGrid,
                                                    GuiEvent::transferProgress (2, 3), GuiEvent::onLine }));
    engine->removeStateListener (&editor);
}

TEST_F (QueueTest, QueueStaysBoundedWhileNoEditorListens)
{
    // Off line, on line, off line: the latest state must win when an editor opens.
    engine->Update_GUI (GuiEvent::offLine);
    engine->Update_GUI (GuiEvent::onLine);
    engine->Update_GUI (GuiEvent::offLine);
    engine->Internal_ControlChange (1, 1, 64); // wheel echoes are not kept for a closed editor
    // Without a listener, an earlier offLine is dropped when a later one arrives, leaving onLine
    // then offLine.
    EXPECT_EQ (take(), (std::vector<juce::uint32> { GuiEvent::onLine, GuiEvent::offLine }));

    for (int round = 0; round < 3; ++round)
    {
        for (int p = 0; p < 1005; ++p)
            engine->Update_GUI (GuiEvent::paramChanged (p));
        for (int note = 0; note < 128; ++note)
            engine->Receive_MIDI_PITCHWHEEL (1, note);
        // Three rounds make 7899 appends in all (3 × (1005 + 128 + 1500)), far past the 2048 bound
        // checked below.
        for (juce::uint32 detail = 0; detail < 1500; ++detail)
            engine->Update_GUI (0x60000000u + detail + (juce::uint32) round * 1500u);
    }

    const auto words = take();
    EXPECT_LE (words.size(), 2048u);
    // The last word appended is 0x60000000 + 1499 + 2 × 1500.
    EXPECT_EQ (words.back(), 0x60000000u + 1499u + 2u * 1500u); // the newest word is kept

    // With an editor listening, nothing is dropped or merged.
    CountingListener editor;
    engine->addStateListener (&editor);
    for (int i = 0; i < 5000; ++i)
        engine->Update_GUI (GuiEvent::showProgram);
    // Once a listener is registered, all 5000 identical words are kept.
    EXPECT_EQ (take().size(), 5000u);
    engine->removeStateListener (&editor);
}

TEST_F (QueueTest, ThreeAppendingThreadsLoseAndRepeatNothing)
{
    CountingListener editor;
    engine->addStateListener (&editor);

    constexpr int perThread = 20000;
    std::atomic<int> running { 3 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 3; ++t)
    {
        // Each thread appends words with the unique counter t * perThread + i and pairs (t, i), so
        // thread and order can be recovered.
        threads.emplace_back ([this, t, &running] {
            for (int i = 0; i < perThread; ++i)
            {
                engine->Update_GUI (0x60000000u + (juce::uint32) (t * perThread + i));
                engine->Send_ParamInt (t, i);
            }
            --running;
        });
    }

    std::vector<juce::uint32> words;
    std::vector<std::pair<int, int>> pairs;
    auto drain = [&] {
        const auto w = engine->takeGuiEvents();
        words.insert (words.end(), w.begin(), w.end());
        juce::Array<int> ids, values;
        engine->takeParamChanges (ids, values);
        ASSERT_EQ (ids.size(), values.size());
        for (int i = 0; i < ids.size(); ++i)
            pairs.emplace_back (ids[i], values[i]);
    };

    // Drains while the threads append, without spinning: the appenders need the lock too.
    while (running > 0)
    {
        drain();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    for (auto& th : threads)
        th.join();
    // A final drain after the joins collects whatever was appended after the loop's last drain.
    drain();

    ASSERT_EQ (words.size(), (size_t) (3 * perThread));
    ASSERT_EQ (pairs.size(), (size_t) (3 * perThread));

    std::set<juce::uint32> distinct (words.begin(), words.end());
    // A set as large as the list means no word appeared twice.
    EXPECT_EQ (distinct.size(), words.size());

    // Each thread's own appends arrive in the order it made them.
    int next[3] = {};
    juce::uint32 lastWord[3] = {};
    bool firstWord[3] = { true, true, true };
    for (const auto& [id, value] : pairs)
    {
        ASSERT_TRUE (id >= 0 && id < 3);
        // Each thread's pair values must arrive as 0, 1, 2 and so on.
        EXPECT_EQ (value, next[id]++);
    }
    for (auto w : words)
    {
        // Worked: thread 2's word for i = 5 is 0x60000000 + 40005, and 40005 / 20000 = 2.
        const int t = (int) ((w - 0x60000000u) / perThread);
        EXPECT_TRUE (firstWord[t] || w > lastWord[t]);
        firstWord[t] = false;
        lastWord[t] = w;
    }

    engine->removeStateListener (&editor);
}
