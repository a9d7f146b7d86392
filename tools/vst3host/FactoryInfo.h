#pragma once

// What a bundle's VST3 factory says of its classes, read from the factory itself rather than
// through JUCE's plug-in description.

#include <juce_core/juce_core.h>

namespace hostcheck
{
// The version string of each class of the bundle's factory, in the factory's order, as its
// second class-info record (PClassInfo2) gives it; empty when the bundle cannot be loaded or its
// factory has no such records.
juce::StringArray factoryClassVersions (const juce::File& bundle);
} // namespace hostcheck
