#include "engine/HdsResor.h"
#include "engine/SkinImageStore.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr const char* onImage = "resource_Check_But_ch_on_png";
constexpr const char* offImage = "resource_Check_But_ch_off_png";

juce::Image load (const char* resource)
{
    return HdsResor::loadResource (resource, 20, 11);
}

TEST (SkinImageStore, SharedWhileAHolderLivesAndEmptiedByTheLastOne)
{
    {
        HdsResor holder;
        const auto first = load (onImage);
        EXPECT_EQ (load (onImage).getPixelData(), first.getPixelData());

        {
            HdsResor secondInstance;
            EXPECT_EQ (secondInstance.images[0].getPixelData(), holder.images[0].getPixelData());
        }

        // One holder going leaves the other's images shared.
        EXPECT_EQ (load (onImage).getPixelData(), first.getPixelData());
        EXPECT_GT (SkinImageStore::size(), 0);
    }

    EXPECT_EQ (SkinImageStore::size(), 0);

    // With no holder the store keeps nothing: each load decodes a picture of its own.
    const auto a = load (onImage);
    const auto b = load (onImage);
    ASSERT_TRUE (a.isValid());
    EXPECT_NE (a.getPixelData(), b.getPixelData());
    EXPECT_EQ (SkinImageStore::size(), 0);
}

TEST (SkinImageStore, AClosedEditorsImagesGoWhatIsInUseStays)
{
    HdsResor holder;
    holder.loadEditorImages();
    const auto inUse = load (onImage);
    load (offImage); // drawn once and let go, as a section's artwork is

    SkinImageStore::releaseUnused();

    // The holder's fifteen slots and the image a control still holds.
    EXPECT_EQ (SkinImageStore::size(), HdsResor::numSlots + 1);
    EXPECT_EQ (load (onImage).getPixelData(), inUse.getPixelData());
    for (int slot = 0; slot < HdsResor::numSlots; ++slot)
        EXPECT_GT (holder.images[slot].getReferenceCount(), 1) << slot;

    load (offImage);
    EXPECT_EQ (SkinImageStore::size(), HdsResor::numSlots + 2);
}

// juce::ImageCache runs a timer that JUCE's shutdown deletes on whatever thread releases the
// last plug-in instance; the skin images stay out of it.
TEST (SkinImageStore, ImagesStayOutOfJucesImageCache)
{
    HdsResor holder;
    holder.loadEditorImages();

    int size = 0;
    const char* data = BinaryData::getNamedResource (onImage, size);
    ASSERT_NE (data, nullptr);
    ASSERT_TRUE (load (onImage).isValid());

    EXPECT_FALSE (juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data).isValid());
}

TEST (SkinImageStore, HoldersOnOtherThreadsShareOneDecodedImage)
{
    HdsResor holder;
    juce::Image seen[4];

    {
        std::vector<std::thread> threads;
        for (auto& image : seen)
            threads.emplace_back ([&image] {
                HdsResor own;
                image = load (onImage);
            });
        for (auto& t : threads)
            t.join();
    }

    for (const auto& image : seen)
    {
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getPixelData(), seen[0].getPixelData());
    }
}
} // namespace
