#pragma once

// Told when a note block selects its track.
class SeqTrack_Listener
{
public:
    virtual ~SeqTrack_Listener() = default;
    virtual void Track_Changed (int mode, int track) = 0;
};
