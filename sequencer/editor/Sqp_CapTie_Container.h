#pragma once

#include "sequencer/editor/Sqp_LaneContainer.h"
#include "sequencer/editor/Sqp_Tie_Caption.h"

// The tie caption lane: 64 tie captions of the current track.
class Sqp_CapTie_Container : public Sqp_LaneContainer
{
public:
    Sqp_CapTie_Container (SeqPolyClass& hub, int mode, int track);

    Sqp_Tie_Caption* at (int step) const { return static_cast<Sqp_Tie_Caption*> (child (step)); }
};
