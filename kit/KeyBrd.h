#pragma once

#include "kit/KeyPlayClass.h"
#include "kit/OctaveKeyClass.h"
#include "kit/PianoPad.h"
#include "kit/VelIndClass.h"
#include "kit/WheelCnt.h"

#include <memory>

class MidiCntrState;

// The keyboard panel: a full-width strip the user slides up from the bottom of the main window
// by its top edge, holding the piano, the wheels, the velocity setting, the octave strip and the
// main window's key catcher. A finished drag of the panel is reported by a change message.
class KeyBrd : public juce::Component,
               public KeyPlayListener,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int topStripHeight = 20;
    static constexpr int rightGrip = 60; // the strip's right end does not drag the panel

    explicit KeyBrd (MidiCntrState& engine);
    ~KeyBrd() override;

    void ScaleMe (float scale, int y, int width, int height, int unused = 0);

    // The lowest the panel's top may be dragged: below the editor's height.
    int dragLimit() const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void KeyPressed (const juce::KeyPress&, int) override {}
    bool KeyPlayCommand (int, unsigned char, bool, bool, bool, bool) override { return false; }
    void KPMouseDown (int x, int y) override;
    void KPMouseUp (int x, int y) override;
    void KPMouseDrag (int x, int y) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    float getScale() const noexcept { return scale; }
    bool isDragging() const noexcept { return dragging; }

    juce::String statusText { "OFF-LINE" };

    // Children, in the order they are built.
    std::unique_ptr<VelIndClass> velocity;
    std::unique_ptr<PianoPad> pianoPad;
    std::unique_ptr<WheelCnt> pitchWheel;
    std::unique_ptr<WheelCnt> modWheel;
    std::unique_ptr<OctaveKeyClass> octaveStrip;
    std::unique_ptr<KeyPlayClass> keyCatcher;

private:
    void dragTo (int y);
    void endDrag();

    MidiCntrState& engine;
    float scale = 1.0f;
    int laidOutWidth = 0;
    int pressY = 0;
    bool dragging = false;
    juce::Image bevelImage, topImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
