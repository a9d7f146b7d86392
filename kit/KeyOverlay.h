#pragma once

#include "engine/VemoraJuce.h"

class PianoKey;

// The transparent layer above the piano keys that takes the mouse for them: a press strikes the
// key under it, a drag glides from key to key, and the release lets every key go.
class KeyOverlay : public juce::Component
{
public:
    KeyOverlay();
    ~KeyOverlay() override;

    // The key index under (x, y), or -1.
    int keyAt (int x, int y) const noexcept;

    // Lets every key go.
    void releaseAll();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Array<PianoKey*> keys; // not owned, in index order
    int keyCount = 0;
    int currentKey = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
};
