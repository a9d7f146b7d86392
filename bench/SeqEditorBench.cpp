// The sequencer editor. A program change refreshes it (Update_Sequencer) and paints it whole: that
// must cost less than painting the front panel at scale 1 (BM_PaintFrontPanel/100, run beside it).
// A velocity-bar drag through the real processor with a host listening: each event writes,
// reports to the host and refreshes the editor, within 1.5 times that refresh.
//
//   vemora_bench --benchmark_filter='BM_PaintFrontPanel/100|BM_SequencerRefreshAndPaint|BM_VelocityBarDragEvent'

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "plugin/PluginProcessor.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "tests/support/GuiRig.h"
#include "tests/support/KitRig.h"
#include "tests/support/VirtualMidiBackend.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
// Five tracks of 64 notes, every fourth one tied over the next step; `shift` moves every pitch.
std::array<juce::uint8, 4096> denseSequence (const juce::uint8* base, int shift)
{
    std::array<juce::uint8, 4096> image {};
    std::copy (base, base + 4096, image.begin());
    std::fill (image.begin() + 231, image.begin() + 953, 0);
    image[231] = 64;

    for (int t = 0; t < 5; ++t)
    {
        for (int s = 0; s < 64; ++s)
        {
            image[(size_t) (313 + 128 * t + s)] = (juce::uint8) (48 + 7 * t + (s * 5 + shift) % 24);
            image[(size_t) (377 + 128 * t + s)] = (juce::uint8) (1 + (s * 13 + t * 7) % 127);
            if (s % 4 == 1)
                image[(size_t) (273 + 8 * t + s / 8)] |= (juce::uint8) (1 << (s % 8));
        }
    }
    return image;
}

// Counts what the host is told, as a host does.
struct HostListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}
    int changes = 0, gestures = 0;
};

void BM_SequencerRefreshAndPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    VirtualMidiBackend backend;
    auto processor = vemora::test::makeRealProcessor (backend);
    auto& engine = processor->getEngine();
    auto* edit = engine.presetBank->editBuffer;
    const std::array<std::array<juce::uint8, 4096>, 2> programs { denseSequence (edit, 0), denseSequence (edit, 5) };

    engine.seqHub.windowWidth = 1024;
    engine.seqHub.windowHeight = 748;
    SeqEditCon editor (processor.get(), engine, 0);
    editor.SetControlTop (60);

    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    int which = 0;
    for (auto _ : state)
    {
        // Another program arrives: refresh, then one paint of the whole editor.
        state.PauseTiming();
        std::copy (programs[(size_t) which].begin(), programs[(size_t) which].end(), edit);
        which ^= 1;
        state.ResumeTiming();

        editor.Update_Sequencer();
        editor.repaint();
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}

void BM_VelocityBarDragEvent (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    VirtualMidiBackend backend;
    auto processor = vemora::test::makeRealProcessor (backend);
    HostListener host;
    processor->addListener (&host);
    auto& engine = processor->getEngine();
    auto* edit = engine.presetBank->editBuffer;
    const auto program = denseSequence (edit, 0);
    std::copy (program.begin(), program.end(), edit);
    edit[377] = 0;

    SeqEditCon editor (processor.get(), engine, 0);
    auto& bar = *editor.velocityLane->at (0);
    const juce::Point<float> press { 5.0f, 127.0f };
    bar.mouseDown (vemora::test::mouseEvent (bar, press));

    // One drag from 0 to 127 and back, an event a velocity step; each event writes, tells the host,
    // refreshes the editor and paints what changed.
    juce::Image target (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    int v = 0, direction = 1;
    for (auto _ : state)
    {
        v += direction;
        if (v == 127 || v == 0)
            direction = -direction;
        bar.mouseDrag (vemora::test::mouseEvent (bar, { 5.0f, 127.0f - (float) v }, {}, press));
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    if (edit[377] != bar.value || host.changes == 0)
        state.SkipWithError ("the drag did not take the road");
    processor->timerCallback();
    processor->removeListener (&host);
}
} // namespace

BENCHMARK (BM_SequencerRefreshAndPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_VelocityBarDragEvent)->Unit (benchmark::kMillisecond);
