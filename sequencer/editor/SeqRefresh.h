#pragma once

#include "engine/VemoraJuce.h"

// Told by a control of the sequencer editor once an edit's reports have returned, so that
// everything the editor shows follows the edit at once. The editor implements it; a control
// asks the nearest enclosing implementer and refreshes only itself when there is none.
class SeqRefresh
{
public:
    virtual ~SeqRefresh() = default;
    virtual void Sequence_Edited() = 0;

    // Tells the nearest enclosing SeqRefresh of the component; false when there is none.
    static bool notifyFrom (juce::Component& component)
    {
        if (auto* refresh = component.findParentComponentOfClass<SeqRefresh>())
        {
            refresh->Sequence_Edited();
            return true;
        }
        return false;
    }
};
