#include "library/Lib_Manager_Win.h"
#include "library/Lib_Manager_Comp.h"

Lib_Manager_Win::Lib_Manager_Win()
    : juce::DocumentWindow ({}, juce::Colour (0xff000000), 0, true)
{
    setTitleBarHeight (0);
    // Whenever the window gets the focus, its key catcher takes it: the window's keys go there.
    setWantsKeyboardFocus (false);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The content, and with it the pages, go while the window is still whole.
    clearContentComponent();
}

void Lib_Manager_Win::closeButtonPressed()
{
    // The system's close request takes the strip's road: the main window hides this window.
    if (auto* content = getContent())
        content->closeWindow();
}

Lib_Manager_Comp* Lib_Manager_Win::getContent() const noexcept { return dynamic_cast<Lib_Manager_Comp*> (getContentComponent()); }
