#pragma once

// How the sequencer editor reaches the engine: note audition and edit-buffer requests.
class SeqPolyClass_Listener
{
public:
    virtual ~SeqPolyClass_Listener() = default;
    virtual void ReceiveBuffer() = 0;
    virtual void Dump_Request (int type, int bank, int program) = 0;
    virtual void Play_Note_ON (int note, int velocity) = 0;
    virtual void Play_Note_OFF (int note) = 0;
};
