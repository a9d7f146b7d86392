#include "engine/HdsResor.h"

#include "engine/SkinImageStore.h"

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

// The images the main component loads each time an editor is built, in its order.
constexpr BuiltInImage editorImages[] = {
    { 2, "resource_Cont_Images_vazo_5_knob_forJuce52x4200_png", 4400, 52 },
    { 1, "resource_Cont_Images_vazo_5_knob_forJuce120x8000_png", 8000, 94 },
    { 7, "resource_Cont_Images_knob_indicators_blank_png", 80, 80 },
    { 8, "resource_Cont_Images_knob_indicators_minus_zero_plus_png", 80, 80 },
    { 9, "resource_Cont_Images_knob_indicators_shapes_png", 80, 80 },
    { 6, "resource_r5_ImageWheel_octaveLed_png", 24, 24 },
    { 4, "resource_r5_ImageWheel_ledr5_on_png", 21, 19 },
    { 5, "resource_r5_ImageWheel_ledr5_off_png", 21, 19 },
    { 3, "resource_r5_ImageWheel_label_qx_png", 200, 18 },
    { 10, "resource_Envel_envBk_png", 202, 76 },
};
} // namespace

HdsResor::HdsResor()
{
    SkinImageStore::addHolder();
    for (const auto& image : builtInImages)
        images[image.slot] = loadResource (image.resource, image.width, image.height);
}

HdsResor::~HdsResor()
{
    for (int slot = numSlots; --slot >= 0;)
        images[slot] = juce::Image();
    SkinImageStore::removeHolder();
}

void HdsResor::loadEditorImages()
{
    // The store hands back the images decoded before, so a second editor decodes nothing.
    for (const auto& image : editorImages)
        images[image.slot] = loadResource (image.resource, image.width, image.height);
}

juce::Image HdsResor::loadResource (const char* resourceName, int width, int height)
{
    int size = 0;

    if (const char* data = BinaryData::getNamedResource (resourceName, size); data != nullptr && size > 0)
        return SkinImageStore::get (data, size);

    // Not compiled in (yet): keep the slot drawable at the size the controls expect.
    return juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
}
