#pragma once

#include "kit/ActionBroadcaster.h"

// The zoom percentage with a resize grip at its right end, at the front panel's bottom-right
// corner. A drag on the grip reports 320 (press), 321 (the height changed) and 322 (release)
// with the height the owner should apply; horizontal movement plays no part.
class CorButton : public juce::Component,
                  public ActionBroadcaster
{
public:
    static constexpr int pressCode = 320;
    static constexpr int dragCode = 321;
    static constexpr int releaseCode = 322;
    static constexpr int gripStart = 39;

    CorButton();
    ~CorButton() override;

    static bool onGrip (int x) noexcept { return x >= gripStart; }
    static juce::String zoomText (int percent) { return juce::String (percent) + "%"; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int newHeight = 0;
    int baseWidth = 0, baseHeight = 0;
    int zoomPercent = 100;
    int pressY = 0;        // on the screen
    int pressHeight = 0;   // the base height at the press
    int verticalMovement = 0;
    bool dragging = false;
    int lastReportedHeight = 0;
    juce::Image buttonImage, gripImage;

private:
    // The pointer's vertical position on the screen: the element itself moves during a drag.
    static int pointerY (const juce::MouseEvent& e);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorButton)
};
