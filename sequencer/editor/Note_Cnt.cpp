/*
 * Draws one note block of the sequencer grid for a fixed track and step, and turns mouse gestures
 * on it into step edits. setNote places the block from a SeqSteps copy. A press selects the track,
 * may audition the note, and starts either a pitch drag or a tie drag, chosen by inTieZone. Each
 * edit goes through SeqEdit and hub.applyEdit, and editDone then tells the enclosing surface; a
 * program loaded since the press ends any drag.
 */
#include "sequencer/editor/Note_Cnt.h"

#include "engine/UiSeam.h"
#include "kit/PopupClick.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SqS_Surface_Control.h"

Note_Cnt::Note_Cnt (SeqPolyClass& h, int m, int t, int s)
    : hub (h), mode (m), track (t), step (s)
{
    // Hundreds of blocks: each paints only within its bounds, so none needs a clip of its own.
    setPaintingIsUnclipped (true);
}

Note_Cnt::~Note_Cnt() = default;

Note_Cnt::Placement Note_Cnt::placement (const SeqSteps& steps, const SeqPolyClass& hub, int track, int step)
{
    Placement p;

    // Steps past the length are hidden. A tied step is covered by the widened block of the note it
    // continues.
    if (! steps.belowLength (step) || steps.tied (track, step))
    {
        p.hiddenByStep = true;
        return p;
    }

    // Example: stepWidth 30 with two tied steps after this one gives 28 + 60 = 88 pixels, leaving
    // a 2-pixel gap before the next step.
    p.width = hub.stepWidth - 2 + steps.tieRun (track, step) * hub.stepWidth;
    p.velocity = steps.velocity (track, step);
    p.x = (step - hub.firstStep) * hub.stepWidth;
    // Rows run downward from pitch 127: pitch 110 with topRow 0 and rowHeight 18 gives y 306.
    p.y = (127 - (steps.pitch (track, step) + hub.topRow)) * hub.rowHeight;
    // A block left of the first step keeps a negative x: it lies outside the surface's view.
    p.shown = p.y >= 0 && p.y < hub.gridHeight && p.x <= hub.gridWidth && p.velocity >= 1;
    return p;
}

juce::Colour Note_Cnt::colourFor (int v) noexcept
{
    // The arithmetic is unsigned, so the sum wraps rather than overflows; velocity 0 gives
    // 0xFF80403F.
    const auto argb = (juce::uint32) 0xFF80403Fu + (juce::uint32) (65533 * v) - (juce::uint32) (255 * (v / 2));
    return juce::Colour (argb);
}

void Note_Cnt::setNote (const SeqSteps& steps)
{
    const auto p = placement (steps, hub, track, step);

    if (p.hiddenByStep)
    {
        // While the step hides the block, its placement and velocity fields keep their old values.
        setVisible (false);
        return;
    }

    if (p.velocity != shownVelocity)
    {
        shownVelocity = p.velocity;
        repaint();
    }

    placedX = p.x;
    placedY = p.y;

    if (p.shown)
    {
        setBounds (p.x, p.y + 1, p.width, getHeight());
        setVisible (true);
    }
    else
    {
        setVisible (false);
    }
}

void Note_Cnt::paint (juce::Graphics& g)
{
    g.setColour (colourFor (shownVelocity));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
void Note_Cnt::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (inTieZone (e.x, getWidth(), hub.stepWidth) ? juce::MouseCursor::RightEdgeResizeCursor
                                                               : juce::MouseCursor::DraggingHandCursor);
}

void Note_Cnt::mouseDown (const juce::MouseEvent& e)
{
    const auto steps = hub.readSteps();

    if (isPopupClick (e))
    {
        showDeleteMenu (steps);
        return;
    }

    // Reset so that the first drag event always reports the row under the mouse.
    lastRow = -1;

    // Track listeners are told only when the press changes the current track of this mode.
    if (int& current = hub.currentTrackOf (mode); current != track)
    {
        current = track;
        hub.callTrackChanged (mode, track);
    }

    if (hub.playSelected)
    {
        hub.Play_Notes_OFF();
        soundingNote = steps.pitch (track, step);
        hub.Play_Note_ON (soundingNote, shownVelocity);
    }

    moving = tying = false;
    tieRun = steps.tieRun (track, step);
    // Noted so that later drag and release events can tell whether a program replaced the buffer
    // in between.
    loadsAtPress = hub.programLoads();

    if (inTieZone (e.x, getWidth(), hub.stepWidth))
    {
        tying = true;
        // The track's tie bytes at the press; later events compare against these to notice ties
        // changed by anything other than this drag.
        tiesLeft = steps.tieBytes (track);
    }
    else
    {
        moving = true;
    }
}

bool Note_Cnt::programLoadedSincePress() const noexcept
{
    return hub.programLoads() != loadsAtPress;
}

void Note_Cnt::mouseDrag (const juce::MouseEvent& e)
{
    if (programLoadedSincePress())
        moving = tying = false;

    auto steps = hub.readSteps();

    if (moving)
        dragPitch (e, steps);
    else if (tying)
        dragTies (e, steps);
}

void Note_Cnt::dragPitch (const juce::MouseEvent& e, const SeqSteps& steps)
{
    if (hub.playSelected)
    {
        hub.Play_Notes_OFF();
        // steps was read before this event's move, so the auditioned pitch is the one the previous
        // row report left.
        if (const int pitch = steps.pitch (track, step); pitch != soundingNote)
        {
            soundingNote = pitch;
            hub.Play_Note_ON (pitch, shownVelocity);
        }
    }

    // The grid row under the mouse; the block itself moves with every reported row.
    const int row = (getY() + e.y) / hub.rowHeight;
    // Only a change of row produces an edit, so movement within one row sends nothing.
    if (row == lastRow)
        return;

    lastRow = row;
    hub.applyEdit (SeqEdit::movePitch (track, step, pitchForRow (row, hub.topRow)));
    editDone();
}

void Note_Cnt::dragTies (const juce::MouseEvent& e, SeqSteps& steps)
{
    if (e.x < 0)
        return;

    // A drag only sets ties, so ties that changed otherwise were automated meanwhile: the drag
    // writes nothing more, its release included. (A program loaded meanwhile ends every drag.)
    if (steps.tieBytes (track) != tiesLeft)
    {
        tying = false;
        return;
    }

    bool reported = false;
    // Example: e.x 75 with stepWidth 30 gives n 2, so steps step+1 and step+2 are tied, each only
    // if it is below 64 and within the length.
    const int n = e.x / hub.stepWidth;

    for (int j = step + 1; j <= step + n && j < SeqSteps::numSteps && steps.belowLength (j); ++j)
        reported = reportTie (steps, j, true) || reported;

    // reportTie updated the local copy, so this snapshot matches what the drag just wrote.
    tiesLeft = steps.tieBytes (track);
    // Keeps the longest run seen during the drag, so releaseTies knows how far it may have to
    // clear.
    tieRun = juce::jmax (tieRun, hub.readSteps().tieRun (track, step));

    if (reported)
        editDone();
}

void Note_Cnt::mouseUp (const juce::MouseEvent&)
{
    // A drag ended by a program load leaves its ties alone.
    if (tying && ! programLoadedSincePress())
        releaseTies();

    moving = tying = false;

    if (hub.playSelected)
        hub.Play_Notes_OFF();
}

void Note_Cnt::releaseTies()
{
    auto steps = hub.readSteps();

    // Ties changed by anything but the drag were automated meanwhile: not the drag's to clear.
    if (steps.tieBytes (track) != tiesLeft)
        return;

    // Ties a drag set beyond the run found now are cleared again.
    const int now = steps.tieRun (track, step);
    bool reported = false;

    // Counts tieRun down to the current run and clears the flag of step + tieRun at each value
    // above it. Steps past 63 or past the length are skipped.
    for (; tieRun > now; --tieRun)
        if (step + tieRun < SeqSteps::numSteps && steps.belowLength (step + tieRun))
            reported = reportTie (steps, step + tieRun, false) || reported;

    if (reported)
        editDone();
}

bool Note_Cnt::reportTie (SeqSteps& steps, int j, bool tie)
{
    const auto edit = SeqEdit::setTie (steps, track, j, tie);
    // Nothing is sent when there is no tie byte or the byte already holds the wanted value.
    if (edit.numReports == 0 || edit.reports[0].value == steps.byte (edit.reports[0].parIndex))
        return false;

    hub.applyEdit (edit);
    // Eight steps share one tie byte, so the copy must carry each new flag. Otherwise the next
    // setTie on the same byte would drop it.
    steps.setByte (edit.reports[0].parIndex, edit.reports[0].value);
    return true;
}

void Note_Cnt::showDeleteMenu (const SeqSteps& steps)
{
    // The first note of the first track is never deleted here; its velocity caption silences it.
    if ((track == 0 && step == 0) || ! SeqSteps::valid (track, step))
        return;

    juce::PopupMenu menu;
    // For example, pitch 61 on step 4 reads "Delete note C#5 on Step 5".
    menu.addItem (1, "Delete note " + SeqPolyClass::KeyListCol (steps.pitch (track, step)) + " on Step "
                         + juce::String (step + 1));

    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), SeqPolyClass::setLAF(),
                      [self = juce::Component::SafePointer<Note_Cnt> (this)] (int chosen)
                      {
                          // The block may be deleted while the menu is open; the SafePointer then
                          // reads null.
                          if (self == nullptr || chosen != 1)
                              return;

                          self->hub.applyEdit (SeqEdit::deleteNote (self->track, self->step));
                          // The block is checked again after the listeners have run, before
                          // editDone.
                          if (self != nullptr)
                              self->editDone();
                      });
}

void Note_Cnt::editDone()
{
    if (auto* surface = findParentComponentOfClass<SqS_Surface_Control>())
        surface->editDone();
}
