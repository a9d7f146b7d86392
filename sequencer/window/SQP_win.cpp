#include "sequencer/window/SQP_win.h"
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "kit/WinMovCan.h"

SQP_win::SQP_win (MidiCntrState& e)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, false), engine (e)
{
    setTitleBarHeight (0);
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxSize, maxSize);

    // Always on top, decided before the native window exists and never changed while it is
    // shown: where a window cannot change that state in place (X11), JUCE replaces the native
    // window, and a click whose press focused it would be released on the one it replaced.
    setAlwaysOnTop (true);
    addToDesktop();
}

SQP_win::~SQP_win() = default;

void SQP_win::closeButtonPressed()
{
    // The system's close request takes the same road as the strip's own close button.
    if (editor == nullptr || editor->strip == nullptr)
        return;

    auto* strip = editor->strip.get();
    strip->listeners.call ([strip] (winToolListener& l) { l.WIN_Action (strip, WinMovCan::codeClose); });
}
