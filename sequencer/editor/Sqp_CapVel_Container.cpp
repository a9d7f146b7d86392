/*
 * Fills the velocity caption lane with one Sqp_Vel_Caption per step, owned by the lane.
 */
#include "sequencer/editor/Sqp_CapVel_Container.h"

#include "sequencer/SeqSteps.h"

Sqp_CapVel_Container::Sqp_CapVel_Container (SeqPolyClass& h, int m, int t) : Sqp_LaneContainer (h, m, t)
{
    for (int s = 0; s < SeqSteps::numSteps; ++s)
        addChild (new Sqp_Vel_Caption (h, m, t, s));
}
