#pragma once

#include "engine/VemoraJuce.h"
#include "kit/ListenerList.h"
#include "main/Global_Listener.h"
#include "main/MIDI_SetupListener.h"

#include <memory>

class MidiCntrState;
class HdsLabel;
class MIDI_Sync;
class Global_Container;

// The MIDI setup panel over the whole main window: ports, thru and clock switches, the
// synthesizer's on-line status and the latency panel. Reports through Config_MIDI.
class MIDI_Setup : public juce::Component,
                   public Global_Listener,
                   private juce::Timer
{
public:
    // The panel box, in the main window's coordinates (nothing in the panel is scaled).
    static constexpr int boxLeft = 20, boxTop = 30, boxWidth = 740, boxHeight = 240;
    static constexpr int globalsCloseDelayMs = 100;

    explicit MIDI_Setup (MidiCntrState& engine);
    ~MIDI_Setup() override;

    void addListener (MIDI_SetupListener* listener) { listeners.add (listener); }
    void removeListener (MIDI_SetupListener* listener) { listeners.remove (listener); }

    // Config_MIDI (code, value) on every listener, last added first.
    void report (int code, int value);

    // Opens the globals window, or closes it when it is open.
    void show_Globals();
    void hide_Globals();
    void Config_Glb (int code, int value) override;

    void paint (juce::Graphics& g) override;

    // Written by the main window.
    int selectedInput = 0;
    int selectedOutput = 0;
    bool inputOpen = false;
    bool outputOpen = false;
    juce::Rectangle<int> portStatusArea { 40, 70, 290, 74 }; // both port boxes with their lights
    std::unique_ptr<HdsLabel> statusLabel;

    std::unique_ptr<MIDI_Sync> latencyPanel;
    std::unique_ptr<Global_Container> globalsWindow;
    bool globalsShown = false;

private:
    void timerCallback() override;

    MidiCntrState& engine;
    ListenerList<MIDI_SetupListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
