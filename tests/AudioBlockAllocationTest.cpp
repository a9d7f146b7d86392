#include "plugin/SendDelay.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AudioBlockRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vemora::test::AudioBlockRig;
using vemora::test::ScopedAllocationCount;

// An open editor: announcements only, the words are drained between blocks as the message
// thread would.
class QuietEditor : public stateListener
{
public:
    void Update_GUI_asyn() override {}
};

// 64 events of everything a host sends, spread over the block.
void fillHostMidi (juce::MidiBuffer& midi, int numSamples, int round)
{
    midi.clear();
    const int step = juce::jmax (1, numSamples / 64);

    for (int i = 0; i < 64; ++i)
    {
        const int at = juce::jmin (numSamples - 1, i * step);
        const auto note = (juce::uint8) (36 + (i + round) % 48);

        switch (i % 16)
        {
            case 0:  midi.addEvent (juce::MidiMessage::programChange (1, (round + i) % 18), at); break;
            case 1:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, (round * 3 + i) % 34), at); break;
            case 2:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, i), at); break;
            case 3:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 99, 3), at); break;
            case 4:  midi.addEvent (juce::MidiMessage::pitchWheel (2, (i * 257) & 0x3FFF), at); break;
            case 5:  midi.addEvent (juce::MidiMessage::channelPressureChange (1, i), at); break;
            case 6:  midi.addEvent (juce::MidiMessage::aftertouchChange (1, note, 20), at); break;
            case 7:
            {
                const juce::uint8 sysex[] = { 0xF0, 0x7D, (juce::uint8) i, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7 };
                midi.addEvent (sysex, (int) sizeof (sysex), at);
                break;
            }
            case 8:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), at); break;
            default:
                midi.addEvent ((i & 1) != 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90)
                                            : juce::MidiMessage::noteOff (1, note),
                               at);
                break;
        }
    }
}

struct Scenario
{
    const char* name;
    bool playing;
    bool traffic;
    BuildVariant variant = BuildVariant::Instrument;
};

class AudioBlockAllocations : public ::testing::TestWithParam<Scenario>
{
};

// The audio block must never allocate: not on the first block, not with the clock running,
// not with a full block of host MIDI, program changes and synthesizer notes.
TEST_P (AudioBlockAllocations, NoHeapAllocationInProcessBlock)
{
    if (! ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "no allocation counting in sanitizer builds";

    const auto scenario = GetParam();

    for (const int blockSize : { 64, 512, 2048 })
    {
        AudioBlockRig rig (scenario.variant);
        const bool control = scenario.variant == BuildVariant::Control;
        // With traffic the virtual output is kept from piling up more messages than it has room
        // for (that is the test double's storage, not the audio block's): they leave at once.
        rig.engine().latencyMode = scenario.traffic ? 300 : 402;
        QuietEditor editor;
        rig.engine().addStateListener (&editor);
        rig.prepare (48000.0, blockSize);

        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        juce::int64 sample = 0;
        long allocations = 0;
        size_t sent = 0;

        // Counted only once everything sent so far has become due and left: a message still on
        // its way while the log is read and cleared would be lost to the count.
        const auto countAndClearSent = [&] {
            rig.backend.advanceClock (SendDelay::maxUserDelayMs + 1.0);
            EXPECT_TRUE (vemora::test::waitUntil ([&] { return rig.synth->getNumPending() == 0; }))
                << "the synthesizer's output did not drain";
            sent += rig.synth->getNumSent();
            rig.synth->clearSent();
        };

        for (int round = 0; round < 200; ++round)
        {
            rig.playHead.setTransport (sample, 48000.0, 120.0, scenario.playing && round > 0);

            if (scenario.traffic)
            {
                fillHostMidi (midi, blockSize, round);
                const juce::ScopedLock sl (rig.engine().engineLock);
                for (int k = 0; k < 4; ++k)
                    rig.engine().hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60 + k, (juce::uint8) 100), 5000 + round * 10 + k);
            }
            else
            {
                midi.clear();
            }

            {
                const ScopedAllocationCount count;
                rig.run (blockSize, midi);
                allocations += count.count();
            }

            if (scenario.playing && round > 0)
                sample += blockSize;
            rig.backend.advanceClock (blockSize * 1000.0 / 48000.0);
            if (scenario.traffic)
            {
                ASSERT_TRUE (vemora::test::waitUntil ([&] { return rig.synth->getNumPending() == 0; }))
                    << "the synthesizer's output did not drain";
            }

            // What the message thread and the synthesizer's output do meanwhile.
            rig.engine().takeGuiEvents();
            if (round % 50 == 49)
                countAndClearSent();
        }

        EXPECT_EQ (allocations, 0) << scenario.name << ", " << blockSize << " samples";
        countAndClearSent();
        if (control)
            EXPECT_EQ (sent, 0u) << "the control build's audio block sends nothing to the synthesizer";
        else
            EXPECT_GT (sent, scenario.traffic ? 200u * 40u : 0u) << "the synthesizer heard nothing";
        if (scenario.playing && ! control) // a clock every 1000 samples over the 199 playing blocks
        {
            EXPECT_GE (sent, (size_t) (199 * blockSize / 1000)) << "the clock did not run";
        }
        rig.engine().removeStateListener (&editor);
    }
}

INSTANTIATE_TEST_SUITE_P (Scenarios, AudioBlockAllocations,
                          ::testing::Values (Scenario { "idle", false, false },
                                             Scenario { "clock running", true, false },
                                             Scenario { "host MIDI and synthesizer notes", true, true },
                                             Scenario { "control build, idle", false, false, BuildVariant::Control },
                                             Scenario { "control build, host MIDI and synthesizer notes", true, true, BuildVariant::Control }),
                          [] (const auto& info)
                          {
                              return std::string (info.param.variant == BuildVariant::Control ? "Control" : "")
                                     + (info.param.traffic ? "Traffic" : info.param.playing ? "ClockRunning" : "Idle");
                          });
} // namespace
