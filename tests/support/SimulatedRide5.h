#pragma once

#include "tests/support/VirtualMidiBackend.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vemora::test
{
// The synthesizer on the virtual MIDI backend, for tests and benchmarks. It registers an input
// device (what it sends) and an output device (what it is sent), both under its name, so the
// port control opens it like the real one. It holds 32 banks of 16 program images, an edit buffer
// and its global parameters; answers program, edit-buffer and global-parameter requests with
// their dumps; stores program and edit-buffer dumps sent to it; applies NRPN parameter messages
// and program changes on its MIDI channel; and sends channel messages on demand.
// The backend must outlive it.
class SimulatedRide5
{
public:
    using Bytes = std::vector<juce::uint8>;

    static constexpr int numBanks = 32;
    static constexpr int programsPerBank = 16;
    static constexpr int imageSize = 4096;
    static constexpr int numGlobals = 18;
    static constexpr int channelGlobal = 2; // the global that holds the MIDI channel (0: all channels)

    explicit SimulatedRide5 (VirtualMidiBackend& backend, const juce::String& name = "Ride 5");
    ~SimulatedRide5();

    VirtualMidiBackend::InputDevice& input() const noexcept { return *inputDevice; }
    VirtualMidiBackend::OutputDevice& output() const noexcept { return *outputDevice; }

    //==============================================================================
    // Memory. Every slot starts with an image of its own (initialImage), the edit buffer with
    // that of bank 0, program 0; the globals with channel 1.
    static Bytes initialImage (int bank, int program);

    Bytes getProgram (int bank, int program) const;
    void setProgram (int bank, int program, const Bytes& image);
    Bytes getEditBuffer() const;
    void setEditBuffer (const Bytes& image);
    Bytes getGlobals() const;
    void setGlobal (int index, juce::uint8 value);

    // The dumps it answers with.
    Bytes programDump (int bank, int program) const; // F0 01 35 02 bank program <4688> F7
    Bytes editBufferDump() const;                    // F0 01 35 03 <4688> F7
    Bytes globalsDump() const;                       // F0 01 35 0F <18 globals> F7

    //==============================================================================
    // Answers.
    void dropAnswers (int count);           // the next count requests go unanswered
    void setDropAllAnswers (bool shouldDrop);
    void setAnswerDelay (double milliseconds); // on the backend clock
    void setAnswerPieceSize (int bytes);    // above 0: answers arrive as a byte stream in pieces of this size

    int getNumRequests() const;
    int getNumAnswers() const;
    bool waitForRequests (int count, int timeoutMs = 5000) const;

    //==============================================================================
    // What it was sent.
    struct Nrpn
    {
        int number, value;
        bool operator== (const Nrpn& other) const { return number == other.number && value == other.value; }
    };

    std::vector<Bytes> getReceivedSysex() const;
    std::vector<Nrpn> getReceivedNrpn() const;

    // NRPN number -> descriptor index (= image byte; 2, 3 and 27 carry 16-bit values), -1 for none.
    // A few voice parameters are known by default; tests may hand in the engine's whole map.
    void setNrpnMap (std::function<int (int)> nrpnToDescriptor);

    //==============================================================================
    // Sends on demand (channels 1-16).
    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);
    void sendController (int channel, int controller, int value);
    void sendNrpn (int channel, int nrpn, int value);              // controllers 99, 98, 6, 38
    void sendProgramChange (int channel, int bank, int program); // controller 32, then the program change
    void sendPitchBend (int channel, int value);
    void sendChannelPressure (int channel, int value);
    void sendAftertouch (int channel, int note, int value);
    void send (const juce::MidiMessage& message);

private:
    class Listener;

    void received (const VirtualMidiBackend::SentMessage& message);
    void handle (const juce::MidiMessage& message);
    void handleSysex (const juce::uint8* data, int size);
    void handleController (int controller, int value);
    void applyNrpn (int number, int value);
    void answer (const Bytes& dump);
    static Bytes makeDump (juce::uint8 command, const Bytes& content, int bank, int program);
    bool listensOn (int channel) const;

    VirtualMidiBackend& backend;
    std::shared_ptr<VirtualMidiBackend::InputDevice> inputDevice;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> outputDevice;

    mutable std::mutex mutex;
    mutable std::condition_variable requestsChanged;
    std::vector<Bytes> banks; // numBanks * programsPerBank images
    Bytes editBuffer, globals;
    int selectedBank = 0;
    int nrpnMsb = 255, nrpnLsb = 255, dataMsb = 0;
    std::function<int (int)> nrpnMap;

    int toDrop = 0;
    bool dropAll = false;
    double answerDelay = 0.0;
    int pieceSize = 0;
    int numRequests = 0, numAnswers = 0;

    std::vector<Bytes> sysexReceived;
    std::vector<Nrpn> nrpnReceived;
    std::unique_ptr<Listener> listener;
};
} // namespace vemora::test
