#pragma once

#include "engine/VemoraJuce.h"

// A control that reports through a change message and a public action code. JUCE coalesces
// change messages, so an owner sees only the latest code; that is accepted, except for codes
// whose loss would lose an edit (a commit, a value change). Before such a code is replaced
// while its message is still waiting, the waiting message is delivered at once.
class ActionBroadcaster : public juce::ChangeBroadcaster
{
public:
    int actionCode = 0;

    // Stores the code and sends a change message. keepPending: the code waiting now must reach
    // the owner before it is replaced.
    void sendAction (int code, bool keepPending)
    {
        if (keepPending && code != actionCode)
            dispatchPendingMessages(); // does nothing when no message is waiting
        actionCode = code;
        sendChangeMessage();
    }
};
