/*
 * Tests three panel controls against a ProtocolRig engine. The octave strip writes the base note
 * to settings byte 221, the velocity bar writes byte 222, and the pitch and modulation wheels send
 * MIDI on the engine's channel. In the Instrument build the wheels also record number pairs, which
 * pairs() returns and then clears. Static helpers (snapBaseNote, imageX, shadeLeft/Right, frameOf)
 * are checked directly with tables of cases.
 */
#include "kit/OctaveKeyClass.h"
#include "kit/VelIndClass.h"
#include "kit/WheelCnt.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;
using Pairs = std::vector<std::pair<int, int>>;

namespace
{
// The byte is read as signed, so stored values above 127 come back negative.
int settingsByte (MidiCntrState& engine, int offset) { return (juce::int8) engine.settingsByte (offset); }
} // namespace

// Rounds down to a multiple of 12 and clamps to 0..72: 71 gives 60, 100 gives 72 and -5 gives 0.
TEST (OctaveStrip, SnapsToAnOctaveFrom0To72)
{
    struct Case { int note, base; };
    const Case cases[] = { { -5, 0 }, { 0, 0 }, { 11, 0 }, { 12, 12 }, { 23, 12 }, { 71, 60 }, { 72, 72 }, { 100, 72 } };
    for (const auto& c : cases)
        EXPECT_EQ (OctaveKeyClass::snapBaseNote (c.note), c.base) << c.note;
}

// Each click both sets the base note and writes it to byte 221. The boundary between 24 and 36
// falls between x 64 and 66 at this scale.
TEST (OctaveStrip, ClickPicksTheOctave)
{
    ProtocolRig rig;
    OctaveKeyClass strip (*rig.engine);
    strip.scale = 0.7f; // the panel's layout at scale 1
    strip.setBounds (38, 25, 188, 11);

    struct Case { int x, base; };
    const Case cases[] = { { 0, 0 }, { 64, 24 }, { 66, 36 }, { 120, 72 }, { 188, 72 }, { 30, 12 } };
    for (const auto& c : cases)
    {
        clickAt (strip, { (float) c.x, 5 });
        EXPECT_EQ (strip.getBaseNote(), c.base) << c.x;
        EXPECT_EQ (settingsByte (*rig.engine, 221), c.base) << c.x;
    }

    // Outside the strip nothing changes.
    clickAt (strip, { -1, 5 });
    clickAt (strip, { 189, 5 });
    // The base note is still 12 from the last table case (x 30), because clicks at -1 and 189 fall
    // outside the 188-wide strip.
    EXPECT_EQ (strip.getBaseNote(), 12);
    EXPECT_TRUE (rig.sent().empty());
}

// imageX does not grow evenly: note 11 is at x 26 but note 12 is at x 25. The shade rectangles are
// checked only at the listed notes and scales.
TEST (OctaveStrip, ShadesOutsideThePiano)
{
    struct X { int note, x; };
    const X xs[] = { { 0, 0 }, { 1, 4 }, { 4, 10 }, { 11, 26 }, { 12, 25 }, { 36, 75 }, { 37, 79 }, { 137, 286 } };
    for (const auto& c : xs)
        EXPECT_EQ (OctaveKeyClass::imageX (c.note), c.x) << c.note;

    EXPECT_EQ (OctaveKeyClass::shadeLeft (36, 0.7f), juce::Rectangle<int> (0, 0, 52, 12));
    EXPECT_EQ (OctaveKeyClass::shadeRight (36, 65, 0.7f), juce::Rectangle<int> (147, 0, 189, 12));
    EXPECT_EQ (OctaveKeyClass::shadeLeft (0, 0.7f), juce::Rectangle<int> (0, 0, 0, 12));
    EXPECT_EQ (OctaveKeyClass::shadeRight (0, 65, 0.7f), juce::Rectangle<int> (95, 0, 189, 12));
    EXPECT_EQ (OctaveKeyClass::shadeRight (72, 65, 1.0f), juce::Rectangle<int> (286, 0, 270, 18));
}

// The drag cases fit a velocity of 127 minus the y reached, clamped to 0..127. For example y 27
// gives 100, and y -20 gives 147, clamped to 127. The x 45 case is off the bar, so the value stays
// at the 100 left by the case before it.
TEST (VelocityBar, DragSetsTheFixedVelocity)
{
    ProtocolRig rig;
    VelIndClass bar (*rig.engine);
    bar.setValue (50);
    EXPECT_EQ (settingsByte (*rig.engine, 222), 50);

    struct Case { float x, fromY, toY; int value; };
    const Case cases[] = {
        { 10, 50, -20, 127 }, // above the top
        { 10, 50, 127, 0 },   // from y 127 down: velocity from the click height
        { 10, 50, 300, 0 },
        { 10, 50, 27, 100 },
        { 45, 50, 0, 100 },   // right of the bar: no drag
    };
    for (const auto& c : cases)
    {
        dragAlong (bar, { c.x, c.fromY }, { { c.x, c.toY } });
        EXPECT_EQ (bar.getValue(), c.value) << c.toY;
        EXPECT_EQ (settingsByte (*rig.engine, 222), c.value) << c.toY;
    }

    // setValue clamps below 0 as well.
    bar.setValue (-7);
    EXPECT_EQ (bar.getValue(), 0);
}

// At 127 the sampled pixel is drawn with alpha 0x66; at 0 both the upper and the lower pixel keep
// the opaque unlit colour.
TEST (VelocityBar, DrawsItsTopAndBottom)
{
    ProtocolRig rig;
    VelIndClass bar (*rig.engine);
    bar.setSize (70, 120);

    bar.setValue (127);
    auto image = renderComponent (bar);
    EXPECT_EQ (pixelAt (image, 7, 25).getAlpha(), 0x66) << "lit to the top";

    bar.setValue (0);
    image = renderComponent (bar);
    EXPECT_EQ (pixelAt (image, 7, 25), juce::Colour (0xFF101010u)) << "unlit";
    EXPECT_EQ (pixelAt (image, 7, 110), juce::Colour (0xFF101010u)) << "unlit to the bottom";
}

namespace
{
// Builds a pitch-bend message, with the low 7 bits first and then the high bits. For example
// 74*128 = 9472 gives 0 and 74, and 8192 gives 0 and 64.
Bytes bend (int channel, int value) { return { (juce::uint8) (0xE0 + channel - 1), (juce::uint8) (value & 127), (juce::uint8) (value >> 7) }; }
// Builds controller 1 (modulation) on the given channel.
Bytes modulation (int channel, int value) { return { (juce::uint8) (0xB0 + channel - 1), 1, (juce::uint8) value }; }

struct WheelRig
{
    // Channel 3 makes the status bytes 0xE2 and 0xB2. Calling pairs() here empties the pair
    // record, so tests see only the pairs their own actions produce.
    explicit WheelRig (BuildVariant variant = BuildVariant::Instrument) : rig (true, variant)
    {
        rig.engine->midiChannel = 3;
        pitch.setBounds (110, 45, 31, 112);
        mod.setBounds (170, 45, 31, 112);
        rig.clearSent();
        rig.pairs();
    }

    ProtocolRig rig;
    WheelCnt pitch { *rig.engine, 64, 1 };
    WheelCnt mod { *rig.engine, 0, 0 };
};
} // namespace

// Dragging up 10 pixels from 64 gives 74. Dragging to y -100 clamps at 127 (16256 = 127*128), and
// -150 sends nothing new. The release springs back to 64, which is sent as 8192.
TEST (Wheels, PitchWheelSpringsBack)
{
    WheelRig w;
    dragAlong (w.pitch, { 10, 100 }, { { 10, 90 }, { 10, -100 }, { 10, -150 } });
    EXPECT_EQ (w.pitch.getValue(), 64.0f);
    EXPECT_EQ (w.rig.sent(), (Messages { bend (3, 74 * 128), bend (3, 16256), bend (3, 8192) }));
    EXPECT_EQ (w.rig.pairs(), (Pairs { { 1118, 74 * 128 }, { 1118, 16256 }, { 1118, 8192 } }));
}

// Dragging 30 pixels up from 0 gives 30, shown as frame 8. The repeated point adds nothing.
TEST (Wheels, ModulationWheelStays)
{
    WheelRig w;
    dragAlong (w.mod, { 10, 100 }, { { 10, 70 }, { 10, 70 } });
    EXPECT_EQ (w.mod.getValue(), 30.0f);
    EXPECT_EQ (w.mod.getFrame(), 8);
    EXPECT_EQ (w.rig.sent(), (Messages { modulation (3, 30) })) << "the release sends nothing";
    EXPECT_EQ (w.rig.pairs(), (Pairs { { 863, 30 } }));

    // A drag that comes back to where it started sends nothing more once the value is unchanged.
    dragAlong (w.mod, { 10, 50 }, { { 10, 50 }, { 10, 300 }, { 10, 400 } });
    EXPECT_EQ (w.rig.sent(), (Messages { modulation (3, 30), modulation (3, 0) }));
    EXPECT_EQ (w.rig.pairs(), (Pairs { { 863, 0 } }));
}

// Each wheel event moves the value by one in the direction of its sign, whatever its size: 5 and
// 0.01 both step up, -3 steps down, and the pitch wheel goes from 64 to 63.
TEST (Wheels, MouseWheelStepsByOne)
{
    WheelRig w;
    wheelAt (w.mod, { 5, 5 }, 5.0f);
    wheelAt (w.mod, { 5, 5 }, 0.01f);
    wheelAt (w.mod, { 5, 5 }, -3.0f);
    wheelAt (w.pitch, { 5, 5 }, -0.1f);
    EXPECT_EQ (w.mod.getValue(), 1.0f);
    EXPECT_EQ (w.rig.sent(), (Messages { modulation (3, 1), modulation (3, 2), modulation (3, 1), bend (3, 63 * 128) }));
    EXPECT_EQ (w.rig.pairs(), (Pairs { { 863, 1 }, { 863, 2 }, { 863, 1 }, { 1118, 63 * 128 } }));

    w.mod.setValue (0);
    w.rig.clearSent();
    wheelAt (w.mod, { 5, 5 }, -0.1f);
    EXPECT_TRUE (w.rig.sent().empty()) << "at the bottom already";
}

TEST (Wheels, SettingTheValueSendsNothing)
{
    WheelRig w;
    w.pitch.setValue (300.0f);
    EXPECT_EQ (w.pitch.getValue(), 127.0f);
    EXPECT_EQ (w.pitch.getFrame(), 34);
    w.mod.setValue (-4.0f);
    EXPECT_EQ (w.mod.getValue(), 0.0f);
    EXPECT_TRUE (w.rig.sent().empty());
    EXPECT_TRUE (w.rig.pairs().empty());

    struct Case { float value; int frame; };
    for (const auto& c : { Case { 0, 0 }, Case { 3, 0 }, Case { 4, 1 }, Case { 64, 17 }, Case { 126, 33 }, Case { 127, 34 } })
        EXPECT_EQ (WheelCnt::frameOf (c.value), c.frame) << c.value;
}

// In the Control build the same MIDI goes out, but no pairs are recorded.
TEST (Wheels, ControlBuildSendsMidiOnly)
{
    WheelRig w (BuildVariant::Control);
    dragAlong (w.pitch, { 10, 100 }, { { 10, 90 } });
    wheelAt (w.mod, { 5, 5 }, 0.1f);
    EXPECT_EQ (w.rig.sent(), (Messages { bend (3, 74 * 128), bend (3, 8192), modulation (3, 1) }));
    EXPECT_TRUE (w.rig.pairs().empty());
}
