#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// Every time the engine reads comes from its options' clock: the due and sent times of timed and
// immediate sends, and the stamps of the host note buffer. The backend's own clock stands far away,
// so a read of any other clock shows.
TEST (EngineClock, TimedSendsAndHostNotesReadTheOptionsClock)
{
    VirtualMidiBackend backend;
    auto synth = backend.addOutputDevice ("Ride 5");
    backend.setManualClock (1000.0);

    auto now = std::make_shared<std::atomic<double>> (5000000.25);
    auto options = vemora::test::testEngineOptions();
    backend.connect (options);
    options.clock = [now] { return now->load(); };
    MidiCntrState engine (options);

    engine.portControl->updateDeviceList (false);
    engine.open_Device (false, 0);
    ASSERT_TRUE (engine.portControl->outOpen);

    engine.portControl->Send_CC (1, 7, 100); // due now
    engine.Send_PARAM (10, 90, 12, 44100.0);  // four messages, 12 ms from now
    ASSERT_TRUE (synth->waitForSent (1));
    *now = 5000012.25; // the port's thread reads the same clock; it re-checks it on its own
    ASSERT_TRUE (synth->waitForSent (5));

    const auto sent = synth->getSent();
    ASSERT_EQ (sent.size(), 5u);
    EXPECT_DOUBLE_EQ (sent[0].dueMs, 5000000.25);
    EXPECT_DOUBLE_EQ (sent[0].sentMs, 5000000.25);

    for (size_t i = 1; i < sent.size(); ++i)
    {
        EXPECT_DOUBLE_EQ (sent[i].dueMs, 5000012.25) << i;
        EXPECT_DOUBLE_EQ (sent[i].sentMs, 5000012.25) << i;
    }

    engine.SendVST3_Message (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    const juce::ScopedLock sl (engine.engineLock);
    ASSERT_EQ (engine.hostNoteBuffer.getNumEvents(), 1);
    for (const auto meta : engine.hostNoteBuffer)
        EXPECT_EQ (meta.samplePosition, 5000012);
}
