#include "kit/Envel.h"

#include "engine/HdsResor.h"

const juce::Image& Envel::backgroundAtScale()
{
    const auto& source = images.images[backgroundSlot];
    if (! source.isValid())
    {
        backgroundCache = {};
        backgroundCacheSource = {};
        return backgroundCache;
    }

    // Drags repaint the graph at every step; the art is resampled only when the scale or the
    // image changes.
    if (backgroundCache.isNull() || backgroundCacheScale != scale || backgroundCacheSource != source)
    {
        const int w = juce::jmax (1, (int) ((float) graphWidth * scale));
        const int h = juce::jmax (1, (int) ((float) graphHeight * scale));
        backgroundCache = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics cg (backgroundCache);
        cg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        cg.drawImage (source, 0, 0, w, h, 0, 0, graphWidth, graphHeight);
        backgroundCacheSource = source;
        backgroundCacheScale = scale;
    }
    return backgroundCache;
}

void Envel::paint (juce::Graphics& g)
{
    // Opaque: every pixel is drawn, also while the art is missing.
    g.fillAll (juce::Colours::black);
    if (const auto& background = backgroundAtScale(); background.isValid())
        g.drawImageAt (background, 0, 0);

    g.setColour (juce::Colour (0x66cdcdcd));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xffcccccc));
    g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
