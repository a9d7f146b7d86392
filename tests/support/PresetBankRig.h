#pragma once

#include "engine/MidiCntrState.h"
#include "library/PlugFileListener.h"
#include "library/Plugin_Bank.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/VirtualMidiBackend.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace vemora::test
{
// What a preset slot list reported, in order.
struct PlugReport
{
    enum Kind { click, doubleClick } kind;
    int code;
    bool operator== (const PlugReport& o) const noexcept { return kind == o.kind && code == o.code; }
    friend std::ostream& operator<< (std::ostream& os, const PlugReport& r)
    {
        return os << (r.kind == click ? "{click " : "{double ") << r.code << "}";
    }
};

struct PlugReportRecorder : PlugFileListener
{
    void Action_PlugClick (int code, int) override { reports.push_back ({ PlugReport::click, code }); }
    void Action_PlugDblClick (int, int) override { reports.push_back ({ PlugReport::doubleClick, 0 }); }
    std::vector<PlugReport> reports;
};

// The PRESET BANK page as the library window shows it (1000 x 528), on the real processor with a
// virtual MIDI backend, its settings under the test's own HOME, with the menus and file dialogs
// scripted and the slot list's reports recorded.
struct PresetBankRig
{
    using Data = juce::Array<juce::uint8>;

    // readFails: the engine's test hook that makes a file's read fail like an I/O error.
    explicit PresetBankRig (std::function<bool (const juce::File&)> readFails = nullptr);
    ~PresetBankRig();

    MidiCntrState& engine() { return processor->engine; }
    Plugin_File& list() { return *page->list; }

    // The preset bank, read under the engine's lock.
    Data slot (int n);
    Data allSlots();
    Data editBuffer();
    int currentPreset();
    void setSlot (int n, const Data& image);
    void setEditBuffer (const Data& image);
    void setCurrentPreset (int n);

    // Presses the button, waits for its menu, chooses the entry and, when a file dialog follows,
    // answers it with the file (juce::File() cancels). False when a step did not come.
    bool load (int id, const juce::File& file = {});
    bool save (int id, const juce::File& file);
    bool menuChoice (int buttonIndex, int id);

    // The message the page shows with its one OK button; empty when none is shown.
    juce::String message() const;

    ScriptedUi ui;
    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::unique_ptr<Plugin_Bank> page;
    PlugReportRecorder recorder;
};

// An image of pseudo-random bytes with a name (16 characters, then spaces) and a category byte.
juce::Array<juce::uint8> namedImage (std::uint32_t seed, const juce::String& name, int category = 1);

// A file in the test's own folder with the bytes, named prefix + a unique id + extension.
juce::File fileWith (const juce::Array<juce::uint8>& bytes, const juce::String& prefix, const juce::String& extension);
juce::Array<juce::uint8> fileBytes (const juce::File& file);
} // namespace vemora::test
