#pragma once

#include "engine/VemoraJuce.h"

// The shared skin images. The engine keeps one for its whole life, so the images survive
// every opening of the editor; the constructor loads the images that need no editor and the
// main component fills slots 1-10. Controls draw straight from the slots.
class HdsResor : public juce::Component
{
public:
    static constexpr int numSlots = 15;

    HdsResor();
    ~HdsResor() override;

    // Slots 1-10, loaded by the main component each time an editor is built (and by tools
    // that draw the controls without an editor), replacing what was there.
    void loadEditorImages();

    // Decodes a compiled-in PNG through the shared SkinImageStore; a resource that is missing gives a
    // transparent image of the expected size, one that cannot be decoded a null image.
    static juce::Image loadResource (const char* resourceName, int width, int height);

    juce::Image images[numSlots];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsResor)
};
