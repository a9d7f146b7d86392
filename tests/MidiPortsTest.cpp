/*
 * Tests MIDI_PORTS_Control against a virtual MIDI backend whose devices log every message with its
 * due time and whether it was sent immediately. The fixture lists two inputs and two outputs and
 * refreshes the device list before each open. It reads back what an output received through drain,
 * which pushes a marker through the same control and waits for it. The tests cover channel and
 * value encoding, due times of timed sends, cutting System Exclusive messages into pieces,
 * rejecting malformed System Exclusive, opening, closing and refreshing devices, and destruction.
 * A final stress test runs three sending threads against random opens, closes and refreshes, and
 * uses a noting wrapper backend to check that every message handed to an open port leaves it once
 * and in order.
 */
#include "engine/JuceMidiBackend.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/VirtualMidiBackend.h"
#include "tests/support/MidiRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>

namespace
{
using Bytes = std::vector<juce::uint8>;
using Sent = VirtualMidiBackend::SentMessage;
using vemora::test::MidiRecorder;

// Sentinel that drain sends after each test's messages. drain finds it by exact byte comparison,
// so nothing a test sends may equal it.
const Bytes marker { 0xf0, 0x7d, 0x7f, 0xf7 };

// Builds a System Exclusive message of the given length whose data bytes follow (i * 7) & 0x7f,
// which keeps each below 0x80; for example, byte 19 is 133 & 0x7f = 5. size must be at least 2 so
// that the 0xf0 and 0xf7 written at the ends land on different bytes.
Bytes sysexOfSize (int size)
{
    Bytes b ((size_t) size);

    for (int i = 0; i < size; ++i)
        b[(size_t) i] = (juce::uint8) ((i * 7) & 0x7f);

    b.front() = 0xf0;
    b.back() = 0xf7;
    return b;
}

// Wraps the bytes in the juce::MemoryBlock form that Send_SYSEX takes.
juce::MemoryBlock blockOf (const Bytes& b)
{
    return { b.data(), b.size() };
}

// Fixture with two output and two input devices: "Ride 5" at index 0 and "Other" at index 1, in
// the order they are added.
class PortsTest : public ::testing::Test
{
protected:
    // Refreshes the output list first because open_Device picks a device by its index in that
    // list. Outputs get no callback.
    void openOutput (int index = 0)
    {
        ports.updateDeviceList (false);
        ports.open_Device (false, index, nullptr);
    }

    // Inputs hand incoming messages to recorder, which the tests wait on.
    void openInput (int index = 0)
    {
        ports.updateDeviceList (true);
        ports.open_Device (true, index, &recorder);
    }

    // What reached the device since the last drain: a marker is sent through the port control and
    // everything before it is taken.
    std::vector<Sent> drain (VirtualMidiBackend::OutputDevice& device)
    {
        juce::MidiBuffer b;
        b.addEvent (marker.data(), (int) marker.size(), 0);
        ports.SEND_MIDI (b);

        // Gives the marker five seconds to arrive. It only arrives if the output on this device is
        // open.
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        for (;;)
        {
            auto sent = device.getSent();
            const auto found = std::find_if (sent.begin(), sent.end(), [] (const Sent& m) { return m.bytes() == marker; });

            if (found != sent.end())
            {
                // Drops the marker and anything logged after it, then clears the log so the next
                // drain starts from nothing.
                sent.erase (found, sent.end());
                device.clearSent();
                return sent;
            }

            if (juce::Time::getMillisecondCounter() > end)
            {
                ADD_FAILURE() << "the marker never arrived";
                return sent;
            }

            // Waits briefly for at least one more message than already seen, then looks again. A
            // timeout only leads to another pass.
            device.waitForSent (sent.size() + 1, 50);
        }
    }

    // Keeps only the bytes, so results compare as plain byte lists without due times or flags.
    static std::vector<Bytes> bytesOf (const std::vector<Sent>& sent)
    {
        std::vector<Bytes> result;

        for (const auto& m : sent)
            result.push_back (m.bytes());

        return result;
    }

    // Every send of the port control, none of which may leave while the output is closed.
    void sendOneOfEach()
    {
        // The same note-on buffer serves both the immediate and the delayed buffer send. The two
        // System Exclusive sizes give a short and a long message.
        juce::MidiBuffer b;
        b.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        ports.SEND_MIDI (b);
        ports.Send_CC (1, 7, 100);
        ports.Send_PitchBend (1, 8192);
        ports.Send_BUFFER_AFTER (b, 5, 44100.0);
        ports.Send_SYSEX (blockOf (sysexOfSize (7)));
        ports.Send_SYSEX (blockOf (sysexOfSize (4693)));
    }

    // backend is declared before the devices and ports, so it is built first. ports is declared
    // last, so it is destroyed first and closes its devices while recorder and the backend still
    // exist.
    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> synthOut = backend.addOutputDevice ("Ride 5", "out-ride");
    std::shared_ptr<VirtualMidiBackend::OutputDevice> otherOut = backend.addOutputDevice ("Other", "out-other");
    std::shared_ptr<VirtualMidiBackend::InputDevice> synthIn = backend.addInputDevice ("Ride 5", "in-ride");
    std::shared_ptr<VirtualMidiBackend::InputDevice> otherIn = backend.addInputDevice ("Other", "in-other");
    MidiRecorder recorder;
    MIDI_PORTS_Control ports { backend, backend.getClock() };
};

TEST_F (PortsTest, StartsWithNothingOpen)
{
    // Indexes start at -1, meaning no device. A sysexChunkChoice of 0 is the choice the chunk
    // table maps to 6000-byte pieces.
    EXPECT_EQ (ports.inIndex, -1);
    EXPECT_EQ (ports.outIndex, -1);
    EXPECT_EQ (ports.thirdIndex, -1);
    EXPECT_FALSE (ports.inOpen);
    EXPECT_FALSE (ports.outOpen);
    EXPECT_EQ (ports.inDevices.size(), 0);
    EXPECT_EQ (ports.outDevices.size(), 0);
    EXPECT_TRUE (ports.inDeviceNames.isEmpty());
    EXPECT_TRUE (ports.outDeviceNames.isEmpty());
    EXPECT_EQ (ports.sysexChunkChoice, 0);
}

TEST_F (PortsTest, ControllerAndPitchBendChannelTable)
{
    struct Case
    {
        bool pitchBend;
        int channel, number, value;
        Bytes expected; // empty: nothing is sent
    };

    // For controllers, the table expects the number and value masked to seven bits: 0x87 becomes
    // 0x07 and 200 (0xc8) becomes 0x48. Channels 0 and 1 both give status 0xb0, channel 16 gives
    // 0xbf, and 17 or -1 send nothing. Pitch bend sends the low seven bits first, so 8192 = 0x2000
    // gives 0x00 then 0x40.
    const Case cases[] = {
        { false, 0, 7, 100, { 0xb0, 0x07, 0x64 } },
        { false, 1, 0x87, 200, { 0xb0, 0x07, 0x48 } },
        { false, 16, 1, 1, { 0xbf, 0x01, 0x01 } },
        { false, 17, 7, 1, {} },
        { false, -1, 7, 1, {} },
        { true, 1, 0, 8192, { 0xe0, 0x00, 0x40 } },
        { true, 0, 0, 16383, { 0xe0, 0x7f, 0x7f } },
        { true, 16, 0, 1, { 0xef, 0x01, 0x00 } },
        { true, 17, 0, 8192, {} },
        { true, -1, 0, 8192, {} },
    };

    openOutput();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.pitchBend ? "pitch bend, channel " : "controller, channel ") + std::to_string (c.channel));

        if (c.pitchBend)
            ports.Send_PitchBend (c.channel, c.value);
        else
            ports.Send_CC (c.channel, c.number, c.value);

        // drain both reads this case's bytes and clears them, so no case sees another's output.
        const auto sent = bytesOf (drain (*synthOut));

        if (c.expected.empty())
            EXPECT_TRUE (sent.empty());
        else
            EXPECT_EQ (sent, std::vector<Bytes> { c.expected });
    }
}

TEST_F (PortsTest, ClosedOutputSendsNothingNowOrAfterALaterOpen)
{
    // The manual clock keeps due times from passing on their own; only advanceClock below makes
    // them due.
    backend.setManualClock (1000.0);
    sendOneOfEach();
    // Nothing leaves before any output has been opened.
    EXPECT_EQ (synthOut->getNumSent(), 0u);

    openOutput();
    // Position 0 plus 10000 ms from now (1000) makes this due at 11000, so it is still waiting
    // when the output closes.
    ports.Send_BUFFER_AFTER (juce::MidiBuffer (juce::MidiMessage::controllerEvent (1, 1, 1)), 10000, 44100.0);
    ports.closeDevice (false, ports.outIndex);
    EXPECT_FALSE (ports.outOpen);
    sendOneOfEach();

    openOutput();
    // Moves the clock to 21000, past 11000, so the message queued before the close would show up
    // in the drain if the close had kept it.
    backend.advanceClock (20000.0);
    EXPECT_TRUE (drain (*synthOut).empty());
    // The marker is recorded while its port still counts it as leaving: wait for it to go.
    // Anything kept from before the close would have been drained or would stay counted.
    EXPECT_TRUE (vemora::test::waitUntil ([&] { return synthOut->getNumPending() == 0; }))
        << synthOut->getNumPending() << " still waiting";
}

TEST_F (PortsTest, ImmediateAndDelayedSendsCarryTheirDueTimes)
{
    backend.setManualClock (1000.0);
    openOutput();

    juce::MidiBuffer b;
    b.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), 0);
    b.addEvent (juce::MidiMessage::controllerEvent (1, 1, 2), 441);
    ports.SEND_MIDI (b);              // positions read as milliseconds
    ports.Send_BUFFER_AFTER (b, 5, 44100.0);
    ports.Send_BUFFER_AFTER (b, 3, 0.0); // no usable rate: positions as milliseconds

    // Advancing past every due time lets all six messages leave.
    backend.advanceClock (1000.0);
    ASSERT_TRUE (synthOut->waitForSent (6));
    const auto sent = synthOut->getSent();
    // SEND_MIDI gives 1000 and 1441. A 5 ms offset plus 0 or 441 samples at 44100 (0 or 10 ms)
    // gives 1005 and 1015. The rate-less send gives 1003 and 1444. The device logs them in due
    // order.
    const double due[] = { 1000.0, 1003.0, 1005.0, 1015.0, 1441.0, 1444.0 };

    ASSERT_EQ (sent.size(), 6u);

    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_DOUBLE_EQ (sent[i].dueMs, due[i]) << i;
}

TEST_F (PortsTest, SysexChunkTable)
{
    struct Case
    {
        int choice, size;
        bool deviceTakesItWhole;
        std::vector<int> pieces; // empty: one timed message
    };

    // 4693 bytes in 256-byte pieces: 18 × 256 = 4608, which leaves 85.
    std::vector<int> eighteenAndRest (18, 256);
    eighteenAndRest.push_back (85);

    // Choice 1 cuts at 256 bytes and choice 0 at 6000; a message equal to the piece size goes as
    // one. A negative choice is expected to cut at 256, so 300 becomes 256 + 44. A device that
    // takes long System Exclusive whole gets one message whatever the size.
    const Case cases[] = {
        { 1, 256, false, {} },
        { 1, 257, false, { 256, 1 } },
        { 0, 6000, false, {} },
        { 0, 6001, false, { 6000, 1 } },
        { 0, 4693, false, {} },
        { 1, 4693, false, eighteenAndRest },
        { -3, 300, false, { 256, 44 } },
        { 1, 4693, true, {} },
        { 0, 7, false, {} },
    };

    openOutput();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("choice " + std::to_string (c.choice) + ", " + std::to_string (c.size) + " bytes");
        ports.sysexChunkChoice = c.choice;
        synthOut->setSendsLongSysexWhole (c.deviceTakesItWhole);

        const auto message = sysexOfSize (c.size);
        ports.Send_SYSEX (blockOf (message));
        const auto sent = drain (*synthOut);

        // A message that is not cut goes through the timed path, so it is not flagged immediate.
        if (c.pieces.empty())
        {
            ASSERT_EQ (sent.size(), 1u);
            EXPECT_EQ (sent[0].bytes(), message);
            EXPECT_FALSE (sent[0].immediate);
            continue;
        }

        ASSERT_EQ (sent.size(), c.pieces.size());
        Bytes joined;

        for (size_t i = 0; i < sent.size(); ++i)
        {
            EXPECT_EQ (sent[i].size(), c.pieces[i]) << i;
            // Pieces are sent immediately. Only the first starts with 0xf0, only the last ends
            // with 0xf7, and together they rebuild the message.
            EXPECT_TRUE (sent[i].immediate);
            EXPECT_EQ (sent[i].data()[0] == 0xf0, i == 0) << i;
            EXPECT_EQ (sent[i].data()[sent[i].size() - 1] == 0xf7, i == sent.size() - 1) << i;
            const auto b = sent[i].bytes();
            joined.insert (joined.end(), b.begin(), b.end());
        }

        EXPECT_EQ (joined, message);
    }
}

TEST_F (PortsTest, LongSysexKeepsTheMessagesAlreadyWaiting)
{
    backend.setManualClock (1000.0);
    openOutput();
    ports.sysexChunkChoice = 1;

    ports.Send_CC (1, 1, 1);                                                                 // due now
    ports.Send_BUFFER_AFTER (juce::MidiBuffer (juce::MidiMessage::controllerEvent (1, 1, 2)), 50, 44100.0); // due later
    ports.Send_SYSEX (blockOf (sysexOfSize (4693)));
    // Only the delayed controller is still pending. The controller due now has already left ahead
    // of the pieces, and the pieces went out immediately.
    EXPECT_EQ (synthOut->getNumPending(), 1);

    // 60 ms passes the 1050 due time of the delayed controller.
    backend.advanceClock (60.0);
    ASSERT_TRUE (synthOut->waitForSent (21));
    const auto sent = synthOut->getSent();

    // 21 = the first controller, 19 pieces (18 of 256 and one of 85) at positions 1 to 19, and the
    // delayed controller last.
    ASSERT_EQ (sent.size(), 21u);
    EXPECT_EQ (sent.front().bytes(), (Bytes { 0xb0, 1, 1 }));
    EXPECT_EQ (sent[1].data()[0], 0xf0);
    EXPECT_EQ (sent[19].data()[sent[19].size() - 1], 0xf7);
    EXPECT_EQ (sent.back().bytes(), (Bytes { 0xb0, 1, 2 }));
    EXPECT_DOUBLE_EQ (sent.back().dueMs, 1050.0);
}

// A device that takes its time over each piece of a long System Exclusive message: the audio
// block's send (and every other timed send) is taken meanwhile, without waiting for the pieces,
// and leaves after the message, never inside it.
TEST_F (PortsTest, SendsAreTakenWhileALongSysexGoesOutInPieces)
{
    backend.setManualClock (1000.0);
    openOutput();
    ports.sysexChunkChoice = 1;

    std::mutex mutex;
    std::condition_variable changed;
    bool inFirstPiece = false, letGo = false;

    // Holds the device inside the first piece, the only immediate message starting with 0xf0,
    // until letGo is set. This keeps Send_SYSEX on the sender thread stuck in the middle of the
    // long message.
    synthOut->setReceiver ([&] (const Sent& m)
    {
        if (! m.immediate || m.data()[0] != 0xf0)
            return;

        std::unique_lock<std::mutex> g (mutex);
        inFirstPiece = true;
        changed.notify_all();
        changed.wait (g, [&] { return letGo; });
    });

    const auto message = sysexOfSize (4693);
    // Send_SYSEX runs on its own thread because it cannot return while the first piece is held.
    std::thread sender ([&] { ports.Send_SYSEX (blockOf (message)); });

    {
        std::unique_lock<std::mutex> g (mutex);
        ASSERT_TRUE (changed.wait_for (g, std::chrono::seconds (10), [&] { return inFirstPiece; }));
    }

    // The device still holds the first piece; the audio block's buffer and a controller go in.
    std::atomic<bool> taken { false };
    std::thread audio ([&]
    {
        // Offset 0 makes the buffer due now. Both sends are expected to return even though the
        // System Exclusive send is still blocked.
        ports.Send_BUFFER_AFTER (juce::MidiBuffer (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), 0, 48000.0);
        ports.Send_CC (1, 7, 100);
        taken = true;
    });
    // taken only shows the sends were accepted, not that they left; their order is checked after
    // the release.
    EXPECT_TRUE (vemora::test::waitUntil ([&] { return taken.load(); }));

    {
        const std::lock_guard<std::mutex> g (mutex);
        letGo = true;
    }
    changed.notify_all();
    sender.join();
    audio.join();
    // Clears the receiver once the pieces are through, since it captures this test's locals.
    synthOut->setReceiver (nullptr);

    const auto sent = drain (*synthOut);
    // 19 pieces, then the note-on, then the controller, in the order they were handed over.
    ASSERT_EQ (sent.size(), 21u);
    Bytes joined;
    for (size_t i = 0; i < 19; ++i)
    {
        const auto b = sent[i].bytes();
        joined.insert (joined.end(), b.begin(), b.end());
    }
    EXPECT_EQ (joined, message);
    EXPECT_EQ (sent[19].bytes(), (Bytes { 0x90, 60, 100 }));
    EXPECT_EQ (sent[20].bytes(), (Bytes { 0xb0, 7, 100 }));
}

TEST_F (PortsTest, MalformedSysexIsNotSent)
{
    // Each case breaks the frame: empty, a lone start byte, no 0xf0 start, no 0xf7 end, a status
    // byte (0x90) inside, and an 0xf7 before the end.
    const Bytes cases[] = {
        {},
        { 0xf0 },
        { 0x01, 0x35, 0xf7 },
        { 0xf0, 0x01, 0x35 },
        { 0xf0, 0x01, 0x90, 0x35, 0xf7 },
        { 0xf0, 0x7d, 0xf7, 0x01, 0xf7 },
    };

    openOutput();

    for (const auto& c : cases)
        ports.Send_SYSEX (blockOf (c));

    EXPECT_TRUE (drain (*synthOut).empty());

    // The shortest well-formed frame, start and end only, does go out.
    ports.Send_SYSEX (blockOf ({ 0xf0, 0xf7 }));
    EXPECT_EQ (bytesOf (drain (*synthOut)), (std::vector<Bytes> { { 0xf0, 0xf7 } }));
}

//==============================================================================
TEST_F (PortsTest, OpeningSetsIndexFlagAndNames)
{
    openInput (1);
    openOutput (0);
    backend.addInputDevice ("Late", "in-late"); // listed now, though not in the refreshed list

    // Re-opens the input that is already open. The expected names include "Late", so the input
    // names are read again at this open, while the output names stay as last refreshed.
    ports.open_Device (true, 1, &recorder);

    EXPECT_EQ (ports.inIndex, 1);
    EXPECT_TRUE (ports.inOpen);
    EXPECT_EQ (ports.inDeviceNames, juce::StringArray ("Ride 5", "Other", "Late"));
    EXPECT_EQ (ports.outIndex, 0);
    EXPECT_TRUE (ports.outOpen);
    EXPECT_EQ (ports.outDeviceNames, juce::StringArray ("Ride 5", "Other"));
    EXPECT_EQ (ports.getAvailableDeviceNames (true), juce::StringArray ("Ride 5", "Other", "Late"));

    // Index 1 is "Other", so its messages reach recorder.
    otherIn->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    ASSERT_TRUE (recorder.waitForCount (1));
    EXPECT_EQ (recorder.messages()[0], (Bytes { 0x90, 60, 90 }));
}

TEST_F (PortsTest, RefreshWithUnchangedDevicesKeepsEntriesAndOpenDevices)
{
    openInput();
    openOutput();
    // The entry addresses are kept to show that a refresh with nothing changed reuses the same
    // entries.
    const auto* inEntry = ports.inDevices[0].get();
    const auto* outEntry = ports.outDevices[0].get();

    ports.updateDeviceList (true);
    ports.updateDeviceList (false);

    EXPECT_EQ (ports.inDevices[0].get(), inEntry);
    EXPECT_EQ (ports.outDevices[0].get(), outEntry);
    EXPECT_TRUE (ports.inOpen);
    EXPECT_TRUE (ports.outOpen);

    // Both directions still work after the refresh without a reopen.
    synthIn->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    EXPECT_TRUE (recorder.waitForCount (1));
    ports.Send_CC (1, 7, 1);
    EXPECT_EQ (bytesOf (drain (*synthOut)), (std::vector<Bytes> { { 0xb0, 7, 1 } }));
}

// A device plugged in ahead of the open one: the index follows the open device, so sends keep
// reaching it and nothing goes to the newcomer.
TEST_F (PortsTest, DeviceInsertedInFrontTakesTheIndexesAlong)
{
    openInput();
    openOutput();
    const auto* inEntry = ports.inDevices[0].get();
    const auto* outEntry = ports.outDevices[0].get();

    // The third argument 0 puts the new devices at the front of the backend's list.
    backend.addInputDevice ("New", "in-new", 0);
    auto newOut = backend.addOutputDevice ("New", "out-new", 0);
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);

    ASSERT_EQ (ports.inDevices.size(), 3);
    ASSERT_EQ (ports.outDevices.size(), 3);
    EXPECT_EQ (ports.inDevices[1].get(), inEntry);
    EXPECT_EQ (ports.outDevices[1].get(), outEntry);
    EXPECT_EQ (ports.inDevices[0]->deviceInfo.name, "New");
    EXPECT_EQ (ports.inIndex, 1);
    EXPECT_EQ (ports.outIndex, 1);
    EXPECT_TRUE (ports.inOpen);
    EXPECT_TRUE (ports.outOpen);
    // The original devices still count exactly one started input port and one open output port
    // after the refresh.
    EXPECT_EQ (synthIn->getNumStartedPorts(), 1);
    EXPECT_EQ (synthOut->getNumOpenPorts(), 1);

    ports.Send_CC (1, 7, 2);
    EXPECT_EQ (bytesOf (drain (*synthOut)), (std::vector<Bytes> { { 0xb0, 7, 2 } }));
    // The newcomer has nothing sent and nothing pending, so no send was aimed at it.
    EXPECT_EQ (newOut->getNumSent() + (size_t) newOut->getNumPending(), 0u);

    // A closed input's kept index moves with its entry as well.
    ports.closeDevice (true, ports.inIndex);
    backend.removeDevice (true, "in-new");
    ports.updateDeviceList (true);
    // Removing the device at index 0 moves the kept index from 1 back to 0, even though the input
    // is closed.
    EXPECT_EQ (ports.inIndex, 0);
    EXPECT_FALSE (ports.inOpen);
}

// A device unplugged while open: its direction is closed, not left pointing at whatever moved
// into its place.
TEST_F (PortsTest, RefreshReleasesTheEntriesOfDevicesThatWentAway)
{
    openInput();
    openOutput();

    backend.removeDevice (true, "in-ride");
    backend.removeDevice (false, "out-ride");
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);

    EXPECT_EQ (ports.inDevices.size(), 1);
    EXPECT_EQ (ports.outDevices.size(), 1);
    EXPECT_EQ (synthIn->getNumOpenPorts(), 0);
    EXPECT_EQ (synthOut->getNumOpenPorts(), 0);
    EXPECT_FALSE (ports.inOpen);
    EXPECT_FALSE (ports.outOpen);
    // The indexes go to -1 instead of keeping a position now held by "Other".
    EXPECT_EQ (ports.inIndex, -1);
    EXPECT_EQ (ports.outIndex, -1);

    ports.Send_CC (1, 7, 1); // index 0 is now "Other", which holds no output
    EXPECT_EQ (otherOut->getNumSent() + (size_t) otherOut->getNumPending(), 0u);
}

TEST_F (PortsTest, OpeningOutsideTheListLeavesTheDirectionClosed)
{
    // 2 is one past the two devices, 5 is further out, and -1 is below the list.
    for (const int index : { 2, 5, -1 })
    {
        SCOPED_TRACE (index);
        // Each pass opens index 0 first, so the out-of-range open has something to close.
        openInput();
        openOutput();

        ports.open_Device (true, index, &recorder);
        ports.open_Device (false, index, nullptr);

        EXPECT_EQ (ports.inIndex, -1);
        EXPECT_EQ (ports.outIndex, -1);
        EXPECT_FALSE (ports.inOpen);
        EXPECT_FALSE (ports.outOpen);

        // The devices opened before are closed, not left calling back or holding a port.
        EXPECT_EQ (synthIn->getNumOpenPorts(), 0);
        EXPECT_EQ (synthOut->getNumOpenPorts(), 0);

        recorder.clear();
        synthIn->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
        // Waits until the note has been handled before checking that recorder got nothing.
        ASSERT_TRUE (synthIn->waitUntilDelivered());
        EXPECT_EQ (recorder.count(), 0u);
        ports.Send_CC (1, 7, 1);
        EXPECT_EQ (synthOut->getNumSent() + (size_t) synthOut->getNumPending(), 0u);
    }
}

TEST_F (PortsTest, OpeningAnotherInputClosesTheOneBefore)
{
    openInput (0);
    ports.open_Device (true, 1, &recorder);

    EXPECT_EQ (synthIn->getNumOpenPorts(), 0);
    EXPECT_EQ (otherIn->getNumStartedPorts(), 1);

    synthIn->send (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    otherIn->send (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1));
    // Waiting on both devices makes the check cover the closed input's message too.
    ASSERT_TRUE (otherIn->waitUntilDelivered());
    ASSERT_TRUE (synthIn->waitUntilDelivered());
    EXPECT_EQ (recorder.messages(), (std::vector<Bytes> { { 0x90, 61, 1 } }));
}

TEST_F (PortsTest, OpeningAnotherOutputClosesTheOneBefore)
{
    openOutput (0);
    ports.open_Device (false, 1, nullptr);

    EXPECT_EQ (synthOut->getNumOpenPorts(), 0);
    EXPECT_EQ (otherOut->getNumOpenPorts(), 1);
    ports.Send_CC (2, 7, 1);
    // Channel 2 gives status 0xb1 on the newly opened output.
    EXPECT_EQ (bytesOf (drain (*otherOut)), (std::vector<Bytes> { { 0xb1, 7, 1 } }));
}

TEST_F (PortsTest, ADeviceThatFailsToOpenLeavesTheDirectionClosed)
{
    // The lists are refreshed while "Ride 5" exists and then it is removed from the backend, so
    // index 0 names a device that can no longer open.
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);
    backend.removeDevice (true, "in-ride");
    backend.removeDevice (false, "out-ride");

    ports.open_Device (true, 0, &recorder);
    ports.open_Device (false, 0, nullptr);

    EXPECT_EQ (ports.inIndex, -1);
    EXPECT_EQ (ports.outIndex, -1);
    EXPECT_FALSE (ports.inOpen);
    EXPECT_FALSE (ports.outOpen);
    // After the failed open, the input names list holds only "Other".
    EXPECT_EQ (ports.inDeviceNames, juce::StringArray ("Other"));

    ports.open_Device (true, 0, nullptr); // an input needs a callback
    EXPECT_FALSE (ports.inOpen);
}

TEST_F (PortsTest, ClosingTwiceOrClosingWhatIsNotOpenIsHarmless)
{
    openInput();
    openOutput();

    // Close requests for an index other than the open one are ignored.
    ports.closeDevice (true, 1); // holds no open input
    ports.closeDevice (true, -1);
    ports.closeDevice (true, 9);
    EXPECT_TRUE (ports.inOpen);

    for (int i = 0; i < 2; ++i)
    {
        ports.closeDevice (true, 0);
        ports.closeDevice (false, 0);
        EXPECT_FALSE (ports.inOpen);
        EXPECT_FALSE (ports.outOpen);
        EXPECT_EQ (ports.inIndex, 0); // a close keeps the index
        EXPECT_EQ (ports.outIndex, 0);
    }

    ports.closeDevice (false, -1);
    ports.closeDevice (false, 9);
    EXPECT_EQ (synthIn->getNumOpenPorts(), 0);
    EXPECT_EQ (synthOut->getNumOpenPorts(), 0);

    // The close kept the indexes, and the same index opens again.
    ports.open_Device (true, 0, &recorder);
    ports.open_Device (false, 0, nullptr);
    EXPECT_TRUE (ports.inOpen);
    EXPECT_TRUE (ports.outOpen);
}

TEST_F (PortsTest, DestructionClosesBothDirections)
{
    {
        // A second control on the same backend opens index 1 on both sides; the fixture's control
        // opens nothing in this test.
        MIDI_PORTS_Control other (backend, backend.getClock());
        other.updateDeviceList (true);
        other.updateDeviceList (false);
        other.open_Device (true, 1, &recorder);
        other.open_Device (false, 1, nullptr);
        ASSERT_EQ (otherIn->getNumStartedPorts(), 1);
        ASSERT_EQ (otherOut->getNumOpenPorts(), 1);
    }

    EXPECT_EQ (otherIn->getNumOpenPorts(), 0);
    EXPECT_EQ (otherOut->getNumOpenPorts(), 0);
}

// The production backend refuses what names no device before it asks the system's MIDI service
// (tests never open the machine's sequencer).
TEST (JuceMidiBackendTest, EmptyIdentifiersOpenNothing)
{
    JuceMidiBackend backend;
    MidiRecorder recorder;

    // Each call either names no device or gives an input no callback, and is expected to return
    // null.
    EXPECT_EQ (backend.openInput ({}, &recorder), nullptr);
    EXPECT_EQ (backend.openInput ("any-device", nullptr), nullptr);
    EXPECT_EQ (backend.openOutput ({}, systemMillisecondClock()), nullptr);
}

//==============================================================================
namespace stress
{
// Around the virtual backend: notes every message the port control hands to an output, so the
// test can tell what was accepted from what was dropped because the port was closed.
class NotingBackend : public MidiBackend
{
public:
    // Passes device lists and inputs straight through to inner and wraps each opened output in a
    // NotingOutput. inner must outlive this object.
    explicit NotingBackend (VirtualMidiBackend& v) : inner (v) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override { return inner.getAvailableDevices (isInput); }

    std::unique_ptr<InputPort> openInput (const juce::String& id, juce::MidiInputCallback* cb) override
    {
        return inner.openInput (id, cb);
    }

    std::unique_ptr<OutputPort> openOutput (const juce::String& id, MillisecondClock clock) override
    {
        // A failed open stays a null result, so the control sees the same failures as with the
        // plain backend.
        if (auto port = inner.openOutput (id, std::move (clock)))
            return std::make_unique<NotingOutput> (std::move (port), *this);

        return {};
    }

    // Returns a copy of every message noted so far. It is taken under the lock because the senders
    // note from their own threads.
    std::vector<Bytes> accepted() const
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return notes;
    }

private:
    class NotingOutput : public OutputPort
    {
    public:
        NotingOutput (std::unique_ptr<OutputPort> p, NotingBackend& b) : port (std::move (p)), owner (b) {}

        // Notes the message before forwarding it, so it counts as accepted as soon as the control
        // hands it to the port.
        void sendMessageNow (const juce::uint8* data, int n) override
        {
            owner.note (Bytes (data, data + n));
            port->sendMessageNow (data, n);
        }

        // Notes each event in buffer order, then forwards the buffer with its start and rate
        // unchanged.
        void sendBlockOfMessages (const juce::MidiBuffer& buffer, double start, double rate) override
        {
            for (const auto e : buffer)
                owner.note (Bytes (e.data, e.data + e.numBytes));

            port->sendBlockOfMessages (buffer, start, rate);
        }

        void clearAllPendingMessages() override { port->clearAllPendingMessages(); }
        void startBackgroundThread() override { port->startBackgroundThread(); }
        void stopBackgroundThread() override { port->stopBackgroundThread(); }
        bool sendsLongSysexWhole() const override { return port->sendsLongSysexWhole(); }

    private:
        std::unique_ptr<OutputPort> port;
        // owner must outlive the port. In the stress test the backend is declared before the
        // control, so the control is destroyed first.
        NotingBackend& owner;
    };

    void note (Bytes b)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        notes.push_back (std::move (b));
    }

    VirtualMidiBackend& inner;
    mutable std::mutex mutex;
    std::vector<Bytes> notes;
};

using Id = std::pair<int, int>; // sender, sequence number

// Sender 0 sends controllers, sender 1 System Exclusive (some long enough to be cut into pieces),
// sender 2 pitch bends; each message carries its sequence number. A snapshot taken while a
// sender is still at work may end inside a System Exclusive message sent in pieces: only a
// finished run must end on a whole message. What the port is handed may have other senders'
// messages between the pieces (the pieces are not sent under the lock the other sends take);
// what leaves the port never may.
std::vector<Id> decode (const std::vector<Bytes>& messages, bool finished = true, bool handedToPort = false)
{
    // Rebuilds (sender, sequence) pairs from a message log. System Exclusive pieces are collected
    // in sysex until one ends with 0xf7.
    std::vector<Id> ids;
    Bytes sysex;

    for (const auto& m : messages)
    {
        // While a message is being collected, a device log takes every next message as a piece, so
        // anything slipped in between corrupts the message. A handed-over log only takes messages
        // starting below 0x80 as pieces, which lets other senders' status messages decode on their
        // own.
        const bool nextPiece = ! sysex.empty() && (m.front() < 0x80 || ! handedToPort);

        if (nextPiece || m.front() == 0xf0)
        {
            sysex.insert (sysex.end(), m.begin(), m.end());

            if (sysex.back() != 0xf7)
                continue;

            EXPECT_GE (sysex.size(), 6u);
            // The sequence sits in bytes 3 and 4 as its high and low seven bits, as sender 1
            // writes it.
            ids.emplace_back (1, (sysex[3] << 7) | sysex[4]);
            sysex.clear();
        }
        else if (m.front() == 0xb0)
        {
            // The controller number holds the high seven bits and the value holds the low: seq 300
            // is sent as b0 02 2c and decodes to (2 << 7) | 44 = 300.
            ids.emplace_back (0, (m[1] << 7) | m[2]);
        }
        else if (m.front() == 0xe1)
        {
            // Pitch bend on channel 2 carries the low seven bits first: 300 arrives as e1 2c 02,
            // giving 44 | (2 << 7) = 300.
            ids.emplace_back (2, m[1] | (m[2] << 7));
        }
        else
        {
            ADD_FAILURE() << "unexpected status " << (int) m.front();
        }
    }

    if (finished)
    {
        EXPECT_TRUE (sysex.empty()) << "a System Exclusive message was cut short";
    }
    return ids;
}

TEST (MidiPortsStressTest, SendsFromThreeThreadsWhileTheMessageThreadOpensClosesAndRefreshes)
{
    // 4000 fits in the 14 bits that carry the sequence; hi is at most 3999 >> 7 = 31.
    constexpr int messagesPerSender = 4000;

    VirtualMidiBackend virtualBackend;
    NotingBackend backend (virtualBackend);
    std::vector<std::shared_ptr<VirtualMidiBackend::OutputDevice>> outputs { virtualBackend.addOutputDevice ("Ride 5", "out-ride"),
                                                                             virtualBackend.addOutputDevice ("Other", "out-other") };
    std::vector<std::shared_ptr<VirtualMidiBackend::InputDevice>> inputs { virtualBackend.addInputDevice ("Ride 5", "in-ride"),
                                                                           virtualBackend.addInputDevice ("Other", "in-other") };
    MidiRecorder recorder;
    // Built on the noting wrapper, with due times taken from the virtual backend's clock.
    MIDI_PORTS_Control ports (backend, virtualBackend.getClock());
    // Choice 1 cuts at 256 bytes, so each 700-byte message goes out as 256, 256 and 188.
    ports.sysexChunkChoice = 1;

    // Counts senders still at work. The feeder and the port-changing loop both run until it
    // reaches zero.
    std::atomic<int> running { 3 };
    // Holds the senders back until the output is open.
    std::atomic<bool> go { false };

    const auto sender = [&] (int who)
    {
        while (! go)
            std::this_thread::yield();

        for (int seq = 0; seq < messagesPerSender; ++seq)
        {
            const auto hi = (juce::uint8) ((seq >> 7) & 0x7f), lo = (juce::uint8) (seq & 0x7f);

            if (who == 0)
            {
                ports.Send_CC (1, hi, lo);
            }
            else if (who == 1)
            {
                // Every hundredth message is 700 bytes, long enough to be cut; the rest are 6
                // bytes. The filler 0x11 stays below 0x80.
                Bytes m (seq % 100 == 0 ? 700 : 6, 0x11);
                m[0] = 0xf0;
                m[1] = 0x7d;
                m[2] = 0x01;
                m[3] = hi;
                m[4] = lo;
                m.back() = 0xf7;
                ports.Send_SYSEX (blockOf (m));
            }
            else
            {
                ports.Send_PitchBend (2, seq);
            }

            // Short pauses let the message thread's opening and closing fall between the sends.
            if (seq % 4 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (20));
        }

        --running;
    };

    // The feeder works on its own copy of the input list because this thread appends to inputs
    // while it runs. It alternates between the first two inputs so their callbacks fire while
    // inputs are opened and closed.
    std::thread feeder ([&, fed = inputs]
    {
        for (int i = 0; running > 0; ++i)
        {
            fed[(size_t) (i % 2)]->send (juce::MidiMessage::controllerEvent (1, 1, i & 0x7f));

            if (i % 64 == 0)
                std::this_thread::yield();
        }
    });

    std::vector<std::thread> senders;

    for (int who = 0; who < 3; ++who)
        senders.emplace_back (sender, who);

    // A fixed seed repeats the same sequence of picks, though thread timing still varies between
    // runs.
    std::mt19937 random (1234);
    int extra = 0;
    ports.updateDeviceList (false);
    ports.open_Device (false, 0, nullptr);
    go = true;

    // The port changes start once every sender has had a message accepted by the open output,
    // so the three kinds of message always meet the changes, however busy the machine is.
    const auto everySenderAccepted = [&]
    {
        // Decoded as handed over and unfinished, since a sender may be in the middle of a long
        // message.
        const auto ids = decode (backend.accepted(), false, true);
        for (int who = 0; who < 3; ++who)
            if (std::none_of (ids.begin(), ids.end(), [who] (const Id& id) { return id.first == who; }))
                return false;
        return true;
    };
    EXPECT_TRUE (vemora::test::waitUntil (everySenderAccepted, 60000));

    while (running > 0)
    {
        const auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };

        // Cases 0 and 5 may pick past the end of the list, which opens nothing and closes the
        // direction. Cases 8 and 9 reopen "Ride 5" by name; indexOf gives -1 if it is gone, which
        // closes the output.
        switch (pick (10))
        {
            case 0: ports.open_Device (false, pick (ports.outDevices.size() + 2), nullptr); break;
            case 1: ports.closeDevice (false, ports.outIndex); break;
            case 2:
                outputs.push_back (virtualBackend.addOutputDevice ("Extra", "out-extra-" + juce::String (++extra), 0));
                ports.updateDeviceList (false);
                break;
            case 3:
                // Only extras at index 2 and above are removed, so the two original outputs stay.
                // Removed devices stay in outputs, so their logs are still read below.
                if (outputs.size() > 2)
                    virtualBackend.removeDevice (false, outputs[(size_t) (2 + pick ((int) outputs.size() - 2))]->getInfo().identifier);
                ports.updateDeviceList (false);
                break;
            case 4: ports.updateDeviceList (true); ports.updateDeviceList (false); break;
            case 5: ports.open_Device (true, pick (ports.inDevices.size() + 1), &recorder); break;
            case 6: ports.closeDevice (true, ports.inIndex); break;
            case 7:
                if (pick (2) == 0)
                    inputs.push_back (virtualBackend.addInputDevice ("Extra", "in-extra-" + juce::String (++extra), 0));
                else if (inputs.size() > 2)
                    virtualBackend.removeDevice (true, inputs.back()->getInfo().identifier);
                ports.updateDeviceList (true);
                break;
            default:
                ports.updateDeviceList (false);
                ports.open_Device (false, ports.getAvailableDeviceNames (false).indexOf ("Ride 5"), nullptr);
                break;
        }
    }

    for (auto& t : senders)
        t.join();

    feeder.join();
    ports.open_Device (false, -1, nullptr); // closes the output; what is due still leaves
    ports.open_Device (true, -1, nullptr);

    // Every sender has finished, so no System Exclusive message may be left open in the accepted
    // log.
    auto accepted = decode (backend.accepted(), true, true);
    std::vector<Id> delivered;

    for (const auto& device : outputs)
    {
        std::vector<Bytes> log;

        for (const auto& m : device->getSent())
            log.push_back (m.bytes());

        // Device logs are decoded strictly: a piece followed by anything other than the next piece
        // breaks the message.
        const auto ids = decode (log);

        for (int who = 0; who < 3; ++who)
        {
            // Each sender sends in rising sequence, so its numbers must rise on every device.
            int last = -1;

            for (const auto& [w, seq] : ids)
            {
                if (w != who)
                    continue;

                EXPECT_GT (seq, last) << "sender " << who << " out of order on " << device->getInfo().identifier;
                last = seq;
            }
        }

        delivered.insert (delivered.end(), ids.begin(), ids.end());
    }

    // Each sender must have had at least one message accepted.
    for (int who = 0; who < 3; ++who)
        EXPECT_GT (std::count_if (accepted.begin(), accepted.end(), [who] (const Id& id) { return id.first == who; }), 0) << who;

    std::sort (accepted.begin(), accepted.end());
    std::sort (delivered.begin(), delivered.end());
    // Accepted messages are checked for duplicates first, then compared as sorted lists with what
    // all devices received, including devices since removed.
    EXPECT_EQ (std::adjacent_find (accepted.begin(), accepted.end()), accepted.end()) << "a message was sent twice";
    EXPECT_EQ (delivered, accepted) << "every message accepted by an open port leaves it, once";
}
} // namespace stress
} // namespace
