#pragma once

#include "engine/VemoraJuce.h"
#include "kit/ListenerList.h"
#include "kit/hdsbutListener.h"
#include "main/Global_Listener.h"
#include "main/MIDI_SetupListener.h"

#include <memory>
#include <optional>

class MidiCntrState;
class MIDI_PORTS_Control;
class Check_But;
class HdsBut;
class HdsLabel;
class MIDI_Sync;
class Global_Container;

// The MIDI setup panel over the whole main window: the synthesizer's ports with their status,
// the SysEx chunk size, the clock switch, computer-key playing, the on-line status line, the
// advice on the synthesizer's own settings, the computer-key map, the latency panel and the
// globals window. Nothing in it is scaled. Reports through Config_MIDI:
//   202, 206, 210, 212  a check box (1 checked, 0 not)
//   203                 OK
//   220                 the globals window opened (1) or closed (0): it needs globalsHeight
//   300, 301, 302       a port menu's choice (0 "NONE", k device k - 1), even when unchanged
class MIDI_Setup : public juce::Component,
                   public Global_Listener,
                   private juce::Timer,
                   public hdsbutListener,
                   public juce::ChangeListener
{
public:
    // The panel box, in the main window's coordinates.
    static constexpr int boxLeft = 20, boxTop = 30, boxWidth = 740, boxHeight = 240;
    static constexpr int inputBoxY = 70, outputBoxY = 120;
    static constexpr int globalsTop = 285, globalsHeight = 400;
    static constexpr int globalsCloseDelayMs = 100;
    static constexpr int globalsButtonId = 999, okButtonId = 1111;
    static constexpr int globalsShownCode = 220;

    explicit MIDI_Setup (MidiCntrState& engine);
    ~MIDI_Setup() override;

    void addListener (MIDI_SetupListener* listener) { listeners.add (listener); }
    void removeListener (MIDI_SetupListener* listener) { listeners.remove (listener); }

    // Config_MIDI (code, value) on every listener, last added first.
    void report (int code, int value);

    //==============================================================================
    // The port boxes

    // What a port box shows: the open device while one is open, else the port name the engine
    // keeps ("NONE", a listed device, or a stored one that is gone, shown as it is).
    struct PortView
    {
        int choice = 0;     // entry of the name list; -1 for a stored name that is not listed
        juce::String name;  // the text in the box
        bool open = false;  // the LED
        juce::String status;

        bool operator== (const PortView& o) const
        {
            return choice == o.choice && name == o.name && open == o.open && status == o.status;
        }
    };

    // names: "NONE" followed by the devices; openIndex: the open device's entry, -1 when closed.
    static PortView portView (bool isInput, const juce::StringArray& names, int openIndex, const juce::String& storedName);

    // Takes the port control's device lists (refreshed by the caller), its open flags and indexes,
    // and the engine's port names.
    void showPorts (const MIDI_PORTS_Control& ports, const juce::StringArray& portNames);

    // The device entry k of the input or output menu (k = choice - 1); none outside the list.
    std::optional<juce::MidiDeviceInfo> deviceAt (bool isInput, int entry) const;

    // The port menu (300 input, 301 third port, 302 output) at the mouse position.
    void PopPorts (int which);

    // The area of both port boxes with their lights and status texts.
    static juce::Rectangle<int> portArea() noexcept { return { 40, inputBoxY, 580, outputBoxY + 24 - inputBoxY }; }
    static juce::Rectangle<int> portBox (int y) noexcept { return { 40, y, 290, 24 }; }
    static juce::Rectangle<int> portLed (int y) noexcept { return { 310, y + 8, 10, 8 }; }
    static juce::Rectangle<int> portStatusBox (int y) noexcept { return { 340, y + 4, 280, 16 }; }

    //==============================================================================
    // The globals window

    // Opens the globals window, or closes it when it is open.
    void show_Globals();
    void hide_Globals();
    void Config_Glb (int code, int value) override;
    void timerCallback() override;
    bool closeTimerRunning() const { return isTimerRunning(); }

    // Below the panel box, raised as far as needed to keep its bottom row inside the window.
    static int globalsY (int height) noexcept { return juce::jmax (0, juce::jmin (globalsTop, height - globalsHeight)); }

    //==============================================================================
    // The computer-key map

    struct KeyCap { int x, y; const char* key; const char* function; };
    static const KeyCap keyCaps[16];
    static constexpr int keyCapWidth = 30, keyCapHeight = 32;
    void Make_Keyboard (juce::Graphics& g);

    static juce::String adviceText();
    static juce::String sysexSizeText (int chunkChoice) { return chunkChoice == 0 ? "SySex Size" : "256"; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void Action_HdsButton (HdsBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // The SysEx size menu's answer: 1 "SySex Size", 2 "256"; 0 (dismissed) changes nothing.
    void chooseSysexSize (int id);

    std::unique_ptr<HdsLabel> statusLabel;
    std::unique_ptr<MIDI_Sync> latencyPanel;
    juce::StringArray inputNames { "NONE" }, outputNames { "NONE" };
    PortView inputView, outputView;
    int thirdChoice = 0;
    std::unique_ptr<Check_But> clockBox, programChangeBox, hostToPortBox, portToHostBox;
    std::unique_ptr<Global_Container> globalsWindow;
    bool globalsShown = false;
    std::unique_ptr<HdsLabel> sysexSizeBox;
    std::unique_ptr<Check_But> keysBox;
    std::unique_ptr<HdsBut> okButton, globalsButton;
    std::unique_ptr<juce::Label> advice;

private:
    void addCheckBox (std::unique_ptr<Check_But>& box, const juce::String& caption, float fontSize, int x, int y, bool visible);
    void paintPort (juce::Graphics& g, int y, const PortView& view);

    MidiCntrState& engine;
    ListenerList<MIDI_SetupListener> listeners;
    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices; // what the menus' entries name

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
