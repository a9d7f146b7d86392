// The engine's own cost of receiving program dumps: one dump handed straight to the input
// callback (assembly, unpack, store, GUI words), and a whole 512-program receive from a simulated
// synthesizer that answers at once. The budget is 1% of a dump's time on a USB link, so the
// link, never the plug-in, sets the transfer time.

#include "bench/support/EngineReceive.h"
#include "engine/GuiEvent.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
constexpr double dumpBytes = 4695.0;
constexpr double usbBitsPerSecond = 12.0e6; // full-speed USB
constexpr double usbWireSeconds = dumpBytes * 8.0 / usbBitsPerSecond;

// Seconds one plain copy of a dump's bytes takes, for scale.
double plainCopySeconds (const std::vector<juce::uint8>& bytes)
{
    std::vector<juce::uint8> target (bytes.size());
    constexpr int rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
    {
        std::memcpy (target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize (target.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / rounds;
}

void reportPerDump (benchmark::State& state, double secondsPerDump, double copySeconds)
{
    state.counters["dumps_per_s"] = 1.0 / secondsPerDump;
    state.counters["x_plain_copy"] = secondsPerDump / copySeconds;
    state.counters["usb_wire_fraction"] = secondsPerDump / usbWireSeconds; // target below 0.01
}

void BM_ReceiveOneProgramDump (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const vemora::test::ScopedTempHome home;
    vemora::test::ProtocolRig rig (false);
    auto& engine = *rig.engine;

    const auto dump = vemora::test::programDumpOf (3, 5, vemora::test::makeImage (17));
    const auto message = vemora::test::toMessage (dump);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        engine.handleIncomingMidiMessage (nullptr, message);
        benchmark::DoNotOptimize (engine.takeGuiEvents());
    }
    const double perDump = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count()
                         / (double) juce::jmax ((juce::int64) 1, (juce::int64) state.iterations());

    reportPerDump (state, perDump, plainCopySeconds (dump));
}

void BM_ReceiveAllBanks (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const vemora::test::ScopedTempHome home;
    vemora::test::ProtocolRig rig;
    auto& engine = *rig.engine;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        vemora::bench::receiveAllBanksEngineOnly (engine);
    }
    const double perDump = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count()
                         / (512.0 * (double) juce::jmax ((juce::int64) 1, (juce::int64) state.iterations()));

    reportPerDump (state, perDump, plainCopySeconds (rig.synth.programDump (0, 0)));
}
} // namespace

BENCHMARK (BM_ReceiveOneProgramDump)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ReceiveAllBanks)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (2.0);
