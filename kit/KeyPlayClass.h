#pragma once

#include "kit/KeyPlayListener.h"
#include "kit/ListenerList.h"

class MidiCntrState;

// Holds a window's keyboard focus: turns key presses into key codes for its listeners (with the
// key context of the window state it stands for), plays notes with Shift and a letter when the
// computer-keyboard play switch is on, shows what the handling of a key reported for 750 ms, and
// passes mouse gestures on itself to its listeners, which use it as a drag handle.
class KeyPlayClass : public juce::Component,
                     public juce::Timer
{
public:
    static constexpr int statusMs = 750;
    static constexpr int textBoxWidth = 400;

    KeyPlayClass (MidiCntrState& engine, int keyContext);
    ~KeyPlayClass() override;

    void addListener (KeyPlayListener* listener) { listeners.add (listener); }
    void removeListener (KeyPlayListener* listener) { listeners.remove (listener); }

    // The code of a key that has one whatever the modifiers (cursor keys, F1-F12, Home, End,
    // Page Up/Down, Insert, Backspace, Delete, Tab, Return, Escape, Space), else -1.
    static int fixedCode (int juceKeyCode) noexcept;

    // The code any other key is reported with: JUCE's code with letters in upper case (on Linux
    // JUCE reports Ctrl with a letter as the lower-case letter).
    static int otherCode (int juceKeyCode) noexcept;

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;

    // Offers the key to every listener, last added first, even after one has claimed it; true
    // when at least one did.
    bool Key_PlayCommand (int code, bool shift, bool alt, bool command, bool ctrl);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    const juce::String& getStatusText() const noexcept { return statusText; }

    int keyContext = 0;
    juce::Colour backgroundColour { 0x000A0A0Au };
    juce::Colour textColour { 0xFFFFFFFFu };
    float fontHeight = 12.0f;

private:
    bool consumed();

    MidiCntrState& engine;
    ListenerList<KeyPlayListener> listeners;
    juce::String statusText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
