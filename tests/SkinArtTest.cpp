// The compiled-in skin images: every image the controls and windows draw is there at its
// exact size, and the filmstrips' frames change the way the controls expect them to.

#include "engine/VemoraJuce.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Returns an invalid image when the name is unknown or the resource is empty, so every caller
// checks isValid() before reading pixels; otherwise the bytes are decoded by whichever JUCE image
// format recognises them.
juce::Image skinImage (const char* name)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (name, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Brightness as it reaches the eye over a black panel.
float light (juce::Colour c)
{
    // Scaling by alpha makes a fully transparent pixel count as 0 whatever its colour, so a white
    // pixel at half alpha gives 0.5.
    return c.getPerceivedBrightness() * c.getFloatAlpha();
}

// Averages light() over the rectangle. The jmax with 1 keeps an empty rectangle from dividing by
// zero, and it then yields 0.
float meanLight (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += light (image.getPixelAt (x, y));
    return (float) (sum / (double) juce::jmax (1, area.getWidth() * area.getHeight()));
}

// std::remainder folds the difference into -180..180 before abs, which gives the shortest way
// round the circle: 175 against -175 gives 350, which folds to -10 and returns 10.
float angleDifference (float a, float b)
{
    return std::abs (std::remainder (a - b, 360.0f));
}

// One expected resource: the BinaryData name and the pixel size it must decode to.
struct SkinEntry
{
    const char* name;
    int width, height;
};

// Every skin image named by the controls, windows and panels, at its pixel size.
const SkinEntry skinEntries[] = {
    { "resource_Screenshadow_png",                                1440,  78 },
    { "resource_HdsResor_keyWhiteUp_png",                           25, 152 },
    { "resource_HdsResor_keyWhiteDn_png",                           25, 152 },
    { "resource_HdsResor_keyBlackUp_png",                           16, 100 },
    { "resource_HdsResor_keyBlackDn_png",                           16, 100 },
    { "resource_Cont_Images_vazo_5_knob_forJuce120x8000_png",     8000,  94 },
    { "resource_Cont_Images_vazo_5_knob_forJuce52x4200_png",      4400,  52 },
    { "resource_r5_ImageWheel_label_qx_png",                       200,  18 },
    { "resource_r5_ImageWheel_ledr5_on_png",                        21,  19 },
    { "resource_r5_ImageWheel_ledr5_off_png",                       21,  19 },
    { "resource_r5_ImageWheel_octaveLed_png",                       24,  24 },
    { "resource_Cont_Images_knob_indicators_blank_png",             80,  80 },
    { "resource_Cont_Images_knob_indicators_minus_zero_plus_png",   80,  80 },
    { "resource_Cont_Images_knob_indicators_shapes_png",            80,  80 },
    { "resource_Envel_envBk_png",                                  202,  76 },
    { "resource_HdBut_button_gray_16_png",                         100,  16 },
    { "resource_HdBut_button_gray_18_png",                         100,  18 },
    { "resource_HdBut_button_gray_20_png",                         100,  20 },
    { "resource_HdBut_button_gray_22_png",                         100,  22 },
    { "resource_HdsBut_button_gray_16_png",                        100,  16 },
    { "resource_HdsBut_button_gray_18_png",                        100,  18 },
    { "resource_HdsBut_button_gray_22_png",                        100,  22 },
    { "resource_LibBut_button_up_l_png",                           200,  48 },
    { "resource_LibBut_button_up_r_png",                            10,  48 },
    { "resource_Check_But_ch_on_png",                               20,  11 },
    { "resource_Check_But_ch_off_png",                              20,  11 },
    { "resource_Check_But_ch_dn_png",                               20,  11 },
    { "resource_SwitchLED_ledXx_png",                               28,   9 },
    { "resource_HdsResor_led_r2_rect_png",                          56,  20 },
    { "resource_SimpleCheckClass_smLedPx_png",                      22,  10 },
    { "resource_LCD_Comp_oLcd_png",                                240,  62 },
    { "resource_HdsResor_zorTmb_png",                               14,  31 },
    { "resource_HdsResor_zorGridTmb_png",                           25,  43 },
    { "resource_HorScrollClass_buttSlvL_png",                      153,  18 },
    { "resource_iScrollClass_left_hor_png",                         32,  16 },
    { "resource_iScrollClass_right_hor_png",                        32,  16 },
    { "resource_iScrollClass_top_ver_png",                          32,  16 },
    { "resource_iScrollClass_bottom_ver_png",                       32,  16 },
    { "resource_iScrollClass_thumb_hor_png",                        42,  16 },
    { "resource_iScrollClass_thumb_ver_png",                        16,  42 },
    { "resource_RateSlider_rateSlider_up_png",                     200,  18 },
    { "resource_RateSlider_rateSlider_dn_png",                     200,  18 },
    { "resource_CorButton_buttonSlv_png",                           50,  14 },
    { "resource_NewJucerComponent_button1414_png",                  14,  14 },
    { "resource_LCD_Comp_oLedqx_png",                              238,  64 },
    { "resource_SevenSeg_seg_7_21x30_png",                          24, 600 },
    { "resource_SevenSeg_led7back_png",                            160,  79 },
    { "resource_KeyBrd_wheelShadow_bevel_png",                      81, 206 },
    { "resource_KeyBrd_topSide_png",                               100,  20 },
    { "resource_OctaveKeyClass_uOct127_png",                       269,  18 },
    { "resource_VelIndClass_lab_png",                               27,  13 },
    { "resource_WheelCnt_modWheelfilmstrip_png",                  1888, 200 },
    { "resource_WinMovCan_buttonsOff_mac_png",                      53,  17 },
    { "resource_WinMovCan_buttonsOn_mac_png",                       53,  17 },
    { "resource_Global_Container_bigX_png",                         30,  30 },
    { "resource_AboutPanel_splash_screen_png",                     640, 384 },
    { "resource_Splash_hd_logo_png",                               389, 162 },
    { "resource_r5_ImageWheel_ridelogo_png",                       274,  55 },
    { "resource_r5_ImageWheel_r5_05_lfo_png",                      788, 242 },
    { "resource_r5_ImageWheel_r5_08_misc_png",                     366, 249 },
    { "resource_r5_ImageWheel_r5_09_clock_png",                    214, 249 },
    { "resource_r5_ImageWheel_r5_10_arp_png",                      218, 251 },
    { "resource_r5_ImageWheel_r5_13_seq_png",                      107, 262 },
    { "resource_r5_ImageWheel_r5_11_fx_png",                      1188, 141 },
    { "resource_r5_ImageWheel_r5_11_rev_png",                     1249, 162 },
    { "resource_r5_ImageWheel_r5_15_misc_png",                     267, 249 },
    { "resource_r5_ImageWheel_r5_06_vo_png",                       120, 742 },
    { "resource_r5_ImageWheel_r5_12_glide_png",                    267, 309 },
    { "resource_r5_ImageWheel_r5_14_unison_png",                   266, 309 },
    { "resource_r5_ImageWheel_r5_01_osc_png",                      629, 270 },
    { "resource_r5_ImageWheel_r5_02_mix_png",                      259, 270 },
    { "resource_r5_ImageWheel_r5_03_filter_png",                   342, 270 },
    { "resource_r5_ImageWheel_r5_04_env_png",                     1136, 270 },
    { "resource_r5_ImageWheel_r5_07_mod_png",                      169, 263 },
};

// Carries the SkinEntry parameter only; each instantiated test gets one table row.
class SkinResourceTest : public ::testing::TestWithParam<SkinEntry>
{
};

// ASSERT_TRUE ends the test on a missing image, so the size checks never read an invalid image.
TEST_P (SkinResourceTest, IsCompiledInAtItsExactSize)
{
    const auto entry = GetParam();
    const auto image = skinImage (entry.name);
    ASSERT_TRUE (image.isValid()) << entry.name << " is missing or does not decode";
    EXPECT_EQ (image.getWidth(), entry.width) << entry.name;
    EXPECT_EQ (image.getHeight(), entry.height) << entry.name;
}

// Each test is named after its resource, so names in skinEntries must stay unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P (SkinArt, SkinResourceTest, ::testing::ValuesIn (skinEntries),
                          [] (const ::testing::TestParamInfo<SkinEntry>& info) { return std::string (info.param.name); });

// Knob filmstrips: the direction of the pointer in each frame, found as the direction in which
// the frame is brighter than the average of all frames (static shading cancels out).
struct KnobStrip
{
    // pitch is the distance in columns from one frame's left edge to the next; frameWidth and
    // frameHeight are how much of each frame is sampled.
    const char* name;
    int pitch, frameWidth, frameHeight;
    juce::Point<float> centre; // of the knob inside a frame
    float innerRadius, outerRadius; // where the pointer runs
};

// For the small strip, frames start every 70 columns but only the first 52 x 52 pixels are
// sampled, and the pointer is looked for 6 to 13 pixels from (26, 21).
const KnobStrip smallKnob { "resource_Cont_Images_vazo_5_knob_forJuce52x4200_png", 70, 52, 52, { 26.0f, 21.0f }, 6.0f, 13.0f };
const KnobStrip largeKnob { "resource_Cont_Images_vazo_5_knob_forJuce120x8000_png", 120, 96, 94, { 48.0f, 49.0f }, 28.0f, 35.0f };

// Uses one-degree bins around the knob centre. For each frame, it sums light per bin inside the
// pointer ring. It subtracts the all-frame mean of each bin, and returns each frame's peak
// direction in degrees in -180..180.
std::vector<float> pointerAngles (const KnobStrip& strip)
{
    const auto image = skinImage (strip.name);
    // One frame for each 4.7-degree step of the 300-degree sweep, as far as the strip holds them.
    const int frames = juce::jmin ((image.getWidth() - strip.frameWidth) / strip.pitch + 1, (int) (300.0f / 4.7f) + 1);
    std::vector<std::vector<float>> bins ((size_t) frames, std::vector<float> (360, 0.0f));

    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < strip.frameHeight; ++y)
            for (int x = 0; x < strip.frameWidth; ++x)
            {
                // Pixel centres sit half a pixel in from their corners, so distances and angles
                // are measured from (x + 0.5, y + 0.5).
                const float dx = (float) x + 0.5f - strip.centre.x, dy = (float) y + 0.5f - strip.centre.y;
                const float r = std::hypot (dx, dy);
                if (r < strip.innerRadius || r > strip.outerRadius)
                    continue;
                // Image y grows downward, so atan2(dx, -dy) gives 0 straight up and 90 to the
                // right.
                const float a = juce::radiansToDegrees (std::atan2 (dx, -dy)); // clockwise from 12 o'clock
                // Folds -180..180 into 0..359; an angle of -0.3 floors to -1 and lands in bin 359.
                const int bin = ((int) std::floor (a) + 360) % 360;
                bins[(size_t) f][(size_t) bin] += light (image.getPixelAt (f * strip.pitch + x, y));
            }

    // Mean per bin over all frames; whatever is drawn the same in every frame, such as the knob
    // body and its shading, is removed when it is subtracted below.
    std::vector<float> mean (360, 0.0f);
    for (const auto& frame : bins)
        for (int b = 0; b < 360; ++b)
            mean[(size_t) b] += frame[(size_t) b] / (float) frames;

    std::vector<float> angles;
    for (const auto& frame : bins)
    {
        // Strongest direction, then refined to a fraction of a degree by the weighted mean of
        // the brightening around it.
        int best = 0;
        // Starts far below any possible sum so that bin 0 or a later bin always replaces it.
        float bestValue = -1.0e9f;
        for (int b = 0; b < 360; ++b)
        {
            float v = 0.0f;
            // A five-bin window (the bin and two either side, wrapping past 0/359) keeps a single
            // noisy bin from winning over the pointer's broader peak.
            for (int k = -2; k <= 2; ++k)
            {
                const auto i = (size_t) ((b + k + 360) % 360);
                v += frame[i] - mean[i];
            }
            if (v > bestValue)
            {
                bestValue = v;
                best = b;
            }
        }
        // Centroid of bins best-8 .. best+8, using only the positive excess over the mean and each
        // bin's centre (+0.5). Positions are not wrapped here, so they may run past 359 or below
        // 0; the remainder below folds the result back.
        double sum = 0.0, weight = 0.0;
        for (int k = -8; k <= 8; ++k)
        {
            const auto i = (size_t) ((best + k + 360) % 360);
            const double w = juce::jmax (0.0f, frame[i] - mean[i]);
            sum += w * ((double) best + k + 0.5);
            weight += w;
        }
        // Falls back to the centre of the peak bin when no bin in the window is brighter than the
        // mean.
        angles.push_back (std::remainder ((float) (weight > 0.0 ? sum / weight : best + 0.5), 360.0f));
    }
    return angles;
}

// Frame f should point at -150 + 4.7 f degrees, within 3 degrees. So frame 0 sits at -150 and
// frame 60 at 132; the last frame read (63 for the large strip) reaches about 146, so angles never
// wrap past 180.
TEST (SkinArt, KnobPointersTurnFourPointSevenDegreesPerFrameFromSevenOClock)
{
    for (const auto* strip : { &smallKnob, &largeKnob })
    {
        const auto angles = pointerAngles (*strip);
        // The controls use frames up to 60 (small) and 59 (large).
        ASSERT_GE ((int) angles.size(), strip == &smallKnob ? 61 : 60) << strip->name;
        for (size_t f = 0; f < angles.size(); ++f)
        {
            const float expected = -150.0f + 4.7f * (float) f;
            EXPECT_LT (angleDifference (angles[f], expected), 3.0f) << strip->name << " frame " << f;
            if (f > 0)
            {
                // Requires a strictly increasing sequence; that holds only because the whole sweep
                // stays inside -180..180.
                EXPECT_GT (angles[f], angles[f - 1]) << strip->name << " frame " << f;
            }
        }
    }
}

// Each step's source x divided by the 70-column pitch picks a frame: 1260 gives frame 18, 3010
// gives frame 43. The test checks that the pointer angle found in that frame lies within 8 degrees
// of the direction from the knob centre to the LED.
TEST (SkinArt, FiveStepKnobPointsAtTheLedItLights)
{
    // The five-step knob draws its frame at (21, 28) of the control and lights the LED of
    // the value beside it; each frame's pointer should aim at that LED.
    struct Step
    {
        int sourceX;
        float ledX, ledY;
    };
    // sourceX values must be multiples of 70 for the integer division below to land on the frame
    // they name.
    const Step steps[] = { { 1260, 11, 29 }, { 1750, 22, 18 }, { 2170, 37, 14 }, { 2590, 52, 18 }, { 3010, 64, 29 } };
    const auto angles = pointerAngles (smallKnob);
    // Knob centre in control coordinates: (21 + 26, 28 + 21) = (47, 49).
    const juce::Point<float> knob (21.0f + smallKnob.centre.x, 28.0f + smallKnob.centre.y);

    for (const auto& s : steps)
    {
        const juce::Point<float> led (s.ledX + 4.8f, s.ledY + 4.8f);
        // Uses the same clockwise-from-up convention as pointerAngles. For the first step the
        // target is (15.8, 33.8), giving atan2(-31.2, 15.2) of about -64 degrees; frame 18 is
        // expected near -150 + 84.6 = -65.4.
        const float towardsLed = juce::radiansToDegrees (std::atan2 (led.x - knob.x, -(led.y - knob.y)));
        EXPECT_LT (angleDifference (angles[(size_t) (s.sourceX / smallKnob.pitch)], towardsLed), 8.0f)
            << "frame at source x " << s.sourceX;
    }
}

// Samples a 30-column band starting 12 columns into each frame. For each frame it finds the row
// that is brightest relative to the same row averaged over all frames. It then requires that row
// to move up steadily from near the bottom to near the top.
TEST (SkinArt, WheelMarkerClimbsWithTheFrameAndFramesKeepToTheirColumns)
{
    const auto image = skinImage ("resource_WheelCnt_modWheelfilmstrip_png");
    ASSERT_TRUE (image.isValid());
    constexpr int frames = 35, pitch = 54, height = 200;

    // rows[f][y] is the mean light of row y in frame f's band; mean[y] is that row's average over
    // all 35 frames.
    std::vector<std::vector<float>> rows ((size_t) frames, std::vector<float> ((size_t) height, 0.0f));
    std::vector<float> mean ((size_t) height, 0.0f);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
        {
            rows[(size_t) f][(size_t) y] = meanLight (image, { f * pitch + 12, y, 30, 1 });
            mean[(size_t) y] += rows[(size_t) f][(size_t) y] / frames;
        }

    std::vector<int> marker;
    for (const auto& frame : rows)
    {
        int best = 0;
        // Starts from row 1 because best already holds row 0; the strict comparison keeps the
        // uppermost row on a tie.
        for (int y = 1; y < height; ++y)
            if (frame[(size_t) y] - mean[(size_t) y] > frame[(size_t) best] - mean[(size_t) best])
                best = y;
        marker.push_back (best);
    }

    // Height is 200, so the first frame's marker must be below row 150 and the last frame's above
    // row 50.
    EXPECT_GT (marker.front(), height * 3 / 4) << "value 0 shows the marker low";
    EXPECT_LT (marker.back(), height / 4) << "value 127 shows the marker high";
    // Every frame's marker must sit strictly higher than the previous one's, so no two frames may
    // share a marker row.
    for (int f = 1; f < frames; ++f)
        EXPECT_LT (marker[(size_t) f], marker[(size_t) f - 1]) << "frame " << f;

    // A frame is taken 55 columns wide at a 54-column pitch: the shared column must be empty.
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            ASSERT_EQ (image.getPixelAt (f * pitch, y).getAlpha(), 0) << "frame " << f << " row " << y;
}

// lit and dark are the rectangles compared; when darkName is null both come from the one image,
// which places the two states side by side.
struct LedFrames
{
    const char* name;       // the lit image
    const char* darkName;   // the dark image, or nullptr when both frames share one image
    juce::Rectangle<int> lit, dark;
};

// For the octave LED the 24-pixel-wide image is split into a dark left half (x 0..11) and a lit
// right half (x 12..23).
const LedFrames ledFrames[] = {
    { "resource_r5_ImageWheel_ledr5_on_png", "resource_r5_ImageWheel_ledr5_off_png", { 0, 0, 21, 19 }, { 0, 0, 21, 19 } },
    { "resource_r5_ImageWheel_octaveLed_png", nullptr, { 12, 0, 12, 12 }, { 0, 0, 12, 12 } },
    { "resource_SwitchLED_ledXx_png", nullptr, { 14, 0, 14, 9 }, { 0, 0, 14, 9 } },
    { "resource_HdsResor_led_r2_rect_png", nullptr, { 28, 0, 28, 20 }, { 0, 0, 28, 20 } },
    { "resource_SimpleCheckClass_smLedPx_png", nullptr, { 12, 0, 10, 10 }, { 0, 0, 11, 10 } },
    { "resource_Check_But_ch_on_png", "resource_Check_But_ch_off_png", { 0, 0, 20, 11 }, { 0, 0, 20, 11 } },
};

TEST (SkinArt, LitLedsAreClearlyBrighterThanDarkOnes)
{
    for (const auto& led : ledFrames)
    {
        const auto litImage = skinImage (led.name);
        // With no separate dark image, the dark rectangle is read from the lit image itself.
        const auto darkImage = led.darkName != nullptr ? skinImage (led.darkName) : litImage;
        ASSERT_TRUE (litImage.isValid() && darkImage.isValid()) << led.name;
        const float lit = meanLight (litImage, led.lit), dark = meanLight (darkImage, led.dark);
        // Both bounds are needed: the ratio alone would pass two nearly black frames, and the
        // fixed 0.08 gap alone would pass two bright frames that look alike.
        EXPECT_GT (lit, dark * 1.5f) << led.name;
        EXPECT_GT (lit - dark, 0.08f) << led.name;
    }
}

TEST (SkinArt, PressedFramesOfArrowButtonsAreDarker)
{
    for (const char* name : { "resource_iScrollClass_left_hor_png", "resource_iScrollClass_right_hor_png",
                              "resource_iScrollClass_top_ver_png", "resource_iScrollClass_bottom_ver_png" })
    {
        const auto image = skinImage (name);
        ASSERT_TRUE (image.isValid()) << name;
        // Each 32 x 16 image holds two 16 x 16 frames; the right one must average at least 0.02
        // darker than the left.
        EXPECT_LT (meanLight (image, { 16, 0, 16, 16 }), meanLight (image, { 0, 0, 16, 16 }) - 0.02f) << name;
    }
}

TEST (SkinArt, DelaySliderPressedImageDiffersOnlyInItsArrows)
{
    const auto up = skinImage ("resource_RateSlider_rateSlider_up_png");
    const auto down = skinImage ("resource_RateSlider_rateSlider_dn_png");
    ASSERT_TRUE (up.isValid() && down.isValid());
    // Columns 18..181 of the 200-wide slider must match pixel for pixel, ARGB included, so the two
    // images can be swapped without the track moving.
    for (int y = 0; y < 18; ++y)
        for (int x = 18; x < 182; ++x)
            ASSERT_EQ (up.getPixelAt (x, y).getARGB(), down.getPixelAt (x, y).getARGB()) << x << ", " << y;
    // The 18-column ends at each side must each be at least 0.02 darker in the pressed image.
    EXPECT_GT (meanLight (up, { 0, 0, 18, 18 }), meanLight (down, { 0, 0, 18, 18 }) + 0.02f);
    EXPECT_GT (meanLight (up, { 182, 0, 18, 18 }), meanLight (down, { 182, 0, 18, 18 }) + 0.02f);
}

TEST (SkinArt, SevenSegmentGlyphsShowTheirSegmentsAtTheirRowPitch)
{
    const auto image = skinImage ("resource_SevenSeg_seg_7_21x30_png");
    ASSERT_TRUE (image.isValid());

    // Segments a..g as bits 0..6: the digits 0-9, then A b C d E F G.
    const int glyphs[] = { 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f, 0x77, 0x7c, 0x39, 0x5e, 0x79, 0x71, 0x3d };
    // Middle of each segment inside a 24 x 33 glyph.
    const juce::Point<int> centres[] = { { 12, 4 }, { 20, 10 }, { 19, 23 }, { 11, 29 }, { 4, 23 }, { 5, 10 }, { 12, 16 } };

    // Glyphs sit every 35 rows, so 17 glyphs span 595 of the 600 rows; each glyph starts one row
    // below its slot, at row 35 f + 1.
    for (int f = 0; f < 17; ++f)
    {
        const int top = 35 * f + 1;
        for (int s = 0; s < 7; ++s)
        {
            // Taking the brightest pixel of the 3 x 3 block around each segment centre allows the
            // art to sit a pixel off the listed centre.
            float brightest = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = juce::jmax (brightest, light (image.getPixelAt (centres[s].x + dx, top + centres[s].y + dy)));
            const bool on = ((glyphs[f] >> s) & 1) != 0;
            // Lit segments must exceed 0.3 and unlit ones stay below 0.15; the gap between these
            // bounds keeps a faint ghost segment from passing either way.
            if (on)
            {
                EXPECT_GT (brightest, 0.3f) << "glyph " << f << " segment " << s;
            }
            else
            {
                EXPECT_LT (brightest, 0.15f) << "glyph " << f << " segment " << s;
            }
        }
        // The rows between glyphs stay empty, so a glyph's source rectangle holds only itself.
        for (int x = 0; x < 24; ++x)
        {
            // Rows 35 f and 35 f + 34 must be fully transparent across the 24 columns, on both
            // sides of the 33 glyph rows.
            EXPECT_EQ (image.getPixelAt (x, 35 * f).getAlpha(), 0) << "row " << 35 * f;
            EXPECT_EQ (image.getPixelAt (x, 35 * f + 34).getAlpha(), 0) << "row " << 35 * f + 34;
        }
    }
}

// Images (or parts) that are stretched or repeated sideways must not change along x.
struct SidewaysStretch
{
    const char* name;
    juce::Rectangle<int> area;
};

// Each entry's area must look the same in every column, within the tolerance below.
const SidewaysStretch stretched[] = {
    { "resource_KeyBrd_topSide_png", { 0, 0, 100, 20 } },
    { "resource_HorScrollClass_buttSlvL_png", { 0, 0, 153, 18 } },
    { "resource_r5_ImageWheel_r5_08_misc_png", { 0, 0, 125, 100 } }, // the banner's repeated strip
    { "resource_r5_ImageWheel_r5_15_misc_png", { 0, 0, 267, 240 } }, // drawn twice side by side
    { "resource_HdBut_button_gray_16_png", { 2, 0, 96, 16 } },       // three-slice middles
    { "resource_HdBut_button_gray_18_png", { 2, 0, 96, 18 } },
    { "resource_HdBut_button_gray_20_png", { 2, 0, 96, 20 } },
    { "resource_HdBut_button_gray_22_png", { 2, 0, 96, 22 } },
    { "resource_HdsBut_button_gray_16_png", { 2, 0, 96, 16 } },
    { "resource_HdsBut_button_gray_18_png", { 2, 0, 96, 18 } },
    { "resource_HdsBut_button_gray_22_png", { 2, 0, 96, 22 } },
};

// Compares each pixel with the first column of its row and allows at most 2 per channel, alpha
// included. ASSERT_LE stops the whole test at the first mismatch, so later images go unchecked
// until it is fixed.
TEST (SkinArt, StretchedAndRepeatedPartsDoNotChangeSideways)
{
    for (const auto& s : stretched)
    {
        const auto image = skinImage (s.name);
        ASSERT_TRUE (image.isValid()) << s.name;
        for (int y = s.area.getY(); y < s.area.getBottom(); ++y)
        {
            const auto first = image.getPixelAt (s.area.getX(), y);
            for (int x = s.area.getX() + 1; x < s.area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const int diff = juce::jmax (std::abs (c.getRed() - first.getRed()), std::abs (c.getGreen() - first.getGreen()),
                                             std::abs (c.getBlue() - first.getBlue()), std::abs (c.getAlpha() - first.getAlpha()));
                ASSERT_LE (diff, 2) << s.name << " at " << x << ", " << y;
            }
        }
    }
}

// The sheet's path comes from the VEMORA_SKIN_CONTACT_SHEET macro set by the build. Only its total
// area is checked, at least 400 x 240 pixels per entry in skinEntries; neither the four-column
// layout nor the content is checked.
TEST (SkinArt, ContactSheetIsProducedByTheBuild)
{
    const juce::File sheet (VEMORA_SKIN_CONTACT_SHEET);
    ASSERT_TRUE (sheet.existsAsFile()) << sheet.getFullPathName();
    const auto image = juce::ImageFileFormat::loadFrom (sheet);
    ASSERT_TRUE (image.isValid());
    // One cell per image in four columns: the sheet has room for them all.
    EXPECT_GE (image.getWidth() * image.getHeight(), (int) std::size (skinEntries) * 400 * 240);
}
} // namespace
