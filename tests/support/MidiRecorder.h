#pragma once

#include "engine/VemoraJuce.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vemora::test
{
// A MIDI input callback that keeps everything it is handed, for tests on the virtual backend.
class MidiRecorder : public juce::MidiInputCallback
{
public:
    using Bytes = std::vector<juce::uint8>;

    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int numBytes, double) override;

    std::vector<Bytes> messages() const;
    std::vector<Bytes> partials() const;
    size_t count() const;
    bool waitForCount (size_t n, int timeoutMs = 5000) const;
    void clear();

    // The threads the callbacks ran on.
    std::set<std::thread::id> threads() const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Bytes> received, partial;
    std::set<std::thread::id> callbackThreads;
};
} // namespace vemora::test
