/*
 * Shows one step's velocity as a number; a click switches the step between silent and sounding.
 */
#include "sequencer/editor/Sqp_Vel_Caption.h"

#include "sequencer/SeqPolyClass.h"

Sqp_Vel_Caption::Sqp_Vel_Caption (SeqPolyClass& h, int m, int t, int s) : Sqp_LaneChild (h, m, t, s) {}

void Sqp_Vel_Caption::setCapVelo (const SeqSteps& steps)
{
    // Tied steps are hidden because the caption of the note before them widens over them by
    // tieRun.
    if (! steps.belowLength (step) || steps.tied (track, step) || ! SeqSteps::valid (track, step))
    {
        setVisible (false);
        return;
    }

    const int v = steps.velocity (track, step);
    // Velocity 0 shows an empty box.
    text = v != 0 ? juce::String (v) : juce::String();

    setBounds (laneBounds (hub, step, steps.tieRun (track, step), height));
    cacheCaption (text);
    setVisible (true);
}

void Sqp_Vel_Caption::mouseDown (const juce::MouseEvent&)
{
    const auto steps = hub.readSteps();
    if (! steps.belowLength (step) || ! SeqSteps::valid (track, step))
        return;

    int v = steps.velocity (track, step);
    if (v != 0)
    {
        rememberedVelocity = v;
        v = 0;
    }
    else
    {
        // This restores the velocity this caption silenced last, or 100 when it has silenced none:
        // silencing 90 and clicking again sets 90.
        v = rememberedVelocity != 0 ? rememberedVelocity : defaultVelocity;
    }

    hub.applyEdit (SeqEdit::setVelocity (track, step, v));
    editDone();
}
