#pragma once

#include "engine/VemoraJuce.h"

// A popup-menu click: the right button, or any click with Ctrl held. JUCE's isPopupMenu() is
// the right button alone on Linux, so every control asks this instead.
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

inline bool isPopupClick (const juce::MouseEvent& e) noexcept
{
    return isPopupClick (e.mods);
}
