// Instantiation and editor-open time of our bundles next to the reference plug-in, through
// JUCE's VST3 hosting. Usage: vemora_hostbench <bundle.vst3>... --reference <ref.vst3> [benchmark flags]

#include "HostSupport.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

#include <X11/Xlib.h> // last: its macros would trip over the headers above

namespace
{
// Totals over every round of a bundle, so that the figures are means over all its rounds.
struct Timing
{
    double instantiateTotalMs = 0, editorTotalMs = 0;
    juce::int64 instantiateCount = 0, editorCount = 0;

    double instantiateMs() const { return instantiateCount > 0 ? instantiateTotalMs / (double) instantiateCount : 0.0; }
    double editorMs() const { return editorCount > 0 ? editorTotalMs / (double) editorCount : 0.0; }
};

std::map<juce::String, Timing> timings;

// Each bundle is measured this many times, in a rotated order each round, so no bundle is
// always the first or the last.
constexpr int numRounds = 3;

void instantiate (benchmark::State& state, juce::String bundle)
{
    juce::VST3PluginFormat format;
    const auto desc = hostsupport::describe (format, bundle);
    if (desc == nullptr)
    {
        state.SkipWithError ("no plug-in in the bundle");
        return;
    }

    // The first instance of a process pays for loading the module and the system's first-use
    // costs (font and fontconfig caches); a host pays that once, so it is not measured.
    {
        juce::String error;
        format.createInstanceFromDescription (*desc, 48000.0, 512, error).reset();
    }

    double total = 0;
    for (auto _ : state)
    {
        juce::String error;
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        auto instance = format.createInstanceFromDescription (*desc, 48000.0, 512, error);
        total += juce::Time::getMillisecondCounterHiRes() - t0;
        benchmark::DoNotOptimize (instance.get());
        state.PauseTiming();
        instance.reset();
        hostsupport::pump (5);
        state.ResumeTiming();
    }
    timings[bundle].instantiateTotalMs += total;
    timings[bundle].instantiateCount += (juce::int64) state.iterations();
}

void openEditor (benchmark::State& state, juce::String bundle)
{
    juce::VST3PluginFormat format;
    const auto desc = hostsupport::describe (format, bundle);
    juce::String error;
    auto instance = desc != nullptr ? format.createInstanceFromDescription (*desc, 48000.0, 512, error) : nullptr;
    if (instance == nullptr)
    {
        state.SkipWithError ("cannot instantiate");
        return;
    }

    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        auto window = editor != nullptr ? std::make_unique<hostsupport::EditorWindow> (*editor) : nullptr;
        // Open means the whole editor drawn once: front panel, keyboard and splash.
        if (editor != nullptr)
            benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        total += juce::Time::getMillisecondCounterHiRes() - t0;
        state.PauseTiming();
        hostsupport::pump (20);
        window.reset();
        editor.reset();
        hostsupport::pump (5);
        state.ResumeTiming();
    }
    timings[bundle].editorTotalMs += total;
    timings[bundle].editorCount += (juce::int64) state.iterations();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray bundles;
    juce::String reference;
    std::vector<char*> rest { argv[0] };
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        if (a == "--reference" && i + 1 < argc)
            reference = argv[++i];
        else if (a.startsWith ("--"))
            rest.push_back (argv[i]);
        else
            bundles.add (a);
    }

    if (bundles.isEmpty() || reference.isEmpty())
    {
        std::cerr << "usage: vemora_hostbench <bundle.vst3>... --reference <reference.vst3> [benchmark flags]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI init;
    hostsupport::ignoreXErrors();

    // The X server resets when its last client leaves, and whichever plug-in opens the display next
    // pays for that in XOpenDisplay. One connection held for the whole run keeps the server up.
    ::Display* const heldDisplay = XOpenDisplay (nullptr);

    juce::StringArray all (bundles);
    all.add (reference);
    for (int round = 0; round < numRounds; ++round)
    {
        for (int i = 0; i < all.size(); ++i)
        {
            const auto& b = all[(i + round) % all.size()];
            const auto name = juce::File::getCurrentWorkingDirectory().getChildFile (b).getFileNameWithoutExtension()
                              + "/round" + juce::String (round + 1);
            benchmark::RegisterBenchmark (("instantiate/" + name).toRawUTF8(), instantiate, b)->Unit (benchmark::kMillisecond)->Iterations (10);
            benchmark::RegisterBenchmark (("editor_open/" + name).toRawUTF8(), openEditor, b)->Unit (benchmark::kMillisecond)->Iterations (10);
        }
    }

    // The first plug-in instances and editors of a process wait on first-use costs (display
    // connection, font and image caches), some shared by the bundles and some each bundle's own;
    // an open editor also leaves caches that make later instances cheaper. A host pays these once.
    // Every bundle is warmed up with instances and an editor before any is measured, so the one
    // measured first does not carry them.
    for (const auto& b : all)
    {
        juce::VST3PluginFormat format;
        if (const auto desc = hostsupport::describe (format, b))
            for (int i = 0; i < 10; ++i)
            {
                juce::String error;
                auto instance = format.createInstanceFromDescription (*desc, 48000.0, 512, error);
                if (instance != nullptr && i == 0)
                {
                    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
                    auto window = editor != nullptr ? std::make_unique<hostsupport::EditorWindow> (*editor) : nullptr;
                    hostsupport::pump (20);
                    window.reset();
                    editor.reset();
                }
                instance.reset();
                hostsupport::pump (5);
            }
    }

    int restCount = (int) rest.size();
    benchmark::Initialize (&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (heldDisplay != nullptr)
        XCloseDisplay (heldDisplay);

    const auto& ref = timings[reference];
    std::cout << "\n";
    for (const auto& b : bundles)
    {
        const auto& t = timings[b];
        std::cout << juce::File::getCurrentWorkingDirectory().getChildFile (b).getFileNameWithoutExtension() << ": instantiation " << juce::String (t.instantiateMs(), 2)
                  << " ms (" << juce::String (ref.instantiateMs() > 0 ? t.instantiateMs() / ref.instantiateMs() : 0.0, 2)
                  << "x the reference, target 2x), editor open " << juce::String (t.editorMs(), 2)
                  << " ms (the reference " << juce::String (ref.editorMs(), 2) << " ms, target 250 ms)" << std::endl;
    }
    return 0;
}
