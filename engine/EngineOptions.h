#pragma once

#include "engine/VemoraJuce.h"
#include "engine/BuildVariant.h"
#include "engine/MillisecondClock.h"

#include <functional>
#include <optional>

class MidiBackend;

// What the engine takes from its surroundings. The defaults are the plug-in's: the settings
// folder beside the application-data folder, the host application's real path, the system's
// MIDI service and its high-resolution millisecond counter. Tests set their own.
struct EngineOptions
{
    BuildVariant variant = BuildVariant::Instrument;
    juce::File settingsFolder;                         // empty: the default settings folder
    std::optional<juce::String> hostApplicationPath;   // unset: the running host's path
    MidiBackend* midiBackend = nullptr;                // not owned; null: the system's MIDI service
    std::function<bool (const juce::File&)> readFails; // tests: true makes that file's read fail like an I/O error
    MillisecondClock clock = systemMillisecondClock(); // every time the engine reads; empty: the system counter
};
