#pragma once

#include "engine/MidiDeviceListEntry.h"

#include <atomic>
#include <memory>
#include <vector>

// The synthesizer's MIDI ports: the device lists, at most one open input and one open output,
// and the raw sends through which every byte for the synthesizer leaves the plug-in.
//
// Opening, closing and refreshing run on the message thread; sends come from any thread (audio,
// MIDI input, message). A send holds sendLock only while it hands its messages to the open output,
// which copies them into its queue; anything it has to make (a buffer, a copy) is made before.
// Open, close and refresh hold it only while they swap an output or the output list, so no send
// touches a device or list storage that is being replaced. A System Exclusive message sent in
// pieces goes to the device under pieceLock instead, for as long as the pieces take, and open,
// close and the destructor take pieceLock before they replace or close an output: the audio block
// sends under sendLock and must never wait for a long message. Inputs are stopped and deleted
// outside both locks, because an input callback may be in the middle of a send.
class MIDI_PORTS_Control : public juce::Component,
                           public juce::Timer
{
public:
    // clock: what timed sends are measured on; empty: the system counter.
    MIDI_PORTS_Control (MidiBackend& backend, MillisecondClock clock);
    ~MIDI_PORTS_Control() override;

    void timerCallback() override;

    // Refreshes inDevices or outDevices from the backend, keeping the entries (and their open
    // devices) of devices still present. The direction's index follows its entry to the new
    // position; when that entry's device is gone the index becomes -1 and the direction closed.
    void updateDeviceList (bool isInput);

    // Opens entry index of that direction in place of the device open there; the engine's
    // open_Device forwards here with itself as the input callback.
    void open_Device (bool isInput, int index, juce::MidiInputCallback* inputCallback);

    void closeDevice (bool isInput, int index);

    void SEND_MIDI (const juce::MidiBuffer& buffer);
    void Send_CC (int channel, int controller, int value);
    void Send_PitchBend (int channel, int value);
    void Send_ChannelPressure (int channel, int value);
    void Send_PolyPressure (int channel, int note, int value);
    void Send_BUFFER_AFTER (const juce::MidiBuffer& buffer, int delayMs, double samplesPerSecond);
    void Send_SYSEX (juce::MemoryBlock message);

    // The names of the devices of one direction that the backend lists now, in its order.
    juce::StringArray getAvailableDeviceNames (bool isInput) const;

    MidiBackend& getBackend() const noexcept { return backend; }

    static constexpr int largeSysexChunk = 6000;
    static constexpr int smallSysexChunk = 256;
    int getSysexChunkSize() const noexcept { return sysexChunkChoice == 0 ? largeSysexChunk : smallSysexChunk; }

    std::atomic<int> outIndex { -1 }; // entry of the open output; -1 when none has been opened
    std::atomic<int> inIndex { -1 };  // entry of the input opened last; -1 when none; a close keeps it
    int thirdIndex = -1;              // never changes; shown by the MIDI setup
    juce::ReferenceCountedArray<MidiDeviceListEntry> inDevices, outDevices;
    juce::StringArray inDeviceNames, outDeviceNames; // as listed when a device of that direction was last opened
    std::atomic<bool> inOpen { false }, outOpen { false };
    std::atomic<int> sysexChunkChoice { 0 }; // 0: pieces of 6000 bytes, anything else: 256

private:
    using OutputPtr = std::unique_ptr<MidiBackend::OutputPort>;

    MidiBackend::OutputPort* openOutputLocked() const;
    // Sends one channel message now from the kept buffer (no allocation; channel 1-16, 0 as 1).
    void sendChannelMessage (int channel, const juce::MidiMessage& message);
    std::vector<OutputPtr> takeOutputsLocked();
    static void closeOutputs (std::vector<OutputPtr>& outputs);
    void closeAllInputs();

    MidiBackend& backend;
    const MillisecondClock clock;
    juce::CriticalSection sendLock;
    juce::CriticalSection pieceLock; // taken before sendLock, never after it
    juce::MidiBuffer scratch; // channel messages are built here under sendLock, without allocating

    friend struct LockProbeAccess; // the benchmarks time how long its locks are held

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
