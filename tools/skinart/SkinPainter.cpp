/*
 * Looks up the drawing function for a skin list entry's painter name and runs it on a new image
 * sized by that entry. find scans a fixed table of name and function pairs. knows and paint both
 * go through find, so a name can be drawn exactly when it is in that table. paint allocates the
 * image before the painter runs, and the painter draws into it in place.
 */
#include "tools/skinart/SkinPainter.h"

#include "tools/skinart/SkinStyle.h"

SkinPainter::Painter SkinPainter::find (const juce::String& painter)
{
    struct Entry
    {
        const char* name;
        Painter fn;
    };
    // Built once, on first use. A new painter needs both its declaration and an entry here;
    // without the entry, paint returns a null image for it.
    static const Entry table[] = {
        { "screenShadow", &SkinPainter::screenShadow },   { "whiteKey", &SkinPainter::whiteKey },
        { "blackKey", &SkinPainter::blackKey },           { "keyboardTop", &SkinPainter::keyboardTop },
        { "wheelBevel", &SkinPainter::wheelBevel },       { "wheel", &SkinPainter::wheel },
        { "octaveStrip", &SkinPainter::octaveStrip },     { "velocityLabel", &SkinPainter::velocityLabel },
        { "knobSmall", &SkinPainter::knobSmall },         { "knobLarge", &SkinPainter::knobLarge },
        { "knobScale", &SkinPainter::knobScale },         { "valueBox", &SkinPainter::valueBox },
        { "switchLed", &SkinPainter::switchLed },         { "smallLed", &SkinPainter::smallLed },
        { "ledPair", &SkinPainter::ledPair },             { "playLed", &SkinPainter::playLed },
        { "checkBox", &SkinPainter::checkBox },           { "grayButton", &SkinPainter::grayButton },
        { "libButton", &SkinPainter::libButton },         { "gridRow", &SkinPainter::gridRow },
        { "gridThumb", &SkinPainter::gridThumb },         { "scrollSilver", &SkinPainter::scrollSilver },
        { "scrollArrow", &SkinPainter::scrollArrow },     { "scrollThumb", &SkinPainter::scrollThumb },
        { "rateSlider", &SkinPainter::rateSlider },       { "cornerButton", &SkinPainter::cornerButton },
        { "cornerGrip", &SkinPainter::cornerGrip },       { "windowButtons", &SkinPainter::windowButtons },
        { "closeBox", &SkinPainter::closeBox },           { "envelopeBack", &SkinPainter::envelopeBack },
        { "programDisplay", &SkinPainter::programDisplay }, { "sevenSegment", &SkinPainter::sevenSegment },
        { "sevenSegmentBack", &SkinPainter::sevenSegmentBack }, { "face", &SkinPainter::face },
        { "logo", &SkinPainter::logo },                   { "splash", &SkinPainter::splash },
    };
    // Linear scan with a case-sensitive exact match; the first match wins, so a repeated name
    // would hide any later entry.
    for (const auto& e : table)
        if (painter == e.name)
            return e.fn;
    return nullptr;
}

bool SkinPainter::knows (const juce::String& painter)
{
    return find (painter) != nullptr;
}

juce::Image SkinPainter::paint (const SkinImageSpec& spec)
{
    const auto fn = find (spec.painter);
    // A default-constructed juce::Image is null, and no pixels are allocated for an unknown name.
    if (fn == nullptr)
        return {};
    auto image = SkinStyle::newImage (spec.width, spec.height);
    // The painter gets the whole spec so it can read its own layout keys, such as frame, pitch or
    // lit.
    fn (image, spec);
    return image;
}
