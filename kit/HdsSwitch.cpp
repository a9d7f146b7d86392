/*
 * Draws the sequencer-play switch from a two-frame strip image and flips the value through the
 * processor on a press; each paint reads the value from the processor again.
 */
#include "kit/HdsSwitch.h"

#include "engine/ProcessorAccess.h"
#include "engine/HdsResor.h"

HdsSwitch::HdsSwitch (ProcessorAccess* p)
    : processor (p)
{
    // The image holds both frames side by side, the off frame at x 0 and the on frame at x 28,
    // hence twice the frame width.
    image = HdsResor::loadResource ("resource_HdsResor_led_r2_rect_png", 2 * frameWidth, frameHeight);
}

HdsSwitch::~HdsSwitch() = default;

int HdsSwitch::seqPlayValue() const
{
    // Without a processor the switch reads 0, so it shows the off frame and a press does nothing.
    return processor != nullptr ? processor->getSpecialValue (Cable_Listener::specialSeqPlay) : 0;
}

void HdsSwitch::paint (juce::Graphics& g)
{
    const auto frame = frameBounds (scale);
    g.setColour (juce::Colours::black);
    g.drawImage (image, frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(),
                 frameSourceX (seqPlayValue()), 0, frameWidth, frameHeight);
}

void HdsSwitch::mouseDown (const juce::MouseEvent&)
{
    if (processor == nullptr)
        return;

    // No repaint here: the look follows the value when the change comes back as a repaint.
    processor->ParValueChanged (Cable_Listener::specialSeqPlay, toggledValue (seqPlayValue()));
}
