#pragma once

#include "kit/GlbCont.h"
#include "kit/ListenerList.h"
#include "main/Global_Listener.h"

class MidiCntrState;

// The synth-globals window: a rendered frame with the 18 controls' captions and a close box.
// The MIDI setup panel builds it, adds the controls and closes it when the close box reports.
class Global_Container : public juce::Component
{
public:
    explicit Global_Container (MidiCntrState& engine);
    ~Global_Container() override;

    // Builds the 18 controls (indexes 0-17) and shows them.
    void createControls();

    void addListener (Global_Listener* l) { listeners.add (l); }
    void removeListener (Global_Listener* l) { listeners.remove (l); }

    // The caption offsets of each control index.
    static juce::Point<int> captionOffset (int index);
    static bool isCloseBox (int x, int y) noexcept { return x >= 9 && x <= 24 && y >= 9 && y <= 24; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::OwnedArray<GlbCont> controls;
    juce::Image closeImage;
    juce::Image background;

private:
    MidiCntrState& engine;
    ListenerList<Global_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
};
