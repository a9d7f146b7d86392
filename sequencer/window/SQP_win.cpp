#include "sequencer/window/SQP_win.h"
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "kit/WinMovCan.h"

SQP_win::SQP_win (MidiCntrState& e)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, true), engine (e)
{
    setTitleBarHeight (0);
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxSize, maxSize);
}

SQP_win::~SQP_win() = default;

void SQP_win::focusGained (FocusChangeType)
{
    // Above the host's windows only while it has the focus.
    setAlwaysOnTop (true);
}

void SQP_win::focusLost (FocusChangeType)
{
    setAlwaysOnTop (false);
}

void SQP_win::closeButtonPressed()
{
    // The system's close request takes the same road as the strip's own close button.
    if (editor == nullptr || editor->strip == nullptr)
        return;

    auto* strip = editor->strip.get();
    strip->listeners.call ([strip] (winToolListener& l) { l.WIN_Action (strip, WinMovCan::codeClose); });
}
