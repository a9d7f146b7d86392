/*
 * Fills the velocity lane with one Sqp_Vel_Slider per step, owned by the lane.
 */
#include "sequencer/editor/Sqp_Vel_Container.h"

#include "sequencer/SeqSteps.h"

Sqp_Vel_Container::Sqp_Vel_Container (SeqPolyClass& h, int m, int t) : Sqp_LaneContainer (h, m, t)
{
    for (int s = 0; s < SeqSteps::numSteps; ++s)
        addChild (new Sqp_Vel_Slider (h, m, t, s));
}
