#pragma once

#include "engine/VemoraJuce.h"

#include <vector>

namespace vemora::test
{
// Another client of the X display, as another program or a window manager is: it sees the
// requests that clients send the window manager through the root window, and moves the X
// keyboard focus. Needs a display of the test's own when the focus matters (tests/CMakeLists.txt).
class OtherXClient
{
public:
    OtherXClient();
    ~OtherXClient();

    OtherXClient (const OtherXClient&) = delete;
    OtherXClient& operator= (const OtherXClient&) = delete;

    bool connected() const noexcept { return display != nullptr; }

    // An EWMH _NET_WM_STATE request: add (1) or remove (0) a state of a window.
    struct StateRequest
    {
        juce::uint64 window = 0;
        long action = -1;
        juce::String state; // the first state's atom name, such as "_NET_WM_STATE_ABOVE"

        bool operator== (const StateRequest& o) const { return window == o.window && action == o.action && state == o.state; }
    };

    // The _NET_WM_STATE requests that reached the root window since the last call.
    std::vector<StateRequest> takeStateRequests();

    // Gives the keyboard focus to a window of this client's own, shown for it.
    void takeFocus();
    // Gives the keyboard focus to another client's window, as a window manager does on a click.
    void giveFocusTo (juce::uint64 window);

private:
    void* display = nullptr;
    unsigned long ownWindow = 0;
};
} // namespace vemora::test
