#include "library/Lib_Manager_Comp.h"
#include "library/Plugin_Bank.h"

#include "engine/MidiCntrState.h"
#include "kit/SkinFonts.h"
#include "kit/WinMovCan.h"

Lib_Manager_Comp::Lib_Manager_Comp (MidiCntrState& e) : engine (e)
{
    strip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*strip);

    presetPage = std::make_unique<Plugin_Bank>();
    addAndMakeVisible (*presetPage);

    setSize (defaultWidth, defaultHeight);
}

Lib_Manager_Comp::~Lib_Manager_Comp() = default;

juce::String Lib_Manager_Comp::titleText() const
{
    return "RIDE 5 : PRESET BANK";
}

void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff373535));
    const juce::Rectangle<int> band (0, 4, getWidth(), 20);
    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRect (band);
    g.setColour (juce::Colour (0xffede9e9));
    g.setFont (SkinFonts::font ("Arial", 15.0f, juce::Font::plain));
    g.drawText (titleText(), band, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    strip->setBounds (stripBounds());
    presetPage->setBounds (pageBounds (getWidth(), getHeight()));
}
