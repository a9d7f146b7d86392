#pragma once

#include "sequencer/editor/Sqp_LaneContainer.h"
#include "sequencer/editor/Sqp_Vel_Caption.h"

// The velocity caption lane: 64 velocity numbers of the current track.
class Sqp_CapVel_Container : public Sqp_LaneContainer
{
public:
    Sqp_CapVel_Container (SeqPolyClass& hub, int mode, int track);

    Sqp_Vel_Caption* at (int step) const { return static_cast<Sqp_Vel_Caption*> (child (step)); }
};
