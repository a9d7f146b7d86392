#include "plugin/HostValueSync.h"

#include "plugin/HeldHostCalls.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <limits>

HostValueSync::HostValueSync (VemoraAudioProcessor& owner) : processor (owner)
{
    for (auto& v : held)
        v.store (std::numeric_limits<float>::quiet_NaN(), std::memory_order_relaxed);
}

HostValueSync::~HostValueSync()
{
    stop();
}

void HostValueSync::start()
{
    if (! listening)
        processor.addListener (this);
    listening = true;
    startTimer (intervalMs);
}

void HostValueSync::stop()
{
    stopTimer();
    if (listening)
        processor.removeListener (this);
    listening = false;
}

void HostValueSync::hostHolds (int hostIndex, float value) noexcept
{
    if (juce::isPositiveAndBelow (hostIndex, numValues))
        held[(size_t) hostIndex].store (value, std::memory_order_relaxed);
}

void HostValueSync::pluginChanged() noexcept
{
    changedItself.store (true);
}

HostValueSync::HostChange::HostChange (HostValueSync& s) noexcept : sync (s)
{
    ++sync.hostChangesUnderway;
    ++sync.hostChanges;
}

HostValueSync::HostChange::~HostChange()
{
    ++sync.hostChanges;
    --sync.hostChangesUnderway;
}

void HostValueSync::timerCallback()
{
    // While no editor lets the host's run loop serve it, the message thread is the plug-in's own:
    // the wrapper's next cue on the host's thread catches up instead.
    if (hostThread.load() == juce::Thread::getCurrentThreadId())
        followNow();
}

void HostValueSync::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    // An empty report is the wrapper's cue: on the host's thread (at a call of the host's or a turn
    // of its run loop), or on the plug-in's own thread where the host lends no run loop.
    const bool empty = ! (details.programChanged || details.parameterInfoChanged || details.latencyChanged
                          || details.nonParameterStateChanged);
    if (empty)
    {
        if (! HeldHostCalls::isLookingOffHostThread())
            hostThread = juce::Thread::getCurrentThreadId();
        followNow();
    }
}

HostValueSync::Signature HostValueSync::readSignature() const
{
    auto& engine = processor.engine;
    Signature s;
    s.words = engine.guiWordsPushed.load (std::memory_order_relaxed);

    const juce::ScopedLock sl (engine.engineLock);
    s.bank = engine.currentBank;
    s.program = engine.currentProgram;
    s.volume = engine.volume;
    s.seqPlay = engine.seqPlay;
    s.seqRecord = engine.seqRecord;
    return s;
}

bool HostValueSync::followNow()
{
    const juce::ScopedLock sl (followLock);

    // The announcement below reaches this object's own listener too.
    if (telling)
        return false;

    const auto seen = readSignature();
    if (looked && seen == lastSeen && ! changedItself.load())
        return false;

    // A change of the host's since the last look, or while this one reads, accounts for whatever
    // differs. One under way or made meanwhile may have been read half done: the next look reads
    // the values again, and takes nothing that differs for the plug-in's own either.
    const int underwayBefore = hostChangesUnderway.load();
    const auto changesBefore = hostChanges.load();
    looked = true;
    lastSeen = seen;
    processor.readHostValues (current.data());
    const bool hostChangedMeanwhile = underwayBefore > 0 || hostChanges.load() != changesBefore || hostChangesUnderway.load() > 0;
    const bool hostChanged = hostChangedMeanwhile || changesBefore != hostChangesSeen;
    hostChangesSeen = changesBefore;
    if (hostChangedMeanwhile)
        looked = false;

    // Compared in the host's steps: a value the host wrote between two steps reads back as the
    // step, which is no change. The plug-in's own change is one it would not take from the host's
    // value (a value past a parameter's range the plug-in takes as its nearest end is none).
    auto step = [this] (int i, float v) { return std::nearbyint ((double) v * processor.hostMaximum (i)); };

    bool stale = false, own = changedItself.exchange (false);
    for (int i = 0; i < numValues; ++i)
    {
        const float h = held[(size_t) i].load (std::memory_order_relaxed);
        const float v = current[(size_t) i];

        if (std::isnan (h))
        {
            stale = true;
            continue;
        }

        stale = stale || step (i, h) != step (i, v);
        own = own || (! hostChanged && processor.hostRawValue (i, h) != processor.hostRawValue (i, v));
    }

    if (! stale && ! own)
        return false;

    if (stale)
        for (int i = 0; i < numValues; ++i)
            held[(size_t) i].store (current[(size_t) i], std::memory_order_relaxed);

    const juce::ScopedValueSetter<bool> announcing (telling, true);
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (stale).withNonParameterStateChanged (own));
    return true;
}
