#pragma once

// Real pointer input for an editor on the screen, and where the host checks click in it.

#include <juce_graphics/juce_graphics.h>

namespace hostcheck
{
// A quick click of the first button at a point of the screen, as a pointer device makes it
// (XTest). False when there is no display or it lacks the extension.
bool clickAt (juce::Point<int> point);

// A drag of the first button from one point of the screen to another, in a few steps.
bool dragAt (juce::Point<int> from, juce::Point<int> to);

// How many pixels two images of one size differ in by more than the tolerance in any colour
// (0 for images of different sizes).
int changedPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0);

// The editor at scale 1, from its top left: the app bar's BANKS button, and in the bank browser
// (24 px below the top) the bank buttons, the program grid's rows and the bank columns.
namespace editorPlaces
{
constexpr juce::Point<int> banksButton { 70, 11 };
// The front panel's VOLUME knob.
constexpr juce::Point<int> volumeKnob { 48, 78 };
inline juce::Point<int> bankButton (int bank) { return { (bank < 16 ? 12 : 102) + 40, 24 + 50 + 28 * (bank % 16) + 9 }; }
inline juce::Point<int> gridRow (int row) { return { 202 + 175, 24 + 50 + 46 * row + 23 }; }
const juce::Rectangle<int> bankColumns { 0, 74, 190, 28 * 16 };
} // namespace editorPlaces

// The bank columns' area of an editor whose top left is on the screen at the origin.
juce::Image grabBankColumns (juce::Point<int> editorOrigin);

// The editor has painted that area (it is no longer the black of a new window).
bool bankColumnsPainted (juce::Point<int> editorOrigin);

// The bank browser has come over that area since it looked as before.
bool bankBrowserShows (const juce::Image& before, juce::Point<int> editorOrigin);
} // namespace hostcheck
