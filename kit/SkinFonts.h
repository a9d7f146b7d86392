#pragma once

#include "engine/VemoraJuce.h"

// The skin's texts ask for "Arial" and "Calibri". Where those are not installed (as on a
// plain Debian system), their metric-compatible stand-ins take their place, so texts keep
// the widths the layouts were made for. Every font the skin draws with comes from here.
class SkinFonts
{
public:
    // The family to draw with for a wanted family, given the installed families.
    static juce::String resolveFamily (const juce::String& wanted, const juce::StringArray& installed);

    // The same against the families installed on this machine (looked up once).
    static juce::String resolveFamily (const juce::String& wanted);

    // A font of the wanted family (resolved as above), height in pixels and style flags.
    static juce::Font font (const juce::String& wanted, float height, int styleFlags = juce::Font::plain);
};
