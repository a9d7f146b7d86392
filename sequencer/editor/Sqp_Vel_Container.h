#pragma once

#include "sequencer/editor/Sqp_LaneContainer.h"
#include "sequencer/editor/Sqp_Vel_Slider.h"

// The velocity lane: 64 velocity bars of the current track.
class Sqp_Vel_Container : public Sqp_LaneContainer
{
public:
    Sqp_Vel_Container (SeqPolyClass& hub, int mode, int track);

    Sqp_Vel_Slider* at (int step) const { return static_cast<Sqp_Vel_Slider*> (child (step)); }
};
