#pragma once

namespace vemora::test
{
// JUCE installs no X error handler inside a plug-in, and a bare Xvfb lacks the window manager's
// atoms that always-on-top, minimising and full screen ask for: Xlib's default handler would end
// the process on the first such request. While one of these lives, X errors are ignored.
class IgnoreXErrors
{
public:
    IgnoreXErrors();
    ~IgnoreXErrors();

    IgnoreXErrors (const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator= (const IgnoreXErrors&) = delete;

private:
    void* previous = nullptr;
};

// A write to an X connection the server has dropped raises SIGPIPE, which ends a test process
// without a word. From this call on such a write fails instead, Xlib finds the connection
// lost, and the process says so on standard error before Xlib ends it (exit code 1).
void reportLostDisplay();
} // namespace vemora::test
