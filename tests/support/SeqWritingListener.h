#pragma once

#include "engine/Bank_Program.h"
#include "sequencer/SeqPolyChange_Listener.h"

#include <utility>
#include <vector>

namespace vemora::test
{
// Stands for the processor on the sequencer editor's road: records each report and writes the
// byte into the edit buffer, as the processor does.
struct SeqWritingListener : SeqPolyChange_Listener
{
    explicit SeqWritingListener (Bank_Program& b) : bank (b) {}

    void SEQUENCER_CHANGE (int p, int v, bool, bool) override
    {
        reports.emplace_back (p, v);
        if (p >= 0 && p < 4096)
            bank.editBuffer[p] = (juce::uint8) (v & 0xFF);
    }

    Bank_Program& bank;
    std::vector<std::pair<int, int>> reports;
};
} // namespace vemora::test
