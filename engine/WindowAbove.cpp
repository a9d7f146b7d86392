// JUCE's own Xlib bindings (used on Linux only).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "engine/WindowAbove.h"

namespace
{
// A single watcher serves the whole program. The function-local static creates it on first use,
// set reads it and setWatcher replaces it.
WindowAbove::Watcher& watcher()
{
    static WindowAbove::Watcher w;
    return w;
}

#if JUCE_LINUX || JUCE_BSD
// EWMH: a client message to the root window, which the window manager acts on.
void askWindowManager (::Window window, bool above)
{
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;

    // In the _NET_WM_STATE message the first data word is the action (0 removes the state, 1 adds
    // it). The second is the state's atom. The fourth is the source indication, where 1 stands for
    // a normal application.
    constexpr long remove = 0, add = 1, fromApplication = 1;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent ev {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.format = 32;
    ev.xclient.message_type = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_WM_STATE");
    ev.xclient.data.l[0] = above ? add : remove;
    ev.xclient.data.l[1] = (long) juce::XWindowSystemUtilities::Atoms::getCreating (display, "_NET_WM_STATE_ABOVE");
    ev.xclient.data.l[2] = 0;
    ev.xclient.data.l[3] = fromApplication;

    const auto root = x->xRootWindow (display, x->xDefaultScreen (display));
    // The event goes to the root window with the redirect and notify masks, so the window manager
    // receives it rather than the window. The flush sends it now instead of whenever the queue is
    // next emptied.
    x->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    x->xFlush (display);
}
#endif
} // namespace

void WindowAbove::set (juce::Component& window, bool above)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || ! window.isOnDesktop()) // a child's peer is its window's
        return;

   #if JUCE_LINUX || JUCE_BSD
    const auto handle = (juce::uint64) (juce::pointer_sized_uint) peer->getNativeHandle();
    // The watcher hears of the request just before it is sent, and only on X11, so the other
    // platforms report nothing.
    if (auto& w = watcher())
        w (handle, above);
    askWindowManager ((::Window) handle, above);
   #else
    window.setAlwaysOnTop (above);
   #endif
}

void WindowAbove::setWatcher (Watcher w)
{
    watcher() = std::move (w);
}
