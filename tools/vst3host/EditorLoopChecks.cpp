/*
 * Checks that two plug-in editors open at once both keep repainting, and that closing either one
 * leaves the other served. openAndCloseInOrder creates two instances with their editors in windows
 * stacked one below the other, tests each editor with repaintsWhatWasCovered, closes one, tests
 * the survivor, then tears everything down. checkTwoEditors runs this twice, once with each editor
 * closed first. repaintsWhatWasCovered maps a window in a colour the skin does not use over an
 * editor, waits until the grab is all that colour, destroys the window and waits until none of
 * that colour is left.
 */
#include "EditorLoopChecks.h"

#include "HostSupport.h"
#include "ParameterChecks.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <memory>

namespace hostcheck
{
namespace
{
// The limit handed to pumpUntil for each screen wait.
constexpr int repaintWaitMs = 10000;

// A colour the skin does not use, painted over an editor by a window of the tool's own.
const juce::Colour coverColour (0xff01fe02);

int coverPixels (const juce::Image& shot)
{
    int count = 0;
    // The comparison is exact, so only pixels of precisely the cover colour count.
    const juce::Image::BitmapData bd (shot, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            count += bd.getPixelColour (x, y) == coverColour ? 1 : 0;
    return count;
}

// Waits, keeping the host's message loop running, until the screen area satisfies the test.
bool waitForScreen (juce::Rectangle<int> area, const std::function<bool (const juce::Image&)>& test)
{
    // The test runs on each new grab; a grab that is not valid counts as not yet satisfied.
    return hostsupport::pumpUntil ([&] {
        const auto shot = hostsupport::grabScreen (area);
        return shot.isValid() && test (shot);
    }, repaintWaitMs);
}

// Covers the area with a window of its own connection, then takes it away: the X server leaves
// the cover's pixels (the editor's window has no background) until the plug-in, told by an
// Expose event, paints them again on its repaint timer.
bool repaintsWhatWasCovered (juce::Rectangle<int> editorArea)
{
    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // The area is clipped to the primary display; if no display is found or the editor lies fully
    // off it, the check fails.
    const auto area = primary != nullptr ? editorArea.getIntersection (primary->totalArea) : juce::Rectangle<int>();
    if (area.isEmpty())
        return false;


    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const int screen = DefaultScreen (display);
    XColor colour {};
    // X colour channels are 16 bits wide, so multiplying by 257 maps 0..255 onto 0..65535; for
    // example 0xfe (254) becomes 65278.
    colour.red = (unsigned short) (coverColour.getRed() * 257);
    colour.green = (unsigned short) (coverColour.getGreen() * 257);
    colour.blue = (unsigned short) (coverColour.getBlue() * 257);
    // XAllocColor sets colour.pixel to the server's pixel value for this colour, which becomes the
    // cover window's background.
    XAllocColor (display, DefaultColormap (display, screen), &colour);

    XSetWindowAttributes attributes {};
    // Override-redirect keeps the window manager from moving or decorating the cover, so it lies
    // exactly over the area.
    attributes.override_redirect = True;
    attributes.background_pixel = colour.pixel;
    const auto cover = XCreateWindow (display, RootWindow (display, screen), area.getX(), area.getY(),
                                      (unsigned) area.getWidth(), (unsigned) area.getHeight(), 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // The cover is raised above the editor, and XSync makes the server map it before the first
    // grab is taken.
    XMapRaised (display, cover);
    XSync (display, False);
    // Covered means every pixel of the grab is the cover colour.
    const bool covered = waitForScreen (area, [] (const juce::Image& shot) { return coverPixels (shot) == shot.getWidth() * shot.getHeight(); });

    XDestroyWindow (display, cover);
    XSync (display, False);
    // If the cover never showed, the second wait is skipped and the check fails.
    const bool repainted = covered && waitForScreen (area, [] (const juce::Image& shot) { return coverPixels (shot) == 0; });

    XCloseDisplay (display);
    return repainted;
}

// The window is built around the editor, so close() drops the window before the editor; the
// instance stays alive until both editors are closed.
struct OpenEditor
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<hostsupport::EditorWindow> window;

    void close()
    {
        window.reset();
        editor.reset();
    }
};

void openAndCloseInOrder (juce::VST3PluginFormat& format, const juce::PluginDescription& desc, int closedFirst)
{
    const juce::String order = closedFirst == 0 ? "first" : "second";
    std::array<OpenEditor, 2> open;
    for (int i = 0; i < 2; ++i)
    {
        juce::String error;
        // Each instance is created at 48 kHz with 512-sample blocks.
        open[(size_t) i].instance = format.createInstanceFromDescription (desc, 48000.0, 512, error);
        if (open[(size_t) i].instance == nullptr)
        {
            check (false, "instance for two editors (" + error + ")");
            return;
        }
        open[(size_t) i].editor.reset (open[(size_t) i].instance->createEditorIfNeeded());
        if (open[(size_t) i].editor == nullptr)
        {
            check (false, "editor for two editors");
            return;
        }
        // One below the other.
        const int top = i == 0 ? 0 : open[0].window->editorScreenBounds().getBottom() + 10;
        // The second window is placed 10 px below the bottom edge of the first.
        open[(size_t) i].window = std::make_unique<hostsupport::EditorWindow> (*open[(size_t) i].editor, juce::Point<int> (0, top));
    }
    // Lets the message loop run so that both windows are shown and painted before the first cover
    // goes up.
    hostsupport::pump (300);

    for (int i = 0; i < 2; ++i)
        check (repaintsWhatWasCovered (open[(size_t) i].window->editorScreenBounds()),
               "two editors open: editor " + juce::String (i + 1) + " repaints what was covered");

    // With closedFirst 0 the top editor is closed first; with 1, the lower one.
    auto& closed = open[(size_t) closedFirst];
    auto& other = open[(size_t) (1 - closedFirst)];
    closed.close();
    hostsupport::pump (200);

    check (repaintsWhatWasCovered (other.window->editorScreenBounds()),
           "the " + order + " editor closed: the other one still repaints what was covered");

    other.close();
    hostsupport::pump (200);
    // The instances are released only after both editors have been closed.
    for (auto& o : open)
        o.instance.reset();
    hostsupport::pump (100);
}
} // namespace

void checkTwoEditors (juce::VST3PluginFormat& format, const juce::PluginDescription& desc)
{
    for (int closedFirst : { 0, 1 })
        openAndCloseInOrder (format, desc, closedFirst);
}
} // namespace hostcheck
