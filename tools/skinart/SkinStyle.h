#pragma once

#include "engine/VemoraJuce.h"

// The look shared by every skin image: a dark matte front panel with cool grey print,
// red LEDs and one cyan accent for values. Also the drawing helpers the painters share.
class SkinStyle
{
public:
    // Panel surfaces
    static constexpr juce::uint32 gap = 0xff141414;       // behind the plates (the panel's own fill)
    static constexpr juce::uint32 plateTop = 0xff2b2e33;
    static constexpr juce::uint32 plateBottom = 0xff1f2125;
    static constexpr juce::uint32 edgeLight = 0xff474c53;
    static constexpr juce::uint32 edgeDark = 0xff08090a;
    static constexpr juce::uint32 print = 0xffa9b1ba;     // printed legends
    static constexpr juce::uint32 printDim = 0xff6e767f;
    static constexpr juce::uint32 rule = 0xff3a3f46;
    static constexpr juce::uint32 well = 0xff101113;      // recesses, knob tracks
    static constexpr juce::uint32 accent = 0xff39c0f2;    // knob value arcs, lit toggles
    static constexpr juce::uint32 ledRed = 0xffff3a26;
    static constexpr juce::uint32 ledRedOff = 0xff40120e;
    static constexpr juce::uint32 ledGreen = 0xff3dff6e;
    static constexpr juce::uint32 ledGreenOff = 0xff0f3319;
    static constexpr juce::uint32 segmentRed = 0xffff2d1e;

    static juce::Image newImage (int width, int height);

    // Font of the skin (through the font mapping), for printed legends.
    static juce::Font font (float height, bool bold = false);

    // Fills an area with a matte, finely brushed dark surface. The grain runs along x;
    // with rowsOnly the pattern does not vary along x at all, so strips cut from it can be
    // stretched or repeated sideways without seams.
    static void brushed (juce::Image& image, juce::Rectangle<int> area, juce::Colour top, juce::Colour bottom,
                         juce::uint32 seed, bool rowsOnly = false);

    // A raised plate: soft drop shadow, light top edge, dark outline, brushed face.
    static void plate (juce::Image& image, juce::Rectangle<float> area, float corner, juce::uint32 seed,
                       bool openLeft = false);

    // A round LED with its socket; lit LEDs glow, dark ones show a faint lens.
    static void led (juce::Graphics& g, juce::Point<float> centre, float radius, bool lit,
                     juce::Colour litColour = juce::Colour (ledRed), juce::Colour darkColour = juce::Colour (ledRedOff));

    // A socket ring for an LED that a control lights on top of the artwork.
    static void ledSocket (juce::Graphics& g, juce::Rectangle<float> ledArea);

    // Text drawn with a one-pixel dark shadow below it, as printed on the panel.
    static void printText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                           juce::Font font, juce::Colour colour, juce::Justification just);

    // Small waveform icons (LFO shapes): 0 triangle, 1 saw, 2 reverse saw, 3 square, 4 random.
    static void shapeIcon (juce::Graphics& g, int shape, juce::Rectangle<float> area, juce::Colour colour, float thickness);

    static juce::Point<float> polar (juce::Point<float> centre, float radius, float degreesFromUp);
};
