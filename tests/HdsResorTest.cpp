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
