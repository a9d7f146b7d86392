#include "library/Lib_Manager_Win.h"
#include "library/Lib_Manager_Comp.h"

#include "engine/MidiCntrState.h"
#include "kit/WinMovCan.h"

Lib_Manager_Win::Lib_Manager_Win (MidiCntrState& engine)
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, true)
{
    setTitleBarHeight (0);
    setContentOwned (new Lib_Manager_Comp (engine), false);
}

Lib_Manager_Win::~Lib_Manager_Win() = default;

void Lib_Manager_Win::closeButtonPressed()
{
    // The system's close request takes the strip's road: the main window hides this window.
    auto* content = getContent();
    if (content == nullptr || content->strip == nullptr)
        return;

    auto* strip = content->strip.get();
    strip->listeners.call ([strip] (winToolListener& l) { l.WIN_Action (strip, WinMovCan::codeClose); });
}

Lib_Manager_Comp* Lib_Manager_Win::getContent() const noexcept { return dynamic_cast<Lib_Manager_Comp*> (getContentComponent()); }
