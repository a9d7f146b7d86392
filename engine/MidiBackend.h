#pragma once

#include "engine/MillisecondClock.h"

#include <memory>

// The MIDI service under the port control. The plug-ins run on JuceMidiBackend; tests and
// tools run on VirtualMidiBackend. Nothing above the port control knows which one it has.
class MidiBackend
{
public:
    // An opened input. Its messages reach the callback on the backend's own thread, and only
    // between start() and stop().
    class InputPort
    {
    public:
        virtual ~InputPort() = default; // stops the port first

        virtual void start() = 0;

        // Returns once no callback is running, and none starts afterwards (unless started again).
        // May be called from inside the callback.
        virtual void stop() = 0;
    };

    // An opened output. Timed messages wait in the port until their time, then its background
    // thread sends them in time order (messages with the same time in the order they were given).
    class OutputPort
    {
    public:
        virtual ~OutputPort() = default; // stops the background thread; what is still waiting is dropped

        // Raw bytes straight to the device, on the caller's thread; the bytes need not be a whole message.
        virtual void sendMessageNow (const juce::uint8* data, int numBytes) = 0;

        // An event at sample position p is due at startMs + 1000 p / samplesPerSecond on the
        // port's clock (p milliseconds when the rate is not a positive number).
        virtual void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) = 0;

        virtual void clearAllPendingMessages() = 0;
        virtual void startBackgroundThread() = 0;

        // Sends what is already due, then stops. Later messages keep waiting for the next start on a
        // backend that splits long System Exclusive messages (sendsLongSysexWhole() false); a backend
        // that sends them whole is never stopped while open and may drop them.
        virtual void stopBackgroundThread() = 0;

        // True when the device takes a System Exclusive message of any length as one message, so the
        // port control never has to cut it into pieces.
        virtual bool sendsLongSysexWhole() const = 0;
    };

    virtual ~MidiBackend() = default;

    // The devices of one direction, in the order the system lists them.
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) = 0;

    // Null when the identifier is empty or names no present device.
    virtual std::unique_ptr<InputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
    // Due times of timed sends are measured on clock, the engine's.
    virtual std::unique_ptr<OutputPort> openOutput (const juce::String& identifier, MillisecondClock clock) = 0;
};
