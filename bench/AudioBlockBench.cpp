// The audio block's cost against its real-time budget (the block's duration), for the idle
// block, the block with the clock running and the block with 64 forwarded host events.
// Target: under 1 % of the budget in every case; the "budget" column is that fraction.

#include "engine/MIDI_PORTS_Control.h"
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

void fillForwardedEvents (juce::MidiBuffer& midi, int numSamples, int round)
{
    midi.clear();
    const int step = juce::jmax (1, numSamples / 64);

    for (int i = 0; i < 64; ++i)
    {
        const int at = juce::jmin (numSamples - 1, i * step);
        const int note = 36 + (i + round) % 48;

        switch (i % 4)
        {
            case 0:  midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), at); break;
            case 1:  midi.addEvent (juce::MidiMessage::noteOff (1, note), at); break;
            case 2:  midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, i), at); break;
            default: midi.addEvent (juce::MidiMessage::pitchWheel (1, (i * 255) & 0x3FFF), at); break;
        }
    }
}

void processBlockCost (benchmark::State& state, Load load)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const int blockSize = (int) state.range (0);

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

    for (auto _ : state)
    {
        playHead.setTransport (sample, sampleRate, 120.0, load == Load::clock);
        if (load == Load::thru)
            fillForwardedEvents (midi, blockSize, round);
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
    state.counters["sent/block"] = (double) backend.events / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());

    processor.reset();
    settings.deleteRecursively();
}

void idle (benchmark::State& state) { processBlockCost (state, Load::idle); }
void clockRunning (benchmark::State& state) { processBlockCost (state, Load::clock); }
void forwarding64Events (benchmark::State& state) { processBlockCost (state, Load::thru); }
} // namespace

BENCHMARK (idle)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
BENCHMARK (clockRunning)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
BENCHMARK (forwarding64Events)->Arg (64)->Arg (512)->Arg (2048)->UseManualTime();
