#pragma once

#include "kit/ActionBroadcaster.h"

class HdsResor;

// The graph of an ADSR envelope in the two envelope sections: a filled outline over the
// background art, with three handles the user drags (the attack peak, the sustain segment and
// the release end). It owns no parameter: the section writes the four values and turns the
// action codes into parameter edits.
//
// Source units: Envel.cpp (outline, hit tests and gestures), Envel_Draw.cpp (paint).
class Envel : public juce::Component,
              public ActionBroadcaster,
              private juce::Timer
{
public:
    // Action codes.
    static constexpr int handlePressed = 67;
    static constexpr int valuesDragged = 1;
    static constexpr int released = 66;
    static constexpr int zoomRequest = 100;

    static constexpr int graphWidth = 202;
    static constexpr int graphHeight = 76;
    static constexpr int releaseTailMs = 100;
    static constexpr int backgroundSlot = 10;

    // Handles.
    static constexpr int noHandle = -1;
    static constexpr int attackHandle = 0;
    static constexpr int sustainHandle = 1;
    static constexpr int releaseHandle = 2;

    explicit Envel (HdsResor& images);
    ~Envel() override;

    // Rebuilds the points and the outline from the four values.
    void PaintMeP();

    // The handle under a point in the component's pixels, or noHandle.
    int FindControl (int x, int y) const;

    // Ends the release tail now (what the timer does after 100 ms).
    void finishReleaseTail();
    bool releaseTailRunning() const { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    float attack = 30.0f, decay = 30.0f, sustain = 30.0f, release = 30.0f;
    int sectionId = 0;
    float scale = 1.0f;
    bool repaintOnChange = true;
    juce::Path outline;
    float pointX[5] {}, pointY[5] {}; // at scale 1.0
    float attackAtPress = 0.0f, decayAtPress = 0.0f, sustainAtPress = 0.0f, releaseAtPress = 0.0f;

    static constexpr float unit = 58.0f / 127.0f;
    static constexpr float baseHeight = 64.0f;
    static constexpr float leftX = 5.0f;
    static constexpr float topY = 4.0f;
    static constexpr float sustainRun = 120.0f; // units

    int sustainLimit = 127, timeLimit = 127;
    bool pressed = false;
    int handle = noHandle;
    int pressY = 0, pressX = 0;
    int lastY = 0, lastX = 0;
    float minimumGestureScale = 0.6f;

private:
    void timerCallback() override;

    // Sends a code; a values-dragged code still waiting is delivered first, so no edit is lost.
    void send (int code);

    const juce::Image& backgroundAtScale();

    HdsResor& images;
    juce::Image backgroundCache, backgroundCacheSource;
    float backgroundCacheScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};
