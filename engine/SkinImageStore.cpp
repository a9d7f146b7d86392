/*
 * Decodes compiled-in images and, while a holder is counted, shares each one keyed by the address
 * of its source bytes, all under one process-wide mutex. The last holder out empties the map, and
 * releaseUnused drops entries whose pixels nothing outside the map still references; both let go
 * of those images only after the lock is released.
 */
#include "engine/SkinImageStore.h"

#include <map>
#include <mutex>

namespace
{
struct Store
{
    std::mutex lock;
    int holders = 0;
    std::map<const void*, juce::Image> images; // by the resource's data
};

Store& store()
{
    static Store s;
    return s;
}
} // namespace

juce::Image SkinImageStore::get (const void* data, int size)
{
    auto& s = store();
    const std::lock_guard<std::mutex> guard (s.lock);

    // With no holder nothing is kept: every call decodes anew.
    if (s.holders <= 0)
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);

    // Found by address alone, with size unchecked; a failed decode is never stored, so it is
    // retried on each call.
    if (const auto found = s.images.find (data); found != s.images.end())
        return found->second;

    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    if (image.isValid())
        s.images.emplace (data, image);
    return image;
}

void SkinImageStore::addHolder()
{
    auto& s = store();
    const std::lock_guard<std::mutex> guard (s.lock);
    ++s.holders;
}

void SkinImageStore::removeHolder()
{
    std::map<const void*, juce::Image> released;
    {
        auto& s = store();
        const std::lock_guard<std::mutex> guard (s.lock);
        // Clamped to zero so an unmatched remove leaves no negative count.
        if (--s.holders <= 0)
        {
            s.holders = 0;
            released.swap (s.images);
        }
    }
    // The pixels are freed here, outside the lock.
}

void SkinImageStore::releaseUnused()
{
    std::vector<juce::Image> released;
    {
        auto& s = store();
        const std::lock_guard<std::mutex> guard (s.lock);
        for (auto it = s.images.begin(); it != s.images.end();)
        {
            if (it->second.getReferenceCount() <= 1)
            {
                released.push_back (std::move (it->second));
                it = s.images.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }
}

int SkinImageStore::size()
{
    auto& s = store();
    const std::lock_guard<std::mutex> guard (s.lock);
    return (int) s.images.size();
}
