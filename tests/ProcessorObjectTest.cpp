/*
 * Tests the plugin processor object in both builds, Instrument and Control, with every
 * parameterised test run once per build. The tests cover the fixed answers a host reads, the
 * stereo buses that stay off until enabled, the state right after construction, and the separation
 * of two instances. They also check that the processor is registered with the engine's listener
 * lists, and that it can be built and released on a thread other than the message thread. Each
 * test builds its own processor from testEngineOptions. The lifetime tests attach a listener that
 * counts gesture begins and ends per parameter index, to check what destruction ends.
 */
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>

namespace
{
// Has no members; it only carries the build variant to each test.
class ProcessorObject : public ::testing::TestWithParam<BuildVariant>
{
};

TEST_P (ProcessorObject, FixedAnswers)
{
    VemoraAudioProcessor processor (vemora::test::testEngineOptions (GetParam()));

    EXPECT_EQ (processor.getName(), "RIDE 5 Vemora");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.silenceInProducesSilenceOut());
    // 1120 parameters and 128 programs for either build.
    EXPECT_EQ (processor.getNumParameters(), 1120);
    EXPECT_EQ (processor.getNumPrograms(), 128);

    for (int ch : { 0, 1, 7 })
    {
        // Channel names are the 1-based channel number, so channel 0 is named "1".
        EXPECT_EQ (processor.getInputChannelName (ch), juce::String (ch + 1));
        EXPECT_EQ (processor.getOutputChannelName (ch), juce::String (ch + 1));
        EXPECT_TRUE (processor.isInputChannelStereoPair (ch));
        EXPECT_TRUE (processor.isOutputChannelStereoPair (ch));
    }

    // Preparing at 48 kHz with 512-sample blocks still adds no latency.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    processor.releaseResources();
}

TEST_P (ProcessorObject, StereoBusesInactiveUntilTheHostActivatesThem)
{
    VemoraAudioProcessor processor (vemora::test::testEngineOptions (GetParam()));

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    for (bool isInput : { true, false })
    {
        auto* bus = processor.getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        // Both buses default to stereo but start disabled. Only after enableAllBuses are there two
        // channels in and two out.
        EXPECT_FALSE (bus->isEnabledByDefault());
        EXPECT_FALSE (bus->isEnabled());
    }

    EXPECT_TRUE (processor.enableAllBuses());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST_P (ProcessorObject, ConstructionState)
{
    VemoraAudioProcessor processor (vemora::test::testEngineOptions (GetParam()));

    ASSERT_EQ (processor.controllerValues.size(), 5000u);
    // Every one of the 5000 values starts at 0 except index 869, which starts at 100.
    for (size_t i = 0; i < processor.controllerValues.size(); ++i)
        ASSERT_EQ (processor.controllerValues[i].load(), i == 869 ? 100 : 0) << i;

    ASSERT_EQ (processor.gestureOpen.size(), 1200u);
    for (auto flag : processor.gestureOpen)
        ASSERT_EQ (flag, 0);

    EXPECT_TRUE (processor.pendingGestures.isEmpty());
    EXPECT_TRUE (processor.controlIndex.isEmpty());
    EXPECT_EQ (processor.panelWidth, 1200);
    EXPECT_FALSE (processor.isTimerRunning());
    // Only the Instrument build holds a MIDI clock.
    EXPECT_EQ (processor.midiClock.has_value(), GetParam() == BuildVariant::Instrument);

    const auto& pos = processor.playheadCopy;
    EXPECT_EQ (pos.bpm, 120.0);
    EXPECT_EQ (pos.timeSigNumerator, 4);
    EXPECT_EQ (pos.timeSigDenominator, 4);
    EXPECT_EQ (pos.ppqPosition, 0.0);
    // The copied play position starts at 24 frames with pull-down, 120 bpm, 4/4, stopped.
    EXPECT_EQ (pos.frameRate.getBaseRate(), 24);
    EXPECT_TRUE (pos.frameRate.isPullDown());
    EXPECT_FALSE (pos.isPlaying || pos.isRecording || pos.isLooping);
}

TEST_P (ProcessorObject, TwoInstancesKeepSeparateValues)
{
    VemoraAudioProcessor a (vemora::test::testEngineOptions (GetParam()));
    VemoraAudioProcessor b (vemora::test::testEngineOptions (GetParam()));

    // Writes to a only. b keeps the defaults, 0 and 127, which shows the two do not share these
    // arrays.
    a.controllerValues[900] = 55;
    a.PARV.maxValue[47] = 99.0f;

    EXPECT_EQ (b.controllerValues[900].load(), 0);
    EXPECT_EQ (b.PARV.maxValue[47], 127.0f);
}

// Counts the engine's change messages that reach the processor.
struct CountingProcessor : VemoraAudioProcessor
{
    using VemoraAudioProcessor::VemoraAudioProcessor;
    // Replaces the processor's own handling, so engine change messages only count here.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changeCalls; }
    int changeCalls = 0;
};

TEST_P (ProcessorObject, RegisteredOnceInEachList)
{
    CountingProcessor processor (vemora::test::testEngineOptions (GetParam()));
    auto& engine = processor.engine;

    // Index 0 in a list of size 1 means the processor was added exactly once to each list.
    EXPECT_EQ (engine.cableListeners.size(), 1);
    EXPECT_EQ (engine.cableListeners.indexOf (static_cast<Cable_Listener*> (&processor)), 0);
    EXPECT_EQ (engine.seqHub.changeListeners.size(), 1);
    EXPECT_EQ (engine.seqHub.changeListeners.indexOf (static_cast<SeqPolyChange_Listener*> (&processor)), 0);

    engine.sendChangeMessage();
    // The change message is delivered asynchronously, and dispatching the pending messages here
    // delivers it at once, so exactly one callback is counted.
    engine.dispatchPendingMessages();
    EXPECT_EQ (processor.changeCalls, 1);
}

TEST_P (ProcessorObject, EngineStartsWithTheVolumeAtOneHundred)
{
    VemoraAudioProcessor processor (vemora::test::testEngineOptions (GetParam()));
    EXPECT_EQ (processor.engine.volume, 100);
    EXPECT_EQ (processor.engine.buildVariant, GetParam());
}

// Hosts build and release the processor on threads of their own while the message thread runs
// on; the listener registration waits for the message thread, and must not wait forever.
TEST_P (ProcessorObject, BuiltAndReleasedOnAnotherThread)
{
    std::unique_ptr<CountingProcessor> processor;
    // Handshake with the host thread: 0 while building, 1 once built, 2 when the test is done with
    // it, 3 once released.
    std::atomic<int> stage { 0 };

    std::thread host ([&] {
        processor = std::make_unique<CountingProcessor> (vemora::test::testEngineOptions (GetParam()));
        stage = 1;
        while (stage.load() != 2)
            juce::Thread::sleep (1);
        processor.reset();
        stage = 3;
    });

    // Keeps the message thread serving while it waits, which the registration needs in order to
    // finish. It gives up after 20000.
    const bool built = vemora::test::pumpUntil ([&] { return stage.load() == 1; }, 20000);
    if (built)
    {
        processor->engine.sendChangeMessage();
        processor->engine.dispatchPendingMessages();
        EXPECT_EQ (processor->changeCalls, 1);
    }
    // Set even when building timed out, so the host thread can leave its wait loop and the join
    // below can return.
    stage = 2;
    EXPECT_TRUE (built) << "construction on another thread did not finish";
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return stage.load() == 3; }, 20000))
        << "destruction on another thread did not finish";
    host.join();
}

// Names each instantiation after its build.
INSTANTIATE_TEST_SUITE_P (BothBuilds, ProcessorObject, ::testing::Values (BuildVariant::Instrument, BuildVariant::Control),
                          [] (const auto& info) { return info.param == BuildVariant::Instrument ? "Instrument" : "Control"; });

// Records the gesture calls a host would see.
struct GestureRecorder : juce::AudioProcessorListener
{
    // Only gesture calls are of interest here, so these two do nothing.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    // Call counts per parameter index.
    std::map<int, int> begins, ends;
};

TEST (ProcessorObjectLifetime, DestructionEndsEveryOpenGestureOnce)
{
    GestureRecorder recorder;

    {
        VemoraAudioProcessor processor (vemora::test::testEngineOptions (BuildVariant::Instrument));
        processor.addListener (&recorder);

        for (int h : { 0, 35, 861, 1119 })
        {
            // Each index is marked open, has a gesture begun, and is queued as pending.
            processor.gestureOpen[(size_t) h] = 1;
            processor.beginParameterChangeGesture (h);
            processor.pendingGestures.add ((juce::uint16) h);
        }
        processor.pendingGestures.add (35); // listed twice, still ended once
    }

    // Every open index gets exactly one end when the processor goes out of scope, 35 included
    // despite being queued twice.
    EXPECT_EQ (recorder.ends, (std::map<int, int> { { 0, 1 }, { 35, 1 }, { 861, 1 }, { 1119, 1 } }));
}

TEST (ProcessorObjectLifetime, DestructionWithoutOpenGesturesEndsNone)
{
    GestureRecorder recorder;

    {
        VemoraAudioProcessor processor (vemora::test::testEngineOptions (BuildVariant::Control));
        processor.addListener (&recorder);
    }

    // With nothing marked open, destruction sends no end at all.
    EXPECT_TRUE (recorder.ends.empty());
}
} // namespace
