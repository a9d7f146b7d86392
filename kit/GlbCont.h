#pragma once

#include "kit/ActionBroadcaster.h"

class MidiCntrState;

// The control of one of the synthesizer's 18 global parameters in the globals window: a knob,
// a value box with its list, or a switch drawn by the window's artwork. Its value is a byte of
// the engine's globals block; every change goes to the synthesizer at once as an NRPN.
class GlbCont : public juce::Component,
                public ActionBroadcaster
{
public:
    static constexpr int numGlobals = 18;

    struct Global
    {
        const char* caption;
        int x, y, width, height;
        int maximum;
        int textId;
        int nrpn;
        int controlType;
    };
    static const Global globals[numGlobals];

    explicit GlbCont (MidiCntrState& engine);
    ~GlbCont() override;

    void InitializeMe (int index);

    // Draws the caption onto the owner's graphics, shifted by (dx, dy) from the nominal place.
    void paintCaption (juce::Graphics& g, int dx, int dy) const;
    static juce::Rectangle<int> captionBox (int x, int y, int dx, int dy, float scale);

    void Send_Change (int value);
    void SwitchGesture();
    void ControlAction (int code);

    // The current value: the globals block byte, read as signed, under the engine's lock.
    int currentValue() const;

    // The list of a value box: ids value + 1, leaving out values without a text.
    static void listEntries (int textId, int maximum, juce::Array<int>& ids, juce::StringArray& texts);

    // Knob frame of a value (0-60; ties to even).
    static int knobFrame (int value, int maximum);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    float nominalX = 0, nominalY = 0, nominalW = 0, nominalH = 0;
    int index = -1;
    int gestureValue = 0;
    int textId = 0;
    bool repaintOnChange = true;
    int pressValue = 0;
    int nominalWidth = 0, nominalHeight = 0;
    int controlType = 0;
    bool dragging = false, popupPending = false;
    int knobFrameShown = 0;
    int pressY = 0, pressX = 0;
    float scale = 1.0f;
    float minimumGestureScale = 0.6f;
    int minimum = 0, maximum = 0;

private:
    void writeValue (int value);   // the globals block byte, under the engine's lock
    void sendNrpn();

    MidiCntrState& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
};
