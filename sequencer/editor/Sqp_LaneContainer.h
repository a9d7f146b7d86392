#pragma once

#include "sequencer/editor/Sqp_LaneChild.h"

// A lane below the note grid: 64 controls of one track, one a step. It paints nothing; the
// editor switches its track and refreshes it.
class Sqp_LaneContainer : public juce::Component
{
public:
    Sqp_LaneContainer (SeqPolyClass& hub, int mode, int track);
    ~Sqp_LaneContainer() override;

    // Another track for all 64 controls; nothing is redrawn until the next refresh.
    void ChangeTrack (int newTrack);
    void refreshAll (const SeqSteps& steps);

    Sqp_LaneChild* child (int step) const { return children[step]; }

    SeqPolyClass& hub;
    const int mode;
    int track;
    int lastStep = 0; // the length - 1 at the editor's last refresh

protected:
    void addChild (Sqp_LaneChild* child);

private:
    juce::OwnedArray<Sqp_LaneChild> children;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sqp_LaneContainer)
};
