/*
 * Shows each step's tie as a caption and turns it on or off on a click through a hub edit.
 */
#include "sequencer/editor/Sqp_Tie_Caption.h"

#include "sequencer/SeqPolyClass.h"

Sqp_Tie_Caption::Sqp_Tie_Caption (SeqPolyClass& h, int m, int t, int s) : Sqp_LaneChild (h, m, t, s) {}

void Sqp_Tie_Caption::setCapTie (const SeqSteps& steps)
{
    // The caption is hidden past the length and wherever SeqSteps::valid rejects the track and
    // step; a hidden component gets no clicks.
    if (! steps.belowLength (step) || ! SeqSteps::valid (track, step))
    {
        setVisible (false);
        return;
    }

    text = steps.tied (track, step) ? "ON" : "";

    setBounds (laneBounds (hub, step, 0, height));
    cacheCaption (text);
    setVisible (true);
}

void Sqp_Tie_Caption::mouseDown (const juce::MouseEvent&)
{
    const auto steps = hub.readSteps();
    if (! steps.belowLength (step) || ! SeqSteps::valid (track, step))
        return;

    // The first step continues nothing: its tie can only be taken away (it would hide the note).
    const bool tied = steps.tied (track, step);
    if (step == 0 && ! tied)
        return;

    // The edit is built from the copy just read, and editDone then redraws.
    hub.applyEdit (SeqEdit::setTie (steps, track, step, ! tied));
    editDone();
}
