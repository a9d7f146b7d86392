#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/WinMovCan.h"

SeqEditCon::SeqEditCon (ProcessorAccess* p, MidiCntrState& e, int) : processor (p), engine (e)
{
    setOpaque (true);

    playSwitch = std::make_unique<juce::Component>();
    playSwitch->setBounds (playSwitchBounds());
    addAndMakeVisible (*playSwitch);

    strip = std::make_unique<WinMovCan>();
    strip->setAlwaysOnTop (true);
    strip->setBounds (stripBounds());
    addAndMakeVisible (*strip);

    setSize (engine.seqHub.windowWidth, engine.seqHub.windowHeight);
}

SeqEditCon::~SeqEditCon() = default;

void SeqEditCon::Update_Sequencer()
{
    repaint();
}

void SeqEditCon::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void SeqEditCon::resized()
{
    // The next window opens with the size the user last gave this one.
    if (! getLocalBounds().isEmpty())
    {
        engine.seqHub.windowWidth = getWidth();
        engine.seqHub.windowHeight = getHeight();
    }
}

void SeqEditCon::mouseDown (const juce::MouseEvent& e)
{
    pressPosition = e.getPosition();
}

void SeqEditCon::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging the editor moves its window: the window's owner reads the two positions.
    dragPosition = e.getPosition();
    strip->listeners.call ([this] (winToolListener& l) { l.WIN_Action (strip.get(), windowDragCode); });
}
