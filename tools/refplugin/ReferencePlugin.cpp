// A do-nothing plug-in with an empty editor, for comparing instantiation and editor times.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The editor only fills a fixed 400 x 300 area with black.
class ReferenceEditor : public juce::AudioProcessorEditor
{
public:
    explicit ReferenceEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (400, 300); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// The processor declares stereo input and output buses, both off by default, and its processBlock
// leaves the buffers untouched.
class ReferenceProcessor : public juce::AudioProcessor
{
public:
    ReferenceProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), false))
    {
    }

    const juce::String getName() const override { return "Reference"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    // It reports MIDI input and output even though it never reads or writes any MIDI.
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    // A new editor is made on each call; under JUCE's contract, the caller takes ownership of it.
    juce::AudioProcessorEditor* createEditor() override { return new ReferenceEditor (*this); }
    bool hasEditor() const override { return true; }
    // There is a single nameless program at index 0. Saving and restoring state do nothing, so
    // nothing persists between sessions.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

// This is the JUCE plug-in entry point; the wrapper takes ownership of the processor it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ReferenceProcessor();
}
