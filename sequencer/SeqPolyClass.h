#pragma once

#include "engine/VemoraJuce.h"
#include "sequencer/SeqPolyChange_Listener.h"
#include "sequencer/SeqPolyClass_Listener.h"
#include "sequencer/SeqTrack_Listener.h"

class Bank_Program;

// The sequencer hub: the part of the sequencer editor that lives as long as the engine.
// It keeps the view state across openings of the sequencer window and the three listener
// lists through which the editor talks to the engine, the processor and itself. The lock
// guards adding and removing list entries only; the lists are called without it, on the
// message thread.
class SeqPolyClass
{
public:
    SeqPolyClass();
    ~SeqPolyClass();

    // Starts an audition note and passes it to every engine listener, last added first.
    void Play_Note_ON (int note, int velocity);
    // Ends every audition note still marked as sounding.
    void Play_Notes_OFF();

    Bank_Program* bank = nullptr; // the preset bank; its current-program image is the edit buffer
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
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPolyClass)
};
