/*
 * Builds and lays out the on-screen keyboard. The constructor makes one PianoKey per index, using
 * a 12-step pattern to choose white or black, and adds each key to the overlay's list so the
 * overlay can take the mouse for it. ScaleMe packs the white keys side by side, places each black
 * key by its octave plus an in-octave offset, sets every key's hitLeft, and raises the overlay
 * above all keys. The destructor releases held notes through the overlay, then empties the
 * overlay's list before the keys are deleted.
 */
#include "kit/PianoPad.h"

#include "engine/MidiCntrState.h"

namespace
{
// Both tables are indexed by index % 12, the key's position inside its octave.
constexpr bool blackPattern[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
constexpr int offsetPattern[12] = { 25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25 };
} // namespace

PianoPad::PianoPad (MidiCntrState& e) : engine (e)
{
    setOpaque (true);
    addChildComponent (overlay);
    // Keys are added in index order, so keys[i] is the key with index i; ScaleMe's black-key pass
    // relies on this.
    for (int i = 0; i < numKeys; ++i)
    {
        auto* k = keys.add (new PianoKey (engine, isBlack (i) ? PianoKey::black : PianoKey::white, i));
        addAndMakeVisible (k);
        overlay.keys.add (k);
    }
    // The overlay was added before the keys, so it sits beneath them until ScaleMe brings it to
    // the front.
    overlay.setVisible (true);
    overlay.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PianoPad::~PianoPad()
{
    // Notes still held when the keyboard goes would otherwise sound on for good.
    overlay.keyCount = keys.size();
    overlay.releaseAll();
    // This empties the overlay's list before the owned keys are freed.
    overlay.keys.clear();
    while (! keys.isEmpty())
        keys.removeLast();
}

bool PianoPad::isBlack (int index) noexcept
{
    // A negative index would give a negative remainder and read before the table, so it counts as
    // white.
    return index >= 0 && blackPattern[index % 12];
}

int PianoPad::blackOffset (int index) noexcept
{
    return index >= 0 ? offsetPattern[index % 12] : 25;
}

void PianoPad::ScaleMe (float s)
{
    scale = s;
    // The unscaled key sizes are white 25 x 152 and black 16 x 100; at s = 2, ww is 50.
    const int ww = (int) (25 * s), wh = (int) (152 * s), bw = (int) (16 * s), bh = (int) (100 * s);

    // The width holds 38 white keys: 950 px at s = 1.
    setBounds ((int) (layoutX * s), (int) (layoutY * s), 38 * ww, (int) (layoutHeight * s));

    for (auto* k : keys)
        k->scale = s;

    int whiteCount = 0;
    for (auto* k : keys)
    {
        if (k->kind != PianoKey::white)
            continue;
        const int x = whiteCount++ * ww;
        k->keyRect = { (float) x, 0.0f, (float) ww, (float) wh };
        k->setBounds (x, 0, ww, wh);
        k->hitLeft = (float) x;
    }

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* k = keys[i];
        if (k->kind != PianoKey::black)
            continue;
        // Each octave spans 7 white widths. For i = 13 at s = 1, x is 175 plus that key's scaled
        // offset.
        const int x = (i / 12) * 7 * ww + (int) ((float) blackOffset (i) * s);
        k->keyRect = { (float) x, 0.0f, (float) bw, (float) bh };
        k->setBounds (x, 0, bw, bh);
        k->hitLeft = (float) x;
        // This moves the following white key's hit edge past the black key plus a 2-pixel gap. The
        // white pass had set that edge to the key's own left side.
        if (i < numKeys - 1 && i + 1 < keys.size())
            keys[i + 1]->hitLeft = (float) (x + bw + (int) (2 * s));
        // Black keys are raised after the white ones so they draw over them.
        k->toFront (false);
    }

    // The overlay spans the full width at white-key height, above every key.
    overlay.setBounds (0, 0, getWidth(), wh);
    overlay.toFront (false);
    overlay.keyCount = keys.size();
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF111111u));
}
