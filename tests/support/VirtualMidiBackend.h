#pragma once

#include "engine/EngineOptions.h"
#include "engine/MidiBackend.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// A MIDI service without hardware, for tests and tools. They register named devices; an input
// device delivers what it is given on a thread of each port opened on it, like a real MIDI input,
// and an output device records every message that leaves a port opened on it, with its due time.
// Timed messages leave from each output port's own background thread.
class VirtualMidiBackend : public MidiBackend
{
public:
    // One message as it left an output port. A piece of a System Exclusive message that the port
    // control cut up is kept as it was sent.
    class SentMessage
    {
    public:
        SentMessage() = default;
        SentMessage (const juce::uint8* data, int numBytes, double dueMs, double sentMs, bool immediate);

        const juce::uint8* data() const noexcept { return numBytes <= (int) shortBytes.size() ? shortBytes.data() : longBytes.data(); }
        int size() const noexcept { return numBytes; }
        std::vector<juce::uint8> bytes() const { return { data(), data() + numBytes }; }

        double dueMs = 0.0;     // when it was due on the port's clock
        double sentMs = 0.0;    // when it left
        bool immediate = false; // sent straight to the device, not through the timed queue

    private:
        std::array<juce::uint8, 16> shortBytes {}; // short messages need no heap (audio-thread senders)
        std::vector<juce::uint8> longBytes;
        int numBytes = 0;
    };

    class InputPortImpl;
    class OutputPortImpl;
    struct Clock;

    // What the plug-in can open as an input: whatever it is given reaches every started port opened on it.
    class InputDevice
    {
    public:
        InputDevice (juce::MidiDeviceInfo info, std::shared_ptr<Clock> clock);

        const juce::MidiDeviceInfo& getInfo() const noexcept { return info; }

        // Delivered as one message, delayMs after now on the backend clock.
        void send (const juce::MidiMessage& message, double delayMs = 0.0);

        // A raw byte stream, cut into messages the way a driver does: running status, real-time
        // bytes inside System Exclusive, partial System Exclusive callbacks.
        void sendBytes (const void* data, int numBytes, double delayMs = 0.0);

        // Waits until every port opened on this device has handed what it was given to its callback.
        bool waitUntilDelivered (int timeoutMs = 5000) const;

        int getNumOpenPorts() const;
        int getNumStartedPorts() const;

        // A listed device that the MIDI service refuses to open (busy, or held by another program).
        void setRefusesToOpen (bool refuses) noexcept { refusing = refuses; }
        bool refusesToOpen() const noexcept { return refusing; }

    private:
        friend class InputPortImpl;
        void enqueue (const juce::MidiMessage* message, const void* raw, int numRaw, double delayMs);

        const juce::MidiDeviceInfo info;
        const std::shared_ptr<Clock> clock;
        std::atomic<bool> refusing { false };
        mutable std::mutex portsMutex;
        std::vector<InputPortImpl*> ports;
    };

    // What the plug-in can open as an output: it records what leaves every port opened on it.
    class OutputDevice
    {
    public:
        explicit OutputDevice (juce::MidiDeviceInfo info);

        const juce::MidiDeviceInfo& getInfo() const noexcept { return info; }

        std::vector<SentMessage> getSent() const;
        size_t getNumSent() const;
        void clearSent();
        void reserve (size_t numMessages); // so that recording does not allocate for a while
        // Until at least count messages are recorded and the receiver has handled every one of them.
        bool waitForSent (size_t count, int timeoutMs = 5000) const;

        // Messages still waiting in the ports opened on this device.
        int getNumPending() const;
        int getNumOpenPorts() const;

        // Called with each message after it is recorded, on the thread that sent it; one call at a
        // time. Once setReceiver returns, the previous receiver is no longer called.
        void setReceiver (std::function<void (const SentMessage&)> receiver);

        // False (the default) makes the port control cut long System Exclusive messages into pieces.
        void setSendsLongSysexWhole (bool whole) noexcept { sysexWhole = whole; }
        bool getSendsLongSysexWhole() const noexcept { return sysexWhole; }

        // A listed device that the MIDI service refuses to open.
        void setRefusesToOpen (bool refuses) noexcept { refusing = refuses; }
        bool refusesToOpen() const noexcept { return refusing; }

    private:
        friend class OutputPortImpl;
        void deliver (const SentMessage& message);

        const juce::MidiDeviceInfo info;
        std::atomic<bool> sysexWhole { false };
        std::atomic<bool> refusing { false };

        mutable std::mutex logMutex;
        mutable std::condition_variable logChanged;
        std::vector<SentMessage> sent;
        int numDelivering = 0; // recorded, but still with the receiver

        std::recursive_mutex receiverMutex;
        std::function<void (const SentMessage&)> receiver;

        mutable std::mutex portsMutex;
        std::vector<OutputPortImpl*> ports;
    };

    VirtualMidiBackend();
    ~VirtualMidiBackend() override;

    // position: where the device appears in the list; negative or past the end puts it last.
    // An empty identifier gets a new one; an identifier already listed gives null.
    std::shared_ptr<InputDevice> addInputDevice (const juce::String& name, const juce::String& identifier = {}, int position = -1);
    std::shared_ptr<OutputDevice> addOutputDevice (const juce::String& name, const juce::String& identifier = {}, int position = -1);

    // Takes a device off its list; ports already opened on it keep working.
    void removeDevice (bool isInput, const juce::String& identifier);

    // The backend clock is the high-resolution millisecond counter until setManualClock; from then
    // on it only moves with advanceClock, which wakes every port so that what has become due leaves.
    // An engine runs on it when its options' clock is getClock().
    void setManualClock (double nowMs);
    void advanceClock (double milliseconds);
    double now() const;
    MillisecondClock getClock() const; // stays valid after the backend is gone

    // An engine built with these options runs on this backend and on its clock.
    void connect (EngineOptions& options);

    // MidiBackend. An output port measures due times on the clock it is opened with; advanceClock
    // wakes it all the same.
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override;
    std::unique_ptr<InputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<OutputPort> openOutput (const juce::String& identifier, MillisecondClock clock) override;

private:
    juce::String makeIdentifier (bool isInput, const juce::String& requested);

    const std::shared_ptr<Clock> clock;

    std::mutex devicesMutex;
    std::vector<std::shared_ptr<InputDevice>> inputs;
    std::vector<std::shared_ptr<OutputDevice>> outputs;
    int nextIdentifier = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualMidiBackend)
};
