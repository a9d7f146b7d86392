#pragma once

#include "tools/skinart/SkinImageList.h"

// Draws the skin images. Each painter named in the skin list is one member here; the image
// comes back at the list's pixel size with its frames where the list's layout keys put them.
class SkinPainter
{
public:
    static bool knows (const juce::String& painter);

    // The image for one list entry; a null image for an unknown painter.
    static juce::Image paint (const SkinImageSpec& spec);

    // Angle of a knob pointer in a filmstrip frame, in degrees clockwise from 12 o'clock.
    static float knobAngle (const SkinImageSpec& spec, int frame);

private:
    using Painter = void (*) (juce::Image&, const SkinImageSpec&);
    static Painter find (const juce::String& painter);

    // SkinPainter_keys.cpp
    static void screenShadow (juce::Image&, const SkinImageSpec&);
    static void whiteKey (juce::Image&, const SkinImageSpec&);
    static void blackKey (juce::Image&, const SkinImageSpec&);
    static void keyboardTop (juce::Image&, const SkinImageSpec&);
    static void wheelBevel (juce::Image&, const SkinImageSpec&);
    static void wheel (juce::Image&, const SkinImageSpec&);
    static void octaveStrip (juce::Image&, const SkinImageSpec&);
    static void velocityLabel (juce::Image&, const SkinImageSpec&);

    // SkinPainter_knobs.cpp
    static void knobSmall (juce::Image&, const SkinImageSpec&);
    static void knobLarge (juce::Image&, const SkinImageSpec&);
    static void knobScale (juce::Image&, const SkinImageSpec&);
    // A small-strip knob at any size (scale 1 = the 52-pixel frame's knob), for pictures.
    static void drawKnobAt (juce::Graphics&, juce::Point<float> centre, float scale, float angle);

    // SkinPainter_controls.cpp
    static void valueBox (juce::Image&, const SkinImageSpec&);
    static void switchLed (juce::Image&, const SkinImageSpec&);
    static void smallLed (juce::Image&, const SkinImageSpec&);
    static void ledPair (juce::Image&, const SkinImageSpec&);
    static void playLed (juce::Image&, const SkinImageSpec&);
    static void checkBox (juce::Image&, const SkinImageSpec&);
    static void grayButton (juce::Image&, const SkinImageSpec&);
    static void libButton (juce::Image&, const SkinImageSpec&);
    static void gridRow (juce::Image&, const SkinImageSpec&);
    static void gridThumb (juce::Image&, const SkinImageSpec&);
    static void scrollSilver (juce::Image&, const SkinImageSpec&);
    static void scrollArrow (juce::Image&, const SkinImageSpec&);
    static void scrollThumb (juce::Image&, const SkinImageSpec&);
    static void rateSlider (juce::Image&, const SkinImageSpec&);
    static void cornerButton (juce::Image&, const SkinImageSpec&);
    static void cornerGrip (juce::Image&, const SkinImageSpec&);
    static void windowButtons (juce::Image&, const SkinImageSpec&);
    static void closeBox (juce::Image&, const SkinImageSpec&);

    // SkinPainter_displays.cpp
    static void envelopeBack (juce::Image&, const SkinImageSpec&);
    static void programDisplay (juce::Image&, const SkinImageSpec&);
    static void sevenSegment (juce::Image&, const SkinImageSpec&);
    static void sevenSegmentBack (juce::Image&, const SkinImageSpec&);

    // SkinPainter_faces.cpp
    static void face (juce::Image&, const SkinImageSpec&);
    static void logo (juce::Image&, const SkinImageSpec&);
    static void splash (juce::Image&, const SkinImageSpec&);
};
