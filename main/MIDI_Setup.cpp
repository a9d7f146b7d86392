#include "main/MIDI_Setup.h"
#include "main/Global_Container.h"
#include "main/MIDI_Sync.h"

#include "engine/MidiCntrState.h"
#include "kit/HdsLabel.h"

MIDI_Setup::MIDI_Setup (MidiCntrState& e) : engine (e)
{
    statusLabel = std::make_unique<HdsLabel>();
    statusLabel->fontName = "Arial";
    statusLabel->fontHeight = 13.0f;
    statusLabel->textColour = juce::Colours::white;
    statusLabel->justification = juce::Justification::centred;
    statusLabel->background = 0;
    statusLabel->setText ("------");
    statusLabel->setBounds (20, 36, 400, 14);
    addAndMakeVisible (*statusLabel);

    latencyPanel = std::make_unique<MIDI_Sync>();
    latencyPanel->setBounds (340, 180, 310, 80);
    addAndMakeVisible (*latencyPanel);

    setSize (boxWidth, boxHeight);
}

MIDI_Setup::~MIDI_Setup()
{
    stopTimer();
}

void MIDI_Setup::report (int code, int value)
{
    listeners.call ([code, value] (MIDI_SetupListener& l) { l.Config_MIDI (code, value); });
}

void MIDI_Setup::show_Globals()
{
    if (globalsWindow != nullptr)
    {
        hide_Globals();
        return;
    }

    globalsWindow = std::make_unique<Global_Container> (engine);
    globalsWindow->createControls();
    globalsWindow->setBounds (boxLeft, 285, boxWidth, 400);
    globalsWindow->addListener (this);
    addAndMakeVisible (*globalsWindow);
    globalsWindow->setAlwaysOnTop (true);
    globalsShown = true;
}

void MIDI_Setup::hide_Globals()
{
    stopTimer();
    globalsShown = false;
    globalsWindow.reset();
}

// The close box reports from inside the window's own mouse handler, so the window goes a
// moment later.
void MIDI_Setup::Config_Glb (int code, int)
{
    if (code == 2222)
        startTimer (globalsCloseDelayMs);
}

void MIDI_Setup::timerCallback()
{
    stopTimer();
    hide_Globals();
}

void MIDI_Setup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));

    const auto box = juce::Rectangle<float> ((float) boxLeft, (float) boxTop, (float) boxWidth, (float) boxHeight);
    g.setColour (juce::Colour (0xdd15222a));
    g.fillRoundedRectangle (box, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (box, 10.0f, 3.0f);
}
