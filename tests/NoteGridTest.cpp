/*
 * Exercises the piano-roll note grid. A GridRig builds an engine with a zeroed sequence in the
 * preset edit buffer and lays a SqS_Surface_Control over it. A SeqWritingListener on the hub
 * records each reported (byte index, value) pair. Tests write pitch, velocity and tie bytes
 * straight into the edit buffer, then call SET_SURFACE to lay the Note_Cnt blocks out again. They
 * then drive mouse events on blocks or the surface and check block bounds, visibility, listener
 * reports, menus opened through ScriptedUi, and the bytes left behind.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/Note_Cnt.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GuiRig.h"
#include "tests/support/SeqWritingListener.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemora::test;

namespace
{
using Reports = std::vector<std::pair<int, int>>;

// Collects the scroll-timer requests and top-row changes the surface sends; position and left
// changes are ignored.
struct SurfaceRecorder : Surface_Listener
{
    void SqS_Surface_Control_PositionChanged (SqS_Surface_Control*, int, int) override {}
    void SetControlTop (int top) override { tops.push_back (top); }
    void SetControlLeft (int) override {}
    void invokeTimer (int code, int period) override { timers.emplace_back (code, period); }
    std::vector<int> tops;
    std::vector<std::pair<int, int>> timers;
};

// Records each track-change callback as a (mode, track) pair, so a test can count how often a
// press switches track.
struct TrackRecorder : SeqTrack_Listener
{
    void Track_Changed (int mode, int track) override { calls.emplace_back (mode, track); }
    std::vector<std::pair<int, int>> calls;
};

// Logs note-on and note-off auditions as text such as "on 60 90", so the order of what the hub
// asks to play compares as one vector.
struct AuditionRecorder : SeqPolyClass_Listener
{
    void ReceiveBuffer() override { log.push_back ("buffer"); }
    void Dump_Request (int, int, int) override {}
    void Play_Note_ON (int note, int velocity) override { log.push_back ("on " + std::to_string (note) + " " + std::to_string (velocity)); }
    void Play_Note_OFF (int note) override { log.push_back ("off " + std::to_string (note)); }
    std::vector<std::string> log;
};

// Equal but for rounding in the blend.
bool near (juce::Colour a, juce::Colour b)
{
    // Colour channels may differ by one, but alpha must match exactly.
    return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
           && std::abs (a.getBlue() - b.getBlue()) <= 1 && a.getAlpha() == b.getAlpha();
}

// An engine with an empty sequence of length 16 and a surface of 900 x 484 showing rows from
// pitch 79 down (top row 48, row height 18).
struct GridRig
{
    GridRig()
    {
        // Clears bytes 231 to 952, then sets the length byte 231 to 16 and byte 35 to 0; the
        // unison test later sets byte 35 to 1.
        for (int i = 231; i <= 952; ++i)
            edit()[i] = 0;
        edit()[35] = 0;
        edit()[231] = 16;
        // The writer is registered before the surface exists, so every later report lands in
        // writer.reports. gridWidth and topRow are set before the surface is built and laid out.
        hub.addChangeListener (&writer);
        hub.gridWidth = 900;
        hub.topRow = 48;
        surface = std::make_unique<SqS_Surface_Control> (*engine, 0);
        surface->setBounds (70, 58, 900, 484);
        surface->SET_SURFACE();
    }

    juce::uint8* edit() { return engine->presetBank->editBuffer; }
    // Pitch bytes sit at 313 + 128 per track + step, and velocity bytes 64 further on. For track 0
    // step 3 the pitch byte is 316, the index the drag tests expect in reports.
    void note (int t, int s, int pitch, int velocity)
    {
        edit()[313 + 128 * t + s] = (juce::uint8) pitch;
        edit()[377 + 128 * t + s] = (juce::uint8) velocity;
    }
    // One bit per step, eight steps per byte. Track 1 step 5 is byte 273 + 8 + 0 = 281, bit 5,
    // value 0x20.
    void tie (int t, int s) { edit()[273 + 8 * t + s / 8] |= (juce::uint8) (1 << (s % 8)); }
    Note_Cnt& block (int t, int s) { return *surface->block (t, s); }

    // The surface point of a step and pitch (top row 48, row height 18).
    static juce::Point<float> at (int step, int pitch) { return { (float) (step * 30 + 5), (float) ((127 - pitch - 48) * 18 + 5) }; }

    // Right-button modifiers, used to open the block and grid popup menus.
    static juce::ModifierKeys right() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    EngineTestBed bed;
    std::unique_ptr<MidiCntrState> engine = bed.makeEngine();
    SeqPolyClass& hub = engine->seqHub;
    SeqWritingListener writer { *engine->presetBank };
    std::unique_ptr<SqS_Surface_Control> surface;
};
} // namespace

//==============================================================================
TEST (NoteBlocks, ATiedNoteIsWidenedOverItsTiesWhichHaveNoBlock)
{
    GridRig rig;
    rig.note (2, 10, 48, 100);
    rig.tie (2, 11);
    rig.tie (2, 12);
    rig.note (2, 13, 50, 90);
    rig.hub.topRow = 60;
    rig.surface->SET_SURFACE();

    // With top row 60, pitch 48 sits on row 127 - 48 - 60 = 19, so y is 19 * 18 + 1. The block
    // spans step 10 and its two ties: 3 * 30 - 2 = 88 pixels wide and 16 high. An untied block is
    // 28 wide.
    auto& b = rig.block (2, 10);
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (300, (127 - 48 - 60) * 18 + 1, 88, 16));
    // The tied steps 11 and 12 lie under the widened block and stay hidden.
    EXPECT_FALSE (rig.block (2, 11).isVisible());
    EXPECT_FALSE (rig.block (2, 12).isVisible());
    EXPECT_TRUE (rig.block (2, 13).isVisible());
    EXPECT_EQ (rig.block (2, 13).getWidth(), 28);
}

TEST (NoteBlocks, VisibilityFollowsVelocityLengthAndView)
{
    GridRig rig;
    rig.note (0, 1, 60, 128);  // the flag alone
    rig.note (0, 2, 60, 228);  // a new note: velocity 100
    rig.note (0, 3, 60, 1);
    rig.note (0, 20, 60, 90);  // beyond the length
    rig.note (1, 4, 100, 90);  // above the view
    rig.note (1, 5, 20, 90);   // below it
    rig.note (5, 6, 60, 90);   // bytes of another track; the sixth has none
    rig.surface->SET_SURFACE();

    // Velocity 128 on its own leaves the block hidden. 228 shows, with shownVelocity 100 (228 -
    // 128). A velocity of 1 is enough to show.
    EXPECT_FALSE (rig.block (0, 1).isVisible());
    EXPECT_TRUE (rig.block (0, 2).isVisible());
    EXPECT_EQ (rig.block (0, 2).shownVelocity, 100);
    EXPECT_TRUE (rig.block (0, 3).isVisible());
    // Step 20 is past length 16. Pitch 100 is above 79, the top row. Pitch 20 is below the 26 full
    // rows of 18 pixels that fit in 484.
    EXPECT_FALSE (rig.block (0, 20).isVisible());
    EXPECT_FALSE (rig.block (1, 4).isVisible());
    EXPECT_FALSE (rig.block (1, 5).isVisible());
    // Track 5 stays hidden at all 64 steps, whatever bytes note() put at its offsets.
    for (int s = 0; s < 64; ++s)
        EXPECT_FALSE (rig.block (5, s).isVisible()) << s;

    // Scrolled sideways, a block keeps its step's place relative to the first step.
    rig.hub.firstStep = 2;
    rig.surface->SET_SURFACE();
    // With firstStep 2, step 3 lands at (3 - 2) * 30 = 30 and step 2 at 0.
    EXPECT_EQ (rig.block (0, 3).getX(), 30);
    EXPECT_EQ (rig.block (0, 2).getX(), 0);
}

TEST (NoteBlocks, ColourFollowsVelocity)
{
    EXPECT_EQ (Note_Cnt::colourFor (100), juce::Colour (0xFFE40D45));
    EXPECT_EQ (Note_Cnt::colourFor (0), juce::Colour (0xFF80403F));
    // The 32-bit sum carries into the next byte.
    EXPECT_EQ (Note_Cnt::colourFor (1).getARGB(), 0xFF80403Fu + 65533u);

    GridRig rig;
    rig.note (0, 3, 60, 100);
    rig.surface->SET_SURFACE();
    // The block is rendered on its own. Pixel (10, 8) lies inside and carries the velocity colour;
    // the corner (0, 0) is the outline.
    const auto image = renderComponent (rig.block (0, 3));
    EXPECT_EQ (pixelAt (image, 10, 8), juce::Colour (0xFFE40D45));
    EXPECT_EQ (pixelAt (image, 0, 0), juce::Colour (Note_Cnt::outlineColour));
}

//==============================================================================
TEST (NoteBlocks, APitchDragReportsEachRowOnceAndTheBlockFollowsAtOnce)
{
    GridRig rig;
    rig.note (0, 3, 60, 100);
    rig.surface->SET_SURFACE();
    auto& b = rig.block (0, 3);
    // y0 is kept so the block's move after the pitch change can be checked in pixels.
    const int y0 = b.getY();

    const juce::Point<float> press { 5.0f, 5.0f };
    // A press at x 5, away from the tie zone at the right end of a 28-pixel block, starts a move
    // rather than a tie.
    b.mouseDown (mouseEvent (b, press));
    EXPECT_TRUE (b.moving);

    // The first drag event reports the pitch under the mouse, even the block's own.
    b.mouseDrag (mouseEvent (b, { 5.0f, 6.0f }, {}, press));
    // 316 is track 0 step 3's pitch byte; the value is the pitch under the mouse.
    EXPECT_EQ (rig.writer.reports, (Reports { { 316, 60 } }));

    // One row up: 61, and the block is on its new row before the next event.
    b.mouseDrag (mouseEvent (b, { 5.0f, -13.0f }, {}, press));
    // y -13 is 18 pixels above the press at 5, one row higher.
    EXPECT_EQ (rig.writer.reports, (Reports { { 316, 60 }, { 316, 61 } }));
    EXPECT_EQ (b.getY(), y0 - 18);

    // The mouse has not moved: relative to the moved block it is 18 pixels lower. Same row.
    b.mouseDrag (mouseEvent (b, { 5.0f, 5.0f }, {}, press));
    EXPECT_EQ (rig.writer.reports.size(), 2u);

    // Dragged to the top of a view showing pitch 127: the pitch stops at 120.
    rig.hub.topRow = 0;
    // b.getY() is in surface pixels, so 2 - b.getY() in block coordinates puts the mouse at
    // surface y 2, inside row 0. With topRow 0 that row is pitch 127, and the reported pitch is
    // clamped to 120.
    b.mouseDrag (mouseEvent (b, { 5.0f, (float) (2 - b.getY()) }, {}, press));
    EXPECT_EQ (rig.writer.reports.back(), std::make_pair (316, 120));
    b.mouseUp (mouseEvent (b, { 5.0f, 0.0f }, {}, press));
    EXPECT_EQ (rig.edit()[316], 120);
}

TEST (NoteBlocks, TheTieZoneIsAtTheWidenedEnd)
{
    // For width 88 and step width 30, the zone boundary lies between x 77 and 78.
    EXPECT_TRUE (Note_Cnt::inTieZone (78, 88, 30));
    EXPECT_FALSE (Note_Cnt::inTieZone (77, 88, 30));

    GridRig rig;
    rig.note (2, 10, 48, 100);
    rig.tie (2, 11);
    rig.tie (2, 12);
    rig.hub.topRow = 60;
    rig.surface->SET_SURFACE();
    auto& b = rig.block (2, 10);
    ASSERT_EQ (b.getWidth(), 88);

    // x 80 on the widened 88-pixel block is in the zone, so the press starts a tie, with tieRun
    // counting the two existing ties.
    b.mouseDown (mouseEvent (b, { 80.0f, 5.0f }));
    EXPECT_TRUE (b.tying);
    EXPECT_EQ (b.tieRun, 2);
    b.mouseUp (mouseEvent (b, { 80.0f, 5.0f }));

    // x 70 is just outside the zone, so the same block moves instead. A press and release with no
    // drag report nothing.
    b.mouseDown (mouseEvent (b, { 70.0f, 5.0f }));
    EXPECT_TRUE (b.moving);
    b.mouseUp (mouseEvent (b, { 70.0f, 5.0f }));
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (NoteBlocks, ATieDragSetsTheFollowingStepsWithinTheLength)
{
    GridRig rig;
    rig.note (1, 4, 60, 100);
    rig.note (1, 6, 62, 100);
    // Length 8 limits the tie drag to steps 5 to 7.
    rig.edit()[231] = 8;
    rig.surface->SET_SURFACE();
    auto& b = rig.block (1, 4);

    const juce::Point<float> press { 20.0f, 5.0f };
    // x 20 on a 28-pixel untied block is already inside its tie zone.
    b.mouseDown (mouseEvent (b, press));
    ASSERT_TRUE (b.tying);

    // Two steps: each report carries the whole tie byte of track 2, steps 0-7.
    b.mouseDrag (mouseEvent (b, { 65.0f, 5.0f }, {}, press));
    // x 65 is two steps past step 4's start, so steps 5 and 6 are tied one report at a time. Bit 5
    // gives 0x20, then bits 5 and 6 give 0x60, both on byte 281 (273 + 8 * 1).
    EXPECT_EQ (rig.writer.reports, (Reports { { 281, 0x20 }, { 281, 0x60 } }));
    EXPECT_EQ (b.getWidth(), 88);                    // widened at once
    EXPECT_FALSE (rig.block (1, 6).isVisible());     // the note it ran into is tied over
    EXPECT_EQ (b.tieRun, 2);

    // Further out the length (8) ends it; going back sets nothing new.
    b.mouseDrag (mouseEvent (b, { 200.0f, 5.0f }, {}, press));
    EXPECT_EQ (rig.writer.reports.back(), std::make_pair (281, 0xE0)); // steps 5, 6, 7
    rig.writer.reports.clear();
    b.mouseDrag (mouseEvent (b, { 35.0f, 5.0f }, {}, press));
    b.mouseDrag (mouseEvent (b, { -5.0f, 5.0f }, {}, press));
    b.mouseUp (mouseEvent (b, { -5.0f, 5.0f }, {}, press));
    EXPECT_TRUE (rig.writer.reports.empty()); // a drag only lengthens; nothing to clear
    EXPECT_EQ (rig.edit()[281], 0xE0);
}

TEST (NoteBlocks, TiesChangedDuringATieDragEndWhatItWrites)
{
    // What a program received, loaded or automated meanwhile leaves in track 2's tie byte of
    // steps 0-7, after the drag tied steps 5 and 6 (0x60).
    struct Case { juce::uint8 arrived; bool dragOn; const char* what; };
    // Each case uses a fresh rig, ties steps 5 and 6 by drag, then overwrites byte 281 from
    // outside. Whether or not the drag goes on to x 200, the release must write nothing. It must
    // also leave both byte 281 and byte 282 (steps 8-15 of the same track) as they are.
    for (const auto c : { Case { 0x40, false, "only step 6: the run found is 0" },
                          Case { 0x00, false, "no ties" },
                          Case { 0x40, true, "only step 6, and the drag goes on" },
                          Case { 0xE0, true, "steps 5-7, and the drag goes on" } })
    {
        GridRig rig;
        rig.note (1, 4, 60, 100);
        rig.surface->SET_SURFACE();
        auto& b = rig.block (1, 4);

        const juce::Point<float> press { 20.0f, 5.0f };
        b.mouseDown (mouseEvent (b, press));
        b.mouseDrag (mouseEvent (b, { 65.0f, 5.0f }, {}, press));
        ASSERT_EQ (rig.edit()[281], 0x60);

        rig.edit()[281] = c.arrived;
        rig.writer.reports.clear();
        if (c.dragOn)
            b.mouseDrag (mouseEvent (b, { 200.0f, 5.0f }, {}, press)); // out to step 10
        b.mouseUp (mouseEvent (b, { 200.0f, 5.0f }, {}, press));

        EXPECT_TRUE (rig.writer.reports.empty()) << c.what;
        EXPECT_EQ (rig.edit()[281], c.arrived) << c.what;
        EXPECT_EQ (rig.edit()[282], 0) << c.what;
    }
}

TEST (NoteBlocks, APopupPressLeavesTheTiesAlone)
{
    GridRig rig;
    rig.note (1, 4, 60, 100);
    rig.tie (1, 5);
    rig.tie (1, 7);
    rig.surface->SET_SURFACE();
    auto& b = rig.block (1, 4);

    ScriptedUi ui;
    // tieRun is set by hand to 3 while only steps 5 and 7 are tied. A right-button press and
    // release must still write nothing.
    b.tieRun = 3;
    b.mouseDown (mouseEvent (b, { 20.0f, 5.0f }, GridRig::right()));
    b.mouseUp (mouseEvent (b, { 20.0f, 5.0f }, GridRig::right()));
    // The menu is dismissed, so no choice is made.
    ui.dismissMenu();
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (NoteBlocks, APressSelectsAnotherTrackOnce)
{
    GridRig rig;
    TrackRecorder tracks;
    rig.hub.addTrackListener (&tracks);
    rig.note (2, 3, 60, 100);
    rig.surface->SET_SURFACE();
    auto& b = rig.block (2, 3);

    // Two clicks on a track 2 block give a single Track_Changed (0, 2) and leave currentTrack at
    // 2. The second click lands on the track already selected.
    clickAt (b, { 5.0f, 5.0f });
    clickAt (b, { 5.0f, 5.0f });
    EXPECT_EQ (tracks.calls, (std::vector<std::pair<int, int>> { { 0, 2 } }));
    EXPECT_EQ (rig.hub.currentTrack, 2);
    // tracks is declared after rig and so is destroyed first; it is removed from the hub before
    // that.
    rig.hub.removeTrackListener (&tracks);
}

TEST (NoteBlocks, PlaySelectedNotesAuditionsThePressedNote)
{
    GridRig rig;
    AuditionRecorder audition;
    rig.hub.addEngineListener (&audition);
    rig.note (0, 3, 60, 90);
    rig.surface->SET_SURFACE();
    auto& b = rig.block (0, 3);

    // playSelected is off, so a click auditions nothing.
    clickAt (b, { 5.0f, 5.0f });
    EXPECT_TRUE (audition.log.empty()); // switched off

    rig.hub.playSelected = true;
    const juce::Point<float> press { 5.0f, 5.0f };
    // With playSelected on, the press plays the block's own pitch and velocity.
    b.mouseDown (mouseEvent (b, press));
    EXPECT_EQ (audition.log, (std::vector<std::string> { "on 60 90" }));

    b.mouseDrag (mouseEvent (b, { 5.0f, -13.0f }, {}, press)); // same pitch at the event: silence, then 61
    b.mouseDrag (mouseEvent (b, { 5.0f, 5.0f }, {}, press));   // the byte is 61 now: played
    b.mouseUp (mouseEvent (b, { 5.0f, 5.0f }, {}, press));
    // "on 60 90" comes at the press, and "off 60" with "on 61 90" after the drag one row up. The
    // second drag on the same row adds nothing, and "off 61" comes at the release.
    EXPECT_EQ (audition.log, (std::vector<std::string> { "on 60 90", "off 60", "on 61 90", "off 61" }));
    rig.hub.removeEngineListener (&audition);
}

TEST (NoteBlocks, TheDeleteMenu)
{
    GridRig rig;
    ScriptedUi ui;
    rig.note (0, 0, 60, 100);
    rig.note (1, 10, 48, 90);
    rig.hub.topRow = 60;
    rig.surface->SET_SURFACE();

    // The first track's first step opens nothing.
    rig.block (0, 0).mouseDown (mouseEvent (rig.block (0, 0), { 5.0f, 5.0f }, GridRig::right()));
    EXPECT_TRUE (ui.menus().empty());

    auto& b = rig.block (1, 10);
    b.mouseDown (mouseEvent (b, { 5.0f, 5.0f }, GridRig::right()));
    ASSERT_EQ (ui.menus().size(), 1u);
    // The menu names pitch 48 as C4 and counts steps from 1. Its look-and-feel is still alive when
    // checked.
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[0].entries), "1 Delete note C4 on Step 11");
    EXPECT_FALSE (ui.menus()[0].lookAndFeel.expired());

    ui.dismissMenu();
    // Dismissing writes nothing and keeps the block shown.
    EXPECT_TRUE (rig.writer.reports.empty());
    EXPECT_TRUE (b.isVisible());

    // The byte is 128 before the report, whatever the listener does; the block goes at once.
    struct Peek : SeqPolyChange_Listener
    {
        juce::uint8* byte;
        int seen = -1;
        void SEQUENCER_CHANGE (int, int, bool, bool) override { seen = *byte; }
    } peek;
    // Peek watches the velocity byte of track 1 step 10 (377 + 128 + 10 = 515) and reads it inside
    // the change callback.
    peek.byte = rig.edit() + 377 + 128 + 10;
    rig.hub.addChangeListener (&peek);

    b.mouseDown (mouseEvent (b, { 5.0f, 5.0f }, GridRig::right()));
    ui.chooseMenuItem (1);
    EXPECT_EQ (peek.seen, 128);
    // The single report is that same byte set to 128, the value that on its own leaves a block
    // hidden.
    EXPECT_EQ (rig.writer.reports, (Reports { { 515, 128 } }));
    EXPECT_FALSE (b.isVisible());
    rig.hub.removeChangeListener (&peek);
}

TEST (NoteBlocks, ABlockGoneWhileItsMenuIsOpenIsNeverCalled)
{
    GridRig rig;
    ScriptedUi ui;
    rig.note (1, 10, 48, 90);
    rig.surface->SET_SURFACE();
    rig.block (1, 10).mouseDown (mouseEvent (rig.block (1, 10), { 5.0f, 5.0f }, GridRig::right()));
    ASSERT_EQ (ui.openMenus(), 1u);

    // Destroying the surface while its block's menu is open makes the later choice a no-op, so the
    // velocity stays 90.
    rig.surface.reset();
    ui.chooseMenuItem (1);
    EXPECT_TRUE (rig.writer.reports.empty());
    EXPECT_EQ (rig.edit()[377 + 128 + 10], 90);
}

//==============================================================================
TEST (NoteGrid, CreatingANoteGoesToTheFirstFreeTrackAndShowsAtOnce)
{
    GridRig rig;
    ScriptedUi ui;

    // GridRig::at (5, 60) is x 155, y (127 - 60 - 48) * 18 + 5 = 347, inside step 5's cell on
    // pitch 60's row.
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 60), GridRig::right()));
    ASSERT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[0].entries), "1 Create note C5 on Step 6");
    ui.chooseMenuItem (1);
    // Track 0 is free, so pitch 60 goes to byte 318 (313 + 5) and 228, shown as velocity 100, goes
    // to byte 382.
    EXPECT_EQ (rig.writer.reports, (Reports { { 318, 60 }, { 382, 228 } }));
    EXPECT_TRUE (rig.block (0, 5).isVisible());
    EXPECT_EQ (rig.block (0, 5).getY(), (127 - 60 - 48) * 18 + 1);

    // The first track is busy now: the second, without a question while unison is off.
    rig.writer.reports.clear();
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 62), GridRig::right()));
    ui.chooseMenuItem (1);
    // Track 0 step 5 is taken now, so the note goes to track 1: bytes 446 and 510, 128 further on.
    // Only two menus opened in all, so no question came between.
    EXPECT_EQ (rig.writer.reports, (Reports { { 446, 62 }, { 510, 228 } }));
    EXPECT_TRUE (rig.block (1, 5).isVisible());
    EXPECT_EQ (ui.menus().size(), 2u);
}

TEST (NoteGrid, TheUnisonQuestion)
{
    GridRig rig;
    ScriptedUi ui;
    // A non-zero byte 35 turns unison on.
    rig.edit()[35] = 1;

    // The first track free: no question even with unison on.
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 60), GridRig::right()));
    ui.chooseMenuItem (1);
    EXPECT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (rig.writer.reports.size(), 2u);

    // Busy: asked first; dismissed, nothing.
    rig.writer.reports.clear();
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 64), GridRig::right()));
    ui.chooseMenuItem (1);
    // The third menu is the question, opened by choosing Create on a step whose first track is
    // busy.
    ASSERT_EQ (ui.menus().size(), 3u);
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[2].entries), "1 Unison Mode ON - Create anyway?");
    ui.dismissMenu();
    EXPECT_TRUE (rig.writer.reports.empty());

    // Confirmed: on the second track.
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 64), GridRig::right()));
    ui.chooseMenuItem (1);
    // The first choice picks Create; the second confirms the question.
    ui.chooseMenuItem (1);
    EXPECT_EQ (rig.writer.reports, (Reports { { 446, 64 }, { 510, 228 } }));

    // The step filled while the question is open: nothing.
    rig.writer.reports.clear();
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 66), GridRig::right()));
    ui.chooseMenuItem (1);
    // Tracks 0 and 1 already hold step 5 from the earlier creations. Filling track 2 while the
    // question is open leaves the confirmation writing nothing.
    rig.note (2, 5, 70, 100);
    ui.chooseMenuItem (1);
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (NoteGrid, AChoiceChecksTheStepAgain)
{
    struct Case
    {
        const char* name;
        std::function<void (GridRig&)> meanwhile;
        Reports expected;
    };

    // Each case opens the Create menu on step 5, pitch 60, and changes the sequence before
    // choosing. The note goes to the next free track. Nothing is written when tracks 0-4 are all
    // filled or tied at step 5, or when length 4 puts step 5 outside.
    const Case cases[] = {
        { "first track filled: the second", [] (GridRig& r) { r.note (0, 5, 70, 100); }, { { 446, 60 }, { 510, 228 } } },
        { "every track filled", [] (GridRig& r) { for (int t = 0; t < 5; ++t) r.note (t, 5, 70, 100); }, {} },
        { "tied on every track", [] (GridRig& r) { for (int t = 0; t < 5; ++t) r.tie (t, 5); }, {} },
        { "shortened", [] (GridRig& r) { r.edit()[231] = 4; }, {} },
    };

    for (const auto& c : cases)
    {
        GridRig rig;
        ScriptedUi ui;
        rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 60), GridRig::right()));
        c.meanwhile (rig);
        ui.chooseMenuItem (1);
        EXPECT_EQ (rig.writer.reports, c.expected) << c.name;
    }

    // The surface gone: never called.
    GridRig rig;
    ScriptedUi ui;
    rig.surface->mouseDown (mouseEvent (*rig.surface, GridRig::at (5, 60), GridRig::right()));
    // Resetting the surface while its menu is open leaves the choice without effect.
    rig.surface.reset();
    ui.chooseMenuItem (1);
    EXPECT_TRUE (rig.writer.reports.empty());
}

TEST (NoteGrid, NoMenuOnThePartialRowOrBeyondThePitches)
{
    GridRig rig;
    ScriptedUi ui;
    rig.hub.topRow = 102; // rows 102-127: pitches 25 down to 0, and a partial row below
    // Row 26 (y 472) would be pitch -1 and is the partial row, since 484 pixels hold 26 full rows
    // of 18. No menu opens.
    rig.surface->mouseDown (mouseEvent (*rig.surface, { 35.0f, 26.0f * 18.0f + 4.0f }, GridRig::right()));
    EXPECT_TRUE (ui.menus().empty());

    // Row 25 is pitch 0, shown as C0; x 35 is step 1, shown as Step 2.
    rig.surface->mouseDown (mouseEvent (*rig.surface, { 35.0f, 25.0f * 18.0f + 4.0f }, GridRig::right()));
    ASSERT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[0].entries), "1 Create note C0 on Step 2");
    ui.dismissMenu();
}

TEST (NoteGrid, DraggingAsksToScrollByTheDistanceFromThePress)
{
    using Scroll = SqS_Surface_Control::Scroll;
    // Each tuple is (dx, dy, expected code, expected period) for cells 30 wide and 18 high. The
    // last two stay inside one cell in each direction and give code -1 and period 0.
    const std::tuple<int, int, int, int> cases[] = {
        { 45, 0, 3, 400 }, { 25, 40, 1, 200 }, { -95, 0, 4, 133 }, { 120, 0, 3, 100 }, { 0, -40, 2, 200 },
        { 29, 17, -1, 0 }, { -29, -17, -1, 0 },
    };
    for (auto [dx, dy, code, period] : cases)
    {
        const Scroll s = SqS_Surface_Control::scrollFor (dx, dy, 30, 18);
        EXPECT_EQ (s.code, code) << dx << " " << dy;
        EXPECT_EQ (s.period, period) << dx << " " << dy;
    }

    GridRig rig;
    SurfaceRecorder listener;
    // The same listener is added twice, yet each timer request appears once in its log.
    rig.surface->addListener (&listener);
    rig.surface->addListener (&listener);
    const juce::Point<float> press { 100.0f, 100.0f };
    rig.surface->mouseDown (mouseEvent (*rig.surface, press));
    rig.surface->mouseDrag (mouseEvent (*rig.surface, { 145.0f, 100.0f }, {}, press));
    rig.surface->mouseDrag (mouseEvent (*rig.surface, { 125.0f, 140.0f }, {}, press));
    rig.surface->mouseDrag (mouseEvent (*rig.surface, { 110.0f, 105.0f }, {}, press));
    rig.surface->mouseUp (mouseEvent (*rig.surface, { 110.0f, 105.0f }, {}, press));
    // Drags of (45, 0) and (25, 40) from the press ask for 3/400 and 1/200, as in the table. The
    // small (10, 5) drag and the release leave one (0, 0) between them.
    EXPECT_EQ (listener.timers, (std::vector<std::pair<int, int>> { { 3, 400 }, { 1, 200 }, { 0, 0 } }));
}

TEST (NoteGrid, ADoubleClickCentresTheFirstTracksVisibleSteps)
{
    GridRig rig;
    SurfaceRecorder listener;
    rig.surface->addListener (&listener);
    rig.edit()[231] = 64;
    // 900 pixels at 30 per step show 30 steps, 10-39.
    rig.hub.firstStep = 10; // 30 steps visible: 10-39
    // All of track 0's pitch bytes 313-376 start at 55 before the notes below overwrite some.
    for (int s = 0; s < 64; ++s)
        rig.edit()[313 + s] = 55;
    rig.note (0, 10, 40, 100);
    rig.note (0, 39, 70, 100);
    rig.note (0, 45, 100, 100); // not visible
    rig.note (0, 5, 10, 100);   // not visible
    rig.edit()[313 + 20] = 127;
    rig.tie (0, 20); // tied: its pitch byte is not looked at

    rig.surface->mouseDoubleClick (mouseEvent (*rig.surface, { 10.0f, 10.0f }));
    // Among steps 10-39, ignoring tied step 20, the lowest pitch is 40 and the highest 70. The top
    // is 127 - (13 + 15 + 40) = 59: 13 is half of 26 rows, 15 half the 30-pitch span, plus the
    // lowest pitch.
    EXPECT_EQ (listener.tops, std::vector<int> { 127 - (26 / 2 + 30 / 2 + 40) });

    // A first step at or beyond the last considered step centres on its pitch alone.
    rig.edit()[231] = 8;
    // With length 8 and first step 10, only step 10's pitch 40 counts. The span is 0, so the top
    // is 127 - 53 = 74.
    EXPECT_EQ (SqS_Surface_Control::centredTop (rig.hub.readSteps(), rig.hub), 127 - (13 + 0 + 40));
}

TEST (NoteGrid, TheGridImageAndTheShading)
{
    // Pitch classes 1, 3, 6, 8 and 10 are black keys; 60 is white and 61 black.
    for (int p : { 1, 3, 6, 8, 10, 61, 127 - 2 })
        EXPECT_EQ (SqS_Surface_Control::isBlackKey (p), p % 12 == 1 || p % 12 == 3 || p % 12 == 6 || p % 12 == 8 || p % 12 == 10) << p;
    EXPECT_FALSE (SqS_Surface_Control::isBlackKey (60));
    EXPECT_TRUE (SqS_Surface_Control::isBlackKey (61));

    GridRig rig;
    // All six tracks' blocks are hidden so the rendered pixels come from the grid alone.
    for (int s = 0; s < 64; ++s)
        for (int t = 0; t < 6; ++t)
            rig.block (t, s).setVisible (false);

    auto image = renderComponent (*rig.surface);
    const int row61 = (127 - 61 - 48) * 18, row60 = (127 - 60 - 48) * 18;
    // (5, row + 5) lies inside a cell. x 30 is the line between steps 0 and 1, and y row60 is the
    // line along the top of that row.
    EXPECT_EQ (pixelAt (image, 5, row60 + 5), juce::Colour (SqS_Surface_Control::whiteKeyColour));
    EXPECT_EQ (pixelAt (image, 5, row61 + 5), juce::Colour (SqS_Surface_Control::blackKeyColour));
    EXPECT_EQ (pixelAt (image, 30, row60 + 5), juce::Colour (SqS_Surface_Control::lineColour));
    EXPECT_EQ (pixelAt (image, 5, row60), juce::Colour (SqS_Surface_Control::lineColour));
    // Length 16: shaded from step 16.
    const auto shaded = juce::Colour (SqS_Surface_Control::whiteKeyColour).overlaidWith (juce::Colour (SqS_Surface_Control::shadeColour));
    EXPECT_EQ (pixelAt (image, 16 * 30 - 5, row60 + 5), juce::Colour (SqS_Surface_Control::whiteKeyColour));
    // near is used because the shade is blended over the white-key colour. Step 15 at x 475 is
    // unshaded; step 16 at x 485 is shaded, since the length is 16.
    EXPECT_TRUE (near (pixelAt (image, 16 * 30 + 5, row60 + 5), shaded));

    // Length 8 with the first step 10: all shaded.
    rig.edit()[231] = 8;
    rig.hub.firstStep = 10;
    rig.surface->SET_SURFACE();
    image = renderComponent (*rig.surface);
    // Every shown step from 10 on is past length 8, so even the first column is shaded.
    EXPECT_TRUE (near (pixelAt (image, 5, row60 + 5), shaded));

    // Another row height renders a new image, painted from row height x top row.
    rig.hub.rowHeight = 6;
    // prepare_Surface builds the image at the new row height for all 128 pitches: 6 * 128 high and
    // grid width 900 wide.
    rig.surface->prepare_Surface();
    EXPECT_EQ (rig.surface->surfaceImage.getHeight(), 6 * 128);
    EXPECT_EQ (rig.surface->surfaceImage.getWidth(), 900);
}
