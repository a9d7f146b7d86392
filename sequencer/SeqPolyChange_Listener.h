#pragma once

// Receives every edit of the step sequence (the processor implements it).
class SeqPolyChange_Listener
{
public:
    virtual ~SeqPolyChange_Listener() = default;
    virtual void SEQUENCER_CHANGE (int parIndex, int value, bool notifyHost, bool updateGui) = 0;
};
