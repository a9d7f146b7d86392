#pragma once

#include "engine/VemoraJuce.h"

#include <functional>
#include <vector>

class ProcessorAccess;

// One PNG sheet of rendered components, for looking at them as a user would. Each area file
// (Gallery_*.cpp) registers its sheets with a GalleryRegistration at namespace scope.
class GallerySheet
{
public:
    explicit GallerySheet (juce::String sheetTitle) : title (std::move (sheetTitle)) {}

    // Renders the component (and its visible children) at its current size, with a caption.
    void add (const juce::String& caption, juce::Component& component);
    void addImage (const juce::String& caption, const juce::Image& image);

    // Starts a new row of tiles.
    void newRow();

    juce::Image compose() const;

private:
    struct Tile
    {
        juce::String caption;
        juce::Image image;
        bool rowBreak = false;
    };
    juce::String title;
    std::vector<Tile> tiles;
};

// What every sheet builder gets: a processor with its engine and skin images loaded as the
// editor loads them.
struct GalleryContext
{
    ProcessorAccess& processor;
};

using GalleryBuilder = std::function<void (GallerySheet&, GalleryContext&)>;

struct GalleryRegistration
{
    GalleryRegistration (const char* sheetName, GalleryBuilder builder);
};

struct GalleryEntry
{
    juce::String name;
    GalleryBuilder build;
};

std::vector<GalleryEntry>& galleryEntries();
