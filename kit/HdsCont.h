#pragma once

#include "kit/ActionBroadcaster.h"

#include <vector>

class ProcessorAccess;

// The skinned control of one voice parameter: a knob, a value box with its list, an on/off
// switch, an LED column or strip, the routing selector and a few switch variants, chosen by
// the control type. It holds no value of its own: the value is read from the edit buffer
// whenever it is needed, and every edit goes to the processor's ParValueChanged.
//
// Change messages (action code 0, 64 after the split gesture) go out only for the parameters
// whose value other displays of the section depend on; a zoom request (100) goes out for
// every control.
class HdsCont : public juce::Component,
                public ActionBroadcaster
{
public:
    static constexpr int zoomRequest = 100;
    static constexpr int splitGesture = 64;

    explicit HdsCont (ProcessorAccess* processor);
    ~HdsCont() override;

    // ---- values ----
    int currentValue() const;      // from the edit buffer (2, 3 and 27 are two bytes)
    int minimum() const;
    float maximum() const;         // as it stands now (the effect rows change 47 and 49)
    int limit (int value) const;   // a value limited to the descriptor's range

    // The commit every gesture ends in: store, repaint when the edit buffer differs, report
    // the value as given to the processor, and send a change message for the parameters
    // with dependents. The section commits through it as well.
    void commit (int value);

    // Whether a value change of this parameter sends a change message.
    static bool hasChangeMessage (int parameterIndex) noexcept;

    // ---- gestures ----
    void Action_Increment (int delta, bool unused = false);
    void Action_Toggle();
    void SwitchTwoWayGesture (int side);
    void SwitchStripLedGesture (int y);
    void SwitchStripLedGesture_10 (int x, int y);
    void SwitchGesture_Split (int value);
    void RouteAction (int y, int unused = 0);
    void SwitchArpLedGesture (int x, int y);

    // Pixels per step of a knob drag for a control type and maximum.
    static double dragDivisor (int controlType, float maximum) noexcept;

    // The value list of a value box: ids value + 1, leaving out the values without a text.
    static void listEntries (int captionType, float maximum, juce::Array<int>& ids, juce::StringArray& texts);

    // Number of LEDs of an LED strip for a parameter.
    static int stripLedCount (int parameterIndex) noexcept;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // ---- drawing ----
    // Knob frame 0-60 of a value (ties to even); a range of zero draws as at the minimum.
    static int knobFrame (int value, int minimum, float maximum) noexcept;

    // What paint draws, in order, at the control's scale. Image steps name a skin slot
    // (0-14) or one of the control's own images (ownSwitchImage, ownLedImage).
    struct DrawStep
    {
        enum class Kind { image, fill, text };
        Kind kind = Kind::image;
        int slot = -1;
        juce::Rectangle<int> source, dest;
        juce::Colour colour;
        juce::String text;
        float fontHeight = 0.0f;
    };
    static constexpr int ownSwitchImage = 100;
    static constexpr int ownLedImage = 101;

    std::vector<DrawStep> drawPlan (int value) const;
    std::vector<DrawStep> drawPlan() const { return drawPlan (currentValue()); }

    void paint (juce::Graphics& g) override;
    void Make_P6swBlk (juce::Graphics& g);

    // ---- fields, set by the owner unless noted ----
    ProcessorAccess* const processor;
    int parameterIndex = 0;
    int gestureValue = 0;          // the value a gesture last computed
    int pressValue = 0;            // the value when a knob drag began
    int groupId = 0;
    int panelId = 0;
    bool nameOnArtwork = true;     // false: the control draws the short name itself
    bool hasDependents = false;    // read by the main window after a repaint
    // actionCode (ActionBroadcaster): 100 zoom request, 64 split gesture, else 0
    bool backgroundImageFlag = false;
    bool fillFlag = false;
    juce::Image backgroundImage;
    juce::Colour fillColour;
    int captionType = 0;
    bool repaintOnChange = true;
    int nominalWidth = 0, nominalHeight = 0;
    int controlType = 0;
    bool dragging = false;
    bool popupPending = false;
    int pressY = 0, pressX = 0;
    float scale = 1.0f;
    juce::Image switchImageA, ledImageB, spareImageC, spareImageD; // the control's own images; none loaded
    float minimumGestureScale = 0.6f;

private:
    void reportValue (int value);  // ParValueChanged and, where listed, the change message
    void requestZoom();
    void startGesture();
    void openValueList();
    void addImageStep (std::vector<DrawStep>& plan, int slot, juce::Rectangle<int> source,
                       juce::Rectangle<float> dest) const;
    void addTextStep (std::vector<DrawStep>& plan, const juce::String& text, float fontHeight,
                      juce::Colour colour, juce::Rectangle<float> box) const;
    void addFillStep (std::vector<DrawStep>& plan, juce::Colour colour, juce::Rectangle<float> box) const;
    juce::String valueText (int value) const;
    juce::Image imageFor (int slot) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsCont)
};
