/*
 * Keeps timed MIDI messages in a fixed pool of slots: freeSlots stacks unused indexes and heap
 * orders the used ones by due time, then by add order. Adders work under the mutex and notify
 * wakeUp; the queue's thread swaps the first due message into its own Message and calls send
 * outside the lock, with sending set so getNumWaiting still counts it. Nothing is sent before
 * startThread.
 */
#include "engine/TimedMidiQueue.h"

#include <algorithm>
#include <chrono>
#include <cmath>

void TimedMidiQueue::Message::assign (const juce::uint8* bytes, int size)
{
    // A negative size counts as empty; only a message longer than inlineBytes uses the vector and
    // may allocate.
    numBytes = juce::jmax (0, size);

    if (numBytes <= inlineBytes)
        std::copy (bytes, bytes + numBytes, shortBytes.begin());
    else
        longBytes.assign (bytes, bytes + numBytes);
}

void TimedMidiQueue::Message::swapWith (Message& other) noexcept
{
    // The slot gets the taker's old storage back, so a long vector's capacity is reused.
    std::swap (shortBytes, other.shortBytes);
    longBytes.swap (other.longBytes);
    std::swap (numBytes, other.numBytes);
    std::swap (dueMs, other.dueMs);
    std::swap (order, other.order);
}

//==============================================================================
TimedMidiQueue::TimedMidiQueue (int capacity, SendFunction sendFunction, ClockFunction clockFunction)
    : send (std::move (sendFunction)), clock (std::move (clockFunction))
{
    const auto n = (size_t) juce::jmax (1, capacity);
    slots.resize (n);
    heap.reserve (n);
    freeSlots.reserve (n);

    // Pushed in reverse: with capacity 3 freeSlots is [2, 1, 0] and the first add takes slot 0.
    for (int i = (int) n; --i >= 0;)
        freeSlots.push_back (i);
}

TimedMidiQueue::~TimedMidiQueue()
{
    stopThread();
}

bool TimedMidiQueue::isEarlier (int a, int b) const noexcept
{
    const auto& x = slots[(size_t) a];
    const auto& y = slots[(size_t) b];
    // Add order breaks ties, which the std heap algorithms do not keep.
    return x.dueMs < y.dueMs || (x.dueMs == y.dueMs && x.order < y.order);
}

void TimedMidiQueue::dropFirstLocked()
{
    const auto later = [this] (int a, int b) { return isEarlier (b, a); };
    std::pop_heap (heap.begin(), heap.end(), later);
    freeSlots.push_back (heap.back());
    heap.pop_back();
    ++dropped;
}

void TimedMidiQueue::addLocked (const juce::uint8* data, int numBytes, double dueMs)
{
    // Full: the one due first goes, and that is this one if it is due before all the rest.
    if (freeSlots.empty())
    {
        // Example: the front is due at 10; a new message due at 5 is dropped, while one due at 10
        // or later pushes the front out.
        if (dueMs < slots[(size_t) heap.front()].dueMs)
        {
            ++dropped;
            return;
        }

        dropFirstLocked();
    }

    const auto index = freeSlots.back();
    freeSlots.pop_back();

    auto& slot = slots[(size_t) index];
    slot.assign (data, numBytes);
    slot.dueMs = dueMs;
    slot.order = nextOrder++;

    heap.push_back (index);
    std::push_heap (heap.begin(), heap.end(), [this] (int a, int b) { return isEarlier (b, a); });
}

void TimedMidiQueue::addBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    // Without a usable rate the positions are read as milliseconds.
    const auto usableRate = samplesPerSecond > 0.0 && std::isfinite (samplesPerSecond);
    // Example: at 48000 per second, startMs 100 and sample 480 give 100 + 480 × 1000 / 48000 = 110
    // ms.
    const auto msPerSample = usableRate ? 1000.0 / samplesPerSecond : 1.0;

    {
        const std::lock_guard<std::mutex> sl (mutex);

        for (const auto event : buffer)
            if (event.data != nullptr && event.numBytes > 0)
                addLocked (event.data, event.numBytes, startMs + msPerSample * event.samplePosition);
    }

    wakeUp.notify_all();
}

void TimedMidiQueue::add (const juce::uint8* data, int numBytes, double dueMs)
{
    if (data == nullptr || numBytes <= 0)
        return;

    {
        const std::lock_guard<std::mutex> sl (mutex);
        addLocked (data, numBytes, dueMs);
    }

    wakeUp.notify_all();
}

bool TimedMidiQueue::takeDue (double nowMs, Message& out)
{
    const std::lock_guard<std::mutex> sl (mutex);
    return takeDueLocked (nowMs, out);
}

bool TimedMidiQueue::takeDueForSending (double nowMs, Message& out)
{
    const std::lock_guard<std::mutex> sl (mutex);
    // Set under the same lock as the take, so the message is never counted in neither place.
    sending = takeDueLocked (nowMs, out);
    return sending;
}

bool TimedMidiQueue::takeDueLocked (double nowMs, Message& out)
{
    if (heap.empty() || slots[(size_t) heap.front()].dueMs > nowMs)
        return false;

    const auto later = [this] (int a, int b) { return isEarlier (b, a); };
    std::pop_heap (heap.begin(), heap.end(), later);
    const auto index = heap.back();
    heap.pop_back();

    out.swapWith (slots[(size_t) index]);
    freeSlots.push_back (index);
    return true;
}

void TimedMidiQueue::clear()
{
    const std::lock_guard<std::mutex> sl (mutex);

    // Slots keep their bytes until reused; dropped is not reset.
    for (auto index : heap)
        freeSlots.push_back (index);

    heap.clear();
}

int TimedMidiQueue::getNumWaiting() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return (int) heap.size() + (sending ? 1 : 0);
}

juce::int64 TimedMidiQueue::getNumDropped() const
{
    const std::lock_guard<std::mutex> sl (mutex);
    return dropped;
}

void TimedMidiQueue::startThread()
{
    const std::lock_guard<std::mutex> sl (mutex);

    if (running)
        return;

    running = true;
    stopRequested = false;
    thread = std::thread ([this] { run(); });
}

void TimedMidiQueue::stopThread()
{
    {
        const std::lock_guard<std::mutex> sl (mutex);

        if (! running)
            return;

        stopRequested = true;
    }

    wakeUp.notify_all();
    // Joined outside the lock, which run needs to finish sending what is due.
    thread.join();

    const std::lock_guard<std::mutex> sl (mutex);
    running = false;
}

void TimedMidiQueue::wake()
{
    // Under the lock, the notify lands while the thread waits or before it reads the clock, so it
    // is not lost.
    const std::lock_guard<std::mutex> sl (mutex);
    wakeUp.notify_all();
}

void TimedMidiQueue::run()
{
    Message outgoing;

    for (;;)
    {
        if (takeDueForSending (clock(), outgoing))
        {
            send (outgoing);

            const std::lock_guard<std::mutex> sl (mutex);
            sending = false;
            continue;
        }

        std::unique_lock<std::mutex> lock (mutex);
        const auto now = clock();

        // Something became due between the two looks: send it before anything else.
        if (! heap.empty() && slots[(size_t) heap.front()].dueMs <= now)
            continue;

        // Stop is honoured only once nothing is due.
        if (stopRequested)
            return;

        if (heap.empty())
        {
            wakeUp.wait (lock);
        }
        else
        {
            // Re-checked every 50 ms at most, in case the clock moves unevenly.
            const auto ms = juce::jlimit (0.05, 50.0, slots[(size_t) heap.front()].dueMs - now);
            // Example: due in 200 ms, the thread waits 50 and looks again; an early wake only
            // repeats the check.
            wakeUp.wait_for (lock, std::chrono::duration<double, std::milli> (ms));
        }
    }
}
