/*
 * Tests the front-panel controls of class HdSOtherCont against a real processor, reached through a
 * wrapper that logs every value report before passing it on. ControlRig builds the processor over
 * a virtual MIDI backend and loads a skin whose images are flat colours. It then makes controls by
 * applying the setup whose id matches. Tests drive clicks, drags, wheel moves and menu choices,
 * compare the logged id/value pairs, and render controls to read pixels that show which skin image
 * or knob frame was drawn. Engine values are written under the engine lock through setSpecial.
 */
#include "tests/support/VirtualMidiBackend.h"
#include "kit/HdSOtherCont.h"
#include "engine/HdsResor.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include "tests/support/KitRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Report = std::pair<int, int>;
using Reports = std::vector<Report>;

// The real processor behind the control, with every report recorded before it goes on.
class RecordingProcessor : public ProcessorAccess
{
public:
    // Holds only a reference, so the processor must outlive this wrapper. ControlRig declares the
    // processor first, so it is destroyed after the wrapper.
    explicit RecordingProcessor (VemoraAudioProcessor& p) : real (p) {}

    MidiCntrState& getEngine() noexcept override { return real.getEngine(); }
    const PARV_TYPE& getDescriptors() const noexcept override { return real.getDescriptors(); }
    int getProgramValue (int p) const override { return real.getProgramValue (p); }
    int getSpecialValue (int p) const override { return real.getSpecialValue (p); }
    float descriptorMax (int p) const noexcept override { return real.descriptorMax (p); }
    juce::String descriptorShortName (int p) const override { return real.descriptorShortName (p); }
    void selectEffectRow (int t) noexcept override { real.selectEffectRow (t); }
    int getEffectRow() const noexcept override { return real.getEffectRow(); }
    juce::Array<int>& getControlIndex() noexcept override { return real.getControlIndex(); }
    BuildVariant getBuildVariant() const noexcept override { return real.getBuildVariant(); }
    juce::AudioProcessor& getAudioProcessor() noexcept override { return real.getAudioProcessor(); }
    void setPanelWidth (int width) noexcept override { real.setPanelWidth (width); }
    int getPanelWidth() const noexcept override { return real.getPanelWidth(); }
    // Not forwarded, so the real processor never receives this call while the wrapper is in use.
    void moonChangedMessage() override {}

    // Logs before forwarding, so the log keeps call order. The real processor still applies the
    // value, which is why currentValue reads it back after a gesture.
    void ParValueChanged (int id, int value) override
    {
        reports.push_back ({ id, value });
        real.ParValueChanged (id, value);
    }

    Reports reports;

private:
    VemoraAudioProcessor& real;
};

// Flat colours that tell the skin images apart; knob frame f is red 4 f.
constexpr juce::uint32 litLed = 0xff10e020;
constexpr juce::uint32 darkLed = 0xff801010;
constexpr juce::uint32 valueStrip = 0xff2030c0;
constexpr juce::uint32 valueCap = 0xffe0e000;

juce::Colour frameColour (int f)
{
    // With the strip below, the frames run from 0 to 62, so red reaches at most 248 and the uint8
    // cast never wraps.
    return juce::Colour ((juce::uint8) (4 * f), (juce::uint8) 0x80, (juce::uint8) 0x40);
}

juce::Image flat (int w, int h, juce::uint32 argb)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colour (argb));
    return image;
}

void loadTestSkin (HdsResor& skin)
{
    juce::Image strip (juce::Image::ARGB, 4400, 52, true);
    // Frames are 52 pixels wide at a 70-pixel pitch. The last one that fits is f = 62, since 62 *
    // 70 + 52 = 4392.
    for (int f = 0; f * 70 + 52 <= 4400; ++f)
        strip.clear ({ 70 * f, 0, 52, 52 }, frameColour (f));
    // Slots 2 to 5 are the knob strip, the value box, the lit LED and the dark LED. Later tests
    // expect exactly these colours when a control draws each part.
    skin.images[2] = strip;

    auto box = flat (200, 18, valueStrip);
    // A 4-pixel cap of a different colour marks the box's right edge, so a test can check where
    // the stretched strip ends.
    box.clear ({ 196, 0, 4, 18 }, juce::Colour (valueCap));
    skin.images[3] = box;
    skin.images[4] = flat (21, 19, litLed);
    skin.images[5] = flat (21, 19, darkLed);
}

struct ControlRig
{
    ControlRig()
    {
        // The order matters: the wrapper needs the processor, and the skin is loaded into the
        // processor's engine before any control draws.
        processor = vemora::test::makeRealProcessor (backend);
        access = std::make_unique<RecordingProcessor> (*processor);
        loadTestSkin (processor->engine.skinImages);
    }

    HdSOtherCont& control (int id)
    {
        // The control is owned by the controls array. That array is declared last, so it is
        // destroyed before the wrapper and the processor that the controls point to.
        auto* c = new HdSOtherCont (access.get());
        // If no setup has this id, the control keeps its defaults. If several match, each is
        // applied in turn and the last one wins.
        for (const auto& s : HdSOtherCont::frontPanelSetups())
            if (s.id == id)
                c->applySetup (s);
        controls.add (c);
        return *c;
    }

    // Takes the engine lock so the write is serialized with any other code that holds that lock.
    void setSpecial (int& field, int value)
    {
        const juce::ScopedLock sl (processor->engine.engineLock);
        field = value;
    }

    Reports& reports() { return access->reports; }

    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::unique_ptr<RecordingProcessor> access;
    juce::OwnedArray<HdSOtherCont> controls;
};

struct MessageCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// Each nominal value is multiplied and then truncated. For example, setup 1002 at (18, 130, 52,
// 52) becomes (13, 97, 39, 39) at 0.75.
void setScale (HdSOtherCont& c, float s)
{
    c.scale = s;
    c.setBounds ((int) ((float) c.nominalX * s), (int) ((float) c.nominalY * s),
                 (int) ((float) c.nominalWidth * s), (int) ((float) c.nominalHeight * s));
}

// The green check confirms that the pixel comes from a knob frame. Dividing red by 4 and rounding
// recovers f even if scaling blends the colour slightly.
int frameShown (const juce::Image& image, juce::Point<int> p)
{
    const auto c = pixelAt (image, p.x, p.y);
    EXPECT_NEAR (c.getGreen(), 0x80, 2);
    return juce::roundToInt (c.getRed() / 4.0);
}
} // namespace

TEST (ProcessorSettingControl, FrontPanelSetups)
{
    struct Expected { int id, section, type, min, max, caption; juce::Rectangle<int> bounds; };
    // Rows follow the order of frontPanelSetups, which the loop below relies on when it indexes
    // both arrays together.
    const Expected expected[] = {
        { 1004, 5, 3, 0, 127, 0, { 15, 33, 66, 68 } },
        { 1002, 18, 101, 0, 1, 12, { 18, 130, 52, 52 } },
        { 1003, 18, 101, 0, 1, 12, { 18, 45, 52, 52 } },
        { 9000, 20, 101, 0, 1, 12, { 820, 13, 52, 52 } },
    };
    const auto& setups = HdSOtherCont::frontPanelSetups();
    ASSERT_EQ (setups.size(), std::size (expected));

    ControlRig rig;
    for (size_t i = 0; i < setups.size(); ++i)
    {
        const auto& e = expected[i];
        auto& c = rig.control (setups[i].id);
        EXPECT_EQ (c.id, e.id);
        EXPECT_EQ (c.sectionId, e.section) << e.id;
        EXPECT_EQ (c.controlType, e.type) << e.id;
        EXPECT_EQ (c.minimum, e.min) << e.id;
        EXPECT_EQ (c.maximum, e.max) << e.id;
        EXPECT_EQ (c.captionType, e.caption) << e.id;
        EXPECT_EQ (c.getBounds(), e.bounds) << e.id;
        EXPECT_FLOAT_EQ (c.scale, 1.0f);
        EXPECT_FLOAT_EQ (c.minimumGestureScale, 0.6f);
        EXPECT_TRUE (c.repaintOnChange);
    }
}

TEST (ProcessorSettingControl, PartsAndHitZonesAtScale)
{
    ControlRig rig;
    auto& play = rig.control (1002);
    auto& volume = rig.control (1004);

    EXPECT_EQ (play.switchLedBox(), juce::Rectangle<int> (15, 0, 21, 19));
    EXPECT_EQ (volume.knobBox(), juce::Rectangle<int> (13, 2, 52, 52));
    EXPECT_EQ (volume.knobTextBox(), juce::Rectangle<int> (0, 40, 66, 18));
    setScale (play, 0.75f);
    setScale (volume, 0.75f);
    EXPECT_EQ (play.getBounds(), juce::Rectangle<int> (13, 97, 39, 39));
    EXPECT_EQ (play.switchLedBox(), juce::Rectangle<int> (11, 0, 15, 14));
    EXPECT_EQ (volume.knobBox(), juce::Rectangle<int> (9, 1, 39, 39));
    EXPECT_EQ (volume.knobTextBox(), juce::Rectangle<int> (0, 30, 49, 13));

    // The switch answers between (w - 20) / 2 and that + 20, both ends left out.
    struct Case { float scale; int x; bool inside; };
    // At scale 1 the width is 52, so the ends are 16 and 36. At 0.75 the ends are 12 and 27, which
    // shows that the 20 scales with the control as well.
    const Case cases[] = {
        { 1.0f, 16, false }, { 1.0f, 17, true }, { 1.0f, 35, true }, { 1.0f, 36, false },
        { 0.75f, 12, false }, { 0.75f, 13, true }, { 0.75f, 26, true }, { 0.75f, 27, false },
    };
    for (const auto& c : cases)
    {
        play.scale = c.scale;
        EXPECT_EQ (play.inSwitchZone (c.x), c.inside) << c.scale << " " << c.x;
    }
}

TEST (ProcessorSettingControl, SwitchPressReportsAndShowsOnlyAfterTheRepaint)
{
    ControlRig rig;
    auto& play = rig.control (1002);

    // Drawn through a parent from a buffer, as on screen, so a missing repaint shows.
    juce::Component parent;
    parent.setSize (200, 200);
    parent.addAndMakeVisible (play);
    play.setBufferedToImage (true);
    // The point (25, 9) falls inside the LED box (15, 0, 21, 19). It is offset by the control's
    // position because the pixel is read from the parent's render.
    const auto led = play.getPosition() + juce::Point<int> (25, 9);
    EXPECT_EQ (pixelAt (renderComponent (parent), led.x, led.y), juce::Colour (darkLed));

    // x = 40 lies past the switch zone (17 to 35 at scale 1), so nothing is reported.
    clickAt (play, { 40.0f, 10.0f });
    EXPECT_TRUE (rig.reports().empty()) << "outside the switch";

    clickAt (play, { 26.0f, 10.0f });
    EXPECT_EQ (rig.reports(), (Reports { { 1002, 1 } }));
    EXPECT_EQ (play.gestureValue, 1);
    EXPECT_EQ (play.currentValue(), 1);
    EXPECT_EQ (pixelAt (renderComponent (parent), led.x, led.y), juce::Colour (darkLed))
        << "the press itself does not repaint";
    play.repaint(); // what the main window does for the GUI event word
    EXPECT_EQ (pixelAt (renderComponent (parent), led.x, led.y), juce::Colour (litLed));

    clickAt (play, { 26.0f, 10.0f });
    EXPECT_EQ (rig.reports().back(), (Report { 1002, 0 }));
    parent.removeChildComponent (&play);
}

TEST (ProcessorSettingControl, FactoryBankIndicatorFollowsTheBankAndIgnoresGestures)
{
    ControlRig rig;
    auto& indicator = rig.control (9000);
    const juce::Point<int> led (25, 9);

    struct Case { int bank, value; juce::uint32 colour; };
    // Banks 0 to 15 read 0 (dark) and banks 16 to 31 read 1 (lit). The boundary is checked from
    // both sides.
    const Case cases[] = { { 0, 0, darkLed }, { 15, 0, darkLed }, { 16, 1, litLed }, { 31, 1, litLed } };
    for (const auto& c : cases)
    {
        rig.setSpecial (rig.processor->engine.currentBank, c.bank);
        EXPECT_EQ (indicator.currentValue(), c.value) << c.bank;
        EXPECT_EQ (pixelAt (renderComponent (indicator), led.x, led.y), juce::Colour (c.colour)) << c.bank;

        // Click, wheel both ways and toggle are all tried. None may report, and the bank must stay
        // as it was set.
        clickAt (indicator, { 26.0f, 10.0f });
        wheelAt (indicator, { 26.0f, 10.0f }, 0.1f);
        wheelAt (indicator, { 26.0f, 10.0f }, -0.1f);
        indicator.Action_Toggle();
        EXPECT_TRUE (rig.reports().empty()) << c.bank;
        EXPECT_EQ (rig.processor->getSpecialValue (1000), c.bank);
    }
}

TEST (ProcessorSettingControl, VolumeDragAndWheel)
{
    ControlRig rig;
    auto& volume = rig.control (1004);
    // The volume starts at 100 in a fresh processor. The drag below is measured from there.
    ASSERT_EQ (volume.currentValue(), 100);

    // Dragging 30 pixels down at 1.5 pixels a step lowers the value by 20 steps, from 100 to 80.
    // One report is sent when the mouse is released.
    dragAlong (volume, { 30, 30 }, { { 30, 60 } });
    EXPECT_EQ (rig.reports(), (Reports { { 1004, 80 } }));
    EXPECT_EQ (volume.currentValue(), 80);
    EXPECT_FALSE (volume.dragging);

    // 1.5 pixels a step; right and up raise; no report while the value stays.
    rig.reports().clear();
    // From 80: (31, 30) is 1 pixel, under one step, so there is no report. (45, 27) is 15 right
    // plus 3 up, 18 pixels or 12 steps, giving 92. (500, 0) clamps to 127, and (600, 0) stays at
    // 127, so there is no report.
    dragAlong (volume, { 30, 30 }, { { 31, 30 }, { 45, 27 }, { 500, 0 }, { 600, 0 } });
    EXPECT_EQ (rig.reports(), (Reports { { 1004, 92 }, { 1004, 127 } }));

    // The wheel reports even a value that stays at its limit.
    rig.reports().clear();
    // At 127 the wheel up still reports 127. After the value is set to 0, wheel down reports 0 and
    // wheel up reports 1.
    wheelAt (volume, { 30, 30 }, 0.1f);
    rig.setSpecial (rig.processor->engine.volume, 0);
    wheelAt (volume, { 30, 30 }, -0.1f);
    wheelAt (volume, { 30, 30 }, 0.1f);
    EXPECT_EQ (rig.reports(), (Reports { { 1004, 127 }, { 1004, 0 }, { 1004, 1 } }));
    EXPECT_EQ (volume.gestureValue, 1);
}

TEST (ProcessorSettingControl, DragDivisors)
{
    struct Case { int maximum; double divisor; };
    // Maximums below 15 use 15. From 15 to 200 use 1.5. From 201 to 1000 use 1.0. Above 1000 use
    // 0.1.
    const Case cases[] = { { 1, 15.0 }, { 14, 15.0 }, { 15, 1.5 }, { 127, 1.5 }, { 200, 1.5 },
                           { 201, 1.0 }, { 1000, 1.0 }, { 1001, 0.1 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (HdSOtherCont::dragDivisor (c.maximum), c.divisor) << c.maximum;
}

TEST (ProcessorSettingControl, ZoomRequests)
{
    ControlRig rig;
    for (const auto& s : HdSOtherCont::frontPanelSetups())
    {
        // A left click at half scale and a right click at full scale must each give action code
        // 100 and exactly one change message.
        for (bool right : { false, true })
        {
            auto& c = rig.control (s.id);
            c.scale = right ? 1.0f : 0.5f;
            MessageCounter counter;
            c.addChangeListener (&counter);
            const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
            // x = 13 lies left of the switch zone, so the click cannot also toggle a switch.
            clickAt (c, { 13.0f, 5.0f }, mods);
            // Delivers the queued change message now, so the counter can be checked at once.
            c.dispatchPendingMessages();
            EXPECT_EQ (c.actionCode, 100) << s.id;
            EXPECT_EQ (counter.calls, 1) << s.id;
            c.removeChangeListener (&counter);
        }
    }
    EXPECT_TRUE (rig.reports().empty());
}

TEST (ProcessorSettingControl, OtherIdsReadZero)
{
    ControlRig rig;
    auto& other = rig.control (1002);
    // 1000 is the id the processor reads the current bank from. It is a value this control does
    // not read, so the control shows 0 while the bank is 5.
    other.id = 1000; // the bank special is no id of this control
    rig.setSpecial (rig.processor->engine.currentBank, 5);
    EXPECT_EQ (other.currentValue(), 0);
    EXPECT_EQ (pixelAt (renderComponent (other), 25, 9), juce::Colour (darkLed));

    // An id with no matching engine value still toggles from 0 to 1 and reports under that id.
    other.id = 77;
    other.Action_Toggle();
    EXPECT_EQ (rig.reports(), (Reports { { 77, 1 } }));
    EXPECT_EQ (other.gestureValue, 1);
}

TEST (ProcessorSettingControl, SwitchDrawsNothingForOtherValues)
{
    ControlRig rig;
    auto& record = rig.control (1003);
    struct Case { int value; juce::uint32 colour; };
    // A value of 2 still lights the LED. Values 3 and -1 draw no image, so the pixel stays fully
    // transparent (colour 0).
    const Case cases[] = { { 0, darkLed }, { 1, litLed }, { 2, litLed }, { 3, 0 }, { -1, 0 } };
    for (const auto& c : cases)
    {
        rig.setSpecial (rig.processor->engine.seqRecord, c.value);
        EXPECT_EQ (pixelAt (renderComponent (record), 25, 9), juce::Colour (c.colour)) << c.value;
    }
}

TEST (ProcessorSettingControl, KnobFrames)
{
    // Over 0 to 127 the frames run from 0 to 60. An empty range returns 0, and so does a value
    // above that range.
    EXPECT_EQ (HdSOtherCont::knobFrame (0, 0, 127), 0);
    EXPECT_EQ (HdSOtherCont::knobFrame (64, 0, 127), 32);
    EXPECT_EQ (HdSOtherCont::knobFrame (118, 0, 127), 59);
    EXPECT_EQ (HdSOtherCont::knobFrame (119, 0, 127), 60) << "the last frame comes at about 93 %";
    EXPECT_EQ (HdSOtherCont::knobFrame (127, 0, 127), 60);
    EXPECT_EQ (HdSOtherCont::knobFrame (5, 5, 10), 0);
    EXPECT_EQ (HdSOtherCont::knobFrame (5, 5, 5), 0) << "no range, no division";
    EXPECT_EQ (HdSOtherCont::knobFrame (9, 5, 5), 0);

    ControlRig rig;
    auto& volume = rig.control (1004);
    struct Case { int value, frame; };
    const Case cases[] = { { 0, 0 }, { 64, 32 }, { 127, 60 } };
    // The frame is read at the knob box centre, so the same frames must appear at both scales.
    for (float scale : { 1.0f, 0.75f })
    {
        setScale (volume, scale);
        for (const auto& c : cases)
        {
            rig.setSpecial (rig.processor->engine.volume, c.value);
            EXPECT_EQ (frameShown (renderComponent (volume), volume.knobBox().getCentre()), c.frame) << scale << " " << c.value;
        }
    }
}

TEST (ProcessorSettingControl, KnobWithoutRangeNeitherCrashesNorMoves)
{
    ControlRig rig;
    auto& volume = rig.control (1004);
    // An empty range must draw frame 0. The drag and the wheel each still report, with the value
    // 0.
    volume.minimum = volume.maximum = 0;
    EXPECT_EQ (frameShown (renderComponent (volume), volume.knobBox().getCentre()), 0);
    dragAlong (volume, { 30, 30 }, { { 60, 0 } });
    wheelAt (volume, { 30, 30 }, 0.1f);
    EXPECT_EQ (rig.reports(), (Reports { { 1004, 0 }, { 1004, 0 } }));
}

TEST (ProcessorSettingControl, ValueBoxListsAndReports)
{
    ControlRig rig;
    ScriptedUi ui;
    auto& box = rig.control (1004);
    // Turns the volume control into a value box with three entries. It uses the same list that
    // listEntries builds for caption type 12.
    box.controlType = 0;
    box.maximum = 3;
    box.captionType = 12;

    juce::Array<int> ids;
    juce::StringArray texts;
    HdSOtherCont::listEntries (12, 3, ids, texts);
    // The menu answer is queued before the click, so the scripted menu picks the last entry when
    // it opens.
    ui.chooseMenuItem (ids.getLast());
    clickAt (box, { 20.0f, 10.0f });
    // The choice arrives asynchronously, so the message loop is pumped until a report appears.
    ASSERT_TRUE (pumpUntil ([&] { return ! rig.reports().empty(); }));
    // The reported value is the menu id minus 1.
    EXPECT_EQ (rig.reports(), (Reports { { 1004, ids.getLast() - 1 } }));
    ASSERT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ui.menus()[0].itemIds(), std::vector<int> (ids.begin(), ids.end()));

    // y = 30 lies below the strip, so the same press opens no second menu.
    clickAt (box, { 20.0f, 30.0f });
    EXPECT_EQ (ui.menus().size(), 1u) << "a press below the strip opens nothing";

    const auto image = renderComponent (box);
    EXPECT_EQ (pixelAt (image, 2, 2), juce::Colour (valueStrip));
    EXPECT_EQ (pixelAt (image, 64, 2), juce::Colour (valueCap)) << "the cap ends the strip at the right edge";
}
