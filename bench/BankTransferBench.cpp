// A whole 512-program receive with the main window's side included: the progress overlay is up,
// every progress word moves it and the end word takes it down. Compared with the engine-only
// receive of ProgramReceiveBench, measured here the same way: the window's share should stay
// below half of the engine's (x_engine_only under 1.5).

#include "bench/support/EngineReceive.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "kit/KeyBrd.h"
#include "main/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double programsPerReceive = 512.0;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// Seconds per program of one engine-only receive of all banks, as ProgramReceiveBench runs it.
double engineOnlySecondsPerProgram()
{
    vemora::test::ProtocolRig rig;
    auto& engine = *rig.engine;

    const auto start = Clock::now();
    vemora::bench::receiveAllBanksEngineOnly (engine);
    const double seconds = secondsSince (start);

    return seconds / programsPerReceive;
}

void BM_ReceiveAllBanksWithOverlay (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const vemora::test::ScopedTempHome home;

    VirtualMidiBackend backend;
    vemora::test::SimulatedRide5 synth (backend, "Ride 5");

    EngineOptions options;
    options.midiBackend = &backend;
    options.hostApplicationPath = "/usr/bin/testhost";
    auto processor = std::make_unique<VemoraAudioProcessor> (options);
    auto& engine = processor->engine;
    for (bool isInput : { false, true })
    {
        engine.portControl->updateDeviceList (isInput);
        engine.open_Device (isInput, engine.portControl->getAvailableDeviceNames (isInput).indexOf ("Ride 5"));
    }

    // The whole window with its own word dispatch, after the opening poll has been answered.
    auto main = std::make_unique<MainComp> (*processor);
    main->Constuct();
    main->hide_About();
    if (! vemora::test::pumpUntil ([&] { return main->keyboardPanel->statusText == "RIDE 5 ON-LINE"; }, 10000))
    {
        state.SkipWithError ("the synthesizer did not answer the poll");
        return;
    }

    const double engineOnly = engineOnlySecondsPerProgram();

    const auto start = Clock::now();
    for (auto _ : state)
    {
        main->startTransfer (7, 0, 0);

        if (! vemora::test::pumpUntil ([&] { return main->progressOverlay == nullptr; }, 120000))
        {
            state.SkipWithError ("the receive did not end");
            break;
        }
    }
    const double perProgram = secondsSince (start) / (programsPerReceive * (double) juce::jmax ((juce::int64) 1, (juce::int64) state.iterations()));

    state.counters["programs_per_s"] = 1.0 / perProgram;
    state.counters["engine_only_programs_per_s"] = 1.0 / engineOnly;
    state.counters["x_engine_only"] = perProgram / engineOnly; // target below 1.5

    main.reset();
}
} // namespace

BENCHMARK (BM_ReceiveAllBanksWithOverlay)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
