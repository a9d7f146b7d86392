#include "sequencer/SeqPolyClass.h"

SeqPolyClass::SeqPolyClass() = default;

SeqPolyClass::~SeqPolyClass() = default;

void SeqPolyClass::Play_Note_ON (int note, int velocity)
{
    if (soundingNotes.size() <= 99)
        soundingNotes.insertMultiple (-1, false, 128);

    if (note >= 0)
        soundingNotes.set (note, true); // a note past the end is appended

    for (int i = engineListeners.size(); --i >= 0;)
        if (auto* listener = engineListeners[i])
            listener->Play_Note_ON (note, velocity);
}

void SeqPolyClass::Play_Notes_OFF()
{
    for (int note = 0; note < 128 && note < soundingNotes.size(); ++note)
    {
        if (! soundingNotes.getUnchecked (note))
            continue;

        for (int i = engineListeners.size(); --i >= 0;)
            if (auto* listener = engineListeners[i])
                listener->Play_Note_OFF (note);

        soundingNotes.setUnchecked (note, false);
    }
}
