#pragma once

#include "engine/EngineOptions.h"
#include "engine/MidiCntrState.h"
#include "engine/VemoraJuce.h"
#include "tests/support/VirtualMidiBackend.h"

#include <functional>
#include <memory>
#include <vector>

namespace vemora::test
{
// Options for an engine or processor a test builds: a virtual MIDI backend without devices (so no
// device of the machine is opened) and a settings folder inside the test's own temporary folder.
EngineOptions testEngineOptions (BuildVariant variant = BuildVariant::Instrument);

// Builds engines on a virtual MIDI backend, given the default settings folder's place (under the
// test's own HOME), and a host path of the test's choosing.
class EngineTestBed
{
public:
    EngineTestBed() = default;

    std::unique_ptr<MidiCntrState> makeEngine (const juce::String& hostPath = "/usr/bin/testhost",
                                               BuildVariant variant = BuildVariant::Instrument);

    static juce::File settingsFolder();
    static juce::File settingsRecordFile();
    static juce::File portsFile();
    static juce::File bankCacheFile();

    VirtualMidiBackend backend;
    std::function<bool (const juce::File&)> readFails; // passed to every engine made
};

std::vector<juce::uint8> readBytes (const juce::File& file);
void writeBytes (const juce::File& file, const std::vector<juce::uint8>& bytes);

// The 400-byte settings record a first start writes.
std::vector<juce::uint8> defaultSettingsRecord();

// A ports file from its four texts, each followed by its separator.
std::vector<juce::uint8> portsFileBytes (const std::string& in, const std::string& out, const std::string& third,
                                         const std::string& chunk);
} // namespace vemora::test
