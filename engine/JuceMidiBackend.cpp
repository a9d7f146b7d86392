#include "engine/JuceMidiBackend.h"

#include "engine/TimedMidiQueue.h"

namespace
{
// JUCE's ALSA input only flags itself stopped, so a callback can still be running when stop()
// returns. Every callback passes through this port's lock instead, which stop() also takes.
class JuceInputPort final : public MidiBackend::InputPort,
                            private juce::MidiInputCallback
{
public:
    explicit JuceInputPort (juce::MidiInputCallback* target) : callback (target) {}

    ~JuceInputPort() override
    {
        stop();
        input.reset();
    }

    bool open (const juce::String& identifier)
    {
        input = juce::MidiInput::openDevice (identifier, this);
        return input != nullptr;
    }

    void start() override
    {
        {
            const juce::ScopedLock sl (lock);
            started = true;
        }

        input->start();
    }

    // JUCE's own stop is called outside the lock: its callback thread may hold JUCE's lock
    // while it waits for ours.
    void stop() override
    {
        {
            const juce::ScopedLock sl (lock);
            started = false;
        }

        if (input != nullptr)
            input->stop();
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl (lock);

        if (started && callback != nullptr)
            callback->handleIncomingMidiMessage (source, message);
    }

    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data, int numBytes, double time) override
    {
        const juce::ScopedLock sl (lock);

        if (started && callback != nullptr)
            callback->handlePartialSysexMessage (source, data, numBytes, time);
    }

    juce::MidiInputCallback* const callback;
    juce::CriticalSection lock;
    bool started = false;
    std::unique_ptr<juce::MidiInput> input; // last, so it goes first
};

// JUCE's own timed sends allocate for every message, and they come from the audio thread. The
// port keeps its own queue of preallocated slots instead, and its thread sends each message
// straight to the device when it is due.
class JuceOutputPort final : public MidiBackend::OutputPort
{
public:
    JuceOutputPort (std::unique_ptr<juce::MidiOutput> device, MillisecondClock clock)
        : output (std::move (device)),
          queue (TimedMidiQueue::portCapacity,
                 [this] (const TimedMidiQueue::Message& m) { sendMessageNow (m.data(), m.size()); },
                 std::move (clock))
    {
    }

    ~JuceOutputPort() override { queue.stopThread(); }

    void sendMessageNow (const juce::uint8* data, int numBytes) override
    {
        if (data != nullptr && numBytes > 0)
            output->sendMessageNow (juce::MidiMessage (data, numBytes));
    }

    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        queue.addBlock (buffer, startMs, samplesPerSecond);
    }

    void clearAllPendingMessages() override { queue.clear(); }
    void startBackgroundThread() override { queue.startThread(); }
    void stopBackgroundThread() override { queue.stopThread(); }

    // ALSA's sequencer frames System Exclusive itself.
    bool sendsLongSysexWhole() const override { return true; }

private:
    std::unique_ptr<juce::MidiOutput> output;
    TimedMidiQueue queue; // after output: its thread sends to it
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getAvailableDevices (bool isInput)
{
    return isInput ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiBackend::InputPort> JuceMidiBackend::openInput (const juce::String& identifier,
                                                                   juce::MidiInputCallback* callback)
{
    if (identifier.isEmpty() || callback == nullptr)
        return {};

    auto port = std::make_unique<JuceInputPort> (callback);

    if (! port->open (identifier))
        return {};

    return port;
}

std::unique_ptr<MidiBackend::OutputPort> JuceMidiBackend::openOutput (const juce::String& identifier, MillisecondClock clock)
{
    if (identifier.isEmpty())
        return {};

    if (auto device = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputPort> (std::move (device), clock ? std::move (clock) : systemMillisecondClock());

    return {};
}
