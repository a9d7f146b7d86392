/*
 * Checks HdsResor's image slots. Construction decodes slots 0 and 11 to 14 only, and
 * loadEditorImages fills slots 1 to 10 at their own sizes. loadResource answers an unknown name
 * with a transparent image of the requested size. Decoded editor images are shared: repeated loads
 * and other instances point at the same pixel data.
 */
#include "engine/HdsResor.h"

#include <gtest/gtest.h>

TEST (HdsResor, ConstructorLoadsShadowAndKeysOnly)
{
    HdsResor holder;

    struct Slot { int index, width, height; };
    const Slot filled[] = { { 0, 1440, 78 }, { 11, 25, 152 }, { 12, 25, 152 }, { 13, 16, 100 }, { 14, 16, 100 } };
    for (const auto& s : filled)
    {
        ASSERT_TRUE (holder.images[s.index].isValid()) << s.index;
        EXPECT_EQ (holder.images[s.index].getWidth(), s.width) << s.index;
        EXPECT_EQ (holder.images[s.index].getHeight(), s.height) << s.index;
    }

    // Slots 1 to 10 stay null until loadEditorImages runs.
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_TRUE (holder.images[slot].isNull()) << slot;
}

TEST (HdsResor, MissingResourceGivesATransparentImageOfTheExpectedSize)
{
    const auto image = HdsResor::loadResource ("resource_no_such_image_png", 21, 19);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (21, 19));
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}

TEST (HdsResor, EditorLoadsFillSlotsOneToTenAtTheImagesRealSizes)
{
    HdsResor holder;
    holder.loadEditorImages();

    struct Slot { int index, width, height; };
    const Slot slots[] = { { 1, 8000, 94 }, { 2, 4400, 52 }, { 3, 200, 18 }, { 4, 21, 19 }, { 5, 21, 19 },
                           { 6, 24, 24 }, { 7, 80, 80 }, { 8, 80, 80 }, { 9, 80, 80 }, { 10, 202, 76 } };
    for (const auto& s : slots)
    {
        ASSERT_TRUE (holder.images[s.index].isValid()) << s.index;
        EXPECT_EQ (holder.images[s.index].getBounds(), juce::Rectangle<int> (s.width, s.height)) << s.index;
    }

    // A second editor, or a second plug-in instance, gets the same decoded images.
    juce::Image first[HdsResor::numSlots];
    for (int i = 0; i < HdsResor::numSlots; ++i)
        first[i] = holder.images[i];
    holder.loadEditorImages();
    HdsResor other;
    other.loadEditorImages();
    for (int i = 1; i <= 10; ++i)
    {
        // Equal pixel-data pointers mean one shared buffer, not merely equal pixels.
        EXPECT_EQ (holder.images[i].getPixelData(), first[i].getPixelData()) << i;
        EXPECT_EQ (other.images[i].getPixelData(), first[i].getPixelData()) << i;
    }
}
