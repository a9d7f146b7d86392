/*
 * Builds the sequencer editor's children, keeps them in step with the hub's edit buffer and tears
 * them down. The constructor creates every child that resized places before it calls setSize, so
 * the layout can set the hub's grid width; only then does it position the grid and read the
 * sequence length, and it registers the track listener last. Update_Sequencer takes one snapshot
 * of the steps and pushes it to the length controls, the rulers, the three lanes and the surface,
 * then records it in shownSteps for refreshIfStale to compare against. SetCurrentTrack writes the
 * track into the hub first, then relights the buttons, moves the lanes and refreshes.
 */
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/Cap_Class.h"
#include "kit/HdBut.h"
#include "kit/HdsSwitch.h"
#include "kit/KeyPlayClass.h"
#include "kit/Timer_Class.h"
#include "kit/WinMovCan.h"
#include "kit/iScrollClass.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SimpleCheckClass.h"
#include "sequencer/editor/SqS_Mode_Control.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_CapVel_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/editor/Sqp_Vertical_Control.h"

SeqEditCon::SeqEditCon (ProcessorAccess* p, MidiCntrState& e, int)
    : processor (p), engine (e), hub (e.seqHub)
{
    // paint fills every pixel with the background colour, which an opaque component must do.
    setOpaque (true);
    setBufferedToImage (true);
    const int track = hub.currentTrackOf (mode);

    checkBox = std::make_unique<SimpleCheckClass> ("Play Selected Notes");
    checkBox->setSize (100, 20);
    addAndMakeVisible (*checkBox);
    checkBox->addListener (this);
    // The box starts from the hub's playSelected, which Action_SimpleCheck writes back on every
    // change.
    checkBox->checked = hub.playSelected;

    backButton = std::make_unique<HdBut> ("<<<", backButtonId, HdBut::flatStyle);
    forwardButton = std::make_unique<HdBut> (">>>", forwardButtonId, HdBut::flatStyle);
    for (auto* b : { backButton.get(), forwardButton.get() })
    {
        b->fontSize = 14.0f;
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    for (int i = 0; i < SeqSteps::numTracks; ++i)
    {
        // Button ids run up from firstTrackButtonId, so Action_HdBut gets the track back as the id
        // less that base.
        auto* b = trackButtons.add (new HdBut ("TRACK " + juce::String (i + 1), firstTrackButtonId + i, HdBut::flatStyle));
        b->fontSize = 10.0f;
        addAndMakeVisible (*b);
        b->addListener (this);
        b->setAlwaysOnTop (true);
    }
    // OwnedArray's operator[] yields null for an index outside the array, so a track number with
    // no button lights none.
    if (auto* selected = trackButtons[track])
        selected->lit = true;

    modeControl = std::make_unique<SqS_Mode_Control> (&hub);
    modeControl->setSize (600, 400);
    addAndMakeVisible (*modeControl);

    stepRuler = std::make_unique<Sqp_Horizontal_Control> (hub, mode, track);
    addAndMakeVisible (*stepRuler);

    keyRuler = std::make_unique<Sqp_Vertical_Control> (hub);
    addAndMakeVisible (*keyRuler);
    keyRuler->addListener (this);

    velocityLane = std::make_unique<Sqp_Vel_Container> (hub, mode, track);
    addAndMakeVisible (*velocityLane);
    velocityCaptions = std::make_unique<Sqp_CapVel_Container> (hub, mode, track);
    addAndMakeVisible (*velocityCaptions);
    tieCaptions = std::make_unique<Sqp_CapTie_Container> (hub, mode, track);
    addAndMakeVisible (*tieCaptions);

    surface = std::make_unique<SqS_Surface_Control> (engine, mode);
    surface->setSize (600, 400);
    addAndMakeVisible (*surface);
    surface->addListener (this);

    lengthBar = std::make_unique<iScrollClass> (1, 63);
    horizontalBar = std::make_unique<iScrollClass> (1, 63);
    verticalBar = std::make_unique<iScrollClass> (0, 100);
    zoomBar = std::make_unique<iScrollClass> (0, 8);
    for (auto* bar : { lengthBar.get(), horizontalBar.get(), verticalBar.get(), zoomBar.get() })
        addAndMakeVisible (*bar);
    for (auto* bar : { horizontalBar.get(), verticalBar.get(), zoomBar.get(), lengthBar.get() })
        bar->addListener (this);

    lengthCaption = std::make_unique<Cap_Class>();
    lengthCaption->id = 0;
    addAndMakeVisible (*lengthCaption);
    lengthCaption->addListener (this);

    strip = std::make_unique<WinMovCan>();
    strip->setAlwaysOnTop (true);
    strip->setBounds (stripBounds());
    addAndMakeVisible (*strip);

    // When the size changes, setSize runs resized, which sets hub.gridWidth; Set_SurfPosition
    // below needs that width to count the visible steps, so this call must come first.
    setSize (hub.windowWidth, hub.windowHeight);

    // Places every block and lane from the edit buffer.
    Set_SurfPosition (0, initialTopRow);

    const int length = hub.readSteps().length();
    // The bar's position is the length less one: a 16-step sequence puts it at 15, held within the
    // bar's maximum.
    lengthBar->SetPosition (juce::jlimit (0, lengthBar->maximum, length - 1), false);
    lengthCaption->caption = juce::String (length);

    // Registered only after every child that Track_Changed reaches exists.
    hub.addTrackListener (this);

    for (auto* bar : { horizontalBar.get(), verticalBar.get(), zoomBar.get() })
        bar->SetPosition (0, false);
    zoomBar->pageStep = 1;

    playSwitch = std::make_unique<HdsSwitch> (processor);
    playSwitch->setBounds (playSwitchBounds());
    addAndMakeVisible (*playSwitch);

    keyCatcher = std::make_unique<KeyPlayClass> (engine, keyContext);
    keyCatcher->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    keyCatcher->addListener (this);
    keyCatcher->backgroundColour = juce::Colour (0x000A0A0Au);
    keyCatcher->textColour = juce::Colour (0xFFFFFFFFu);
    keyCatcher->setBounds (keyCatcherBounds (hub.keyRulerWidth));
    addAndMakeVisible (*keyCatcher);
}

SeqEditCon::~SeqEditCon()
{
    // Unregistered before any child is released, because Track_Changed would reach the children.
    hub.removeTrackListener (this);

    // The hub outlives the editor: nothing pending may call back, and no audition note may hang.
    stopTimer();
    if (refreshTimer != nullptr)
    {
        refreshTimer->Kill_Timer (this);
        refreshTimer.reset();
    }
    // The pending refresh that would clear this flag will not run now, so it is cleared here.
    hub.lengthChanged = false;
    hub.Play_Notes_OFF();

    for (int i = trackButtons.size(); --i >= 0;)
        trackButtons.remove (i);

    // Apart from the track buttons, the children go in the reverse of the order the constructor
    // made them.
    keyCatcher.reset();
    playSwitch.reset();
    strip.reset();
    lengthCaption.reset();
    zoomBar.reset();
    verticalBar.reset();
    horizontalBar.reset();
    lengthBar.reset();
    surface.reset();
    tieCaptions.reset();
    velocityCaptions.reset();
    velocityLane.reset();
    keyRuler.reset();
    stepRuler.reset();
    modeControl.reset();
    forwardButton.reset();
    backButton.reset();
    checkBox.reset();
}

//==============================================================================
void SeqEditCon::Update_Sequencer()
{
    // A single copy feeds every child, so all of them show the same sequence even if the buffer
    // changes during the refresh.
    const auto steps = hub.readSteps();
    const int length = steps.length();
    const int last = length - 1;

    // A bar already at the length is left alone.
    if (lengthBar->value != last)
        lengthBar->SetPosition (juce::jlimit (0, lengthBar->maximum, last), false);

    lengthCaption->caption = juce::String (length);
    lengthCaption->repaint();

    stepRuler->lastStep = last;
    stepRuler->repaint();

    // The three lanes share Sqp_LaneContainer's lastStep and refreshAll, so one loop serves all of
    // them through that base.
    for (auto* lane : { (Sqp_LaneContainer*) velocityLane.get(), (Sqp_LaneContainer*) velocityCaptions.get(),
                        (Sqp_LaneContainer*) tieCaptions.get() })
    {
        lane->lastStep = last;
        lane->refreshAll (steps);
    }

    surface->SET_SURFACE (steps);
    // Recorded after the surface is set, for refreshIfStale to compare against.
    shownSteps = steps;
}

void SeqEditCon::refreshIfStale()
{
    // An edit made elsewhere makes the buffer differ from shownSteps and triggers a full refresh.
    if (! hub.readSteps().sameSequence (shownSteps))
        Update_Sequencer();
}

void SeqEditCon::SetCurrentTrack (int track)
{
    // currentTrackOf gives the hub's record for this editor's mode; a track outside 0 to 5 is
    // still written, but it lights no button.
    hub.currentTrackOf (mode) = track;

    for (int i = 0; i < trackButtons.size(); ++i)
    {
        auto* b = trackButtons.getUnchecked (i);
        // Only buttons whose state changes are repainted: going from track 1 to track 3 repaints
        // two of them.
        if (b->lit != (i == track))
        {
            b->lit = i == track;
            b->repaint();
        }
    }

    velocityLane->ChangeTrack (track);
    velocityCaptions->ChangeTrack (track);
    tieCaptions->ChangeTrack (track);
    Update_Sequencer();
}
