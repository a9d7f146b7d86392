/*
 * Tests the globals-window pieces: the value texts of ObjGlobalClass, GlbCont controls set up from
 * their table, and the Global_Container window with its close box. GlobalsRig builds controls on a
 * ProtocolRig's engine and writes their values straight into the engine's globalsBlock, so a test
 * can set a starting value without sending anything. Each test then drives a control with a call,
 * a wheel step, a drag or a click, and checks the control's own fields and the NRPN messages the
 * rig recorded in sent(). Clearing sent() between steps keeps each check to what that step caused.
 */
#include "engine/ObjGlobalClass.h"
#include "kit/GlbCont.h"
#include "main/Global_Container.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ProtocolRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSkins.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Messages = std::vector<ProtocolRig::Bytes>;

// Builds the four channel-1 control changes of an NRPN: parameter number high and low seven bits
// (CC 99, CC 98), then data entry MSB and LSB (CC 6, CC 38). Worked: nrpn (1025, 24) gives 1025 >>
// 7 = 8, 1025 & 0x7F = 1, 24 / 128 = 0, 24 & 0x7F = 24.
Messages nrpn (int number, int value)
{
    return { { 0xB0, 0x63, (juce::uint8) (number >> 7) }, { 0xB0, 0x62, (juce::uint8) (number & 0x7F) },
             { 0xB0, 0x06, (juce::uint8) (value / 128) }, { 0xB0, 0x26, (juce::uint8) (value & 0x7F) } };
}

// The controls array is declared after rig, so its controls are destroyed before the engine they
// were built on.
struct GlobalsRig
{
    // Clears what the rig recorded while it was set up, so sent() holds only what a test causes.
    GlobalsRig() { rig.clearSent(); }

    GlbCont& control (int index)
    {
        // Each control takes the rig's engine by reference; the OwnedArray deletes it when the rig
        // goes.
        auto* c = new GlbCont (*rig.engine);
        c->InitializeMe (index);
        controls.add (c);
        return *c;
    }

    // Writes the byte a control reads as its value, under the engine's lock, without any control
    // sending a message.
    void setValue (int index, int value)
    {
        const juce::ScopedLock sl (rig.engine->engineLock);
        rig.engine->globalsBlock[(size_t) index] = (char) value;
    }

    ProtocolRig rig;
    juce::OwnedArray<GlbCont> controls;
};
} // namespace

TEST (GlobalValueTexts, MainValDes)
{
    struct Case { int id, value; const char* text; };
    // Unknown ids fall back to the plain number (99 gives "7"), and so do values past a named list
    // (4 with 40, 13 with 9). Id 1 shows the value minus 12 and id 2 the value minus 50. For ids
    // 18, 50 and 51, a value inside the curve range shows as "Curve" plus one more (7 gives "Curve
    // 8"), while one just past it shows bare.
    const Case cases[] = {
        { 0, -3, "-3" }, { 1, 0, "-12" }, { 1, 12, "0" }, { 1, 24, "12" }, { 2, 100, "50" }, { 2, 0, "-50" },
        { 3, 0, "All Channels" }, { 3, 16, "Channel 16" }, { 3, 17, "" },
        { 4, 1, "Out Master" }, { 4, 5, "19 Tone Equal Temp." }, { 4, 40, "40" },
        { 5, 3, "Trigger+Gate" }, { 6, 1, "CC" }, { 7, 2, "NRPN" }, { 8, 0, "ON" }, { 9, 2, "MIDI/USB" },
        { 10, 1, "USB" }, { 10, 3, "3" }, { 9, 3, "Trigger+Gate" }, { 11, 2, "Jump" }, { 12, 0, "Normal" }, { 13, 3, "Sus C/Seq O" }, { 13, 9, "9" },
        { 14, 2, "2" }, { 16, 1, "Mono" }, { 16, 2, "HrmA-12T" }, { 17, 16, "Arabian C" },
        { 18, 0, "Out" }, { 18, 1, "Thru" }, { 18, 7, "Curve 8" }, { 18, 8, "8" }, { 18, -3, "Curve -2" }, { 18, -1, "-1" },
        { 46, 9, "10" }, { 46, 10, "10" }, { 46, -3, "-2" },
        { 50, 7, "Curve 8" }, { 50, 8, "8" }, { 51, 3, "Curve 4" }, { 51, 4, "4" }, { 51, -5, "Curve -4" },
        { 53, 1, "Quantize" }, { 53, 2, "2" }, { 70, 1, "Key/Wheels Off" }, { 70, 3, "3" }, { 99, 7, "7" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ObjGlobalClass::MainValDes (c.id, c.value), juce::String (c.text)) << c.id << "/" << c.value;

    // Past the named scales, and below them, the number is shown as it is.
    EXPECT_EQ (ObjGlobalClass::MasterScale (0), "Equal Temperam.");
    EXPECT_EQ (ObjGlobalClass::MasterScale (17), "17");
    EXPECT_EQ (ObjGlobalClass::MasterScale (-1), "-1");
}

TEST (GlobalControl, InitializeFromTheTable)
{
    GlobalsRig g;
    struct Case { int index; juce::Rectangle<int> bounds; int maximum, type, textId; };
    // Index 18 expects zero bounds apart from a height of 30, zero maximum, zero type and text id
    // 0.
    const Case cases[] = {
        { 0, { 44, 44, 64, 62 }, 24, 3, 1 },
        { 2, { 340, 50, 100, 30 }, 16, 0, 3 },
        { 10, { 378, 78, 100, 30 }, 1, 515, 8 },
        { 17, { 572, 106, 140, 30 }, 16, 0, 17 },
        { 18, { 0, 0, 0, 30 }, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        auto& control = g.control (c.index);
        EXPECT_EQ (control.getBounds(), c.bounds) << c.index;
        EXPECT_EQ (control.maximum, c.maximum) << c.index;
        EXPECT_EQ (control.controlType, c.type) << c.index;
        EXPECT_EQ (control.textId, c.textId) << c.index;
    }
}

TEST (GlobalControl, SendChangeSendsOnlyAChange)
{
    GlobalsRig g;
    auto& coarse = g.control (0);
    g.setValue (0, 12);

    // The value already stored is 12, so this records the gesture value but sends nothing.
    coarse.Send_Change (12);
    EXPECT_TRUE (g.rig.sent().empty());
    EXPECT_EQ (coarse.gestureValue, 12);

    // Index 0 has maximum 24, so 30 is stored as 24 and sent as nrpn (1025, 24), that is 8, 1, 0,
    // 24.
    coarse.Send_Change (30); // limited to 24
    EXPECT_EQ (coarse.currentValue(), 24);
    EXPECT_EQ (coarse.actionCode, 1);
    EXPECT_EQ (g.rig.sent(), nrpn (1025, 24));

    g.rig.clearSent();
    g.setValue (0, 0);
    // A step down from 0 would go below the range, so nothing is sent; the step up then sends 1.
    wheelAt (coarse, { 5, 5 }, -0.1f);
    EXPECT_TRUE (g.rig.sent().empty()) << "a wheel step down at 0 sends nothing";
    wheelAt (coarse, { 5, 5 }, 0.1f);
    EXPECT_EQ (g.rig.sent(), nrpn (1025, 1));
}

TEST (GlobalControl, CoarseAtTwelveSendsTwelve)
{
    GlobalsRig g;
    auto& coarse = g.control (0);
    g.setValue (0, 11);
    // Index 0 uses text id 1, where 12 reads "0"; a move from 11 onto it still sends 12.
    coarse.Send_Change (12);
    EXPECT_EQ (g.rig.sent(), nrpn (1025, 12));
}

TEST (GlobalControl, DragUnits)
{
    struct Case { int index, start, dx, dy, expected; };
    const Case cases[] = {
        { 1, 50, 15, 0, 60 },  // FINE: 1.5 px a step
        { 0, 12, 15, 0, 14 },  // COARSE: 6 px a step
        { 0, 12, 0, 12, 10 },  // up is more, down is less
        { 1, 95, 30, 0, 100 }, // limited
    };
    // Each case gets a fresh rig so no value or drag state carries over. Fine: 15 px at 1.5 px a
    // step is 10 steps, 50 to 60. Coarse: 15 px at 6 px a step is 2 whole steps, 12 to 14, and 12
    // px down lowers by 2. Fine from 95 with 20 steps is limited to 100.
    for (const auto& c : cases)
    {
        GlobalsRig g;
        auto& knob = g.control (c.index);
        g.setValue (c.index, c.start);
        dragAlong (knob, { 20, 20 }, { { 20.0f + (float) c.dx, 20.0f + (float) c.dy } });
        EXPECT_EQ (knob.currentValue(), c.expected) << c.index << " " << c.dx << "," << c.dy;
    }
}

TEST (GlobalControl, SwitchesAndZoomPresses)
{
    GlobalsRig g;
    auto& local = g.control (10);
    g.setValue (10, 0);

    // A press at x 30 falls outside the switch; one at x 10 turns it on and sends nrpn (1035, 1).
    clickAt (local, { 30, 10 });
    EXPECT_TRUE (g.rig.sent().empty()) << "outside the switch";
    clickAt (local, { 10, 10 });
    EXPECT_EQ (local.currentValue(), 1);
    EXPECT_EQ (g.rig.sent(), nrpn (1035, 1));

    g.rig.clearSent();
    // The right button, and a left press while scale is 0.5, both set actionCode 100 and leave the
    // value and sent() untouched.
    clickAt (local, { 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (local.actionCode, 100);
    local.scale = 0.5f;
    clickAt (local, { 5, 5 });
    EXPECT_EQ (local.actionCode, 100);
    EXPECT_TRUE (g.rig.sent().empty()) << "zoom presses send nothing";
    EXPECT_EQ (local.currentValue(), 1);
}

TEST (GlobalControl, SwitchesShowTheirState)
{
    GlobalsRig g;
    TestSkins::load (g.rig.engine->skinImages);
    auto& local = g.control (10);

    for (int value : { 0, 1 })
    {
        SCOPED_TRACE (value);
        g.setValue (10, value);
        // TestSkins::decode tells which skin frame a pixel came from: the pressed part shows frame
        // 4 when on, frame 5 when off, and a pixel at x 40 decodes to none.
        const auto image = renderComponent (local);
        EXPECT_EQ (TestSkins::decode (pixelAt (image, 12, 14)), (TestSkins::Frame { value != 0 ? 4 : 5, 0 }));
        EXPECT_NE (TestSkins::decode (pixelAt (image, 40, 14)).has_value(), true) << "only the pressed part shows it";
    }
}

TEST (GlobalControl, ValueListSendsEvenTheCurrentValue)
{
    GlobalsRig g;
    ScriptedUi ui;
    auto& channel = g.control (2);
    g.setValue (2, 5);

    // Menu item ids start at 1 for value 0, so id 6 picks value 5, the value already set; it is
    // still sent.
    ui.chooseMenuItem (6); // value 5, already set
    clickAt (channel, { 20, 10 });
    // The send happens only after the menu result comes back, so the test pumps until something is
    // recorded.
    ASSERT_TRUE (pumpUntil ([&] { return ! g.rig.sent().empty(); }));
    EXPECT_EQ (g.rig.sent(), nrpn (1026, 5));
    ASSERT_EQ (ui.menus().size(), 1u);
    const auto ids = ui.menus()[0].itemIds();
    EXPECT_EQ (ids.size(), 17u);
    EXPECT_EQ (ids.front(), 1);
    EXPECT_EQ (ui.menus()[0].entries[0].text, "All Channels");
    EXPECT_EQ (channel.actionCode, 99);

    // A press below the value box opens nothing.
    clickAt (channel, { 20, 25 });
    EXPECT_EQ (ui.menus().size(), 1u);
}

TEST (GlobalControl, KnobFrames)
{
    // Frames follow value times 300 over the maximum, divided by 4.7 and rounded: 12 of 24 gives
    // 150 / 4.7 = 31.9, so 32. At 24 of 24, 63.8 is limited to frame 60. A zero maximum gives
    // frame 0.
    EXPECT_EQ (GlbCont::knobFrame (0, 24), 0);
    EXPECT_EQ (GlbCont::knobFrame (24, 24), 60) << "300 / 4.7 is past the last frame";
    EXPECT_EQ (GlbCont::knobFrame (12, 24), 32); // 150 / 4.7 = 31.9
    EXPECT_EQ (GlbCont::knobFrame (50, 100), 32);
    EXPECT_EQ (GlbCont::knobFrame (5, 0), 0) << "no maximum, no division";
}

TEST (GlobalsWindow, CloseBoxAndBackground)
{
    ProtocolRig rig;
    Global_Container window (*rig.engine);
    // The background has a width of 20 before setSize lays the window out.
    EXPECT_EQ (window.background.getWidth(), 20) << "empty until laid out";

    struct Listener : Global_Listener
    {
        void Config_Glb (int code, int value) override { calls.push_back ({ code, value }); }
        std::vector<std::pair<int, int>> calls;
    } listener;
    window.addListener (&listener);
    window.createControls();
    window.setSize (760, 400);
    EXPECT_EQ (window.background.getWidth(), 760);

    // The points just outside the close box, at x 8 and x 25, report nothing; x 9 and x 24 each
    // report Config_Glb (2222, 0).
    for (auto p : { juce::Point<float> (8, 9), juce::Point<float> (25, 24) })
        clickAt (window, p);
    EXPECT_TRUE (listener.calls.empty());
    for (auto p : { juce::Point<float> (9, 9), juce::Point<float> (24, 24) })
        clickAt (window, p);
    EXPECT_EQ (listener.calls, (std::vector<std::pair<int, int>> { { 2222, 0 }, { 2222, 0 } }));
    window.removeListener (&listener);

    // Both expected boxes take the x minus the third argument and the y minus the fourth plus one,
    // at width 200 and height 18 for scale 1: 44 + 10 = 54, 44 + 62 + 1 = 107.
    EXPECT_EQ (GlbCont::captionBox (44, 44, -10, -62, 1.0f), juce::Rectangle<int> (54, 107, 200, 18));
    EXPECT_EQ (GlbCont::captionBox (160, 148, 126, 0, 1.0f), juce::Rectangle<int> (34, 149, 200, 18));
}
