#pragma once

#include "engine/EffectTypeRows.h"
#include "engine/EngineOptions.h"
#include "engine/MidiCntrState.h"
#include "engine/VemoraJuce.h"
#include "engine/BuildVariant.h"
#include "engine/Cable_Listener.h"
#include "engine/PARV_TYPE.h"
#include "engine/ProcessorAccess.h"
#include "engine/StateChunk.h"
#include "plugin/CurrentProgramHolding.h"
#include "plugin/HostValueSync.h"
#include "plugin/Qv_MidiClock.h"
#include "sequencer/SeqPolyChange_Listener.h"

#include <array>
#include <atomic>
#include <optional>
#include <vector>

// The plug-in's processor: owns the engine, the parameter descriptor table, the host maps,
// the controller values and the bookkeeping of host change gestures.
class VemoraAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeListener,
                             public juce::ChangeBroadcaster,
                             public juce::Timer,
                             public SeqPolyChange_Listener,
                             public ProcessorAccess,
                             public CurrentProgramHolding
{
public:
    static constexpr int numDescriptorSlots = PARV_TYPE::numDescriptorSlots;
    static constexpr int numMapEntries = 2000;
    static constexpr int numHostParameters = 1120;
    static constexpr int numDescriptorHostIndexes = hostFirstController; // host indexes 0-861 name descriptors
    static constexpr int numControllerValues = 5000;
    static constexpr int numPrograms = StateChunk::numPrograms;
    static constexpr int firstSequencerDescriptor = 231;   // the sequencer block: single bytes
    static constexpr int lastSequencerDescriptor = 952;    // descriptors 0-952 are program bytes
    static constexpr juce::uint16 noHostIndex = 0xFFFF;    // parameterToHost of a descriptor the host never sees
    static constexpr int gestureTimeoutMs = 200;

    // The specials' descriptor indexes and the performance host indexes come from Cable_Listener.

    explicit VemoraAudioProcessor (BuildVariant variant);
    explicit VemoraAudioProcessor (const EngineOptions& engineOptions); // the variant comes with the options
    ~VemoraAudioProcessor() override;

    BuildVariant getBuildVariant() const noexcept override { return buildVariant; }

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    bool holdsCurrentProgram() const noexcept override;
    bool choosesProgram (int parameterIndex) const noexcept override; // BANK and PROGRAM
    void hostChoosesProgram (int index) override;

    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    using juce::AudioProcessor::getParameterName;
    float getParameter (int index) override;
    float getParameterDefaultValue (int index) override; // the value in a fresh instance
    const juce::String getParameterText (int index) override;
    using juce::AudioProcessor::getParameterText;
    void setParameter (int index, float value) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;

    //==============================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void ParValueChanged (int parIndex, int value) override;
    void moonChangedMessage() override;
    void SEQUENCER_CHANGE (int parIndex, int value, bool notifyHost, bool updateGui) override;
    void timerCallback() override;

    // What the editor's controls reach of the processor.
    MidiCntrState& getEngine() noexcept override { return engine; }
    const PARV_TYPE& getDescriptors() const noexcept override { return PARV; }
    int getProgramValue (int p) const override;  // from the edit buffer under the engine lock; 2, 3 and 27 are two bytes
    int getSpecialValue (int p) const override;  // 1000-1004, under the engine lock
    juce::Array<int>& getControlIndex() noexcept override { return controlIndex; }
    float descriptorMax (int p) const noexcept override;
    juce::String descriptorShortName (int p) const override;
    void selectEffectRow (int effectType) noexcept override;
    int getEffectRow() const noexcept override { return effectRow.load(); }
    juce::AudioProcessor& getAudioProcessor() noexcept override { return *this; }
    void setPanelWidth (int width) noexcept override { panelWidth = width; }
    int getPanelWidth() const noexcept override { return panelWidth; }

    // Applies a raw value of a descriptor (0-952) or special (1000-1004) that the host set.
    void HOST_PARAMETER_CHANGE (int parIndex, int value);

    // Every host parameter's normalised value (getParameter), read under one hold of the engine lock.
    void readHostValues (float* values);
    // The raw value that a host value of 1.0 stands for: the divisor of the host index's value.
    float hostMaximum (int hostIndex) const noexcept;
    // The raw value the plug-in takes for a host's normalised value (0-1) of the host index.
    int hostRawValue (int hostIndex, float value) const noexcept;

    // State chunks (engine/StateChunk): a header text, then program images; also the preset files.
    static juce::String Header_Patch();
    static juce::String Header_Bank();
    static void addHeader (const juce::String& text, juce::MemoryBlock& block);
    static int programChunkSize();
    static int bankChunkSize();

    // Fill the descriptor table: voice descriptors 0-230, then sequencer 231-952 and 1000-1004.
    void set_PAR_Voice();
    void set_PAR_Sequen();

    //==============================================================================
    juce::AudioPlayHead::CurrentPositionInfo playheadCopy; // the host position of the last block
    MidiCntrState engine;
    juce::Array<int> controlIndex;                         // descriptor -> position in its front-panel section
    std::vector<juce::uint8> gestureOpen;                  // per host index: a host gesture is open
    juce::Array<juce::uint16> pendingGestures;             // host indexes the gesture timer closes
    int panelWidth = 1200;                                 // the front panel's width, written by the panel
    PARV_TYPE PARV;
    juce::uint16 parameterToHost[numMapEntries] {};        // descriptor index -> host index
    juce::uint16 hostToParameter[numMapEntries] {};        // host index 0-861 -> descriptor index
    std::array<std::atomic<int>, numControllerValues> controllerValues; // last raw value by host index
    std::optional<Qv_MidiClock> midiClock;                 // the instrument build's clock state
    juce::MidiBuffer clockBuffer;                          // takes the clock's messages while the switch is off
    juce::CriticalSection clockLock;                       // guards clockBuffer and the clock state
    HostValueSync hostValues { *this };                    // the host's copy follows the plug-in's own changes
    std::array<float, numHostParameters> freshValues {};   // every host value as the instance began

private:
    // The audio block's steps.
    void takeSampleRate (double rate);          // a usable rate becomes the engine's rate and class
    void trackSampleRate (int numSamples);
    void copyPlayhead();
    void generateClock (int numSamples);
    void forwardHostMidi (const juce::MidiBuffer& hostMidi, int numSamples);
    void handBlockToEngine (juce::MidiBuffer& midi, int numSamples); // engine lock held
    bool deferHostMidi (const juce::MidiBuffer& hostMidi);            // false: no room left
    void interpretHostMidi (const juce::MidiBuffer& hostMidi);        // engine lock held
    void interpretHostMessage (const juce::uint8* data, int numBytes);
    void placeSynthNotes (juce::MidiBuffer& hostMidi, int numSamples);
    void sendToSynth (int delayMs);

    // What goes to the synthesizer from one block (clock and the host's MIDI), sent in one piece,
    // and the latest time at which something sent from the audio block is due.
    juce::MidiBuffer synthBuffer, synthScratch;
    double lastSynthDueMs = 0.0;

    // The host's MIDI of blocks that found the engine lock taken, for the next block that gets
    // it; and the send delay last read under that lock. Both belong to the audio thread.
    juce::MidiBuffer deferredHostMidi;
    int lastSendDelayMs = 0;

    // The synth bank that the host's last bank select named, for its next program change; -1
    // when none is waiting. Under the engine lock.
    int hostBankSelect = -1;

    void writeHostMaps();
    void closeOpenGestures();
    void choosePreset (int index);   // setCurrentProgram's load, whoever chose

    static bool isProgramDescriptor (int p) noexcept;
    static float normalise (int value, float maximum) noexcept;
    int clampToDescriptor (int p, int value) const noexcept;
    void writeProgramValue (int p, int value);
    int sendDelayMs() const noexcept;           // the current latency setting's delay; engine lock held
    void setSpecialValue (int p, int value);
    void sendPerformanceValue (int hostIndex, int raw);
    // exactByte: the edit buffer takes the value as a byte (0-255); only the host's value is clamped.
    void reportDescriptor (int p, int value, bool exactByte = false);
    void reportToHost (int hostIndex, int raw, float normalised, bool keepGestureOpen);

    // While the processor reports an edit, the host index and exact raw value it reports, so
    // the host's synchronous call back into setParameter applies that value unchanged.
    int reportingHostIndex = -1;
    int reportingRaw = 0;
    // While a sequencer edit is reported: its write sends at once, as the edit's own send does, so
    // that a delayed copy never lands after the next edit (message thread only).
    bool reportingSequencerEdit = false;

    const BuildVariant buildVariant;

    // A program of the preset bank was taken (chosen, renamed, a program chunk). A restored state
    // clears it: what the state holds then tells (holdsCurrentProgram).
    std::atomic<bool> programHeld { false };

    // The effect-type row of descriptors 47-49; it outlasts editors, as the program does.
    std::atomic<int> effectRow { EffectTypeRows::startRow };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VemoraAudioProcessor)
};
