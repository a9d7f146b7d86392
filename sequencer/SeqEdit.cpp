/*
 * Builds one SeqEdit per editor action. Each builder starts from an empty edit and fills it only
 * for a valid track and step, except setLength, which always writes and reports.
 */
#include "sequencer/SeqEdit.h"

SeqEdit SeqEdit::createNote (int track, int step, int pitch)
{
    SeqEdit e;
    if (SeqSteps::valid (track, step))
    {
        e.report (SeqSteps::pitchByte (track, step), pitch);
        e.report (SeqSteps::velocityByte (track, step), newNoteVelocity);
    }
    return e;
}

SeqEdit SeqEdit::deleteNote (int track, int step)
{
    SeqEdit e;
    if (SeqSteps::valid (track, step))
    {
        e.writeIndex = SeqSteps::velocityByte (track, step);
        // Bit 7 alone: readers mask it off, so the step reads as velocity 0 and no longer counts
        // as a note.
        e.writeValue = deletedVelocity;
        e.report (e.writeIndex, deletedVelocity);
    }
    return e;
}

SeqEdit SeqEdit::movePitch (int track, int step, int pitch)
{
    SeqEdit e;
    if (SeqSteps::valid (track, step))
        e.report (SeqSteps::pitchByte (track, step), pitch);
    return e;
}

SeqEdit SeqEdit::setVelocity (int track, int step, int velocity)
{
    SeqEdit e;
    if (SeqSteps::valid (track, step))
    {
        e.writeIndex = SeqSteps::velocityByte (track, step);
        // The mask clears bit 7 and keeps 0-127: 200 becomes 72.
        e.writeValue = velocity & 0x7F;
        e.report (e.writeIndex, e.writeValue);
    }
    return e;
}

SeqEdit SeqEdit::setTie (const SeqSteps& steps, int track, int step, bool tie)
{
    SeqEdit e;
    // tieByteWith gives -1 for the sixth track or a step outside 0-63, which leaves the edit
    // empty.
    if (const int value = steps.tieByteWith (track, step, tie); value >= 0)
        e.report (SeqSteps::tieByte (track, step), value);
    return e;
}

SeqEdit SeqEdit::setLength (int length)
{
    SeqEdit e;
    e.writeIndex = SeqSteps::lengthByte;
    // Not range-checked here; writeByte later keeps only the low eight bits.
    e.writeValue = length;
    e.report (SeqSteps::lengthByte, length);
    return e;
}
