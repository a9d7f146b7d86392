/*
 * Drains the engine's queued GUI words on the message thread, after the engine's listener callback
 * triggers an async update. Each word is logged. When a MainComp with a progress overlay is
 * attached, the top 12 bits choose the action: 0x440 to 0x44F words drive the progress bar and
 * record its label, and 0x430 to 0x43F words end the transfer.
 */
#include "tests/support/TransferWordDispatch.h"

#include "kit/ProgBar.h"
#include "main/MainComp.h"

#include <algorithm>

namespace vemora::test
{
TransferWordDispatch::TransferWordDispatch (MidiCntrState& e) : engine (e)
{
    engine.addStateListener (this);
}

TransferWordDispatch::~TransferWordDispatch()
{
    engine.removeStateListener (this);
    // Cancelling after unregistering means no queued update runs on a destroyed object.
    cancelPendingUpdate();
}

void TransferWordDispatch::handleAsyncUpdate()
{
    for (auto word : engine.takeGuiEvents())
    {
        words.push_back (word);
        // Logged before the window check, so words are kept even with no window or overlay. The
        // code is bits 20 and up, so 0x44012345 gives 0x440.
        const auto code = word >> 20;

        if (main == nullptr || main->progressOverlay == nullptr)
            continue;

        if (code >= 0x440 && code <= 0x44F)
        {
            // Bits 8 to 15 and bits 0 to 7 become the two progress values.
            main->progressOverlay->ValuePBChanged ((int) ((word >> 8) & 0xFF), (int) (word & 0xFF));
            labels.push_back (main->progressOverlay->label->getText());
        }
        else if (code >= 0x430 && code <= 0x43F)
        {
            main->endTransfer();
            ++ends;
        }
    }
}

size_t TransferWordDispatch::count (juce::uint32 word) const
{
    return (size_t) std::count (words.begin(), words.end(), word);
}
} // namespace vemora::test
