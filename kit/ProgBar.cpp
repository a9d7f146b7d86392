/*
 * Shows a progress overlay that dims its whole owner. A centred panel holds a track button, a bar
 * button on top of it whose width shows progress, a label and a CANCEL HdsBut. ValuePBChanged
 * updates the label and the bar width from a bank and a program, using the static helpers so tests
 * and callers can compute text and width without an instance. The component stays always on top
 * and covers the owner's full bounds.
 */
#include "kit/ProgBar.h"

#include "engine/BankNames.h"
#include "engine/MidiCntrState.h"
#include "kit/SkinFonts.h"

ProgBar::ProgBar (int ownerWidth, int ownerHeight)
{
    // The panel is centred in the owner: with an 800 x 600 owner, panelX is 200 and panelY is 280.
    panelX = (ownerWidth - panelWidth) / 2;
    panelY = (ownerHeight - panelHeight) / 2;

    // The track is a plain button used as a coloured strip. The bar is added after it so it paints
    // on top.
    track = std::make_unique<juce::TextButton> ("new button");
    track->setButtonText ({});
    track->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    track->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    track->setBounds (panelX, panelY, trackWidth, barHeight);
    addAndMakeVisible (*track);

    bar = std::make_unique<juce::TextButton> ("new button");
    bar->setButtonText ({});
    // This squares off the bar's right edge, where it meets the unfilled track.
    bar->setConnectedEdges (juce::Button::ConnectedOnRight);
    bar->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    bar->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    // The bar starts with zero width and stays empty until the first ValuePBChanged.
    bar->setBounds (panelX, panelY, 0, barHeight);
    addAndMakeVisible (*bar);

    label = std::make_unique<juce::Label> ("-", "-");
    label->setFont (SkinFonts::font ("Arial", 18.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label->setBounds (panelX, panelY + 40, 160, 24);
    addAndMakeVisible (*label);

    cancelButton = std::make_unique<HdsBut> ("CANCEL", cancelId);
    // The cancel button sits on the label's row, ending at x 379 inside the 384-pixel track.
    cancelButton->InitializeMe (panelX + 319, panelY + 40, 60, 24);
    addAndMakeVisible (*cancelButton);

    // The overlay covers the owner; always-on-top keeps it above the owner's other children.
    setBounds (0, 0, ownerWidth, ownerHeight);
    setAlwaysOnTop (true);
}

ProgBar::~ProgBar() = default;

juce::String ProgBar::bankText (int bank)
{
    // Out-of-range banks never reach BankNames.
    if (bank < 0 || bank >= MidiCntrState::numSynthBanks)
        return {};
    return BankNames::BankName (bank, true, true);
}

juce::String ProgBar::labelText (int bank, int program)
{
    // The program is shown one-based: program 4 reads as 5.
    return bankText (bank) + ": " + juce::String (program + 1);
}

int ProgBar::barWidth (int v, int max) noexcept
{
    // A maximum of 1 or less would divide by zero; the bar then stays empty.
    if (max <= 1)
        return 0;
    // The division happens before the multiply. With max 16, each step is 384 / 15 = 25, so value
    // 15 gives 375.
    return v * (trackWidth / (max - 1));
}

void ProgBar::ValuePBChanged (int bank, int program)
{
    label->setText (labelText (bank, program), juce::dontSendNotification);
    // The value is clamped to minimum..maximum so the bar never grows past the track's steps.
    value = juce::jlimit (minimum, maximum, program);
    // jmax keeps the size non-negative if a negative value reaches barWidth.
    bar->setSize (juce::jmax (0, barWidth (value, maximum)), barHeight);
}

void ProgBar::paint (juce::Graphics& g)
{
    // A translucent black fill dims everything the overlay covers.
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff050606));
    const auto trackArea = juce::Rectangle<float> ((float) track->getX(), (float) track->getY(), (float) trackWidth, (float) barHeight);
    g.fillRoundedRectangle (trackArea, 10.0f);
    g.fillRoundedRectangle (label->getBounds().toFloat(), 5.0f);
    g.fillRoundedRectangle (trackArea, 10.0f);
    g.setColour (juce::Colours::black);
    // Fills a black rectangle behind the cancel button.
    g.fillRect (cancelButton->getBounds());
}
