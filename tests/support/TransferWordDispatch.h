#pragma once

#include "engine/MidiCntrState.h"
#include "engine/stateListener.h"

#include <vector>

class MainComp;

namespace vemora::test
{
// Stands for the main window's word dispatch in transfer tests: progress words move the
// overlay, the end word ends the transfer, both only while the overlay exists. Records every
// word and every progress label shown. Message thread; registers with the engine while it lives.
struct TransferWordDispatch : stateListener, juce::AsyncUpdater
{
    explicit TransferWordDispatch (MidiCntrState& engine);
    ~TransferWordDispatch() override;

    void Update_GUI_asyn() override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    size_t count (juce::uint32 word) const;

    MidiCntrState& engine;
    MainComp* main = nullptr; // the window the words go to; null: words are only recorded
    std::vector<juce::uint32> words;
    std::vector<juce::String> labels;
    int ends = 0;
};
} // namespace vemora::test
