// The main window handling a burst of 1,000 parameter-changed words (host automation or a
// controller sweep) in one update. Budget: 5 ms in a Release build.

#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "main/MainComp.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualMidiBackend.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int burst = 1000;

bool queueEmpty (MidiCntrState& engine)
{
    const juce::ScopedLock sl (engine.engineLock);
    return engine.guiEventQueue.isEmpty();
}

void drain (MidiCntrState& engine)
{
    vemora::test::pumpUntil ([&] { return queueEmpty (engine); }, 10000);
}

void BM_DispatchParameterWords (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    VirtualMidiBackend backend;
    auto processor = vemora::test::makeRealProcessor (backend);
    auto& engine = processor->getEngine();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    auto* main = dynamic_cast<VemoraAudioProcessorEditor&> (*editor).getMainComp();
    main->hide_About();
    drain (engine);

    for (auto _ : state)
    {
        state.PauseTiming();
        {
            // Queued as the engine queues them, with one announcement for the whole burst.
            const juce::ScopedLock sl (engine.engineLock);
            for (int i = 0; i < burst; ++i)
                engine.guiEventQueue.add (GuiEvent::paramChanged (i % 862));
        }
        main->Update_GUI_asyn();
        state.ResumeTiming();

        drain (engine);
    }

    editor.reset();
}
} // namespace

BENCHMARK (BM_DispatchParameterWords)->Unit (benchmark::kMillisecond);
