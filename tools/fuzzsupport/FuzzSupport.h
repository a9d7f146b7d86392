#pragma once

// What the fuzz targets share: a settings folder of their own, JUCE started once, a processor
// with its editor, and what a host reads of a processor.

#include "main/MainComp.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace fuzzsupport
{
// Points HOME at a fresh folder, away from the user's settings, and starts JUCE. Never shut
// down: the fuzzer leaves through exit(), after JUCE's own statics are gone. The folder goes
// at that exit; nothing writes to it then, as the processor is never destroyed.
inline void startOnce()
{
    static const bool started = []
    {
        static char home[] = "/tmp/vemora-fuzz-home-XXXXXX";
        if (::mkdtemp (home) != nullptr)
        {
            ::setenv ("HOME", home, 1);
            std::atexit ([]
            {
                std::error_code ignored;
                std::filesystem::remove_all (home, ignored);
            });
        }

        static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (juceInit);
        return true;
    }();
    juce::ignoreUnused (started);
}

// The instrument build's processor and its editor, built once and never shown.
struct Instance
{
    VemoraAudioProcessor* processor = nullptr;
    VemoraAudioProcessorEditor* editor = nullptr;
};

inline Instance& instance()
{
    static Instance* built = []
    {
        startOnce();
        auto* i = new Instance();
        i->processor = new VemoraAudioProcessor (BuildVariant::Instrument);
        i->editor = dynamic_cast<VemoraAudioProcessorEditor*> (i->processor->createEditorIfNeeded());
        if (i->editor == nullptr || i->editor->getMainComp() == nullptr)
            std::abort();
        return i;
    }();
    return *built;
}

// What the message thread does next: the editor takes the engine's events and shows them.
inline void runMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

// Every parameter's value and text and every program's name, as a host reads them; a value
// outside 0..1 ends the run.
inline void readAsAHost (VemoraAudioProcessor& p)
{
    for (int i = 0; i < VemoraAudioProcessor::numHostParameters; ++i)
    {
        const float value = p.getParameter (i);
        if (! (value >= 0.0f && value <= 1.0f))
            std::abort();
        p.getParameterText (i);
    }

    for (int i = 0; i < VemoraAudioProcessor::numPrograms; ++i)
        p.getProgramName (i);
}
} // namespace fuzzsupport
