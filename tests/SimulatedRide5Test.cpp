/*
 * Tests a simulated synthesizer on a virtual MIDI backend, talked to through the plug-in's port
 * control, and so check the simulator other tests rely on. The fixture opens both ports on the
 * shared backend, sends sysex and controllers out, and the simulator's answers come back into a
 * MidiRecorder attached to the input port. settle() sends a sysex the simulator ignores and waits
 * until it has seen that message and the input has delivered everything, which works because the
 * simulator handles messages in order. Later tests turn the simulator's delay, dropping and
 * piecewise delivery on, each on a fresh fixture.
 */
#include "engine/DUV_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/VirtualMidiBackend.h"
#include "tests/support/MidiRecorder.h"
#include "tests/support/SimulatedRide5.h"

#include <gtest/gtest.h>

namespace
{
using Bytes = std::vector<juce::uint8>;
using vemora::test::MidiRecorder;
using vemora::test::SimulatedRide5;

// The plug-in's side: the port control with both of the synthesizer's ports open.
class SimulatedRide5Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Device lists are read for both directions before index 0 is opened in each; answers from
        // the synthesizer go to the recorder, and the output needs no callback.
        ports.updateDeviceList (true);
        ports.updateDeviceList (false);
        ports.open_Device (true, 0, &recorder);
        ports.open_Device (false, 0, nullptr);
        ASSERT_TRUE (ports.inOpen);
        ASSERT_TRUE (ports.outOpen);
    }

    void request (const Bytes& message)
    {
        ports.Send_SYSEX (juce::MemoryBlock (message.data(), message.size()));
    }

    void sendControllers (std::initializer_list<std::pair<int, int>> controllers, int channel = 1)
    {
        for (const auto& [number, value] : controllers)
            ports.Send_CC (channel, number, value);
    }

    // Waits until the synthesizer has handled everything sent to it so far and its answers have
    // arrived: a marker it ignores is sent last, and it handles messages in order.
    void settle()
    {
        // The marker is sent last; because messages are handled in order, its arrival means all
        // earlier ones were handled.
        const Bytes marker { 0xf0, 0x7d, 0x55, 0xf7 };
        const auto before = ride.getReceivedSysex().size();
        request (marker);
        const auto end = juce::Time::getMillisecondCounter() + 5000;

        // Polls every millisecond until the received list has grown and ends with the marker, and
        // fails after 5 seconds.
        for (auto seen = ride.getReceivedSysex(); seen.size() <= before || seen.back() != marker; seen = ride.getReceivedSysex())
        {
            ASSERT_LT (juce::Time::getMillisecondCounter(), end) << "the synthesizer never saw the marker";
            juce::Thread::sleep (1);
        }

        // The simulator having seen the marker is not enough; its answers must also have crossed
        // the backend to the recorder.
        ASSERT_TRUE (ride.input().waitUntilDelivered());
    }

    static Bytes imageOf (const Bytes& dump, int offset)
    {
        // Unpacks one packed image starting at offset: 6 in a program dump, after the bank and
        // program bytes, and 4 in an edit-buffer dump.
        DUV_Program program;
        program.UnPack_Data (dump.data() + offset, DUV_Program::packedSize);
        return { program.programData.begin(), program.programData.end() };
    }

    VirtualMidiBackend backend;
    SimulatedRide5 ride { backend };
    MidiRecorder recorder;
    MIDI_PORTS_Control ports { backend, backend.getClock() };
};

TEST_F (SimulatedRide5Test, AnswersEachRequestWithItsDump)
{
    struct Case
    {
        Bytes request;
        int length;
        Bytes header;
        int bank, program; // the image carried, -1: the edit buffer, -2: none (globals)
    };

    const Case cases[] = {
        { { 0xf0, 0x01, 0x35, 0x05, 0, 0, 0xf7 }, 4695, { 0xf0, 0x01, 0x35, 0x02, 0, 0 }, 0, 0 },
        { { 0xf0, 0x01, 0x35, 0x05, 4, 9, 0xf7 }, 4695, { 0xf0, 0x01, 0x35, 0x02, 4, 9 }, 4, 9 },
        { { 0xf0, 0x01, 0x35, 0x05, 31, 15, 0xf7 }, 4695, { 0xf0, 0x01, 0x35, 0x02, 31, 15 }, 31, 15 },
        { { 0xf0, 0x01, 0x35, 0x06, 0xf7 }, 4693, { 0xf0, 0x01, 0x35, 0x03 }, -1, -1 },
        { { 0xf0, 0x01, 0x35, 0x0e, 0xf7 }, 23, { 0xf0, 0x01, 0x35, 0x0f }, -2, -2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.length);
        recorder.clear();
        request (c.request);
        ASSERT_TRUE (recorder.waitForCount (1));

        const auto dump = recorder.messages().front();
        // Every answer has its exact length and header, ends in 0xF7, and carries only bytes below
        // 0x80 in between.
        ASSERT_EQ ((int) dump.size(), c.length);
        EXPECT_TRUE (std::equal (c.header.begin(), c.header.end(), dump.begin()));
        EXPECT_EQ (dump.back(), 0xf7);
        EXPECT_TRUE (std::all_of (dump.begin() + 1, dump.end() - 1, [] (juce::uint8 b) { return b < 0x80; }));

        if (c.bank >= 0)
        {
            EXPECT_EQ (dump, ride.programDump (c.bank, c.program));
            EXPECT_EQ (imageOf (dump, 6), SimulatedRide5::initialImage (c.bank, c.program));
        }
        else if (c.bank == -1)
        {
            EXPECT_EQ (dump, ride.editBufferDump());
            EXPECT_EQ (imageOf (dump, 4), ride.getEditBuffer());
        }
        else
        {
            EXPECT_EQ (Bytes (dump.begin() + 4, dump.end() - 1), ride.getGlobals());
            // Byte 4 of the globals dump starts the globals, so its channel entry reads 1.
            EXPECT_EQ (dump[4 + SimulatedRide5::channelGlobal], 1);
        }
    }

    // Each of the five requests is counted.
    EXPECT_EQ (ride.getNumRequests(), 5);
}

TEST_F (SimulatedRide5Test, StaysSilentOnRequestsItDoesNotKnow)
{
    const Bytes unanswered[] = {
        { 0xf0, 0x01, 0x35, 0x05, 32, 0, 0xf7 },  // no bank 32
        { 0xf0, 0x01, 0x35, 0x05, 0, 16, 0xf7 },  // no program 16
        { 0xf0, 0x02, 0x35, 0x06, 0xf7 },         // another maker
        { 0xf0, 0x01, 0x36, 0x06, 0xf7 },         // another model
        { 0xf0, 0x01, 0x35, 0x06, 0x00, 0xf7 },   // one byte too many
        { 0xf0, 0x01, 0x35, 0x07, 0xf7 },         // no such command
    };

    for (const auto& r : unanswered)
        request (r);

    // Nothing is answered, and the simulator saw all six requests plus the settle marker, 7 in
    // all.
    settle();
    EXPECT_EQ (recorder.count(), 0u);
    EXPECT_EQ (ride.getNumRequests(), 2); // counted, though nothing answers them
    EXPECT_EQ (ride.getReceivedSysex().size(), 7u);
}

TEST_F (SimulatedRide5Test, StoresDumpsSentToItWholeOrInPieces)
{
    auto image = SimulatedRide5::initialImage (20, 3);
    image[0] = 0xff;

    for (const int choice : { 0, 1 })
    {
        SCOPED_TRACE (choice);
        ports.sysexChunkChoice = choice;
        // image[1] differs per round, so the second round's image cannot match what the first left
        // behind.
        image[1] = (juce::uint8) choice;

        // An edit-buffer dump, then the same image as a program dump for bank 7, program 2.
        const auto editDump = DUV_Program::Pack_Data (juce::Array<juce::uint8> (image.data(), (int) image.size()));
        // The same payload behind a program-dump header for bank 7, program 2.
        Bytes programDump { 0xf0, 0x01, 0x35, 0x02, 7, 2 };
        programDump.insert (programDump.end(), editDump.begin() + 4, editDump.end());

        ports.Send_SYSEX (juce::MemoryBlock (editDump.begin(), (size_t) editDump.size()));
        request (programDump);
        settle();

        EXPECT_EQ (ride.getEditBuffer(), image);
        EXPECT_EQ (ride.getProgram (7, 2), image);
        // The neighbouring program keeps its initial image, so only the addressed slot was
        // written.
        EXPECT_EQ (ride.getProgram (7, 3), SimulatedRide5::initialImage (7, 3));
    }
}

TEST_F (SimulatedRide5Test, AppliesNrpnMessagesOnItsChannel)
{
    // Parameter 2 (NRPN 9) is 16-bit: 300 goes to byte 2 (low) and byte 4 (high).
    sendControllers ({ { 99, 0 }, { 98, 9 }, { 6, 2 }, { 38, 44 } });
    settle();
    auto edit = ride.getEditBuffer();
    EXPECT_EQ (edit[2], 44);
    EXPECT_EQ (edit[4], 1);

    // The same parameter again: only the data controllers that changed.
    sendControllers ({ { 6, 1 }, { 38, 72 } });
    sendControllers ({ { 99, 0 }, { 98, 7 }, { 6, 0 }, { 38, 90 } }, 2); // another channel: ignored
    settle();
    edit = ride.getEditBuffer();
    EXPECT_EQ (edit[2], 200);
    EXPECT_EQ (edit[4], 0);
    EXPECT_NE (edit[10], 90);

    // A global parameter: NRPN 1026 is the MIDI channel, after which it listens on channel 2.
    sendControllers ({ { 99, 8 }, { 98, 2 }, { 6, 0 }, { 38, 2 } });
    sendControllers ({ { 99, 0 }, { 98, 7 }, { 6, 0 }, { 38, 90 } }, 2);
    settle();
    EXPECT_EQ (ride.getGlobals()[SimulatedRide5::channelGlobal], 2);
    EXPECT_EQ (ride.getEditBuffer()[10], 90);

    // The log holds only accepted NRPNs: the channel-2 message sent before the switch is absent.
    EXPECT_EQ (ride.getReceivedNrpn(), (std::vector<SimulatedRide5::Nrpn> { { 9, 300 }, { 9, 200 }, { 1026, 2 }, { 7, 90 } }));
}

TEST_F (SimulatedRide5Test, ProgramChangeLoadsTheSelectedProgram)
{
    // Controller 32 selects bank 3, so program change 5 loads bank 3 program 5 into the edit
    // buffer.
    sendControllers ({ { 32, 3 } });
    juce::MidiBuffer b;
    b.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    ports.SEND_MIDI (b);
    settle();

    EXPECT_EQ (ride.getEditBuffer(), SimulatedRide5::initialImage (3, 5));
}

TEST_F (SimulatedRide5Test, DropsAnswersWhenToldTo)
{
    // The next two answers are dropped, so three requests give one answer while all three are
    // counted.
    ride.dropAnswers (2);

    for (int i = 0; i < 3; ++i)
        request ({ 0xf0, 0x01, 0x35, 0x06, 0xf7 });

    settle();
    EXPECT_EQ (recorder.count(), 1u);
    EXPECT_EQ (ride.getNumRequests(), 3);
    EXPECT_EQ (ride.getNumAnswers(), 1);

    ride.setDropAllAnswers (true);
    request ({ 0xf0, 0x01, 0x35, 0x06, 0xf7 });
    // With every answer dropped the check cannot wait for an answer, so it waits for the request
    // and for delivery, then sees no new message.
    ASSERT_TRUE (ride.waitForRequests (4));
    ASSERT_TRUE (ride.input().waitUntilDelivered());
    EXPECT_EQ (recorder.count(), 1u);
}

TEST_F (SimulatedRide5Test, DelaysAnswersOnTheBackendClock)
{
    // On a manual clock at 0 a 250 ms delay keeps the answer back until the clock is advanced; 30
    // ms of real waiting changes nothing.
    backend.setManualClock (0.0);
    ride.setAnswerDelay (250.0);
    request ({ 0xf0, 0x01, 0x35, 0x0e, 0xf7 });
    ASSERT_TRUE (ride.waitForRequests (1));
    EXPECT_FALSE (ride.input().waitUntilDelivered (30));
    EXPECT_EQ (recorder.count(), 0u);

    backend.advanceClock (250.0);
    EXPECT_TRUE (recorder.waitForCount (1));
}

TEST_F (SimulatedRide5Test, AnswersCanArriveInPiecesLikeAByteStream)
{
    // The 4693-byte edit-buffer dump arrives in 1024-byte pieces: four full pieces, 4096 bytes in
    // all, come before the last 597.
    ride.setAnswerPieceSize (1024);
    request ({ 0xf0, 0x01, 0x35, 0x06, 0xf7 });
    ASSERT_TRUE (recorder.waitForCount (1));

    EXPECT_EQ (recorder.messages().front(), ride.editBufferDump());
    const auto partials = recorder.partials();
    ASSERT_EQ (partials.size(), 4u);
    EXPECT_EQ (partials.back().size(), 4096u);
}

TEST_F (SimulatedRide5Test, SendsChannelMessagesOnDemand)
{
    ride.sendNoteOn (1, 60, 100);
    ride.sendNoteOff (16, 60);
    ride.sendController (2, 7, 127);
    ride.sendNrpn (1, 1026, 5);
    ride.sendProgramChange (1, 4, 9);
    ride.sendPitchBend (1, 8192);
    ride.sendChannelPressure (3, 64);
    ride.sendAftertouch (1, 12, 33);
    ASSERT_TRUE (ride.input().waitUntilDelivered());

    // The NRPN goes out as four controllers (99, 98, 6, 38), bank select goes before the program
    // change, note-off has velocity 0, and pitch bend 8192 is LSB 0 and MSB 0x40.
    EXPECT_EQ (recorder.messages(), (std::vector<Bytes> { { 0x90, 60, 100 },
                                                          { 0x8f, 60, 0 },
                                                          { 0xb1, 7, 127 },
                                                          { 0xb0, 99, 8 },
                                                          { 0xb0, 98, 2 },
                                                          { 0xb0, 6, 0 },
                                                          { 0xb0, 38, 5 },
                                                          { 0xb0, 32, 4 },
                                                          { 0xc0, 9 },
                                                          { 0xe0, 0x00, 0x40 },
                                                          { 0xd2, 64 },
                                                          { 0xa0, 12, 33 } }));
}
} // namespace
