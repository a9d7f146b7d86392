#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace juce
{
// Defined by juce_events on Linux; the modal-loop helpers that wrap it are compiled out.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vemora::test
{
namespace
{
ScopedTempHome* innermost = nullptr;
}

juce::String uniqueName (const juce::String& prefix)
{
    // Test processes run side by side; a name merely absent now could be taken by another one
    // before this one creates it, and the two would share a folder.
    return prefix + juce::Uuid().toString();
}

juce::File ScopedTempHome::current()
{
    return innermost != nullptr ? innermost->folder : juce::File::getSpecialLocation (juce::File::tempDirectory);
}

ScopedTempHome::ScopedTempHome() : outer (innermost)
{
    if (const char* h = std::getenv ("HOME"))
    {
        previousHome = h;
        hadPrevious = true;
    }

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile (uniqueName ("vemora-home-"));
    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    innermost = this;
}

ScopedTempHome::~ScopedTempHome()
{
    innermost = outer;

    if (hadPrevious)
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        ::unsetenv ("HOME");

    folder.setReadOnly (false, true);
    folder.deleteRecursively();
}

void pumpMessages (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
            if (condition())
                return true;

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        juce::Thread::sleep (1);
    }
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        juce::Thread::sleep (1);
    }

    return true;
}
} // namespace vemora::test
