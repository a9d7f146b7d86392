#pragma once

#include "engine/MidiCntrState.h"
#include "main/MainComp.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualMidiBackend.h"

#include <memory>

namespace vemora::bench
{
// A whole plug-in with its editor open on the main window, the about panel closed.
struct MainWindowRig
{
    MainWindowRig()
    {
        main->hide_About();
        drain();
    }

    ~MainWindowRig() { editor.reset(); }

    bool queueEmpty() const
    {
        const juce::ScopedLock sl (engine.engineLock);
        return engine.guiEventQueue.isEmpty();
    }

    // Until the main window has handled every queued GUI word.
    void drain() const
    {
        vemora::test::pumpUntil ([this] { return queueEmpty(); }, 10000);
    }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor = vemora::test::makeRealProcessor (backend);
    MidiCntrState& engine = processor->getEngine();
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor->createEditor() };
    MainComp* main = dynamic_cast<VemoraAudioProcessorEditor&> (*editor).getMainComp();
};
} // namespace vemora::bench
