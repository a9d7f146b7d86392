/*
 * Builds the latency panel's controls and keeps the preset box, the rate text and the delay slider
 * in step with the copied fields. load() fills the preset, delays and rate index, then refreshes
 * the view. A click on the preset box opens a menu whose answer goes through choosePreset(), and a
 * slider move writes the delay of the current rate. Both kinds of edit end with a change message,
 * after which listeners read the preset and delays.
 */
#include "main/MIDI_Sync.h"

#include "engine/ParDes.h"
#include "kit/HdsLabel.h"
#include "kit/RateSlider.h"
#include "kit/SkinFonts.h"

namespace
{
const juce::Colour captionColour (0xfff3f3f3);

void setBoxLook (HdsLabel& box)
{
    box.fontName = "Arial";
    box.fontHeight = 12.0f;
    box.textColour = juce::Colours::white;
    box.justification = juce::Justification::centred;
    box.background = 2;
    box.fillColour = juce::Colour (0xff282828);
    box.outlineColour = juce::Colour (0xff575757);
}
} // namespace

MIDI_Sync::MIDI_Sync()
{
    presetBox = std::make_unique<HdsLabel>();
    setBoxLook (*presetBox);
    presetBox->setBounds (216, 30, 60, 14);
    presetBox->addChangeListener (this);
    addAndMakeVisible (*presetBox);

    rateLabel = std::make_unique<HdsLabel>();
    setBoxLook (*rateLabel);
    rateLabel->setBounds (76, 30, 60, 14);
    addAndMakeVisible (*rateLabel);

    delayLabel = std::make_unique<juce::Label> (juce::String(), "Delay:");
    delayLabel->setFont (SkinFonts::font ("Arial", 12.0f));
    delayLabel->setColour (juce::Label::textColourId, captionColour);
    delayLabel->setJustificationType (juce::Justification::centredLeft);
    delayLabel->setEditable (false);
    delayLabel->setBounds (26, 48, 150, 24);
    addAndMakeVisible (*delayLabel);

    delaySlider = std::make_unique<RateSlider>();
    delaySlider->maximum = (float) maxDelayMs;
    // Pixels per millisecond, so the full track spans 0 to maxDelayMs.
    delaySlider->scale = (float) RateSlider::trackLength / (float) maxDelayMs;
    delaySlider->value = 0.0f;
    delaySlider->setBounds (76, 50, RateSlider::sliderWidth, RateSlider::sliderHeight);
    delaySlider->addChangeListener (this);
    addAndMakeVisible (*delaySlider);
}

// Listeners come off before the unique_ptr members destroy the children that broadcast to this
// panel.
MIDI_Sync::~MIDI_Sync()
{
    delaySlider->removeChangeListener (this);
    presetBox->removeChangeListener (this);
}

juce::String MIDI_Sync::presetName (int p)
{
    switch (p)
    {
        case userPreset:   return "USER";
        case smallPreset:  return "SMALL";
        case mediumPreset: return "MEDIUM";
        case largePreset:  return "LARGE";
        default:           return {};
    }
}

juce::String MIDI_Sync::rateText (int rateIndex)
{
    static const char* const rates[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };
    // An index outside 0-5, such as -1 or 6, gives an empty string, so the rate label goes blank.
    return juce::isPositiveAndBelow (rateIndex, (int) std::size (rates)) ? juce::String (rates[rateIndex]) : juce::String();
}

bool MIDI_Sync::delayShown() const
{
    // Any value but 401-403 shows the delay controls, including USER (400) and the initial 0
    // before load().
    return preset != smallPreset && preset != mediumPreset && preset != largePreset;
}

void MIDI_Sync::load (int latencyPreset, const juce::Array<int>& userDelays, int rateIndex)
{
    preset = latencyPreset;
    delays = userDelays;
    sampleRateIndex = rateIndex;

    rateLabel->setText (rateText (rateIndex));
    // A rate with no stored entry shows 0. The clamp to 0-1000 applies only to the slider, and
    // delays keeps the values as given.
    const int delay = juce::isPositiveAndBelow (rateIndex, delays.size()) ? delays.getUnchecked (rateIndex) : 0;
    delaySlider->value = (float) juce::jlimit (0, maxDelayMs, delay);
    delaySlider->repaint();
    showPreset();
}

void MIDI_Sync::showPreset()
{
    presetBox->setText (presetName (preset));
    delaySlider->setVisible (delayShown());
    delayLabel->setVisible (delayShown());
}

// The delay of the current rate; an array too short for it is filled up with zeros first.
void MIDI_Sync::setDelayOfRate (int ms)
{
    if (sampleRateIndex < 0)
        return;

    // For example, index 3 with two stored delays appends two zeros, then sets entry 3.
    while (delays.size() <= sampleRateIndex)
        delays.add (0);
    delays.set (sampleRateIndex, ms);
}

void MIDI_Sync::choosePreset (int id)
{
    // A dismissed menu (0) or any id outside 400-403 has no name and is dropped without a change
    // message.
    if (presetName (id).isEmpty())
        return;

    if (id == userPreset)
    {
        // A fresh USER delay starts at 0, and the slider shows it.
        setDelayOfRate (0);
        // setDelayOfRate changes only the array, so the slider is reset by hand.
        delaySlider->value = 0.0f;
        delaySlider->repaint();
    }

    preset = id;
    showPreset();
    sendChangeMessage();
}

void MIDI_Sync::showPresetMenu()
{
    ParDes menu;
    for (int id = userPreset; id <= largePreset; ++id)
        menu.menu_Add (id, presetName (id));

    // The panel may be deleted while the menu is open; the SafePointer then turns the answer into
    // nothing.
    menu.SimplePopupMenu (nullptr, [safe = juce::Component::SafePointer<MIDI_Sync> (this)] (int chosen)
    {
        if (safe != nullptr)
            safe->choosePreset (chosen);
    });
}

void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == presetBox.get())
    {
        showPresetMenu();
    }
    else if (source == delaySlider.get())
    {
        // The slider's float value is truncated to whole milliseconds.
        setDelayOfRate ((int) delaySlider->value);
        sendChangeMessage();
    }
}

void MIDI_Sync::paint (juce::Graphics& g)
{
    // No background: the MIDI setup panel's box shows through.
    g.setColour (captionColour);
    g.setFont (SkinFonts::font ("Arial", 12.0f));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);
}
