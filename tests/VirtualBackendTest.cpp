/*
 * Exercises VirtualMidiBackend, an in-process MIDI backend with a manual clock. Its output devices
 * record each sent message with its due and sent times, and its input devices deliver to a
 * callback on a thread of their own. The output tests open a port at a manual clock of 1000 ms,
 * start its background thread and queue timed blocks, then move the clock with advanceClock and
 * check what has left. The input tests open a port onto a MidiRecorder and check gating by start
 * and stop, delivery order, byte-stream splitting and delayed delivery. The last tests cover the
 * device list, insertion positions, duplicate ids and which ids open.
 */
#include "tests/support/VirtualMidiBackend.h"
#include "tests/support/MidiRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{
using Bytes = std::vector<juce::uint8>;
using vemora::test::MidiRecorder;

// Positions are sample offsets within the block. sendBlockOfMessages turns them into times using
// the block's start time and sample rate.
juce::MidiBuffer bufferOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer b;

    for (const auto& [message, position] : events)
        b.addEvent (message, position);

    return b;
}

// Keeps only the bytes of each sent message, so that comparisons ignore the times.
std::vector<Bytes> bytesOf (const std::vector<VirtualMidiBackend::SentMessage>& sent)
{
    std::vector<Bytes> result;

    for (const auto& m : sent)
        result.push_back (m.bytes());

    return result;
}

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& d : devices)
        names.add (d.name);

    return names;
}

class VirtualOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is fixed at 1000 ms, so every due time below is exact and nothing becomes due
        // until advanceClock is called.
        backend.setManualClock (1000.0);
        port = backend.openOutput (device->getInfo().identifier, backend.getClock());
        ASSERT_NE (port, nullptr);
        // The background thread is what sends timed messages. Without it they stay pending.
        port->startBackgroundThread();
    }

    VirtualMidiBackend backend;
    // The initializer uses backend, so backend must stay declared above it.
    std::shared_ptr<VirtualMidiBackend::OutputDevice> device = backend.addOutputDevice ("Out");
    std::unique_ptr<MidiBackend::OutputPort> port;
};

TEST_F (VirtualOutputTest, TimedMessagesLeaveInDueOrderWithTheirDueTimes)
{
    // Two blocks whose events interleave in time; the second block's event at the same time as
    // one of the first goes after it.
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::controllerEvent (1, 1, 1), 0 },
                                           { juce::MidiMessage::controllerEvent (1, 1, 2), 441 } }),
                               1000.0, 44100.0);
    // The first block starts at 1000 ms at 44100 Hz, so its position 441 falls at 1000 + 441 /
    // 44100 * 1000 = 1010 ms. This block starts at 1005 ms at 1000 Hz, so positions 5 and 10 fall
    // at 1010 and 1015 ms. Its event at 1010 ties with the first block's event and goes after it.
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::controllerEvent (1, 1, 3), 5 },
                                           { juce::MidiMessage::controllerEvent (1, 1, 4), 10 } }),
                               1005.0, 1000.0);

    // The clock stands still: only the first is due. It counts as waiting until its send has
    // returned, a moment after it was recorded.
    ASSERT_TRUE (device->waitForSent (1));
    // Three messages are still pending: those due at 1010, 1010 and 1015 ms.
    EXPECT_TRUE (vemora::test::waitUntil ([&] { return device->getNumPending() == 3; }));
    EXPECT_EQ (device->getNumSent(), 1u);

    // The clock moves from 1000 to 1015 ms, which makes every remaining message due.
    backend.advanceClock (15.0);
    ASSERT_TRUE (device->waitForSent (4));

    const auto sent = device->getSent();
    EXPECT_EQ (bytesOf (sent), (std::vector<Bytes> { { 0xb0, 1, 1 }, { 0xb0, 1, 2 }, { 0xb0, 1, 3 }, { 0xb0, 1, 4 } }));
    const double due[] = { 1000.0, 1010.0, 1010.0, 1015.0 };

    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (sent[i].dueMs, due[i]) << i;
        EXPECT_FALSE (sent[i].immediate);
    }
}

TEST_F (VirtualOutputTest, StoppedThreadSendsWhatIsDueAndKeepsTheRest)
{
    // At 1000 Hz, position 50 falls at 1050 ms. Only the note-on at 1000 ms is due while the clock
    // stands at 1000.
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                                           { juce::MidiMessage::noteOff (1, 60), 50 } }),
                               1000.0, 1000.0);
    port->stopBackgroundThread();

    EXPECT_EQ (device->getNumSent(), 1u);
    EXPECT_EQ (device->getNumPending(), 1);

    // The note-off became due while the thread was stopped; the order below (after the piece,
    // which was sent before the restart) shows it waited for the restart.
    backend.advanceClock (100.0);
    // With the thread stopped, moving the clock past 1050 ms sends nothing.
    EXPECT_EQ (device->getNumPending(), 1);

    const Bytes piece { 0xf0, 0x01, 0x02 };
    // sendMessageNow goes out at once even while the thread is stopped. That is why it is sent[1]
    // and is marked immediate.
    port->sendMessageNow (piece.data(), (int) piece.size());
    port->startBackgroundThread();
    ASSERT_TRUE (device->waitForSent (3));

    const auto sent = device->getSent();
    EXPECT_EQ (sent[1].bytes(), piece);
    EXPECT_TRUE (sent[1].immediate);
    EXPECT_EQ (sent[2].bytes(), (Bytes { 0x80, 60, 0 }));
    // The message keeps its due time of 1050 ms, and its sent time is the clock at the restart:
    // 1000 + 100.
    EXPECT_DOUBLE_EQ (sent[2].dueMs, 1050.0);
    EXPECT_DOUBLE_EQ (sent[2].sentMs, 1100.0);
}

TEST_F (VirtualOutputTest, ClearedAndClosedPortsSendNothingMore)
{
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::controllerEvent (1, 7, 1), 10 } }), 1000.0, 1000.0);
    // This drops the first message only. The second one, queued after the clear, is still pending
    // when the port is closed.
    port->clearAllPendingMessages();
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::controllerEvent (1, 7, 2), 10 } }), 1000.0, 1000.0);
    port.reset();

    // Closing joins the port's thread, so nothing can leave afterwards; neither message was due before.
    EXPECT_EQ (device->getNumOpenPorts(), 0);
    backend.advanceClock (100.0);
    EXPECT_EQ (device->getNumSent(), 0u);
}

TEST_F (VirtualOutputTest, ReceiverSeesEveryMessageAndCanBeDetached)
{
    std::mutex seenMutex;
    std::vector<Bytes> seen;
    // The mutex is needed because calls come both from the test thread, through sendMessageNow,
    // and from the port's background thread, while the test reads seen.
    device->setReceiver ([&] (const VirtualMidiBackend::SentMessage& m)
    {
        const std::lock_guard<std::mutex> sl (seenMutex);
        seen.push_back (m.bytes());
    });

    // A 300-byte System Exclusive message framed by F0 and F7 must reach the receiver whole, as
    // one message.
    Bytes sysex (300, 0x11);
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;
    port->sendMessageNow (sysex.data(), (int) sysex.size());
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::pitchWheel (2, 8192), 0 } }), 1000.0, 1000.0);
    ASSERT_TRUE (device->waitForSent (2));
    device->setReceiver (nullptr);

    std::unique_lock<std::mutex> seenLock (seenMutex);
    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0], sysex);
    // A pitch-wheel value of 8192 on channel 2 is status E1 (E0 plus channel index 1), followed by
    // LSB 8192 & 127 = 0 and MSB 8192 >> 7 = 0x40.
    EXPECT_EQ (seen[1], (Bytes { 0xe1, 0x00, 0x40 }));
    seenLock.unlock();

    // This third message is still sent after the receiver is detached, but the receiver no longer
    // sees it.
    port->sendBlockOfMessages (bufferOf ({ { juce::MidiMessage::pitchWheel (2, 0), 0 } }), 1000.0, 1000.0);
    ASSERT_TRUE (device->waitForSent (3));
    const std::lock_guard<std::mutex> sl (seenMutex);
    EXPECT_EQ (seen.size(), 2u);
}

//==============================================================================
class VirtualInputTest : public ::testing::Test
{
protected:
    void openAndStart()
    {
        // A port opens onto an input's identifier with a callback, and delivers only after start.
        port = backend.openInput (device->getInfo().identifier, &recorder);
        ASSERT_NE (port, nullptr);
        port->start();
    }

    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::InputDevice> device = backend.addInputDevice ("In");
    MidiRecorder recorder;
    std::unique_ptr<MidiBackend::InputPort> port;
};

TEST_F (VirtualInputTest, DeliversInOrderOnAThreadOfItsOwn)
{
    openAndStart();

    // The hundred values differ only in the third byte, so any reordering or loss shows up in the
    // check below.
    for (int i = 0; i < 100; ++i)
        device->send (juce::MidiMessage::controllerEvent (1, 20, i));

    ASSERT_TRUE (device->waitUntilDelivered());
    const auto got = recorder.messages();
    ASSERT_EQ (got.size(), 100u);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (got[(size_t) i], (Bytes { 0xb0, 20, (juce::uint8) i }));

    const auto threads = recorder.threads();
    // All deliveries came on exactly one thread, and that thread is not the test's own.
    ASSERT_EQ (threads.size(), 1u);
    EXPECT_NE (*threads.begin(), std::this_thread::get_id());
}

TEST_F (VirtualInputTest, NothingArrivesBeforeStartOrAfterStop)
{
    port = backend.openInput (device->getInfo().identifier, &recorder);
    device->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    // The device delivers the message while the port is not yet started, so the recorder stays
    // empty.
    ASSERT_TRUE (device->waitUntilDelivered());
    EXPECT_EQ (recorder.count(), 0u);

    port->start();
    device->send (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1));
    ASSERT_TRUE (device->waitUntilDelivered());
    port->stop();
    device->send (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1));
    ASSERT_TRUE (device->waitUntilDelivered());

    ASSERT_EQ (recorder.count(), 1u);
    // Byte 1 of a note-on is the note number. Only the note 61 message, sent between start and
    // stop, arrived.
    EXPECT_EQ (recorder.messages()[0][1], 61);
}

TEST_F (VirtualInputTest, StopWaitsForARunningCallback)
{
    struct SlowCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            inside = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            inside = false;
            ++calls;
        }

        std::atomic<bool> inside { false };
        std::atomic<int> calls { 0 };
    } slow;

    auto p = backend.openInput (device->getInfo().identifier, &slow);
    p->start();
    device->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));

    // Spins until the callback is inside its 50 ms sleep, so that stop is called while a delivery
    // is running.
    while (! slow.inside)
        std::this_thread::yield();

    // stop returns only after the running callback has finished. Right afterwards the callback is
    // no longer inside and has counted one call.
    p->stop();
    EXPECT_FALSE (slow.inside);
    EXPECT_EQ (slow.calls, 1);
}

TEST_F (VirtualInputTest, ByteStreamsAreCutLikeADriverDoes)
{
    openAndStart();

    // Running status, a clock byte inside a System Exclusive message, and a message split over two sends.
    const Bytes first { 0x90, 60, 100, 62, 100, 0xf0, 0x01, 0x35, 0xf8, 0x06 };
    const Bytes second { 0xf7, 0xb0, 7 };
    const Bytes third { 99 };
    // 90 60 100 is a note-on, and 62 100 reuses its status byte (running status). F0 opens System
    // Exclusive, and the clock byte F8 inside it comes out at once as a message of its own. The
    // next send's F7 closes the System Exclusive message. B0 7 then waits for its last byte, 99,
    // which comes in the third send.
    device->sendBytes (first.data(), (int) first.size());
    device->sendBytes (second.data(), (int) second.size());
    device->sendBytes (third.data(), (int) third.size());
    ASSERT_TRUE (device->waitUntilDelivered());

    EXPECT_EQ (recorder.messages(), (std::vector<Bytes> { { 0x90, 60, 100 },
                                                          { 0x90, 62, 100 },
                                                          { 0xf8 },
                                                          { 0xf0, 0x01, 0x35, 0x06, 0xf7 },
                                                          { 0xb0, 7, 99 } }));
    // Bytes of the unfinished System Exclusive message received before its F7 also reach the
    // recorder as a partial message.
    EXPECT_EQ (recorder.partials(), (std::vector<Bytes> { { 0xf0, 0x01, 0x35, 0x06 } }));
}

TEST_F (VirtualInputTest, DelayedMessagesWaitForTheClock)
{
    // The clock starts at 0. The message due at 30 ms is sent before the one due at 10 ms, and
    // delivery still follows the due times.
    backend.setManualClock (0.0);
    openAndStart();

    device->send (juce::MidiMessage::controllerEvent (1, 1, 2), 30.0);
    device->send (juce::MidiMessage::controllerEvent (1, 1, 1), 10.0);
    backend.advanceClock (15.0);
    ASSERT_TRUE (recorder.waitForCount (1));
    // At 15 ms the message due at 30 ms is still waiting, so a 20 ms wait for full delivery fails.
    EXPECT_FALSE (device->waitUntilDelivered (20));

    backend.advanceClock (15.0);
    ASSERT_TRUE (device->waitUntilDelivered());
    EXPECT_EQ (recorder.messages(), (std::vector<Bytes> { { 0xb0, 1, 1 }, { 0xb0, 1, 2 } }));
}

//==============================================================================
TEST (VirtualMidiBackendTest, ListsDevicesWhereTheyWereInserted)
{
    VirtualMidiBackend backend;
    backend.addInputDevice ("B");
    backend.addInputDevice ("C");
    // Position 0 puts "A" at the front, and 99, past the end of the list, appends "Z". Devices
    // added without a position go to the end in the order they were added.
    backend.addInputDevice ("A", "id-a", 0);
    backend.addInputDevice ("Z", "id-z", 99);
    backend.addOutputDevice ("Out");

    EXPECT_EQ (namesOf (backend.getAvailableDevices (true)), juce::StringArray ("A", "B", "C", "Z"));
    EXPECT_EQ (namesOf (backend.getAvailableDevices (false)), juce::StringArray ("Out"));
    // An id already in use is refused with nullptr.
    EXPECT_EQ (backend.addInputDevice ("again", "id-a"), nullptr);

    backend.removeDevice (true, "id-a");
    EXPECT_EQ (namesOf (backend.getAvailableDevices (true)), juce::StringArray ("B", "C", "Z"));
}

TEST (VirtualMidiBackendTest, OnlyListedDevicesOpen)
{
    VirtualMidiBackend backend;
    MidiRecorder recorder;
    auto in = backend.addInputDevice ("In", "in-1");
    auto out = backend.addOutputDevice ("Out", "out-1");

    // Each of these fails: an empty id, an output's id opened as an input, a null callback, and an
    // input's id opened as an output.
    EXPECT_EQ (backend.openInput ({}, &recorder), nullptr);
    EXPECT_EQ (backend.openInput ("out-1", &recorder), nullptr);
    EXPECT_EQ (backend.openInput ("in-1", nullptr), nullptr);
    EXPECT_EQ (backend.openOutput ("in-1", backend.getClock()), nullptr);
    EXPECT_NE (backend.openOutput ("out-1", backend.getClock()), nullptr);

    backend.removeDevice (true, "in-1");
    // Once its device is removed, an id no longer opens.
    EXPECT_EQ (backend.openInput ("in-1", &recorder), nullptr);
}

TEST (VirtualMidiBackendTest, ManualClockMovesOnlyWhenAdvanced)
{
    VirtualMidiBackend backend;
    backend.setManualClock (500.0);
    // Without advanceClock, now() stays at the value the manual clock was set to.
    EXPECT_DOUBLE_EQ (backend.now(), 500.0);
    backend.advanceClock (2.5);
    EXPECT_DOUBLE_EQ (backend.now(), 502.5);
}
} // namespace
