#pragma once

#include "engine/VemoraJuce.h"

#include <array>
#include <atomic>

class VemoraAudioProcessor;

// Keeps the values that a host holds of the parameters in step with the plug-in's own. A VST3
// host keeps a copy of every value, refreshed only when it restores a state or when the
// processor reports one parameter. A program replaced as a whole (a preset, BANK or PROGRAM, a
// received program, a library record) would leave that copy stale, and a host that writes its
// copy back, as some do when a project is reopened, would overwrite the program with it.
//
// So the values are compared, in the host's steps, with what the host last wrote or was told:
// when the VST3 wrapper cues it (an empty change report, on the host's thread at a call of the
// host's or a turn of its run loop, or from the plug-in's own thread where the host lends no run
// loop), and on the message thread a little after anything changed while that thread is the
// host's (an editor open). When any differ, the processor announces a program change, on which
// the wrapper (mended in cmake/wrapper-mends) brings the host's copy along: no gesture, no edit
// for the host to record or echo, nothing sent to the synthesizer; it asks the host to read the
// values again (plugin/HeldHostCalls). The wrapper keeps the processor's listener list still while
// it cues from its own thread. The audio thread only ever stores what the host wrote.
//
// The host is told to save the state again (setDirty, through nonParameterStateChanged) only for
// a change it neither made nor can see: one the plug-in marks as its own (pluginChanged), or a
// value that differs from what the host wrote or was told while no change of the host's
// (HostChange) accounts for it. What the host did itself, and what follows from it, some hosts
// would otherwise take for an edit, such as a reopened project whose values reach the audio block
// before the state is restored.
class HostValueSync : private juce::Timer,
                      private juce::AudioProcessorListener
{
public:
    static constexpr int numValues = 1120;
    static constexpr int intervalMs = 50;

    explicit HostValueSync (VemoraAudioProcessor& owner);
    ~HostValueSync() override;

    // Message thread, or a thread holding the MessageManagerLock.
    void start();
    void stop();

    // The host wrote this normalised value, or was told it. Any thread; never waits.
    void hostHolds (int hostIndex, float value) noexcept;

    // The plug-in changed its state itself (an edit in its window, a preset it chose, a MIDI
    // message it acted on): the next look tells the host to save it. Any thread; never waits.
    void pluginChanged() noexcept;

    // Around a change the host makes beyond the values it writes: a program it loads (its program
    // parameter, BANK or PROGRAM) or a state it restores. What differs from the host's values at
    // the next look is then its own doing, to be read, not saved. Any thread; never waits.
    class HostChange
    {
    public:
        explicit HostChange (HostValueSync& sync) noexcept;
        ~HostChange();

    private:
        HostValueSync& sync;
        JUCE_DECLARE_NON_COPYABLE (HostChange)
    };

    // On the host's thread: when anything changed since the last look and the host's copy
    // differs from the plug-in's values, tells the host. True when it did.
    bool followNow();

    // The look a little after anything changed, on the message thread: only while that thread is
    // the host's (the one the wrapper's cue comes on).
    void timerCallback() override;

private:
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    // What tells that something may have changed: the GUI words pushed, and the values that
    // some roads change without a word.
    struct Signature
    {
        juce::uint32 words = 0;
        int bank = -1, program = -1, volume = -1, seqPlay = -1, seqRecord = -1;
        bool operator== (const Signature& o) const noexcept
        {
            return words == o.words && bank == o.bank && program == o.program && volume == o.volume
                   && seqPlay == o.seqPlay && seqRecord == o.seqRecord;
        }
    };

    Signature readSignature() const;

    VemoraAudioProcessor& processor;
    std::atomic<juce::Thread::ThreadID> hostThread { nullptr }; // where the wrapper's cue came on the host's thread
    std::array<std::atomic<float>, numValues> held;   // NaN: not known (nothing told yet)
    juce::CriticalSection followLock;                  // every look takes it
    std::array<float, numValues> current {};          // the plug-in's values, under followLock
    Signature lastSeen;
    bool looked = false;
    bool telling = false;
    bool listening = false;

    std::atomic<bool> changedItself { false };
    // Every host change counts here twice, as it begins and as it ends; and how many are under way.
    std::atomic<juce::uint32> hostChanges { 0 };
    std::atomic<int> hostChangesUnderway { 0 };
    juce::uint32 hostChangesSeen = 0;                  // under followLock

    JUCE_DECLARE_NON_COPYABLE (HostValueSync)
};
