/*
 * Drives the sequencer editor's controls against a real engine edit buffer: the velocity bars,
 * velocity captions and tie captions of the step lanes, plus the key ruler, the step ruler and a
 * check box. LaneRig owns an engine test bed and writes sequencer bytes straight into the preset
 * bank's edit buffer. It then refreshes all three lanes from one snapshot read through the hub, so
 * each check sees what the lanes show after that refresh. Mouse edits go back through the hub, and
 * the SeqWritingListener attached to it stores each one in the edit buffer and records its (byte,
 * value) report for comparison.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SimpleCheckClass.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_CapVel_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/editor/Sqp_Vertical_Control.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GuiRig.h"
#include "tests/support/SeqWritingListener.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vemora::test;

namespace
{
using Reports = std::vector<std::pair<int, int>>;

// The three lanes of track 1 over an empty sequence of length 16, each refreshed after its own
// edits (there is no editor around them).
struct LaneRig
{
    LaneRig()
    {
        // Zeroing bytes 231 to 952 clears every track's ties, pitches and velocities, so each test
        // starts from an empty sequence; byte 231 then holds the length.
        for (int i = 231; i <= 952; ++i)
            edit()[i] = 0;
        edit()[231] = 16;
        // Without this listener, lane edits would be reported but neither written to the edit
        // buffer nor recorded in writer.reports.
        hub.addChangeListener (&writer);
        velocities.setBounds (70, 544, 900, 128);
        captions.setBounds (70, 674, 900, 20);
        ties.setBounds (70, 696, 900, 20);
        refresh();
    }

    juce::uint8* edit() { return engine->presetBank->editBuffer; }
    // Track t, step s keeps its velocity at byte 377 + 128 * t + s, so track 1, step 1 is byte
    // 506.
    void note (int t, int s, int velocity) { edit()[377 + 128 * t + s] = (juce::uint8) velocity; }
    // Each track owns 8 tie bytes, one bit per step: step 9 of track 0 sets bit 1 of byte 274,
    // giving 0x02; the OR keeps ties already set in that byte.
    void tie (int t, int s) { edit()[273 + 8 * t + s / 8] |= (juce::uint8) (1 << (s % 8)); }
    // All three lanes get the same readSteps snapshot, so they agree on the length and the tie
    // runs; bytes written through note or tie show only after this call.
    void refresh()
    {
        const auto steps = hub.readSteps();
        velocities.refreshAll (steps);
        captions.refreshAll (steps);
        ties.refreshAll (steps);
    }
    // Each lane holds its own track, so calling ChangeTrack on one lane alone would leave the
    // others showing the old track.
    void track (int t)
    {
        velocities.ChangeTrack (t);
        captions.ChangeTrack (t);
        ties.ChangeTrack (t);
        refresh();
    }

    // Members initialise in declaration order: the engine needs the bed, the hub reference and the
    // writer need the engine, and the lanes need the hub, so this order must stay.
    EngineTestBed bed;
    std::unique_ptr<MidiCntrState> engine = bed.makeEngine();
    SeqPolyClass& hub = engine->seqHub;
    SeqWritingListener writer { *engine->presetBank };
    Sqp_Vel_Container velocities { hub, 0, 0 };
    Sqp_CapVel_Container captions { hub, 0, 0 };
    Sqp_CapTie_Container ties { hub, 0, 0 };
};

// Logs each request from the key ruler in call order, as 't' with an absolute top row or 'b' with
// a row delta.
struct TopRecorder : sVer_Listener
{
    void SetControlTop (int top) override { calls.emplace_back ('t', top); }
    void SetControlTop_by (int delta) override { calls.emplace_back ('b', delta); }
    std::vector<std::pair<char, int>> calls;
};
} // namespace

TEST (SeqLanes, TiedStepsWidenTheStepBeforeThem)
{
    LaneRig rig;
    rig.note (0, 4, 90);
    rig.tie (0, 5);
    rig.tie (0, 6);
    rig.refresh();

    // Steps 5 and 6 are tied to step 4, so its bar spans three 30-pixel steps less 4, 90 - 4 = 86,
    // from x 4 * 30 + 2 = 122; a single step, like the tie captions below, is 30 - 4 = 26 wide.
    EXPECT_EQ (rig.velocities.at (4)->getBounds(), juce::Rectangle<int> (4 * 30 + 2, 0, 86, 128));
    EXPECT_EQ (rig.captions.at (4)->getBounds(), juce::Rectangle<int> (4 * 30 + 2, 0, 86, 20));
    EXPECT_EQ (rig.captions.at (4)->text, "90");
    for (int s : { 5, 6 })
    {
        // A tied step hides its bar and velocity caption; only its tie caption shows, reading ON.
        EXPECT_FALSE (rig.velocities.at (s)->isVisible()) << s;
        EXPECT_FALSE (rig.captions.at (s)->isVisible()) << s;
        EXPECT_TRUE (rig.ties.at (s)->isVisible()) << s;
        EXPECT_EQ (rig.ties.at (s)->text, "ON") << s;
        EXPECT_EQ (rig.ties.at (s)->getWidth(), 26) << s;
    }
    EXPECT_EQ (rig.ties.at (7)->text, "");

    // An untied step within the length shows its bar, at 0 too; beyond the length nothing.
    EXPECT_TRUE (rig.velocities.at (7)->isVisible());
    EXPECT_EQ (rig.velocities.at (7)->value, 0);
    EXPECT_EQ (rig.captions.at (7)->text, "");
    // Every step from the length of 16 up to 63 hides all three lanes.
    for (int s : { 16, 40, 63 })
    {
        EXPECT_FALSE (rig.velocities.at (s)->isVisible()) << s;
        EXPECT_FALSE (rig.captions.at (s)->isVisible()) << s;
        EXPECT_FALSE (rig.ties.at (s)->isVisible()) << s;
    }
}

TEST (SeqLanes, ABarShowsTheLowSevenBits)
{
    LaneRig rig;
    rig.note (0, 2, 228);
    rig.refresh();
    auto& bar = *rig.velocities.at (2);
    // 228 has the 0x80 bit set, and the bar and caption show only its low seven bits: 228 - 128 =
    // 100.
    EXPECT_EQ (bar.value, 100);
    EXPECT_EQ (rig.captions.at (2)->text, "100");

    const auto image = renderComponent (bar);
    // A value of 100 puts the bar's top edge at y 128 - 100 = 28, so y 33 lies inside the bar and
    // y 23 in the background above it.
    EXPECT_EQ (pixelAt (image, 10, 128 - 100 + 5), juce::Colour (Sqp_Vel_Slider::barColour));
    EXPECT_EQ (pixelAt (image, 10, 128 - 100 - 5), juce::Colour (0xFF191919));
    EXPECT_EQ (Sqp_Vel_Slider::unitFor (128, 127), 1.0f);
}

TEST (SeqLanes, DraggingABarSetsTheVelocityAndTheBarFollows)
{
    LaneRig rig;
    rig.note (0, 3, 64);
    rig.refresh();
    auto& bar = *rig.velocities.at (3);
    const int byte = 377 + 3;

    const juce::Point<float> press { 10.0f, 64.0f };
    // A drag measures from the press: 10 pixels up from y 64 adds 10 to the starting 64, giving
    // 74.
    bar.mouseDown (mouseEvent (bar, press));
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 54.0f }, {}, press));
    EXPECT_EQ (bar.value, 74);
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 55.0f }, {}, press)); // one pixel back: 73
    // 100 pixels down would give 64 - 100 = -36, which is clamped to 0; the next drag also yields
    // 0 and adds no report.
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 164.0f }, {}, press));
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 200.0f }, {}, press)); // still 0: nothing more
    // 100 pixels up gives 64 + 100 = 164, which is clamped to 127.
    bar.mouseDrag (mouseEvent (bar, { 10.0f, -36.0f }, {}, press));
    EXPECT_EQ (rig.writer.reports, (Reports { { byte, 74 }, { byte, 73 }, { byte, 0 }, { byte, 127 } }));
    EXPECT_EQ (bar.value, 127);
    EXPECT_EQ (rig.edit()[byte], 127);

    // A drag without a press does nothing.
    Sqp_Vel_Slider fresh (rig.hub, 0, 0, 3);
    // This slider got no mouseDown, so the drag has no press to measure from, and the report count
    // stays at 4.
    fresh.mouseDrag (mouseEvent (fresh, { 10.0f, 0.0f }, {}, press));
    EXPECT_EQ (rig.writer.reports.size(), 4u);
}

TEST (SeqLanes, AVelocityCaptionSilencesAndBringsBack)
{
    LaneRig rig;
    rig.note (0, 1, 90);
    rig.note (0, 2, 128); // the flag alone
    rig.refresh();

    auto& c = *rig.captions.at (1);
    // Clicking a caption that shows a velocity writes 0 and keeps 90, so the next click writes 90
    // back.
    clickAt (c, { 5.0f, 5.0f });
    EXPECT_EQ (rig.edit()[378], 0);
    EXPECT_EQ (c.text, "");
    clickAt (c, { 5.0f, 5.0f });
    EXPECT_EQ (rig.edit()[378], 90);
    EXPECT_EQ (c.text, "90");

    // Nothing remembered: 100, with the flag cleared.
    clickAt (*rig.captions.at (2), { 5.0f, 5.0f });
    // Step 2 held only 128 and there was nothing to restore, so the click writes 100 to byte 379,
    // without the 0x80 bit.
    EXPECT_EQ (rig.writer.reports, (Reports { { 378, 0 }, { 378, 90 }, { 379, 100 } }));

    // The remembered velocity belongs to the step's caption, whatever the track.
    clickAt (c, { 5.0f, 5.0f });
    // The click above silenced track 0, step 1 and kept 90; after the switch, the same caption
    // writes that 90 to track 1's byte 377 + 128 + 1 = 506.
    rig.track (1);
    clickAt (c, { 5.0f, 5.0f });
    EXPECT_EQ (rig.edit()[377 + 128 + 1], 90);

    // Beyond the length nothing happens.
    rig.writer.reports.clear();
    // Step 20 lies past the length of 16.
    clickAt (*rig.captions.at (20), { 5.0f, 5.0f });
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (SeqLanes, ATieCaptionTurnsItsTieOverAndStepZeroOnlyLetsGo)
{
    LaneRig rig;
    rig.tie (0, 9);

    clickAt (*rig.ties.at (10), { 5.0f, 5.0f }); // byte 274: step 9 already tied
    // Step 10's bit 2 joins step 9's bit 1: 0x02 | 0x04 = 0x06.
    EXPECT_EQ (rig.writer.reports, (Reports { { 274, 0x06 } }));
    EXPECT_EQ (rig.ties.at (10)->text, "ON");
    // A second click clears only bit 2, leaving 0x02.
    clickAt (*rig.ties.at (10), { 5.0f, 5.0f });
    EXPECT_EQ (rig.writer.reports.back(), std::make_pair (274, 0x02));
    EXPECT_EQ (rig.ties.at (10)->text, "");

    // Step 0 sets no tie, but takes one away.
    rig.writer.reports.clear();
    // Step 0 is untied here, so the click writes nothing.
    clickAt (*rig.ties.at (0), { 5.0f, 5.0f });
    EXPECT_TRUE (rig.writer.reports.empty());
    rig.tie (0, 0);
    rig.refresh();
    EXPECT_EQ (rig.ties.at (0)->text, "ON");
    clickAt (*rig.ties.at (0), { 5.0f, 5.0f });
    // Once step 0 is tied, the click clears its bit 0 in byte 273.
    EXPECT_EQ (rig.writer.reports, (Reports { { 273, 0x00 } }));
    EXPECT_EQ (rig.ties.at (0)->text, "");

    // Beyond the length nothing.
    rig.writer.reports.clear();
    // Step 16 equals the length, so it lies past the last step, 15.
    clickAt (*rig.ties.at (16), { 5.0f, 5.0f });
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (SeqLanes, TheSixthTrackShowsNothingAndEditsNothing)
{
    LaneRig rig;
    // Every sequencer byte at 0x7F with length 64 would light every step on tracks 0 to 4, yet
    // track index 5 still shows nothing.
    for (int i = 231; i <= 952; ++i)
        rig.edit()[i] = 0x7F;
    rig.edit()[231] = 64;
    rig.track (5);

    for (int s = 0; s < 64; ++s)
    {
        EXPECT_FALSE (rig.velocities.at (s)->isVisible()) << s;
        EXPECT_FALSE (rig.captions.at (s)->isVisible()) << s;
        EXPECT_FALSE (rig.ties.at (s)->isVisible()) << s;
    }

    auto& bar = *rig.velocities.at (3);
    // The drag, the velocity click and the tie click on track 5 must all leave writer.reports
    // empty.
    bar.mouseDown (mouseEvent (bar, { 5.0f, 60.0f }));
    bar.mouseDrag (mouseEvent (bar, { 5.0f, 0.0f }, {}, { 5.0f, 60.0f }));
    clickAt (*rig.captions.at (3), { 5.0f, 5.0f });
    clickAt (*rig.ties.at (3), { 5.0f, 5.0f });
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (SeqLanes, ChangeTrackWithTheSameTrackChangesNothing)
{
    LaneRig rig;
    rig.velocities.ChangeTrack (0);
    EXPECT_EQ (rig.velocities.at (9)->track, 0);
    rig.velocities.ChangeTrack (3);
    // Switching to track 3 updates the lane and every bar it holds; steps 0, 33 and 63 are
    // sampled.
    EXPECT_EQ (rig.velocities.track, 3);
    for (int s : { 0, 33, 63 })
        EXPECT_EQ (rig.velocities.at (s)->track, 3);
}

TEST (SeqLanes, AScrolledViewMovesTheLanes)
{
    LaneRig rig;
    rig.edit()[231] = 64;
    // With the view starting at step 20, step s sits at x (s - 20) * 30 + 2: step 20 at 2, step 25
    // at 152, and step 3 at -508, off the left edge.
    rig.hub.firstStep = 20;
    rig.refresh();
    EXPECT_EQ (rig.velocities.at (20)->getX(), 2);
    EXPECT_EQ (rig.ties.at (25)->getX(), 152);
    EXPECT_LT (rig.captions.at (3)->getX(), 0);
}

//==============================================================================
TEST (SeqKeyRuler, KeyStyleFollowsTheRowHeight)
{
    using Style = Sqp_Vertical_Control::KeyStyle;
    // Rows of 21 pixels or more use large4, rows of 16 to 20 use large2, and rows of 15 or less
    // use small.
    const std::pair<int, Style> cases[] = {
        { 22, Style::large4 }, { 21, Style::large4 }, { 20, Style::large2 }, { 18, Style::large2 },
        { 16, Style::large2 }, { 15, Style::small }, { 14, Style::small }, { 6, Style::small },
    };
    for (auto [h, style] : cases)
        EXPECT_EQ (Sqp_Vertical_Control::keyStyleFor (h), style) << h;

    // Square keys put their outline in the very corner; round ones leave it to the background.
    LaneRig rig;
    Sqp_Vertical_Control ruler (rig.hub);
    for (int h : { 22, 18, 14 })
    {
        rig.hub.rowHeight = h;
        ruler.setBounds (0, 58, 70, 484);
        ruler.resized();
        // The row of pitch p starts at y h * (127 - p), so h * 68 is the top of the row for pitch
        // 59.
        const int top = h * (128 - 12 * 5); // the octave of pitches 48-59
        const auto corner = ruler.keyImage.getPixelAt (70 - 34, top);
        // Only the small style, at 14 pixels, draws the outline colour at x 36 on that top edge.
        if (h == 14)
            EXPECT_EQ (corner, juce::Colour (Sqp_Vertical_Control::keyOutlineColour)) << h;
        else
            EXPECT_NE (corner, juce::Colour (Sqp_Vertical_Control::keyOutlineColour)) << h;
        // The key image holds all 128 pitches, one row of h pixels each.
        EXPECT_EQ (ruler.keyImage.getHeight(), 128 * h);
        // The middle of the C row and the C# row.
        EXPECT_EQ (ruler.keyImage.getPixelAt (70 - 17, h * (127 - 48) + h / 2), juce::Colour (Sqp_Vertical_Control::whiteKeyColour)) << h;
        EXPECT_EQ (ruler.keyImage.getPixelAt (70 - 17, h * (127 - 49) + h / 2), juce::Colours::black) << h;
    }
}

TEST (SeqKeyRuler, LabelsSitOnTheirCRows)
{
    // A label box ends at the bottom of its pitch's row: pitch 60 ends at h * (127 - 60) + h = 68
    // * h, and pitch 0 ends at the image bottom, 128 * h.
    EXPECT_EQ (Sqp_Vertical_Control::labelBox (60, 18).getBottom(), 68 * 18);
    EXPECT_EQ (Sqp_Vertical_Control::labelBox (60, 6).getBottom(), 68 * 6);
    EXPECT_EQ (Sqp_Vertical_Control::labelBox (0, 18).getBottom(), 128 * 18);
    EXPECT_EQ (SeqPolyClass::KeyListCol (60), "C5");
}

TEST (SeqKeyRuler, DragAndWheelAskForRows)
{
    LaneRig rig;
    Sqp_Vertical_Control ruler (rig.hub);
    ruler.setBounds (0, 58, 70, 484);
    TopRecorder listener;
    // Added twice, the listener still gets one call per request, as the list below shows.
    ruler.addListener (&listener);
    ruler.addListener (&listener);
    rig.hub.topRow = 50;

    const juce::Point<float> press { 20.0f, 100.0f };
    ruler.mouseDown (mouseEvent (ruler, press));
    // Rows are counted from the press at 18 pixels each and truncated toward zero: 40 pixels down
    // is 2 rows, giving top 50 - 2 = 48, and 40 up gives 52; a move under one row leaves 50.
    ruler.mouseDrag (mouseEvent (ruler, { 20.0f, 110.0f }, {}, press));
    ruler.mouseDrag (mouseEvent (ruler, { 20.0f, 140.0f }, {}, press));
    ruler.mouseDrag (mouseEvent (ruler, { 20.0f, 60.0f }, {}, press));

    // A wheel delta of 0.1 asks for -2 rows, -0.1 for +2, and 0 still sends 0; the wheel at y -3
    // lies outside the ruler and sends nothing.
    wheelAt (ruler, { 20.0f, 20.0f }, 0.1f);
    wheelAt (ruler, { 20.0f, 20.0f }, -0.1f);
    wheelAt (ruler, { 20.0f, 20.0f }, 0.0f);
    wheelAt (ruler, { 20.0f, -3.0f }, 0.1f);

    EXPECT_EQ (listener.calls, (std::vector<std::pair<char, int>> {
                                   { 't', 50 }, { 't', 48 }, { 't', 52 }, { 'b', -2 }, { 'b', 2 }, { 'b', 0 } }));
}

TEST (SeqStepRuler, ShadingStartsAtTheLength)
{
    // Shading begins at (length - firstStep) * stepWidth: 16 * 30 = 480, or (16 - 20) * 30 = -120
    // once the view starts past the length.
    EXPECT_EQ (Sqp_Horizontal_Control::shadeStart (16, 0, 30), 480);
    EXPECT_LT (Sqp_Horizontal_Control::shadeStart (16, 20, 30), 0);

    LaneRig rig;
    Sqp_Horizontal_Control ruler (rig.hub, 0, 0);
    ruler.setBounds (70, 38, 900, 19);
    ruler.lastStep = 15;
    auto image = renderComponent (ruler);
    const auto background = juce::Colour (Sqp_Horizontal_Control::backgroundColour);
    // x 470 lies before the shading start of 480, and x 490 lies after it.
    EXPECT_EQ (pixelAt (image, 470, 2), background);
    EXPECT_NE (pixelAt (image, 490, 2), background);
    EXPECT_EQ (ruler.runner.getBounds(), juce::Rectangle<int> (0, 16, 2, 20));
    EXPECT_EQ (ruler.runner.colour, juce::Colour (0xFFF4F4F4));

    rig.hub.firstStep = 20;
    image = renderComponent (ruler);
    // Scrolled to step 20, the whole ruler lies past the length of 16, so even x 10 is shaded.
    EXPECT_NE (pixelAt (image, 10, 2), background);
}

TEST (SeqCheckBox, EachClickTurnsItOverAndReports)
{
    struct Recorder : SimpleCheckListener
    {
        void Action_SimpleCheck (bool state) override { states.push_back (state); }
        std::vector<bool> states;
    } recorder;

    SimpleCheckClass box ("Play Selected Notes");
    box.setBounds (0, 0, 160, 20);
    // Added twice, the recorder still gets one state per click.
    box.addListener (&recorder);
    box.addListener (&recorder);
    clickAt (box, { 5.0f, 5.0f });
    // A right click turns the box over just as a left click does.
    clickAt (box, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (recorder.states, (std::vector<bool> { true, false }));
    EXPECT_EQ (SimpleCheckClass::ledSourceX (true), 12);
    EXPECT_EQ (SimpleCheckClass::ledSourceX (false), 0);
}
