#pragma once

#include "engine/ProcessorAccess.h"
#include "tests/support/VirtualMidiBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

class HdsCont;
class VemoraAudioProcessor;

namespace vemora::test
{
// A stand-in processor for kit tests: the voice descriptor table, a value per descriptor,
// an engine on a virtual MIDI backend (for its skin images) and a record of every report.
// With echo on (the default), a report writes the limited value back, as the host's call
// into the real processor does.
class FakeProcessor : public ProcessorAccess
{
public:
    // readFails: the engine's test hook that makes a file's read fail like an I/O error.
    explicit FakeProcessor (std::function<bool (const juce::File&)> readFails = nullptr);
    ~FakeProcessor() override;

    struct Report
    {
        int parameter, value;
        bool operator== (const Report& o) const noexcept { return parameter == o.parameter && value == o.value; }
        friend std::ostream& operator<< (std::ostream& os, const Report& r) { return os << "{" << r.parameter << ", " << r.value << "}"; }
    };

    void setValue (int p, int value) { values[(size_t) p] = value; }
    void setMax (int p, float maximum) { maxOverride[p] = maximum; }

    std::vector<Report> reports;
    bool echo = true;
    PARV_TYPE descriptors;

    MidiCntrState& getEngine() noexcept override { return *engine; }
    const PARV_TYPE& getDescriptors() const noexcept override { return descriptors; }
    int getProgramValue (int p) const override;
    int getSpecialValue (int p) const override;
    float descriptorMax (int p) const noexcept override;
    juce::String descriptorShortName (int p) const override;
    void selectEffectRow (int) noexcept override {}
    int getEffectRow() const noexcept override { return 0; }
    juce::Array<int>& getControlIndex() noexcept override { return controlIndex; }
    BuildVariant getBuildVariant() const noexcept override { return BuildVariant::Instrument; }
    juce::AudioProcessor& getAudioProcessor() noexcept override;
    void setPanelWidth (int width) noexcept override { panelWidth = width; }
    int getPanelWidth() const noexcept override { return panelWidth; }
    int panelWidth = 1200;
    void ParValueChanged (int parIndex, int value) override;
    void moonChangedMessage() override {}

private:
    VirtualMidiBackend backend;
    std::unique_ptr<MidiCntrState> engine;
    std::vector<int> values = std::vector<int> ((size_t) PARV_TYPE::numDescriptorSlots, 0);
    std::map<int, float> maxOverride;
    juce::Array<int> controlIndex;
};

// The real processor on a virtual MIDI backend; its settings live under the test's own HOME.
std::unique_ptr<VemoraAudioProcessor> makeRealProcessor (VirtualMidiBackend& backend);

// A control set up as the front panel sets it up for descriptor p, at a scale: fields from
// the descriptor table, bounds at the scale.
std::unique_ptr<HdsCont> makeControl (ProcessorAccess& processor, int p, float scale = 1.0f);

// Counts change messages and the action code each one read.
struct ActionRecorder : juce::ChangeListener
{
    explicit ActionRecorder (juce::ChangeBroadcaster& b);
    ~ActionRecorder() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::ChangeBroadcaster& broadcaster;
    std::vector<int> codes;
};
} // namespace vemora::test
