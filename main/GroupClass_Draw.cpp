/*
 * Paints one front-panel section at its current scale from a fixed table of pictures, a
 * per-section list of parameter captions and a few fixed words. paint chooses what to draw by
 * section number: most sections take a plain picture from plainArtwork and then their captions,
 * while the envelope, modulation-matrix, sequencer, misc and banner sections each have their own
 * branch. The static helpers captionBox, artworkBox, modLabelBox and bannerStripPositions hold the
 * geometry, so it can be checked without painting. They all multiply unscaled panel units by the
 * scale and truncate toward zero. Pictures come from artworkSource when it is set, else from the
 * resource loader, and nothing is drawn while the section is off screen.
 */
#include "main/GroupClass.h"

#include "engine/ProcessorAccess.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

namespace
{
// The cast truncates toward zero, so negative offsets round up: -101 at scale 0.5 is -50.5, which
// gives -50, not -51.
int truncated (float v) noexcept { return (int) v; }
int truncated (double v) noexcept { return (int) v; }

struct Artwork
{
    const char* resource;
    int width, height; // pixels
};

// env serves sections 6, 7 and 8 at different offsets, mod is drawn 16 times by the modulation
// matrix, misc15 is drawn twice by section 19, and misc8 also serves as the banner's strip
// texture.
constexpr Artwork osc { "resource_r5_ImageWheel_r5_01_osc_png", 629, 270 };
constexpr Artwork mix { "resource_r5_ImageWheel_r5_02_mix_png", 259, 270 };
constexpr Artwork misc8 { "resource_r5_ImageWheel_r5_08_misc_png", 366, 249 };
constexpr Artwork filter { "resource_r5_ImageWheel_r5_03_filter_png", 342, 270 };
constexpr Artwork volume { "resource_r5_ImageWheel_r5_06_vo_png", 120, 742 };
constexpr Artwork env { "resource_r5_ImageWheel_r5_04_env_png", 1136, 270 };
constexpr Artwork fx { "resource_r5_ImageWheel_r5_11_fx_png", 1188, 141 };
constexpr Artwork rev { "resource_r5_ImageWheel_r5_11_rev_png", 1249, 162 };
constexpr Artwork lfo { "resource_r5_ImageWheel_r5_05_lfo_png", 788, 242 };
constexpr Artwork mod { "resource_r5_ImageWheel_r5_07_mod_png", 169, 263 };
constexpr Artwork clock { "resource_r5_ImageWheel_r5_09_clock_png", 214, 249 };
constexpr Artwork arp { "resource_r5_ImageWheel_r5_10_arp_png", 218, 251 };
constexpr Artwork glide { "resource_r5_ImageWheel_r5_12_glide_png", 267, 309 };
constexpr Artwork unison { "resource_r5_ImageWheel_r5_14_unison_png", 266, 309 };
constexpr Artwork seq { "resource_r5_ImageWheel_r5_13_seq_png", 107, 262 };
constexpr Artwork misc15 { "resource_r5_ImageWheel_r5_15_misc_png", 267, 249 };
constexpr Artwork logo { "resource_r5_ImageWheel_ridelogo_png", 274, 55 };

// The picture a section draws at (0, 0); nullptr where it draws another way or nothing.
const Artwork* plainArtwork (int section) noexcept
{
    // A number that reaches paint's default branch but is not listed here gets captions only, with
    // no picture behind them.
    switch (section)
    {
        case 1: return &osc;
        case 2: return &mix;
        case 3: return &misc8;
        case 4: return &filter;
        case 5: return &volume;
        case 10: return &fx;
        case 11: return &rev;
        case 12: return &lfo;
        case 14: return &clock;
        case 15: return &arp;
        case 16: return &glide;
        case 17: return &unison;
        case 18: return &seq;
        default: return nullptr;
    }
}

const juce::Colour captionColour { 0xffffffff };
const juce::Colour modLabelColour { 0xffeaeaea };

// The 12-point size is scaled with the panel, so at scale 0.5 captions are 6 points high.
juce::Font captionFont (float s) { return SkinFonts::font ("Calibri", 12.0f * s); }

using Caption = GroupClass::Caption;

// Knobs (-100, +50), on/off switches (-102, +20), value boxes (-100, +20), with the
// exceptions of the arpeggiator's LED columns.
constexpr int K = 50, S = 20;
} // namespace

// Each entry is a descriptor index plus an offset from that descriptor's own x and y. dx -100
// together with captionBox's extra 200 of width centres the caption over the control. K puts it 50
// units below the control's top and S puts it 20 below.
std::vector<GroupClass::Caption> GroupClass::captionsOf (int section)
{
    switch (section)
    {
        case 1: return { { 1, -100, 76 }, { 2, -100, K }, { 3, -100, K }, { 6, -100, K }, { 7, -100, K },
                         { 12, -102, S }, { 10, -102, S }, { 11, -102, S }, { 182, -102, S } };
        case 2: return { { 23, -100, K }, { 24, -100, K }, { 25, -100, K }, { 26, -100, K }, { 177, -102, S } };
        case 3: return { { 34, -100, K }, { 31, -100, K } };
        case 4: return { { 27, -100, K }, { 29, -100, K }, { 30, -100, K } };
        case 5: return { { 44, -100, K }, { 43, -100, K } }; // "VOLUME" goes between the two
        case 7: return { { 89, -100, K }, { 92, -100, K }, { 95, -100, K }, { 98, -100, K }, { 83, -100, K },
                         { 86, -102, S }, { 178, -100, K } };
        case 8: return { { 90, -100, K }, { 93, -100, K }, { 96, -100, K }, { 99, -100, K }, { 84, -100, K },
                         { 87, -102, S }, { 179, -100, K } };
        case 10: return { { 45, -102, S }, { 46, -100, S } };
        case 11: return { { 54, -102, S }, { 56, -100, K }, { 57, -100, K }, { 58, -100, K }, { 59, -100, K }, { 60, -100, K } };
        case 12: return { { 63, -100, K }, { 64, -100, K }, { 65, -100, K }, { 66, -100, K },
                          { 69, -102, S }, { 70, -102, S }, { 71, -100, S }, { 72, -100, S },
                          { 75, -102, S }, { 76, -102, S }, { 77, -100, K }, { 78, -100, K } };
        case 13:
        {
            std::vector<Caption> captions;
            // Each of the 16 modulation slots gives three captions, taken from parameters 109-124,
            // 125-140 and 157-172, for 48 in slot order; slot 3, for example, gives 112, 128 and
            // 160.
            for (int k = 0; k < 16; ++k)
            {
                captions.push_back ({ 109 + k, -102, S });
                captions.push_back ({ 125 + k, -100, K });
                captions.push_back ({ 157 + k, -102, S });
            }
            return captions;
        }
        case 14: return { { 173, -100, K }, { 222, -100, K } };
        // The last two arpeggiator captions use their own vertical offsets, 56 and 57, instead of
        // K.
        case 15: return { { 218, -102, S }, { 223, -102, S }, { 219, -100, S }, { 220, -100, 56 }, { 221, -100, 57 } };
        case 16: return { { 8, -100, K }, { 9, -100, K }, { 20, -102, S }, { 19, -100, S } };
        case 17: return { { 35, -102, S }, { 174, -100, S }, { 175, -102, S }, { 36, -100, K }, { 37, -100, K } };
        case 20: return { { 228, -102, S }, { 229, -100, S }, { 230, -102, S }, { 21, -100, S }, { 22, -100, S }, { 181, -100, S } };
        // Sections 0, 6, 9, 18, 19 and any unlisted number get an empty list; paint never calls
        // drawCaptions for 0, 6, 9, 18 or 19 anyway.
        default: return {};
    }
}

// The offset is added before scaling, so the whole box scales about the section's origin. Example:
// x 300, y 40, width 40, dx -100, dy 50 at scale 0.8 gives (160, 72, 192, 16).
juce::Rectangle<int> GroupClass::captionBox (int x, int y, int w, int dx, int dy, float s) noexcept
{
    return { truncated ((float) (x + dx) * s), truncated ((float) (y + dy) * s),
             truncated ((float) (w + 200) * s), truncated (20.0f * s) };
}

// The factor 0.8 maps picture pixels to panel units, and dx and dy pass through unchanged because
// callers scale them themselves. Example: a 629×270 picture at scale 1 becomes 503×216 (503.2 and
// 216 truncated).
juce::Rectangle<int> GroupClass::artworkBox (int pixelWidth, int pixelHeight, int dx, int dy, float s) noexcept
{
    return { dx, dy, truncated ((double) pixelWidth * 0.8 * (double) s), truncated ((double) pixelHeight * 0.8 * (double) s) };
}

juce::Rectangle<int> GroupClass::modLabelBox (int slot, float s) noexcept
{
    // Slots 0-7 form the top row and slots 8-15 the bottom row, each 134 units wide and sitting 4
    // units below its picture's top. Slot 10 is column 2 of the bottom row, which gives (268, 204,
    // 134, 30) at scale 1.
    const int column = slot % 8;
    const float rowTop = slot < 8 ? 4.0f : 204.0f;
    return { truncated (134.0f * (float) column * s), truncated (rowTop * s), truncated (134.0f * s), truncated (30.0f * s) };
}

juce::Array<int> GroupClass::bannerStripPositions (int w, float s)
{
    juce::Array<int> positions;
    // Strips step 98 scaled units but are each drawn 100 wide, so neighbours overlap. Positions
    // continue while x is below width + 100, so the last strip reaches past the right edge. Width
    // 300 at scale 1 gives 0, 98, 196, 294 and 392.
    for (float x = 0.0f; x < (float) w + 100.0f; x += 98.0f * s)
    {
        positions.add (truncated (x));
        // With a zero or negative scale, x would never reach the limit, so the loop stops after
        // the first position, which is 0.
        if (s <= 0.0f)
            break;
    }
    return positions;
}

juce::Image GroupClass::loadArtwork (const char* resourceName) const
{
    // A set source replaces the resource loader for every name, and an invalid image it returns is
    // simply not drawn.
    if (artworkSource)
        return artworkSource (resourceName);
    return HdsResor::loadResource (resourceName, 0, 0);
}

void GroupClass::drawArtwork (juce::Graphics& g, const char* resourceName, int dx, int dy) const
{
    const auto image = loadArtwork (resourceName);
    // A missing picture is skipped without notice, and the captions still draw over the empty
    // area.
    if (! image.isValid())
        return;

    // The size comes from the loaded image itself, so a substituted picture of the same pixel size
    // draws in the same box.
    const auto box = artworkBox (image.getWidth(), image.getHeight(), dx, dy, scale);
    g.drawImage (image, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                 0, 0, image.getWidth(), image.getHeight());
}

void GroupClass::drawCaption (juce::Graphics& g, int p, int dx, int dy) const
{
    // p indexes the descriptor table's x, y and width arrays directly, so it must be a valid
    // descriptor index.
    const auto& table = processor->getDescriptors();
    const auto box = captionBox (table.x[p], table.y[p], table.width[p], dx, dy, scale);
    g.drawText (processor->descriptorShortName (p), box, juce::Justification::centred, false);
}

void GroupClass::drawCaptions (juce::Graphics& g) const
{
    // Colour and font are set once for the whole list, because drawCaption does not set them
    // itself.
    g.setColour (captionColour);
    g.setFont (captionFont (scale));

    for (const auto& caption : captionsOf (sectionNumber))
    {
        drawCaption (g, caption.parameter, caption.dx, caption.dy);

        // The word "VOLUME" is drawn right after parameter 44's caption, at a fixed place in
        // scaled section units that does not depend on the descriptor table.
        if (sectionNumber == 5 && caption.parameter == 44)
            g.drawText ("VOLUME", juce::Rectangle<int> (truncated (-45.0f * scale), truncated (82.0f * scale),
                                                        truncated (200.0f * scale), truncated (20.0f * scale)),
                        juce::Justification::centred, false);
    }
}

// Draws the mod picture 16 times, in two rows of eight that are 134 units apart across and 200
// units apart down. Each copy gets a label from "MOD 1" to "MOD 16", and the 48 captions of
// section 13 follow.
void GroupClass::drawModulationMatrix (juce::Graphics& g) const
{
    g.setColour (modLabelColour);
    g.setFont (SkinFonts::font ("Arial", 15.0f * scale, juce::Font::bold));

    for (int slot = 0; slot < 16; ++slot)
    {
        const int column = slot % 8;
        // The offsets are scaled here because artworkBox passes dx and dy through unscaled.
        drawArtwork (g, mod.resource, truncated (134.0f * (float) column * scale), slot < 8 ? 0 : truncated (200.0f * scale));
        g.setColour (modLabelColour);
        g.setFont (SkinFonts::font ("Arial", 15.0f * scale, juce::Font::bold));
        // The last argument clips each label to its own 134-unit box.
        g.drawText ("MOD " + juce::String (slot + 1), modLabelBox (slot, scale), juce::Justification::centred, true);
    }

    drawCaptions (g);
}

void GroupClass::paint (juce::Graphics& g)
{
    // A section that is not on screen loads no pictures and draws nothing.
    if (! onScreen)
        return;

    const float s = scale;

    switch (sectionNumber)
    {
        // Sections 0 and 9 paint nothing of their own.
        case 0: case 9:
            return;

        case 6:
            drawArtwork (g, env.resource, 0, 0);
            return;

        case 7:
            // Sections 7 and 8 reuse section 6's env picture, shifted left by 101 units, and
            // section 8 also shifted up by 97, so each section shows a different part of the same
            // picture.
            drawArtwork (g, env.resource, truncated (-101.0f * s), 0);
            drawCaptions (g);
            return;

        case 8:
            drawArtwork (g, env.resource, truncated (-101.0f * s), truncated (-97.0f * s));
            drawCaptions (g);
            return;

        case 13:
            drawModulationMatrix (g);
            return;

        case 18:
        {
            drawArtwork (g, seq.resource, 0, 0);
            g.setColour (captionColour);
            g.setFont (captionFont (s));
            // RECORD and PLAY are centred on the component's actual width: the 200-unit box starts
            // half of its scaled width left of the centre.
            const int boxLeft = truncated ((float) getWidth() / 2.0f - 100.0f * s);
            g.drawText ("RECORD", juce::Rectangle<int> (boxLeft, truncated (83.0f * s), truncated (200.0f * s), truncated (20.0f * s)),
                        juce::Justification::centred, false);
            g.drawText ("PLAY", juce::Rectangle<int> (boxLeft, truncated (168.0f * s), truncated (200.0f * s), truncated (20.0f * s)),
                        juce::Justification::centred, false);
            return;
        }

        case 19:
            drawArtwork (g, misc15.resource, 0, 0);
            // The second copy of the misc15 picture is placed 120 units to the right of the first.
            drawArtwork (g, misc15.resource, truncated (120.0f * s), 0);
            return;

        case 20:
            draw_20_bnr (g);
            return;

        // Covers every section with a plain picture, plus any number that no case above handles.
        default:
            if (const auto* art = plainArtwork (sectionNumber))
                drawArtwork (g, art->resource, 0, 0);
            drawCaptions (g);
            return;
    }
}

void GroupClass::draw_20_bnr (juce::Graphics& g)
{
    const float s = scale;
    // W and H are the component's actual size, so they already include the scale.
    const int W = getWidth(), H = getHeight();

    // Each strip takes the picture's leftmost 125 pixels over a source height of 1.25×H and
    // squeezes them into 100 scaled units by H. This is the same 0.8 pixel-to-unit ratio that
    // artworkBox uses.
    if (const auto strip = loadArtwork (misc8.resource); strip.isValid())
        for (int x : bannerStripPositions (W, s))
            g.drawImage (strip, x, 0, truncated (100.0f * s), H, 0, 0, 125, truncated (1.25f * (float) H));

    drawArtwork (g, logo.resource, truncated (20.0f * s), truncated (10.0f * s));

    drawCaptions (g);

    // "FACTORY" is drawn with the caption colour and font that drawCaptions has just set, at 744
    // units across.
    g.drawText ("FACTORY", juce::Rectangle<int> (truncated (744.0f * s), truncated (34.0f * s),
                                                 truncated (200.0f * s), truncated (20.0f * s)),
                juce::Justification::centred, false);
}
