#pragma once

#include "tools/gallery/GallerySheet.h"

// Adds a component rendered at a scale, with the scale in front of its caption.
inline void addAtScale (GallerySheet& sheet, float scale, const juce::String& caption, juce::Component& c)
{
    sheet.addImage (juce::String (scale, 2) + "  " + caption, c.createComponentSnapshot (c.getLocalBounds(), true, scale));
}

inline constexpr float galleryScales[] = { 1.0f, 0.75f };
