#pragma once

#include "engine/EngineOptions.h"
#include "engine/ParDes.h"
#include "engine/VemoraJuce.h"
#include "engine/stateListener.h"
#include "engine/HdsResor.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/SeqPolyClass_Listener.h"

#include <atomic>
#include <functional>
#include <vector>
#include <memory>

class Bank_Program;
class Cable_Listener;
class MIDI_PORTS_Control;

// The engine: one per plug-in instance, a member of the processor. It links the plug-in to
// the synthesizer and holds the plug-in's copy of the synthesizer's data. Other parts of the
// system read and write its members directly.
//
// Source units: MidiCntrState.cpp (construction, destruction, bank cache, listener
// operations), MidiCntrState_file.cpp (settings record, ports file, whole-file reads and
// writes, latency block); the protocol, output, input, queue and keyboard units add the rest.
class MidiCntrState : public juce::MidiInputCallback,
                      public SeqPolyClass_Listener,
                      public juce::Timer,
                      public juce::ChangeBroadcaster
{
public:
    explicit MidiCntrState (EngineOptions options = {});
    ~MidiCntrState() override;

    // MIDI input, on the MIDI service's thread
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* messageData,
                                    int numBytesSoFar, double timestamp) override;

    // Sequencer editor's listener interface
    void Play_Note_ON (int note, int velocity) override;
    void Play_Note_OFF (int note) override;
    void ReceiveBuffer() override;
    void timerCallback() override;
    void Dump_Request (int type, int bank, int program) override;

    // Replaces `background` by a transparent image of the given size; a size of 0 or less does nothing.
    void MakeBackGround (int width, int height, float scale);

    // System Exclusive protocol
    void getPOLL();
    void MIDIExclRec (juce::Array<unsigned char> message);
    void Rec_Sound_Dump (const juce::Array<unsigned char>& message);
    void SEND_HOST_DISPLAY();
    void SEND_PROGRAM (bool toBank, bool unused1, int bank, int program, juce::Array<unsigned char> data,
                       bool unused2 = false, bool unused3 = false, bool unused4 = false);
    // Asks for one program of a bank receive and remembers the request until its dump arrives,
    // so that an answer arriving after the receive was cancelled is known as such.
    void requestTransferProgram (int bank, int program);
    // Sends the image as a program dump for slot (bank, program) and nothing else: no bank or
    // edit buffer changes and no GUI word is queued. Out-of-range slots send nothing.
    void sendProgramDumpOnly (int bank, int program, const juce::Array<unsigned char>& image);

    // Parameter and channel-message output
    void Fill_NRPN_Map();
    void Send_PARAM (int param, int value, int delayMs, double sampleRateToUse);
    void SEND_NRPN_MAIN (int nrpn, int value);
    void PROGRAM_MESSAGE (int bank, int program, bool tellHost,
                          bool unused1 = false, bool unused2 = false, bool unused3 = false);
    void Send_NoteOn_Message (int channel, int note, int velocity, bool unused1 = false, bool unused2 = false);
    void Send_NoteOff_Message (int channel, int note, bool unused1 = false, bool unused2 = false);

    // MIDI input decoding
    void SendVST3_Message (const juce::MidiMessage& message);
    void Receive_MIDI_PRG_NO (unsigned char bank, unsigned char program, unsigned char unused = 0);
    void Receive_MIDI_PITCHWHEEL (unsigned char channel, int value);

    // Hand-off queues
    void Update_GUI (unsigned int word);
    void Internal_NoteOff (int channel, int note);
    void Internal_ControlChange (int channel, int controller, int value);
    void Internal_CHANNEL_Change();
    // The one way to change the MIDI channel (1-16): held computer-keyboard notes are released
    // on the old channel first. False when n is out of range or already the channel.
    bool setMidiChannel (int n);
    void Send_ParamInt (int id, int value);
    void Send_ParamVST3 (int id, int value, int unused);

    // Computer-keyboard note play
    bool PlayNoteON (int key);
    void Set_Note_On (int offset);
    bool KeyStateChanged (bool isKeyDown);

    //==============================================================================
    // Protocol helpers: queue drains, listener registration, test seams
    void addStateListener (stateListener* listener);    // under engineLock, once only
    void removeStateListener (stateListener* listener); // no call reaches it once this returns
    juce::Array<juce::uint32> takeGuiEvents();          // takes every waiting word, oldest first
    void takeParamChanges (juce::Array<int>& ids, juce::Array<int>& values); // every waiting pair
    void resetNrpnRunningStatus();                      // the next Send_PARAM sends all four controllers
    void setKeyboardPlay (bool on);                     // settings byte 220; off releases held key notes
    void releaseKeyboardNotes();

    double now() const { return millisecondClock(); }   // the engine's one clock (ms), from its options
    std::function<bool (int keyCode)> isKeyDown;        // computer-keyboard release check; the real keyboard when empty

    // Bank names
    static juce::String BankName (int bank, bool longForm, bool capitals);
    static juce::String FormatBankSmall (int bank);

    // MIDI ports: opens input or output entry `index` of the port control, with this engine
    // as the input's callback.
    void open_Device (bool isInput, int index);

    // Settings record, ports file and whole-file access (mode 0 loads, 1 saves)
    void ReadWriteIni (int mode);
    void INI_Defaults();
    void ReadWritePorts (int mode);
    void SavePortStrings();
    juce::MemoryBlock OpenFileM (juce::File file);                     // empty unless the whole file was read
    // The 128 slots of a whole bank chunk of ours (a preset bank file) replace the preset slots;
    // the edit buffer, the current preset, the place in the synth banks and the volume stay.
    // False, with nothing changed, for anything else.
    bool loadPresetSlots (const void* bankChunk, juce::int64 sizeInBytes);
    bool SaveFiles (juce::MemoryBlock& block, const juce::File& file); // true once the data is on the disk

    // The settings record's 32-bit fields are big-endian; offsets outside the record read 0
    // and are not written.
    int getSettingsInt (int offset) const;
    const juce::File& getSettingsFolder() const noexcept { return settingsFolder; }
    void setSettingsInt (int offset, int value);
    juce::uint8 settingsByte (int offset) const;
    void setSettingsByte (int offset, juce::uint8 value);

    //==============================================================================
    juce::Array<stateListener*> stateListeners;        // not owned; guarded by engineLock
    juce::Array<Cable_Listener*> cableListeners;       // not owned; nothing calls through it
    juce::Array<int> paramQueueIds;                    // parameter change queue: ids
    juce::Array<int> paramQueueValues;                 // parameter change queue: values
    std::unique_ptr<MIDI_PORTS_Control> portControl;
    juce::StringArray portNames;                       // input, output, third port, SysEx chunk choice
    int seqPlay = 0;                                   // descriptor 1002
    int seqRecord = 0;                                 // descriptor 1003
    int volume = 100;                                  // descriptor 1004
    bool keyboardShown = false;
    juce::Rectangle<int> monitorArea;                  // x, y, width, height
    ParDes popupMenu;                                  // stays empty
    HdsResor skinImages;
    juce::Image background;
    juce::Array<juce::uint32> guiEventQueue;
    std::atomic<juce::uint32> guiWordsPushed { 0 };    // counts every word, so a watcher can tell that something changed
    std::atomic<double> sampleRate { 44100.0 };       // written by the audio thread, read by the editor and automation
    int blockSize = 0;
    bool editorBuilt = false;
    int latencyMode = 0;                               // with latencyValues, guarded by engineLock
    juce::Array<int> latencyValues;                    // the seven user latency values
    std::atomic<int> sampleRateClass { 0 };            // 0-5, from sampleRate
    bool aboutShown = false;
    std::atomic<bool> clockSwitch { false };           // set by the MIDI setup, read by the clock generation
    std::atomic<int> midiChannel { 1 };                // 1-16; the MIDI input, audio and message threads use it
    bool selfResize = true;                            // false for hosts that resize the editor themselves
    std::atomic<bool> portToHostThru { false };
    std::atomic<bool> hostToPortThru { false };
    // Bank transfers: the message thread starts and ends them, the MIDI input thread runs the
    // receive chain, so every field is atomic.
    std::atomic<bool> transferRunning { false };
    std::atomic<bool> bankReceiveOn { false };
    std::atomic<int> transferMode { -1 };              // -1 idle
    std::atomic<int> transmitMode { 0 };
    std::atomic<int> transferProgram { 0 };
    std::atomic<int> transferBank { 0 };
    std::atomic<bool> transmitRunning { false };
    std::atomic<int> transferRequestDue { -1 };        // bank * 16 + program the receive last asked for and still awaits
    int currentPreset = -1;
    bool useLoadedData = false;
    juce::MemoryBlock settingsRecord;                  // 400 bytes or more; guarded by engineLock
    SeqPolyClass seqHub;
    int currentBank = 0;
    int currentProgram = 0;                            // with currentBank, guarded by engineLock
    juce::MemoryBlock globalsBlock;                    // 100 bytes; guarded by engineLock
    int lastNrpnParam = -1;
    int lastDataMsb = 0;
    int lastDataLsb = 0;
    juce::uint8 nrpnSelectLsb = 255;
    juce::uint8 nrpnSelectMsb = 255;
    juce::uint8 dataEntryLsb = 0;
    juce::uint8 dataEntryMsb = 0;
    float editorScale = 1.0f;
    juce::OwnedArray<Bank_Program> synthBanks;         // 0-15 user, 16-31 factory
    std::unique_ptr<Bank_Program> presetBank;          // its editBuffer is the edit buffer
    bool globalsReceived = false;
    juce::Array<juce::uint8> sysexAssembly;
    juce::MidiBuffer hostNoteBuffer;                   // guarded by engineLock
    juce::int16 paramToNrpn[1005] = {};
    juce::int16 nrpnToParam[1000] = {};
    juce::String keyStatusText;
    juce::String fileStatusText;                       // the last settings-folder problem; guarded by engineLock
    juce::MemoryBlock keyNoteHeld;                     // 128 flags
    juce::CriticalSection engineLock;

    const BuildVariant buildVariant;

    // Sizes and names of the settings folder's files.
    static constexpr int settingsRecordSize = 400;

    // Bytes of the settings record that more than one unit reads.
    static constexpr int settingsChannelByte = 6;
    static constexpr int settingsKeyPlayByte = 220;     // computer-keyboard play on (1) or off
    static constexpr int settingsKeyBaseNoteByte = 221;
    static constexpr int settingsKeyVelocityByte = 222;
    static constexpr int numSynthBanks = 32;
    static constexpr int programsPerBank = 16;
    static constexpr int programSize = 4096;
    static constexpr int bankCacheSize = 13 + numSynthBanks * programsPerBank * programSize + 13;
    static constexpr int maxDamagedCopies = 3;          // kept per file, beside it, the newest

    // The settings folder's files: a missing file gets the defaults; an unreadable one is left
    // alone for the session; a damaged one is copied aside before it is first written over.
    // The library keeps its default file by the same rules. A file larger than largestSize
    // (when given) is refused by its size, unread.
    enum class FileState { missing, unreadable, readable, tooLarge };

    struct SettingsFileStatus
    {
        bool unreadable = false;  // never written in this session
        bool damaged = false;     // copied aside before the next write
        bool savePending = false; // the last save failed
    };

    FileState readSettingsFile (const juce::File& file, juce::MemoryBlock& data, juce::int64 largestSize = 0) const;
    // The same, into a vector the caller can keep the bytes in without copying them again.
    FileState readSettingsFile (const juce::File& file, std::vector<juce::uint8>& data, juce::int64 largestSize = 0) const;
    bool saveSettingsFolderFile (SettingsFileStatus& status, juce::MemoryBlock& block, const juce::File& file);
    void refuseUnreadable (SettingsFileStatus& status, const juce::File& file);
    bool keepDamagedCopy (const juce::File& file);
    void reportFileProblem (const juce::String& text); // the file-status word 0x470 tells the window

private:
    // Reads the whole file into the room that `room` gives for its size.
    FileState readSettingsBytes (const juce::File& file, juce::int64 largestSize,
                                 const std::function<void* (size_t)>& room) const;
    void saveSettingsRecord (const juce::File& file);
    bool settingsRecordUnsaved() const;      // changed since its file was read or written, or to be mended

    void fillSynthBanks();
    void writeBankCache();
    juce::MemoryBlock bankCacheImage();                // the 32 banks as the cache holds them, without markers
    void reopenSavedPorts();
    void reopenSavedPort (bool isInput, const juce::String& savedName);
    void setUpLatencyBlock();

    // Protocol internals
    void setEditBuffer (const juce::uint8* image, int numBytes);              // caller holds engineLock
    void loadEditBufferFromSlot (const Bank_Program& bank, int slot);        // caller holds engineLock
    void sendProgramDump (int bank, int program, const juce::uint8* image); // bank < 0: edit-buffer dump
    void dispatchSysex (const juce::uint8* data, int size);
    void decodeNrpn (int dataLsb);
    void handleControlBuildInput (const juce::uint8* data, int size); // the control build's handler
    void addHostNote (const juce::MidiMessage& message);

    static constexpr int maxGuiWordsWhileClosed = 2048;
    static constexpr int guiQueueRoom = 1024;  // words the GUI queue holds before it must grow
    static constexpr int hostNoteRoom = 4096;  // bytes of synthesizer notes held before the buffer must grow
    juce::MidiBuffer hostNoteScratch;          // the notes kept when stale ones go, under engineLock
    juce::CriticalSection nrpnOutputLock;      // Send_PARAM's running memory and its sends
    juce::MidiBuffer nrpnScratch;              // built under nrpnOutputLock
    juce::MidiBuffer programScratch;           // PROGRAM_MESSAGE's program change, built under engineLock
    int lastNrpnChannel = -1;                  // midiChannel the running memory belongs to
    double lastNrpnDueMs = 0.0;                // due time of the send the running memory describes
    bool lastNrpnQueued = false;               // that send went through the timed queue
    static constexpr double queuedSendMarginMs = 20.0;
    int keyStruckNote[12] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }; // per key Z..M

    juce::File settingsFolder;
    juce::String hostApplicationPath;
    std::function<bool (const juce::File&)> readFails;
    const MillisecondClock millisecondClock;
    SettingsFileStatus recordFile, portsFile, cacheFile;
    juce::MemoryBlock settingsBaseline;        // the record as last read or written, with what every start adds
    juce::MemoryBlock bankCacheBaseline;       // the banks as last read from or written to the cache
    bool bankCacheOnDisk = false;              // the cache held every bank whole when last read or written
    std::unique_ptr<MidiBackend> ownBackend; // the system's MIDI service, when none was given
    MidiBackend* midiBackend = nullptr;

    friend struct LockProbeAccess; // the benchmarks time how long its locks are held

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
