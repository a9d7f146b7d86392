#pragma once

#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"

#include <thread>

namespace vemora::bench
{
// One receive of all 32 banks driven by the engine alone, as the transfer menu starts it,
// waiting for the end word; the transfer state is idle again afterwards.
inline void receiveAllBanksEngineOnly (MidiCntrState& engine)
{
    engine.transferRunning = true;
    engine.transferMode = 7;
    engine.bankReceiveOn = true;
    engine.Dump_Request (5, 0, 0);

    for (bool ended = false; ! ended;)
    {
        for (auto w : engine.takeGuiEvents())
            ended = ended || w == GuiEvent::transferEnded;
        if (! ended)
            std::this_thread::yield();
    }

    engine.transferRunning = false;
    engine.bankReceiveOn = false;
    engine.transferMode = -1;
}
} // namespace vemora::bench
