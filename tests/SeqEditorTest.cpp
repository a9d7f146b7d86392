/*
 * Builds the full sequencer editor on a plug-in rig and exercises it through its child components
 * and handler methods. The tests cover layout at two widths, the length menu and bar with their
 * refresh timer, scroll and zoom limits, auto-scroll, track selection, window dragging, edits that
 * show at once, and tear-down with work still pending. EditorRig empties the sequence bytes, sets
 * the length and current track, and registers a Recorder on the hub before the editor exists, so
 * every SEQUENCER_CHANGE the editor causes is captured. ScriptedUi records the menus that open and
 * chooses or dismisses their items. At the default zoom, step columns are 30 pixels wide and rows
 * 18 pixels high, as the surface coordinates show.
 */
#include "engine/Bank_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "kit/Cap_Class.h"
#include "kit/HdBut.h"
#include "kit/KeyPlayClass.h"
#include "kit/Timer_Class.h"
#include "kit/WinMovCan.h"
#include "kit/iScrollClass.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/editor/SimpleCheckClass.h"
#include "sequencer/editor/SqS_Mode_Control.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_CapVel_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/editor/Sqp_Vertical_Control.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemora::test;

namespace
{
using Reports = std::vector<std::pair<int, int>>;

struct Recorder : SeqPolyChange_Listener
{
    void SEQUENCER_CHANGE (int p, int v, bool, bool) override { reports.emplace_back (p, v); }
    Reports reports;
};

struct StripRecorder : winToolListener
{
    void WIN_Action (WinMovCan*, int code) override { codes.push_back (code); }
    std::vector<int> codes;
};

struct AuditionRecorder : SeqPolyClass_Listener
{
    void ReceiveBuffer() override {}
    void Dump_Request (int, int, int) override {}
    // Note on and off are kept as text so their order can be compared.
    void Play_Note_ON (int note, int) override { log.push_back ("on " + std::to_string (note)); }
    void Play_Note_OFF (int note) override { log.push_back ("off " + std::to_string (note)); }
    std::vector<std::string> log;
};

// The whole plug-in with an editor of the default size over an empty sequence of length 16.
struct EditorRig : PluginRig
{
    EditorRig (int length = 16, int currentTrack = 0)
    {
        for (int i = 231; i <= 952; ++i)
            edit()[i] = 0;
        edit()[231] = (juce::uint8) length;
        hub().currentTrack = currentTrack;
        hub().addChangeListener (&recorder);
        editor = std::make_unique<SeqEditCon> (processor.get(), engine(), 0);
    }

    // The editor is destroyed before the recorder is removed, so anything reported during
    // destruction still reaches a live listener.
    ~EditorRig()
    {
        editor.reset();
        hub().removeChangeListener (&recorder);
    }

    SeqPolyClass& hub() { return engine().seqHub; }
    juce::uint8* edit() { return engine().presetBank->editBuffer; }
    // Writes a note straight into the buffer without notifying anyone; tests call Update_Sequencer
    // to show it.
    void note (int t, int s, int pitch, int velocity)
    {
        edit()[313 + 128 * t + s] = (juce::uint8) pitch;
        edit()[377 + 128 * t + s] = (juce::uint8) velocity;
    }
    // Sets bit s % 8 of byte 273 + 8t + s / 8, giving eight bytes of tie flags per track.
    void tie (int t, int s) { edit()[273 + 8 * t + s / 8] |= (juce::uint8) (1 << (s % 8)); }

    Recorder recorder;
    std::unique_ptr<SeqEditCon> editor;
};

// Fires once, some time after everything armed before it.
struct LaterTimer : Timer_Listener
{
    explicit LaterTimer (int ms) : timer (1, ms, false) { timer.addListener (this); }
    void Action_Timer (Timer_Class*, int) override { fired = true; }
    Timer_Class timer;
    bool fired = false;
};
} // namespace

//==============================================================================
TEST (SeqEditor, LayoutAtTwoWidths)
{
    // The grid grows in 30-pixel step columns: 900 is 30 steps and 930 is 31, and 1050 is still
    // too narrow for a 32nd.
    const auto at1024 = SeqEditCon::layoutFor (1024);
    EXPECT_EQ (at1024.gridWidth, 900);
    EXPECT_EQ (SeqEditCon::layoutFor (1040).gridWidth, 930);
    EXPECT_EQ (SeqEditCon::layoutFor (1050).gridWidth, 930);

    EditorRig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (rig.hub().gridWidth, 900);
    EXPECT_EQ (e.lengthCaption->getBounds(), juce::Rectangle<int> (200, 10, 26, 16));
    EXPECT_EQ (e.lengthBar->getBounds(), juce::Rectangle<int> (230, 10, 510, 16));
    EXPECT_EQ (e.checkBox->getBounds(), juce::Rectangle<int> (750, 8, 160, 20));
    EXPECT_EQ (e.modeControl->getBounds(), juce::Rectangle<int> (0, 38, 70, 20));
    EXPECT_EQ (e.stepRuler->getBounds(), juce::Rectangle<int> (70, 38, 900, 19));
    EXPECT_EQ (e.keyRuler->getBounds(), juce::Rectangle<int> (0, 58, 70, 484));
    EXPECT_EQ (e.surface->getBounds(), juce::Rectangle<int> (70, 58, 900, 484));
    EXPECT_EQ (e.velocityLane->getBounds(), juce::Rectangle<int> (70, 544, 900, 128));
    EXPECT_EQ (e.velocityCaptions->getBounds(), juce::Rectangle<int> (70, 674, 900, 20));
    EXPECT_EQ (e.tieCaptions->getBounds(), juce::Rectangle<int> (70, 696, 900, 20));
    EXPECT_EQ (e.trackButtons[0]->getBounds(), juce::Rectangle<int> (4, 546, 50, 16));
    EXPECT_EQ (e.trackButtons[5]->getBounds(), juce::Rectangle<int> (4, 651, 50, 16));
    EXPECT_EQ (e.backButton->getBounds(), juce::Rectangle<int> (70, 720, 50, 20));
    EXPECT_EQ (e.forwardButton->getBounds(), juce::Rectangle<int> (124, 720, 50, 20));
    EXPECT_EQ (e.horizontalBar->getBounds(), juce::Rectangle<int> (178, 720, 800, 16));
    EXPECT_EQ (e.verticalBar->getBounds(), juce::Rectangle<int> (972, 58, 16, 451));
    EXPECT_EQ (e.zoomBar->getBounds(), juce::Rectangle<int> (972, 509, 16, 33));
    EXPECT_EQ (e.playSwitch->getBounds(), juce::Rectangle<int> (40, 6, 36, 24));
    EXPECT_EQ (e.keyCatcher->getBounds(), juce::Rectangle<int> (900, 10, 200, 20));
    EXPECT_EQ (e.strip->getBounds(), juce::Rectangle<int> (0, 0, 30, 22));
    EXPECT_EQ (e.labelArea, juce::Rectangle<int> (0, 544, 70, 128));
    EXPECT_EQ (e.keyCatcher->keyContext, 102);
    EXPECT_EQ (e.trackButtons[2]->caption, "TRACK 3");

    // Widening by 16 pixels adds one 30-pixel column, so the vertical bar moves right by 30 and
    // the horizontal bar widens by 30.
    e.setSize (1040, 748);
    EXPECT_EQ (rig.hub().gridWidth, 930);
    EXPECT_EQ (e.surface->getWidth(), 930);
    EXPECT_EQ (e.verticalBar->getX(), 1002);
    EXPECT_EQ (e.horizontalBar->getWidth(), 830);
    EXPECT_EQ (rig.hub().windowWidth, 1040);
}

TEST (SeqEditor, ConstructionShowsTheSequenceFromRow48)
{
    EditorRig rig (16, 3);
    auto& e = *rig.editor;
    EXPECT_EQ (rig.hub().topRow, 48);
    EXPECT_EQ (e.top, 48);
    EXPECT_EQ (e.left, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (e.trackButtons[i]->lit, i == 3) << i;
    EXPECT_EQ (e.velocityLane->track, 3);
    // The length bar holds length − 1.
    EXPECT_EQ (e.lengthBar->value, 15);
    EXPECT_EQ (e.lengthCaption->caption, "16");
    EXPECT_EQ (e.zoomBar->pageStep, 1);
    EXPECT_TRUE (rig.hub().trackListeners.contains (&e));

    // Selecting the current track again leaves the same single button lit.
    e.SetCurrentTrack (3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (e.trackButtons[i]->lit, i == 3) << i;

    // A length byte of 0 shows the bar at 0 and the caption "0".
    rig.edit()[231] = 0;
    e.Update_Sequencer();
    EXPECT_EQ (e.lengthBar->value, 0);
    EXPECT_EQ (e.lengthCaption->caption, "0");
}

TEST (SeqEditor, TheLengthMenuWritesReportsAndRefreshesOnItsTimer)
{
    EditorRig rig;
    ScriptedUi ui;
    auto& e = *rig.editor;

    // Each entry's id is length − 1 and its label is the length, so choosing 7 writes 8.
    e.lengthCaption->mouseDown (mouseEvent (*e.lengthCaption, { 5.0f, 5.0f }));
    ASSERT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[0].entries),
               "7 8 Steps | 15 16 Steps | 23 24 Steps | 31 32 Steps | 47 48 Steps | 63 64 Steps");
    ui.chooseMenuItem (7);

    EXPECT_EQ (rig.edit()[231], 8);
    EXPECT_EQ (rig.recorder.reports, (Reports { { 231, 8 } }));
    EXPECT_TRUE (rig.hub().lengthChanged);
    // The menu arms a 100 ms refresh timer with id 307 and sets the hub's lengthChanged; the
    // caption and bar wait for that timer.
    ASSERT_NE (e.refreshTimer, nullptr);
    EXPECT_EQ (e.refreshTimer->interval, 100);
    EXPECT_EQ (e.refreshTimer->id, 307);
    EXPECT_EQ (e.lengthCaption->caption, "16"); // until the timer

    // The callback deletes the timer, clears lengthChanged and refreshes the caption, the bar and
    // the step ruler.
    e.refreshTimer->timerCallback();
    EXPECT_EQ (e.refreshTimer, nullptr);
    EXPECT_FALSE (rig.hub().lengthChanged);
    EXPECT_EQ (e.lengthCaption->caption, "8");
    EXPECT_EQ (e.lengthBar->value, 7);
    EXPECT_EQ (e.stepRuler->lastStep, 7);

    // Dismissed: nothing.
    e.lengthCaption->mouseDown (mouseEvent (*e.lengthCaption, { 5.0f, 5.0f }));
    ui.dismissMenu();
    EXPECT_EQ (rig.recorder.reports.size(), 1u);
    EXPECT_EQ (e.refreshTimer, nullptr);
}

TEST (SeqEditor, TheLengthBarStartsOneTimerAtATime)
{
    EditorRig rig;
    auto& e = *rig.editor;

    // The bar writes position + 1 and arms a 200 ms timer, twice as long as the menu's.
    e.lengthBar->SetPosition (31, true);
    EXPECT_EQ (rig.edit()[231], 32);
    ASSERT_NE (e.refreshTimer, nullptr);
    EXPECT_EQ (e.refreshTimer->interval, 200);
    auto* first = e.refreshTimer.get();

    // A second change while the timer is pending reuses that timer instead of starting another.
    e.lengthBar->SetPosition (20, true);
    EXPECT_EQ (rig.recorder.reports, (Reports { { 231, 32 }, { 231, 21 } }));
    EXPECT_EQ (e.refreshTimer.get(), first);

    // The bar at the length already: nothing.
    e.refreshTimer->timerCallback();
    // The bar sends nothing when its position is unchanged, so no report follows.
    e.lengthBar->SetPosition (20, true);
    EXPECT_EQ (rig.recorder.reports.size(), 2u);
    EXPECT_EQ (e.lengthCaption->caption, "21");
}

TEST (SeqEditor, PositioningKeepsItsLimits)
{
    EditorRig rig (64);
    auto& e = *rig.editor;

    // With 64 steps and 30 visible columns, the first step can be at most 34.
    e.Set_SurfPosition (40, e.top); // beyond 64 - 30: ignored
    EXPECT_EQ (rig.hub().firstStep, 0);
    EXPECT_EQ (e.left, 0);
    e.Set_SurfPosition (34, e.top);
    EXPECT_EQ (rig.hub().firstStep, 34);
    EXPECT_EQ (e.horizontalBar->value, 0); // the bar is not told

    // The editor's top can go past the hub's limit. The hub's topRow stops at 128 − 484 / 18 =
    // 102, with 484 the surface height and 18 the default row height, while top keeps 110 and then
    // 111.
    e.SetControlTop (110);
    EXPECT_EQ (e.top, 110);
    EXPECT_EQ (rig.hub().topRow, 102);
    e.SetControlTop_by (1);
    EXPECT_EQ (e.top, 111);
    EXPECT_EQ (rig.hub().topRow, 102);
    // A negative top clamps to 0 on both sides.
    e.SetControlTop (-5);
    EXPECT_EQ (e.top, 0);
    EXPECT_EQ (rig.hub().topRow, 0);

    // A sequence that fits the grid is not scrolled sideways.
    EditorRig shortRig (16);
    shortRig.editor->SetControlLeft (5);
    EXPECT_EQ (shortRig.editor->left, 0);
    EXPECT_EQ (shortRig.hub().firstStep, 0);
    // A forward-button tick also leaves a 16-step sequence at step 0.
    shortRig.editor->Action_HdBut (HdBut::pressCode, SeqEditCon::forwardButtonId);
    shortRig.editor->timerCallback();
    EXPECT_EQ (shortRig.hub().firstStep, 0);
}

TEST (SeqEditor, ZoomingLimitsTheTopRowAgain)
{
    EditorRig rig (64);
    auto& e = *rig.editor;
    // A note at pitch 10 on step 2, far below the default view.
    rig.note (0, 2, 10, 100);
    e.SetControlTop (102);
    ASSERT_EQ (rig.hub().topRow, 102);

    // Zoom position 8 gives 6-pixel rows, so topRow is clamped to 128 − 80 = 48 and both the key
    // and surface images become 768 pixels high.
    e.zoomBar->SetPosition (8, true);
    EXPECT_EQ (rig.hub().rowHeight, 6);
    EXPECT_EQ (rig.hub().topRow, 48); // 128 - 484 / 6
    EXPECT_EQ (e.keyRuler->keyImage.getHeight(), 6 * 128);
    EXPECT_EQ (e.surface->surfaceImage.getHeight(), 6 * 128);
    auto& b = *e.surface->block (0, 2);
    EXPECT_TRUE (b.isVisible());
    EXPECT_EQ (b.getHeight(), 6);
    // 127 − 10 − 48 = 69 rows down, times 6, plus 1, gives y 415.
    EXPECT_EQ (b.getY(), (127 - 10 - 48) * 6 + 1);

    // Zoom 0 gives 22-pixel rows; the limit 128 − 484 / 22 = 106 is above 48, so topRow stays at
    // 48.
    e.zoomBar->SetPosition (0, true);
    EXPECT_EQ (rig.hub().rowHeight, 22);
    EXPECT_EQ (rig.hub().topRow, 48);
}

TEST (SeqEditor, AWideWindowScrollsBackToStepZero)
{
    EditorRig rig (64);
    auto& e = *rig.editor;
    e.SetControlLeft (30);
    ASSERT_EQ (rig.hub().firstStep, 30);

    // 66 × 30 = 1980 pixels hold all 64 steps, so the view returns to step 0 and block (0, 0) is
    // placed at x 0.
    e.setSize (2100, 748); // 66 steps: no room to scroll
    EXPECT_EQ (rig.hub().firstStep, 0);
    EXPECT_EQ (e.surface->block (0, 0)->placedX, 0);

    e.setSize (1024, 748);
    e.SetControlLeft (20);
    EXPECT_EQ (rig.hub().firstStep, 20);
    e.SetControlLeft (0);
    EXPECT_EQ (rig.hub().firstStep, 0);
}

TEST (SeqEditor, AutoScrollTicksUntilStopped)
{
    EditorRig rig (64);
    auto& e = *rig.editor;

    // Holding forward starts a 200 ms auto-scroll, and each tick moves firstStep by one.
    e.Action_HdBut (HdBut::pressCode, SeqEditCon::forwardButtonId);
    EXPECT_TRUE (e.isAutoScrolling());
    EXPECT_EQ (e.getAutoScrollInterval(), 200);
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (rig.hub().firstStep, 2);

    e.Action_HdBut (HdBut::clickCode, SeqEditCon::forwardButtonId); // a stop with a period: one more tick
    EXPECT_TRUE (e.isAutoScrolling());
    e.timerCallback();
    EXPECT_FALSE (e.isAutoScrolling());
    EXPECT_EQ (rig.hub().firstStep, 2);

    // Back scrolls the other way: one tick from 2 gives 1.
    e.Action_HdBut (HdBut::pressCode, SeqEditCon::backButtonId);
    e.timerCallback();
    EXPECT_EQ (rig.hub().firstStep, 1);

    // The surface's drag: the same direction faster restarts, another direction at the same speed goes on.
    e.invokeTimer (3, 100);
    EXPECT_EQ (e.getAutoScrollInterval(), 100);
    e.invokeTimer (1, 100);
    e.timerCallback();
    // Under direction 1, one tick raises top from 48 to 49; invokeTimer (0, 0) then stops the
    // scroll.
    EXPECT_EQ (e.top, 49);
    e.invokeTimer (0, 0);
    EXPECT_FALSE (e.isAutoScrolling());
}

TEST (SeqEditor, TrackSelection)
{
    EditorRig rig;
    auto& e = *rig.editor;

    // mouseDown alone selects the track: the hub's track, the lit button and the tie captions
    // follow before any release.
    e.trackButtons[2]->mouseDown (mouseEvent (*e.trackButtons[2], { 5.0f, 5.0f }));
    EXPECT_EQ (rig.hub().currentTrack, 2);
    EXPECT_TRUE (e.trackButtons[2]->lit);
    EXPECT_FALSE (e.trackButtons[0]->lit);
    EXPECT_EQ (e.tieCaptions->track, 2);
    e.trackButtons[2]->mouseUp (mouseEvent (*e.trackButtons[2], { 5.0f, 5.0f }));

    // A note block of another track selects it.
    rig.note (4, 3, 60, 100);
    e.Update_Sequencer();
    auto& b = *e.surface->block (4, 3);
    clickAt (b, { 5.0f, 5.0f });
    EXPECT_EQ (rig.hub().currentTrack, 4);
    EXPECT_TRUE (e.trackButtons[4]->lit);
    EXPECT_EQ (e.velocityLane->track, 4);
    EXPECT_EQ (e.velocityLane->at (3)->value, 100);

    // Another mode's report is not this editor's.
    e.Track_Changed (1, 0);
    EXPECT_EQ (rig.hub().currentTrack, 4);

    // The play check box sets the hub's playSelected.
    e.Action_SimpleCheck (true);
    EXPECT_TRUE (rig.hub().playSelected);
}

TEST (SeqEditor, OnlyTheTitleBandAndTheKeyCatcherDragTheWindow)
{
    EditorRig rig;
    auto& e = *rig.editor;
    StripRecorder strip;
    e.strip->listeners.add (&strip);

    // A press at y 5 in the title band, moved by (20, 3), sends strip code 123 once and records
    // the offset.
    dragAlong (e, { 300.0f, 5.0f }, { { 320.0f, 8.0f } });
    EXPECT_EQ (strip.codes, std::vector<int> { 123 });
    EXPECT_EQ (e.dragPosition - e.pressPosition, juce::Point<int> (20, 3));

    // Starting at y 30, the same drag sends nothing.
    dragAlong (e, { 300.0f, 30.0f }, { { 320.0f, 60.0f } });
    EXPECT_EQ (strip.codes.size(), 1u);

    // The key catcher's own press and drag also move the window, adding one code with an offset of
    // (10, 10).
    e.KPMouseDown (950, 15);
    e.KPMouseDrag (960, 25);
    EXPECT_EQ (strip.codes.size(), 2u);
    EXPECT_EQ (e.dragPosition - e.pressPosition, juce::Point<int> (10, 10));
    // Key commands in context 102 are left unhandled.
    EXPECT_FALSE (e.KeyPlayCommand (102, 'A', false, false, false, false));
}

TEST (SeqEditor, ADoubleClickAsksForTheEditBufferOnce)
{
    EditorRig rig;
    // Whatever opening the output sent is cleared, so only the double click's bytes remain.
    rig.openOutput (0);
    rig.clearSent();
    rig.editor->mouseDoubleClick (mouseEvent (*rig.editor, { 1000.0f, 700.0f }, {}, { -1.0f, -1.0f }, 2));
    EXPECT_EQ (rig.sent(), (std::vector<PluginRig::Bytes> { { 0xF0, 0x01, 0x35, 0x06, 0xF7 } }));
}

TEST (SeqEditor, EveryEditShowsAtOnce)
{
    EditorRig rig;
    ScriptedUi ui;
    auto& e = *rig.editor;
    rig.note (0, 3, 60, 64);
    e.Update_Sequencer();

    // A velocity bar follows its drag, and so does the block's colour.
    auto& bar = *e.velocityLane->at (3);
    const juce::Point<float> press { 5.0f, 64.0f };
    // Dragging 10 pixels up raises the velocity by 10, from 64 to 74, and the caption and block
    // follow during the drag.
    bar.mouseDown (mouseEvent (bar, press));
    bar.mouseDrag (mouseEvent (bar, { 5.0f, 54.0f }, {}, press));
    EXPECT_EQ (bar.value, 74);
    EXPECT_EQ (e.velocityCaptions->at (3)->text, "74");
    EXPECT_EQ (e.surface->block (0, 3)->shownVelocity, 74);

    // A tie caption: the caption, the block and the lanes.
    clickAt (*e.tieCaptions->at (4), { 5.0f, 5.0f });
    EXPECT_EQ (e.tieCaptions->at (4)->text, "ON");
    EXPECT_EQ (e.surface->block (0, 3)->getWidth(), 58);
    EXPECT_FALSE (bar.isVisible() && e.velocityLane->at (4)->isVisible());
    EXPECT_EQ (bar.getWidth(), 56);

    // A created note: its block and its velocity caption.
    rig.recorder.reports.clear();
    // A right-click at step 8 (x 8 × 30 + 5) on pitch 62's row ((127 − 62 − 48) × 18 + 5), then
    // menu item 1, creates the note, reporting bytes 321 = 313 + 8 and 385 = 377 + 8.
    e.surface->mouseDown (mouseEvent (*e.surface, { 8 * 30 + 5.0f, (127 - 62 - 48) * 18 + 5.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ui.chooseMenuItem (1);
    EXPECT_EQ (rig.recorder.reports, (Reports { { 321, 62 }, { 385, 228 } }));
    EXPECT_TRUE (e.surface->block (0, 8)->isVisible());
    EXPECT_EQ (e.velocityCaptions->at (8)->text, "100");

    // A deleted note: its block goes, its bar drops.
    e.surface->block (0, 8)->mouseDown (mouseEvent (*e.surface->block (0, 8), { 5.0f, 5.0f },
                                                    juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ui.chooseMenuItem (1);
    EXPECT_FALSE (e.surface->block (0, 8)->isVisible());
    EXPECT_EQ (e.velocityLane->at (8)->value, 0);
    EXPECT_EQ (e.velocityCaptions->at (8)->text, "");

    // A velocity caption brings a silenced note's block back.
    clickAt (*e.velocityCaptions->at (8), { 5.0f, 5.0f });
    EXPECT_TRUE (e.surface->block (0, 8)->isVisible());
}

TEST (SeqEditor, AnEditorDeletedWithItsTimerPendingLeavesTheHubAsItWas)
{
    PluginRig rig;
    auto& hub = rig.engine().seqHub;
    // The hub's track listeners are copied before the editor registers itself.
    const auto listenersBefore = hub.trackListeners;
    AuditionRecorder audition;
    hub.addEngineListener (&audition);

    {
        SeqEditCon editor (rig.processor.get(), rig.engine(), 0);
        // This leaves a refresh timer armed and lengthChanged set when the editor is destroyed.
        editor.lengthBar->SetPosition (7, true);
        ASSERT_NE (editor.refreshTimer, nullptr);
        ASSERT_TRUE (hub.lengthChanged);

        // A block held while the window closes.
        rig.engine().presetBank->editBuffer[313] = 60;
        rig.engine().presetBank->editBuffer[377] = 100;
        editor.Update_Sequencer();
        // With play selected, pressing the block auditions note 60, and no release comes before
        // destruction.
        editor.Action_SimpleCheck (true);
        editor.surface->block (0, 0)->mouseDown (mouseEvent (*editor.surface->block (0, 0), { 5.0f, 5.0f }));
    }

    // Destruction ends the held audition, clears lengthChanged and removes the editor from
    // trackListeners.
    EXPECT_EQ (audition.log, (std::vector<std::string> { "on 60", "off 60" }));
    EXPECT_FALSE (hub.lengthChanged);
    EXPECT_EQ (hub.trackListeners, listenersBefore);

    LaterTimer later (250); // past the refresh timer's period
    // Messages are pumped until the later timer fires, beyond the point where the refresh timer
    // would have fired.
    EXPECT_TRUE (pumpUntil ([&] { return later.fired; }));
    hub.removeEngineListener (&audition);
}
