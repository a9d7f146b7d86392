/*
 * Fills the tie lane with one Sqp_Tie_Caption per step, owned by the lane.
 */
#include "sequencer/editor/Sqp_CapTie_Container.h"

#include "sequencer/SeqSteps.h"

Sqp_CapTie_Container::Sqp_CapTie_Container (SeqPolyClass& h, int m, int t) : Sqp_LaneContainer (h, m, t)
{
    for (int s = 0; s < SeqSteps::numSteps; ++s)
        addChild (new Sqp_Tie_Caption (h, m, t, s));
}
