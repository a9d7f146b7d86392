// The audio block's cost against its real-time budget (the block's duration), for the idle
// block, the block with the clock running and the block with 64 forwarded host events.
// Target: under 1 % of the budget in every case; the "budget" column is that fraction.
//
// hostEvents/<events>/<samples>: a block of 16 to 512 host events (notes, controllers, pitch
// bends; forwarded and interpreted) at 64 and 512 samples. Targets: 256 events at 64 samples
// within 1 % of the budget, and the cost per event ("ns/event": the block's time beyond an idle
// block's, per event) within 1.5 times from 16 to 512 events at each block size.

#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiBufferAppender.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/TestPlayHead.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;

enum class Load
{
    idle,
    clock,
    thru
};

// A synthesizer output that takes every timed block and only counts its events, so that the
// figures are the audio block's own and not a MIDI service's.
class CountingBackend : public MidiBackend
{
public:
    class Output : public OutputPort
    {
    public:
        explicit Output (std::atomic<long>& counter) : events (counter) {}
        void sendMessageNow (const juce::uint8*, int) override {}
        void sendBlockOfMessages (const juce::MidiBuffer& buffer, double, double) override { events += buffer.getNumEvents(); }
        void clearAllPendingMessages() override {}
        void startBackgroundThread() override {}
        void stopBackgroundThread() override {}
        bool sendsLongSysexWhole() const override { return true; }

    private:
        std::atomic<long>& events;
    };

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override
    {
        if (isInput)
            return {};
        return { juce::MidiDeviceInfo ("Ride 5 Out", "bench-out") };
    }

    std::unique_ptr<InputPort> openInput (const juce::String&, juce::MidiInputCallback*) override { return {}; }
    std::unique_ptr<OutputPort> openOutput (const juce::String& id, MillisecondClock) override
    {
        return id == "bench-out" ? std::make_unique<Output> (events) : nullptr;
    }

    std::atomic<long> events { 0 };
};

void fillForwardedEvents (juce::MidiBuffer& midi, int numSamples, int round, int numEvents = 64)
{
    midi.clear();
    MidiBufferAppender events (midi); // in time order: the host's side of the block costs little

    for (int i = 0; i < numEvents; ++i)
    {
        const int at = juce::jmin (numSamples - 1, i * numSamples / numEvents);
        const int note = 36 + (i + round) % 48;

        switch (i % 4)
        {
            case 0:  events.add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), at); break;
            case 1:  events.add (juce::MidiMessage::noteOff (1, note), at); break;
            case 2:  events.add (juce::MidiMessage::controllerEvent (1, 74, i), at); break;
            default: events.add (juce::MidiMessage::pitchWheel (1, (i * 255) & 0x3FFF), at); break;
        }
    }
}

void processBlockCost (benchmark::State& state, Load load, int blockSize, int numEvents = 64)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;

    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vemora-bench-", "", false);
    settings.createDirectory();

    CountingBackend backend;
    EngineOptions options;
    options.settingsFolder = settings;
    options.hostApplicationPath = juce::String();
    options.midiBackend = &backend;
    auto processor = std::make_unique<VemoraAudioProcessor> (options);
    auto& engine = processor->engine;
    engine.portControl->updateDeviceList (false);
    engine.open_Device (false, 0);
    engine.latencyMode = 402;
    engine.hostToPortThru = true;
    engine.clockSwitch = load == Load::clock;

    vemora::test::TestPlayHead playHead;
    processor->setPlayHead (&playHead);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> audio (2, blockSize);

    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    juce::int64 sample = 0;
    int round = 0;
    double busySeconds = 0.0;

    // An idle block's time, which the time per event leaves out.
    double idleSeconds = 0.0;
    constexpr int idleRounds = 2000;
    if (load == Load::thru)
    {
        for (int i = 0; i < idleRounds; ++i)
        {
            midi.clear();
            const auto start = std::chrono::steady_clock::now();
            processor->processBlock (audio, midi);
            idleSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }
        idleSeconds /= idleRounds;
    }

    for (auto _ : state)
    {
        playHead.setTransport (sample, sampleRate, 120.0, load == Load::clock);
        if (load == Load::thru)
            fillForwardedEvents (midi, blockSize, round, numEvents);
        else
            midi.clear();

        const auto start = std::chrono::steady_clock::now();
        processor->processBlock (audio, midi);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

        state.SetIterationTime (elapsed.count());
        busySeconds += elapsed.count();

        sample += blockSize;
        ++round;
    }

    const double budgetSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["budget"] = budgetSeconds > 0.0 ? busySeconds / budgetSeconds : 0.0;
    if (load == Load::thru && state.iterations() > 0)
        state.counters["ns/event"] = (busySeconds / (double) state.iterations() - idleSeconds) * 1.0e9 / numEvents;
    state.counters["sent/block"] = (double) backend.events / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());

    processor.reset();
    settings.deleteRecursively();
}

void idle (benchmark::State& state) { processBlockCost (state, Load::idle, (int) state.range (0)); }
void clockRunning (benchmark::State& state) { processBlockCost (state, Load::clock, (int) state.range (0)); }
void forwarding64Events (benchmark::State& state) { processBlockCost (state, Load::thru, (int) state.range (0)); }
void hostEvents (benchmark::State& state) { processBlockCost (state, Load::thru, (int) state.range (1), (int) state.range (0)); }
} // namespace

BENCHMARK (idle)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
BENCHMARK (clockRunning)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
BENCHMARK (forwarding64Events)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
BENCHMARK (hostEvents)->ArgsProduct ({ { 16, 64, 128, 256, 512 }, { 64, 512 } })->UseManualTime();
