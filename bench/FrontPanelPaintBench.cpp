// Painting the whole front panel at its default size into an image, at scales 1 and 0.75, beside
// a plain fill of the same area. The budget is one frame at 60 Hz (16 ms) in a Release build.

#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "main/EditorPanel.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/KitRig.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int panelWidth = 1200;

int panelHeight (float scale) { return 24 + (int) (482.0f * scale); }

void BM_PaintFrontPanel (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    const float scale = (float) state.range (0) / 100.0f;
    VirtualMidiBackend backend;
    auto processor = vemora::test::makeRealProcessor (backend);
    processor->getEngine().skinImages.loadEditorImages();
    EditorPanel panel (*processor);
    panel.ScaleEditor (scale);
    panel.setSize (panelWidth, panelHeight (scale));
    panel.changeListenerCallback (&panel.scrollBar);

    juce::Image target (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        panel.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

void BM_PlainFill (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    juce::Image target (juce::Image::ARGB, panelWidth, panelHeight (scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (target);
        g.fillAll (juce::Colour (0xff141414));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_PaintFrontPanel)->Arg (100)->Arg (75)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlainFill)->Arg (100)->Arg (75)->Unit (benchmark::kMillisecond);
