/*
 * Test doubles and helpers for the kit's controls. FakeProcessor fills its parameter descriptors
 * from VoiceParameterTable and keeps values that ParValueChanged can echo back clamped. It also
 * owns a real MidiCntrState on a virtual backend. makeRealProcessor builds the real processor
 * instead. makeControl creates an editor control placed and sized from the descriptors at a given
 * scale. ActionRecorder records the code of each broadcast it hears.
 */
#include "tests/support/KitRig.h"

#include "main/EditorPanel.h"
#include "tests/support/EngineTestSupport.h"

#include "engine/MidiCntrState.h"
#include "engine/VoiceParameterTable.h"
#include "kit/ActionBroadcaster.h"
#include "kit/HdsCont.h"
#include "plugin/PluginProcessor.h"

namespace vemora::test
{
namespace
{
// The framework's processor behind the fake: only there for windows that need one to exist.
struct SilentProcessor final : juce::AudioProcessor
{
    const juce::String getName() const override { return "fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

juce::AudioProcessor& FakeProcessor::getAudioProcessor() noexcept
{
    // One silent processor, built on first use and shared by every fake.
    static SilentProcessor silent;
    return silent;
}

FakeProcessor::FakeProcessor (std::function<bool (const juce::File&)> readFails)
{
    // Each row is stored at its own index, so slots not in the table keep their default values.
    for (int i = 0; i < VoiceParameterTable::numRows; ++i)
    {
        const auto& r = VoiceParameterTable::rows[i];
        const int p = r.index;
        descriptors.shortName[p] = r.shortName;
        descriptors.longName[p] = r.longName;
        descriptors.panelId[p] = r.panelId;
        descriptors.groupId[p] = r.groupId;
        descriptors.minValue[p] = r.minValue;
        descriptors.maxValue[p] = (float) r.maxValue;
        descriptors.x[p] = r.x;
        descriptors.y[p] = r.y;
        descriptors.width[p] = r.width;
        descriptors.height[p] = r.height;
        descriptors.controlStyle[p] = r.controlStyle;
        descriptors.captionType[p] = r.captionType;
    }
    // controlIndex starts as 256 zeros.
    controlIndex.insertMultiple (0, 0, 256);

    // Unlike testEngineOptions, no settings folder is assigned here.
    EngineOptions options;
    backend.connect (options);
    options.hostApplicationPath = juce::String ("/usr/bin/testhost");
    options.readFails = std::move (readFails);
    engine = std::make_unique<MidiCntrState> (options);
}

FakeProcessor::~FakeProcessor() = default;

int FakeProcessor::getProgramValue (int p) const
{
    // An out-of-range index reads as 0.
    return p >= 0 && p < (int) values.size() ? values[(size_t) p] : 0;
}

int FakeProcessor::getSpecialValue (int p) const
{
    // Special values come from the same store as program values.
    return getProgramValue (p);
}

float FakeProcessor::descriptorMax (int p) const noexcept
{
    // An override is checked first, so a test can change a parameter's maximum without touching
    // the descriptors.
    if (const auto it = maxOverride.find (p); it != maxOverride.end())
        return it->second;
    return p >= 0 && p < PARV_TYPE::numDescriptorSlots ? descriptors.maxValue[p] : 0.0f;
}

juce::String FakeProcessor::descriptorShortName (int p) const
{
    return p >= 0 && p < PARV_TYPE::numDescriptorSlots ? descriptors.shortName[p] : juce::String();
}

void FakeProcessor::ParValueChanged (int parIndex, int value)
{
    // Every report is recorded, including out-of-range indexes and values.
    reports.push_back ({ parIndex, value });
    // With echo on, the value is clamped to min..max(min, max). For example, min 0, max 127 and
    // value 200 store 127. A maximum below the minimum collapses the range to the minimum.
    if (echo && parIndex >= 0 && parIndex < (int) values.size())
        values[(size_t) parIndex] = juce::jlimit (descriptors.minValue[parIndex],
                                                  juce::jmax (descriptors.minValue[parIndex], (int) descriptorMax (parIndex)),
                                                  value);
}

std::unique_ptr<VemoraAudioProcessor> makeRealProcessor (VirtualMidiBackend& backend)
{
    auto options = testEngineOptions();
    // The caller's backend is connected after the test options, so the processor's output goes to
    // that backend.
    backend.connect (options);
    options.hostApplicationPath = juce::String ("/usr/bin/testhost");
    return std::make_unique<VemoraAudioProcessor> (options);
}

std::unique_ptr<HdsCont> makeControl (ProcessorAccess& processor, int p, float scale)
{
    const auto& t = processor.getDescriptors();
    auto control = EditorPanel::makeControl (processor, p);
    control->scale = scale;
    // Descriptor geometry is multiplied by the scale and truncated. For example, x 10 at scale 1.5
    // gives 15.
    control->setBounds ((int) ((float) t.x[p] * scale), (int) ((float) t.y[p] * scale),
                        (int) ((float) t.width[p] * scale), (int) ((float) t.height[p] * scale));
    return control;
}

ActionRecorder::ActionRecorder (juce::ChangeBroadcaster& b) : broadcaster (b)
{
    // Listens from construction to destruction, so the broadcaster must outlive the recorder.
    broadcaster.addChangeListener (this);
}

ActionRecorder::~ActionRecorder()
{
    broadcaster.removeChangeListener (this);
}

void ActionRecorder::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A source that is not an ActionBroadcaster is recorded as -1.
    if (auto* a = dynamic_cast<ActionBroadcaster*> (source))
        codes.push_back (a->actionCode);
    else
        codes.push_back (-1);
}
} // namespace vemora::test
