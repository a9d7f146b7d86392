// Desktop windows talk to the X server through JUCE's own Xlib bindings.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/support/XErrors.h"

#include "engine/VemoraJuce.h"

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
} // namespace vemora::test
