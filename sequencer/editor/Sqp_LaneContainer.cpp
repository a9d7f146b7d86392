/*
 * Owns a lane's controls, which are deleted with the lane, and passes track changes and refreshes
 * on to each control in step order.
 */
#include "sequencer/editor/Sqp_LaneContainer.h"

Sqp_LaneContainer::Sqp_LaneContainer (SeqPolyClass& h, int m, int t)
    : hub (h), mode (m), track (t)
{
}

Sqp_LaneContainer::~Sqp_LaneContainer()
{
    children.clear();
}

void Sqp_LaneContainer::addChild (Sqp_LaneChild* c)
{
    addAndMakeVisible (children.add (c));
}

void Sqp_LaneContainer::ChangeTrack (int newTrack)
{
    // The same track returns early and touches no control.
    if (newTrack == track)
        return;

    track = newTrack;
    for (auto* c : children)
        c->track = newTrack;
}

void Sqp_LaneContainer::refreshAll (const SeqSteps& steps)
{
    for (auto* c : children)
        c->refresh (steps);
}
