#include "sequencer/window/SQP_win.h"
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "engine/WindowAbove.h"
#include "kit/WinMovCan.h"

SQP_win::SQP_win (MidiCntrState& e)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false), engine (e)
{
    setTitleBarHeight (0);
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxSize, maxSize);

    addToDesktop();
}

SQP_win::~SQP_win() = default;

void SQP_win::focusGained (FocusChangeType cause)
{
    DocumentWindow::focusGained (cause);
    followFocus();
}

void SQP_win::focusLost (FocusChangeType cause)
{
    DocumentWindow::focusLost (cause);
    followFocus();
}

void SQP_win::focusOfChildComponentChanged (FocusChangeType cause)
{
    DocumentWindow::focusOfChildComponentChanged (cause);
    followFocus();
}

// Decided by the keyboard focus, not by JUCE's active window: JUCE keeps calling this window
// active while the focus is in the plug-in's editor, which is no top-level window of its own.
void SQP_win::followFocus()
{
    const bool focused = hasKeyboardFocus (true);
    if (focused == above)
        return;

    above = focused;
    WindowAbove::set (*this, above);
}

void SQP_win::closeButtonPressed()
{
    // The system's close request takes the same road as the strip's own close button.
    if (editor == nullptr || editor->strip == nullptr)
        return;

    auto* strip = editor->strip.get();
    strip->listeners.call ([strip] (winToolListener& l) { l.WIN_Action (strip, WinMovCan::codeClose); });
}
