#pragma once

#include "engine/VemoraJuce.h"
#include "sequencer/SeqEdit.h"
#include "sequencer/SeqPolyChange_Listener.h"
#include "sequencer/SeqPolyClass_Listener.h"
#include "sequencer/SeqSteps.h"
#include "sequencer/SeqTrack_Listener.h"

#include <memory>

class Bank_Program;

// The sequencer hub: the part of the sequencer editor that lives as long as the engine.
// It keeps the view state across openings of the sequencer window, the three listener lists
// through which the editor talks to the engine, the processor and itself, and the one road by
// which the editor reads and edits the step sequence of the edit buffer. The lock guards adding
// and removing list entries only; the lists are called without it, on the message thread.
class SeqPolyClass
{
public:
    SeqPolyClass();
    ~SeqPolyClass();

    // Starts an audition note and passes it to every engine listener, last added first.
    void Play_Note_ON (int note, int velocity);
    // Ends every audition note still marked as sounding.
    void Play_Notes_OFF();

    // "C".."B" for note mod 12, then note / 12: 60 gives C5. A negative note gives "" unless
    // it is a multiple of 12 (-12 gives C-1).
    static juce::String KeyListCol (int note);

    // A new popup-menu look; UiSeam::showMenu keeps it exactly as long as its menu.
    static std::unique_ptr<juce::LookAndFeel_V2> setLAF();

    // Listener lists: no duplicates, changed under the lock.
    void addEngineListener (SeqPolyClass_Listener* listener);
    void removeEngineListener (SeqPolyClass_Listener* listener);
    void addTrackListener (SeqTrack_Listener* listener);
    void removeTrackListener (SeqTrack_Listener* listener);
    void addChangeListener (SeqPolyChange_Listener* listener);
    void removeChangeListener (SeqPolyChange_Listener* listener);

    //==============================================================================
    // The step sequence. The edit buffer may be replaced by another thread (a received program),
    // so it is read as a copy and written a byte at a time, each under the engine's lock; no
    // listener is ever called with that lock held.

    // A copy of the sequence bytes of the edit buffer; all zero without a bank.
    SeqSteps readSteps() const;
    // Writes one byte of the sequencer block (231-952); any other index is ignored.
    void writeByte (int index, int value);
    // SEQUENCER_CHANGE (parIndex, value, true, false) to every change listener, last added first.
    void report (int parIndex, int value);
    // The edit's own write, then its reports in order.
    void applyEdit (const SeqEdit& edit);

    // How many whole programs have replaced the edit buffer. A drag notes it at its press and
    // writes nothing once it moved: the steps it was dragging belong to a program that is gone.
    juce::uint32 programLoads() const noexcept;

    // Track_Changed (mode, track) to every track listener, last added first.
    void callTrackChanged (int mode, int track);
    // ReceiveBuffer() to every engine listener, last added first.
    void callReceiveBuffer();

    // The current-track field an editor of that mode uses.
    int& currentTrackOf (int mode) noexcept { return mode == 0 ? currentTrack : currentTrackMode1; }

    Bank_Program* bank = nullptr; // the preset bank; its current-program image is the edit buffer
    juce::CriticalSection* bufferLock = nullptr; // the engine's lock over the edit buffer
    int currentTrack = 0;
    int currentTrackMode1 = 0;
    juce::Array<SeqPolyClass_Listener*> engineListeners;
    juce::Array<SeqTrack_Listener*> trackListeners;
    juce::Array<SeqPolyChange_Listener*> changeListeners;
    juce::CriticalSection lock;
    int lastVelocity = 0;
    int rowHeight = 18;
    int stepWidth = 30;
    int reservedA = 0;
    int reservedB = 0;
    int gridHeight = 484;
    int gridWidth = 946;
    int keyRulerWidth = 70;
    int gridTop = 0;
    int topRow = 0;
    int firstStep = 0;
    bool lengthChanged = false;
    int windowWidth = 1024;
    int windowHeight = 748;
    bool playSelected = false;      // "Play Selected Notes"
    juce::Array<bool> soundingNotes; // entry n: audition note n sounds
    juce::int64 reserved64 = 0;

private:
    // fn (listener) for every entry, last added first, without the lock; an entry removed
    // meanwhile is skipped.
    template <typename Listener, typename Fn>
    void callEach (const juce::Array<Listener*>& list, Fn&& fn);
    template <typename Listener>
    void addTo (juce::Array<Listener*>& list, Listener* listener);
    template <typename Listener>
    void removeFrom (juce::Array<Listener*>& list, Listener* listener);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPolyClass)
};
