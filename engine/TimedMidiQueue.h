#pragma once

#include "engine/VemoraJuce.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Timed MIDI messages waiting for their time, and the thread that sends them. Every slot is made
// up front, so adding a block from the audio thread never touches the heap; only a message longer
// than a slot's own bytes (long System Exclusive) allocates. Messages leave in due order, those
// with the same due time in the order they were added.
//
// A full queue drops the message due first (the new one, if it is due before everything waiting)
// and counts it: what is left is the newest state, and the caller never waits on the sender.
class TimedMidiQueue
{
public:
    static constexpr int inlineBytes = 32;

    // For an output port: several blocks' worth of a full synthesizer buffer of three-byte messages.
    static constexpr int portCapacity = 8192;

    class Message
    {
    public:
        const juce::uint8* data() const noexcept { return numBytes <= inlineBytes ? shortBytes.data() : longBytes.data(); }
        int size() const noexcept { return numBytes; }
        double dueMs = 0.0;

    private:
        friend class TimedMidiQueue;
        void assign (const juce::uint8* bytes, int size);
        void swapWith (Message& other) noexcept;

        std::array<juce::uint8, inlineBytes> shortBytes {};
        std::vector<juce::uint8> longBytes;
        int numBytes = 0;
        juce::uint64 order = 0;
    };

    using SendFunction = std::function<void (const Message& message)>;
    using ClockFunction = std::function<double()>;

    // send is called on the queue's own thread, one message at a time; clock gives the time the
    // due times are measured on.
    TimedMidiQueue (int capacity, SendFunction send, ClockFunction clock);
    ~TimedMidiQueue(); // stops the thread; what is still waiting is dropped

    // An event at sample position p is due at startMs + 1000 p / samplesPerSecond (p milliseconds
    // when the rate is not a positive number).
    void addBlock (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond);
    void add (const juce::uint8* data, int numBytes, double dueMs);

    // Takes the message due first if it is due by nowMs. out's storage is reused.
    bool takeDue (double nowMs, Message& out);

    void clear();
    // Waiting, including the message the thread is sending right now: a message is counted here
    // until its send has returned.
    int getNumWaiting() const;
    int getCapacity() const noexcept { return (int) slots.size(); }
    juce::int64 getNumDropped() const;

    void startThread();

    // Sends what is already due, then stops; later messages wait for the next start.
    void stopThread();

    // Makes the thread look at the clock again (for a clock that jumps).
    void wake();

private:
    bool isEarlier (int a, int b) const noexcept;
    void dropFirstLocked();
    void addLocked (const juce::uint8* data, int numBytes, double dueMs);
    bool takeDueLocked (double nowMs, Message& out);
    bool takeDueForSending (double nowMs, Message& out);
    void run();

    const SendFunction send;
    const ClockFunction clock;

    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::vector<Message> slots;
    std::vector<int> freeSlots;
    std::vector<int> heap; // slot indexes, the one due first on top
    juce::uint64 nextOrder = 0;
    juce::int64 dropped = 0;

    bool running = false, stopRequested = false;
    bool sending = false; // the thread has taken a message and is sending it
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (TimedMidiQueue)
};
