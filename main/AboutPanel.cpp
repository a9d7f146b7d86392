/*
 * Shows the about overlay over its parent: placeIn sizes it to the whole area and keeps the
 * content's origin, and paint draws the splash, texts and logo from that origin over a dimmed
 * ground. A press, Escape or the optional close timer each send a change message; closing is left
 * to the listener.
 */
#include "main/AboutPanel.h"

#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

AboutPanel::AboutPanel()
    : version (VEMORA_VERSION),
      splashImage (HdsResor::loadResource ("resource_AboutPanel_splash_screen_png", 640, 384)),
      logoImage (HdsResor::loadResource ("resource_Splash_hd_logo_png", 389, 162))
{
}

AboutPanel::~AboutPanel()
{
    stopTimer();
}

juce::Point<int> AboutPanel::originFor (int w, int h) noexcept
{
    // Centred across; vertically a third of the spare height sits above, or 0 when the height is
    // too small.
    return { (w - contentWidth) / 2, h < contentHeight ? 0 : (h - contentHeight) / 3 };
}

void AboutPanel::placeIn (int w, int h)
{
    const auto origin = originFor (w, h);
    originX = origin.x;
    originY = origin.y;
    setBounds (0, 0, w, h);
}

void AboutPanel::startCloseTimer (int milliseconds)
{
    // A zero or negative time starts no timer.
    if (milliseconds <= 0)
        return;
    timerRunning = true;
    startTimer (milliseconds);
}

juce::String AboutPanel::versionText() const
{
    return "Version " + version + " " + " - March 28, 2025";
}

juce::String AboutPanel::noticeText()
{
    return "Free software: GNU GPL, version 3 or later.";
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    sendChangeMessage();
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to other handlers.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    sendChangeMessage();
    return true;
}

void AboutPanel::timerCallback()
{
    timerRunning = false;
    // Stopped so the close message is sent once.
    stopTimer();
    sendChangeMessage();
}

void AboutPanel::paint (juce::Graphics& g)
{
    const int x0 = originX, y0 = originY;
    // A partly transparent black ground dims what lies behind the content.
    g.fillAll (juce::Colour (0x66000000));

    g.setColour (juce::Colours::black);
    g.drawImageAt (splashImage, x0, y0);

    g.setColour (juce::Colours::white);
    g.setFont (SkinFonts::font ("Arial", 15.0f));
    g.drawText (versionText(), x0 + 420, y0 + 340, 300, 30,
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xfff0f0f0));
    g.setFont (SkinFonts::font ("Arial", 14.0f));
    g.drawText (noticeText(), x0, y0 + 400, 412, 30, juce::Justification::centred, true);

    // The logo is scaled from its full size into 194 by 81 pixels.
    g.drawImage (logoImage, x0 + 400, y0 + 390, 194, 81, 0, 0, logoImage.getWidth(), logoImage.getHeight());
}
