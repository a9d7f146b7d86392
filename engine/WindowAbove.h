#pragma once

#include "engine/VemoraJuce.h"

#include <functional>

// Puts a shown desktop window above the other windows, or lets it drop back among them, keeping
// its native window. On X11 the window manager is asked (the EWMH _NET_WM_STATE message for
// _NET_WM_STATE_ABOVE), because JUCE there replaces the native window to change always-on-top,
// and a click whose press went to the old one is lost. Elsewhere JUCE's always-on-top serves.
// Message thread only.
class WindowAbove
{
public:
    WindowAbove() = delete;

    // Does nothing for a component that is not on the desktop.
    static void set (juce::Component& window, bool above);

    // Told of every request made to the window manager: the native window and the state asked
    // for. Tests watch through it; an empty function stops the watching.
    using Watcher = std::function<void (juce::uint64 nativeWindow, bool above)>;
    static void setWatcher (Watcher watcher);
};
