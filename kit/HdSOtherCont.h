#pragma once

#include "kit/ActionBroadcaster.h"

#include <vector>

class ProcessorAccess;

// The skinned control of a value that is no program byte: the volume (1004), sequencer play
// (1002) and record (1003), and the factory-bank indicator (9000). It has the knob, switch and
// value-box looks of the voice-parameter controls, reads its value from the processor and
// reports edits through ParValueChanged with its id. The action code only carries zoom
// requests (100).
//
// Source units: HdSOtherCont.cpp (values and gestures), HdSOtherCont_Draw.cpp (paint).
class HdSOtherCont : public juce::Component,
                     public ActionBroadcaster
{
public:
    static constexpr int idSeqPlay = 1002;
    static constexpr int idSeqRecord = 1003;
    static constexpr int idVolume = 1004;
    static constexpr int idFactoryBank = 9000;

    static constexpr int zoomRequest = 100;

    // How the front panel sets up one instance.
    struct Setup
    {
        int id;
        int sectionId;
        int controlType;
        int minimum, maximum;
        int captionType;
        int x, y, width, height; // at scale 1.0, relative to the section
    };

    // The front panel's four instances, in the order it builds them.
    static const std::vector<Setup>& frontPanelSetups();

    explicit HdSOtherCont (ProcessorAccess* processor);
    ~HdSOtherCont() override;

    // Writes the fields of a set-up and the unscaled bounds.
    void applySetup (const Setup& setup);

    // The value shown: the processor's value for 1002-1004, 1 while a factory bank (16-31) is
    // current for 9000, 0 for any other id.
    int currentValue() const;

    void Action_Toggle();

    // Knob frame 0-60 for a value in a range; a range without width shows frame 0.
    static int knobFrame (int value, int minimum, int maximum);

    // Drag divisor (pixels a step) for a maximum.
    static double dragDivisor (int maximum) noexcept;

    // The list of a value box: ids value + 1, leaving out values without a text.
    static void listEntries (int captionType, int maximum, juce::Array<int>& ids, juce::StringArray& texts);

    // Where the parts are drawn, at the control's scale (products truncated).
    juce::Rectangle<int> switchLedBox() const;
    juce::Rectangle<int> knobBox() const;
    juce::Rectangle<int> knobTextBox() const;
    juce::Rectangle<int> valueBoxTextBox() const;

    // True when x falls in the on/off switch's hit zone.
    bool inSwitchZone (int x) const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    int id = 0;
    int gestureValue = 0;
    int sectionId = 0;
    bool backgroundImageOn = false, fillOn = false;
    juce::Image backgroundImage;
    juce::Colour fillColour;
    int captionType = 0;
    bool repaintOnChange = true;
    int pressValue = 0;
    int nominalWidth = 0, nominalHeight = 0, nominalY = 0, nominalX = 0;
    int minimum = 0, maximum = 0;
    int controlType = 0;
    bool dragging = false, popupPending = false;
    int pressY = 0, pressX = 0;
    float scale = 1.0f;
    juce::Image imageA, imageB; // kept, not drawn
    float minimumGestureScale = 0.6f;

private:
    bool knownId() const noexcept;
    void report (int value);
    void openValueList();

    ProcessorAccess* const processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdSOtherCont)
};
