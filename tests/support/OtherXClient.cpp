/*
 * Opens its own connection to the default X display and listens on the root window, so it receives
 * the client messages that other clients address to the window manager there; without a display
 * every method does nothing.
 */
#include "tests/support/OtherXClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vemora::test
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
} // namespace

OtherXClient::OtherXClient()
{
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    display = d;
    // SubstructureNotifyMask on the root lets this client see _NET_WM_STATE messages, which EWMH
    // clients send to the root with that mask.
    XSelectInput (d, DefaultRootWindow (d), SubstructureNotifyMask);
    XSync (d, False);
}

OtherXClient::~OtherXClient()
{
    if (auto* d = asDisplay (display))
    {
        if (ownWindow != 0)
            XDestroyWindow (d, ownWindow);
        XCloseDisplay (d);
    }
}

std::vector<OtherXClient::StateRequest> OtherXClient::takeStateRequests()
{
    std::vector<StateRequest> requests;
    auto* d = asDisplay (display);
    if (d == nullptr)
        return requests;

    // XSync fetches every event the server already has, so requests sent before this call are in
    // the queue.
    XSync (d, False);
    const auto wmState = XInternAtom (d, "_NET_WM_STATE", False);
    while (XPending (d) > 0)
    {
        XEvent ev;
        XNextEvent (d, &ev);
        // Every other event read here is discarded, not kept for later calls.
        if (ev.type != ClientMessage || ev.xclient.message_type != wmState || ev.xclient.format != 32)
            continue;

        StateRequest r;
        r.window = (juce::uint64) ev.xclient.window;
        // data.l[0] holds the action and data.l[1] the first state's atom.
        r.action = ev.xclient.data.l[0];
        if (auto* name = XGetAtomName (d, (Atom) ev.xclient.data.l[1]))
        {
            r.state = name;
            XFree (name);
        }
        requests.push_back (r);
    }
    return requests;
}

void OtherXClient::takeFocus()
{
    auto* d = asDisplay (display);
    if (d == nullptr)
        return;

    // The window is created once and reused by later calls; the destructor destroys it.
    if (ownWindow == 0)
    {
        ownWindow = XCreateSimpleWindow (d, DefaultRootWindow (d), 1200, 0, 100, 100, 0, 0, 0);
        XMapRaised (d, ownWindow);
    }
    XSetInputFocus (d, ownWindow, RevertToParent, CurrentTime);
    XSync (d, False);
}

void OtherXClient::giveFocusTo (juce::uint64 window)
{
    if (auto* d = asDisplay (display))
    {
        XSetInputFocus (d, (Window) window, RevertToParent, CurrentTime);
        XSync (d, False);
    }
}
} // namespace vemora::test
