#pragma once

#include "engine/VemoraJuce.h"

// The decoded compiled-in skin images, shared by every control and every plug-in instance in
// the process, so each image is decoded once. It takes the place of juce::ImageCache, whose
// timer belongs to the message thread and outlives the last instance when the host releases
// it from a thread of its own. Its images are kept only while an image holder (one a plug-in
// instance) lives, so nothing of it is left when JUCE shuts down.
class SkinImageStore
{
public:
    // The image decoded from a compiled-in PNG (null when it cannot be decoded); the same
    // image each time while a holder lives. Safe from any thread.
    static juce::Image get (const void* data, int size);

    // Each image holder counts itself in and out; the last one out empties the store.
    static void addHolder();
    static void removeHolder();

    // Lets go of the images no control holds any more (an editor has closed); what lives on
    // is shared as before.
    static void releaseUnused();

    // How many images the store keeps now.
    static int size();

private:
    SkinImageStore() = delete;
};
