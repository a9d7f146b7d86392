/*
 * Supplies the plumbing the host tools share on Linux: looking up a bundle's plug-in description,
 * driving JUCE's message loop by hand, reading pixels back from the X server, and showing an
 * editor in a plain top-level window. pump dispatches every pending system message, sleeps 2 ms,
 * and repeats until its time is spent; pumpUntil checks its condition between such 5 ms pumps.
 * grabScreen opens and closes its own display connection on each call. EditorWindow installs the
 * ignoring X error handler before its window exists and never owns the editor it shows, so the
 * caller keeps the editor and must outlive the window with it.
 */
#include "HostSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace juce
{
// Declared here so pump can drive JUCE's Linux dispatch directly; passing true makes it return
// instead of blocking when nothing is pending, which is what ends pump's inner loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace hostsupport
{
std::unique_ptr<juce::PluginDescription> describe (juce::VST3PluginFormat& format, const juce::String& bundlePath,
                                                   int* numTypesFound)
{
    juce::OwnedArray<juce::PluginDescription> types;
    // A relative bundle path is resolved against the working directory, not the executable's
    // folder.
    format.findAllTypesForFile (types, juce::File::getCurrentWorkingDirectory().getChildFile (bundlePath).getFullPathName());
    if (numTypesFound != nullptr)
        *numTypesFound = types.size();
    // Only the first type found is kept, copied out so the owned array can free its originals.
    return types.isEmpty() ? nullptr : std::make_unique<juce::PluginDescription> (*types[0]);
}

void pump (int ms)
{
    // A negative time counts as zero; the do-while still dispatches and sleeps once, so pump(0)
    // takes about 2 ms.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, ms);
    do
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::Thread::sleep (2);
    } while (juce::Time::getMillisecondCounter() < end);
}

bool pumpUntil (const std::function<bool()>& condition, int ms)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, ms);
    // The condition is tested before any pumping, so one that already holds returns true at once;
    // after the deadline a last failing test returns false.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        pump (5);
    }
    return true;
}

juce::Image grabScreen (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    juce::Image result;
    const auto root = DefaultRootWindow (display);
    // Reading the root window returns what is composited on screen, including the plug-in's child
    // window that JUCE's own painting cannot see.
    if (XImage* xi = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData bd (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // The shifts take red, green and blue from bits 16, 8 and 0, the layout of a
                // 24-bit TrueColor visual.
                const auto p = XGetPixel (xi, x, y);
                bd.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                       (juce::uint8) ((p >> 8) & 0xff),
                                                       (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (xi);
    }
    // The connection is closed whether or not the image was read; with no image the result stays
    // invalid.
    XCloseDisplay (display);
    return result;
}

// Two copies of JUCE (ours and the plug-in's) install and remove X error handlers in turn,
// which can leave Xlib's default one, which exits on the harmless errors of a display
// without a window manager. A host keeps its own.
static int ignoreXError (Display*, XErrorEvent*) { return 0; }

void ignoreXErrors() { XSetErrorHandler (ignoreXError); }

EditorWindow::EditorWindow (juce::AudioProcessorEditor& e, juce::Point<int> topLeft) : editor (e)
{
    ignoreXErrors(); // before the window reaches the desktop
    window = std::make_unique<juce::DocumentWindow> ("host", juce::Colours::black, 0, true);
    window->setUsingNativeTitleBar (false);
    window->setTitleBarHeight (0);
    window->setTopLeftPosition (topLeft);
    window->setVisible (true);
    // Non-owned content, sized to the editor: the window follows the editor's size and will not
    // delete it.
    window->setContentNonOwned (&editor, true);
}

EditorWindow::~EditorWindow()
{
    // Removes the editor from the window first, so destroying the window leaves the caller's
    // editor intact.
    window->clearContentComponent();
}

juce::Rectangle<int> EditorWindow::editorScreenBounds() const
{
    return editor.getScreenBounds();
}
} // namespace hostsupport
