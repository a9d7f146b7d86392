// The main window handling a burst of 1,000 parameter-changed words (host automation or a
// controller sweep) in one update. Budget: 5 ms in a Release build.

#include "bench/support/MainWindowRig.h"
#include "engine/GuiEvent.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int burst = 1000;

void BM_DispatchParameterWords (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    vemora::bench::MainWindowRig rig;
    auto& engine = rig.engine;

    for (auto _ : state)
    {
        state.PauseTiming();
        {
            // Queued as the engine queues them, with one announcement for the whole burst.
            const juce::ScopedLock sl (engine.engineLock);
            for (int i = 0; i < burst; ++i)
                engine.guiEventQueue.add (GuiEvent::paramChanged (i % 862));
        }
        rig.main->Update_GUI_asyn();
        state.ResumeTiming();

        rig.drain();
    }
}
} // namespace

BENCHMARK (BM_DispatchParameterWords)->Unit (benchmark::kMillisecond);
