#include "engine/HdsResor.h"

#include "BinaryData.h"

namespace
{
struct BuiltInImage
{
    int slot;
    const char* resource;
    int width, height;
};

// Slot 0 and the piano keys need no editor; the main component loads the rest.
constexpr BuiltInImage builtInImages[] = {
    { 0, "resource_Screenshadow_png", 1440, 78 },
    { 11, "resource_HdsResor_keyWhiteUp_png", 25, 152 },
    { 12, "resource_HdsResor_keyWhiteDn_png", 25, 152 },
    { 13, "resource_HdsResor_keyBlackUp_png", 16, 100 },
    { 14, "resource_HdsResor_keyBlackDn_png", 16, 100 },
};
} // namespace

HdsResor::HdsResor()
{
    for (const auto& image : builtInImages)
        images[image.slot] = loadResource (image.resource, image.width, image.height);
}

HdsResor::~HdsResor() = default;

juce::Image HdsResor::loadResource (const char* resourceName, int width, int height)
{
    int size = 0;

    if (const char* data = BinaryData::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory (data, size);

    // Not compiled in (yet): keep the slot drawable at the size the controls expect.
    return juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
}
