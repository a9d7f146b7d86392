/*
 * Turns the pointer into presses on piano keys that the owner places in keys (in index order) and
 * counts in keyCount: keyAt picks the key under a point, a press strikes it with NoteON, a drag
 * onto another key lets the current one go and strikes the new one, and the release lets every
 * counted key go. Only the first min(keyCount, keys.size()) entries are ever used.
 */
#include "kit/KeyOverlay.h"

#include "kit/PianoKey.h"

KeyOverlay::KeyOverlay()
{
    setInterceptsMouseClicks (true, false);
}

KeyOverlay::~KeyOverlay() = default;

int KeyOverlay::keyAt (int x, int y) const noexcept
{
    // An empty list, or a keyCount of zero or less, finds no key.
    const int count = juce::jmin (keyCount, keys.size());
    if (count < 1)
        return -1;

    int found = -1;
    // The upper band is as tall as key 1's rectangle; with a single key it has no height, so only
    // the white-key search runs for y of zero or more.
    const float blackZone = count > 1 ? keys.getUnchecked (1)->keyRect.getHeight() : 0.0f;
    if ((float) y < blackZone)
    {
        // In the band the last key whose hitLeft is at or left of x wins, falling back to key 0
        // when x is left of every hitLeft.
        found = 0;
        for (int i = 0; i < count; ++i)
            if (keys.getUnchecked (i)->hitLeft <= (float) x)
                found = i;
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const auto* key = keys.getUnchecked (i);
            // Below the band only white keys count; x left of the first white key finds none and
            // gives -1.
            if (key->kind == PianoKey::white && key->keyRect.getX() <= (float) x)
                found = i;
        }
    }
    return found >= 0 && found < count ? found : -1;
}

void KeyOverlay::releaseAll()
{
    for (int i = 0; i < juce::jmin (keyCount, keys.size()); ++i)
        keys.getUnchecked (i)->NoteOFF();
}

void KeyOverlay::mouseDown (const juce::MouseEvent& e)
{
    // The pressed key is the current one, so the first drag onto another key already glides.
    currentKey = keyAt (e.x, e.y);
    if (currentKey >= 0)
        keys.getUnchecked (currentKey)->NoteON (e.y);
}

void KeyOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const int key = keyAt (e.x, e.y);
    // A point over no key keeps the current note sounding rather than letting it go.
    if (key < 0 || key == currentKey)
        return;

    if (currentKey >= 0 && currentKey < keys.size())
        keys.getUnchecked (currentKey)->NoteOFF();
    currentKey = key;
    keys.getUnchecked (key)->NoteON (e.y);
}

void KeyOverlay::mouseUp (const juce::MouseEvent&)
{
    releaseAll();
}
