#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <cstdlib>
#include <sys/socket.h>

namespace
{
// What a test process sees when the X server drops it: its next request cannot be written.
// Without the report it would end by SIGPIPE, silently.
void loseTheDisplay()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        std::exit (2);

    shutdown (ConnectionNumber (display), SHUT_WR);
    XNoOp (display);
    XSync (display, False);
    std::exit (3); // not reached: Xlib ends the process first
}

TEST (DisplayLossDeathTest, ALostDisplayIsReportedOnStandardError)
{
    if (Display* probe = XOpenDisplay (nullptr))
        XCloseDisplay (probe);
    else
        GTEST_SKIP() << "no X display";

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (loseTheDisplay(), ::testing::ExitedWithCode (1), "lost the connection to the X display");
}
} // namespace
