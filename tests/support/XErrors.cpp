// Desktop windows talk to the X server through JUCE's own Xlib bindings.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/support/XErrors.h"

#include "engine/VemoraJuce.h"

#include <csignal>
#include <cstdio>

namespace vemora::test
{
IgnoreXErrors::IgnoreXErrors()
{
    juce::Desktop::getInstance().getDisplays(); // opens the display first, which sets its own handlers
    previous = reinterpret_cast<void*> (
        juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; }));
}

IgnoreXErrors::~IgnoreXErrors()
{
    juce::X11Symbols::getInstance()->xSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}

namespace
{
void brokenPipe (int) {}

int lostDisplay (::Display* display)
{
    std::fprintf (stderr, "\nlost the connection to the X display %s; the test process ends here\n",
                  display != nullptr ? DisplayString (display) : "");
    std::fflush (stderr);
    return 0; // Xlib then ends the process
}
} // namespace

void reportLostDisplay()
{
    // A handler rather than SIG_IGN: processes the tests start get the default back.
    struct sigaction action {};
    action.sa_handler = brokenPipe;
    sigemptyset (&action.sa_mask);
    sigaction (SIGPIPE, &action, nullptr);

    // Linked directly, so JUCE's run-time loading finds the same library with this handler set;
    // JUCE sets none of its own outside a standalone application.
    XSetIOErrorHandler (lostDisplay);
}
} // namespace vemora::test
