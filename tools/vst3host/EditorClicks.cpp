/*
 * Makes real pointer input on the X display through the XTest extension, and compares screen grabs
 * to tell whether the editor has painted. clickAt and dragAt both go through fakeInput, which
 * opens a connection of its own, sends the events, waits for the server to handle them and closes
 * it again. changedPixels counts the pixels that differ in any colour channel. bankColumnsPainted
 * compares a grab of the bank columns with an all-black image, and bankBrowserShows compares it
 * with an earlier grab of the same area.
 */
#include "EditorClicks.h"

#include "HostSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace hostcheck
{
namespace
{
// Input made on the display through XTest. False when there is no display or it lacks the extension.
template <typename Make>
bool fakeInput (Make&& make)
{
    // Each call opens a fresh connection, so nothing is kept between clicks; a null display means
    // no X server could be reached.
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    int event = 0, error = 0, major = 0, minor = 0;
    const bool ok = XTestQueryExtension (display, &event, &error, &major, &minor) != False;
    if (ok)
    {
        make (display);
        // XSync waits until the server has handled the fake events, so the caller's next step
        // already sees their effect.
        XSync (display, False);
    }
    XCloseDisplay (display);
    return ok;
}
} // namespace

bool clickAt (juce::Point<int> point)
{
    return fakeInput ([&] (Display* display) {
        // Screen -1 means the current screen; button 1 is pressed and released at once, with no
        // motion in between.
        XTestFakeMotionEvent (display, -1, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
    });
}

bool dragAt (juce::Point<int> from, juce::Point<int> to)
{
    return fakeInput ([&] (Display* display) {
        constexpr int steps = 8;
        XTestFakeMotionEvent (display, -1, from.x, from.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        for (int i = 1; i <= steps; ++i)
        {
            // Integer steps: from (0,0) to (80,40), step 3 gives (240/8, 120/8) = (30,15), and
            // step 8 lands exactly on the end point.
            const auto p = from + (to - from) * i / steps;
            XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        }
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
    });
}

int changedPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Invalid images, or images of different sizes, count as no change at all.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 0;

    // The tolerance is applied to each channel on its own and alpha is not compared; with
    // tolerance 0, any difference counts.
    auto differ = [tolerance] (juce::Colour p, juce::Colour q)
    {
        return std::abs (p.getRed() - q.getRed()) > tolerance || std::abs (p.getGreen() - q.getGreen()) > tolerance
               || std::abs (p.getBlue() - q.getBlue()) > tolerance;
    };

    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += differ (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

juce::Image grabBankColumns (juce::Point<int> editorOrigin)
{
    return hostsupport::grabScreen (editorPlaces::bankColumns + editorOrigin);
}

bool bankColumnsPainted (juce::Point<int> editorOrigin)
{
    const auto shot = grabBankColumns (editorOrigin);
    // The comparison image is a cleared RGB image, so it is all black; more than 1000 of the 190 ×
    // 448 = 85120 pixels must differ from black.
    return shot.isValid() && changedPixels (shot, juce::Image (juce::Image::RGB, shot.getWidth(), shot.getHeight(), true)) > 1000;
}

bool bankBrowserShows (const juce::Image& before, juce::Point<int> editorOrigin)
{
    const auto& area = editorPlaces::bankColumns;
    // More than a tenth of the area must change: 190 × 448 / 10 = 8512 pixels.
    return changedPixels (before, grabBankColumns (editorOrigin)) > area.getWidth() * area.getHeight() / 10;
}
} // namespace hostcheck
