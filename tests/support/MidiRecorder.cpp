/*
 * Keeps every complete MIDI message and every partial sysex chunk it is handed, with the ids of
 * the threads that delivered them, all under one mutex. The getters return copies taken under that
 * lock, and waitForCount sleeps on a condition variable woken after each complete message.
 */
#include "tests/support/MidiRecorder.h"

namespace vemora::test
{
void MidiRecorder::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> sl (mutex);
        const auto* d = message.getRawData();
        received.emplace_back (d, d + message.getRawDataSize());
        callbackThreads.insert (std::this_thread::get_id());
    }

    // Notified after the lock is released; partial chunks never notify, so waitForCount counts
    // complete messages only.
    changed.notify_all();
}

void MidiRecorder::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8* data, int numBytes, double)
{
    const std::lock_guard<std::mutex> sl (mutex);
    partial.emplace_back (data, data + numBytes);
    callbackThreads.insert (std::this_thread::get_id());
}

std::vector<MidiRecorder::Bytes> MidiRecorder::messages() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return received;
}

std::vector<MidiRecorder::Bytes> MidiRecorder::partials() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return partial;
}

size_t MidiRecorder::count() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return received.size();
}

bool MidiRecorder::waitForCount (size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return received.size() >= n; });
}

void MidiRecorder::clear()
{
    const std::lock_guard<std::mutex> sl (mutex);
    received.clear();
    // The thread ids are kept across clear.
    partial.clear();
}

std::set<std::thread::id> MidiRecorder::threads() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return callbackThreads;
}
} // namespace vemora::test
