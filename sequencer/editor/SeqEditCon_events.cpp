/*
 * Handles grid positioning, scrolling, zoom, length changes, buttons, timers and window dragging.
 * Every move goes through Set_SurfPosition, which keeps the asked first step and top row in left
 * and top, writes limited values to the hub and calls refreshForPosition only when something
 * changed. Two timers work here: the inherited juce::Timer repeats the scroll named by scrollCode,
 * set through invokeTimer, and refreshTimer fires once to refresh after length edits, however many
 * of them arrive while it waits. Window drags only store positions and notify the strip's
 * listeners.
 */
#include "sequencer/editor/SeqEditCon.h"

#include "engine/MidiCntrState.h"
#include "engine/UiSeam.h"
#include "kit/HdBut.h"
#include "kit/Timer_Class.h"
#include "kit/WinMovCan.h"
#include "kit/iScrollClass.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_CapVel_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/editor/Sqp_Vertical_Control.h"

int SeqEditCon::visibleSteps() const noexcept { return hub.gridWidth / hub.stepWidth; }
int SeqEditCon::visibleRows() const noexcept { return hub.gridHeight / hub.rowHeight; }
// For example, a 900 px grid with 30 px steps shows 30 steps, so the first step can go up to
// numSteps less 30, never below 0.
int SeqEditCon::maxLeft() const noexcept { return juce::jmax (0, SeqSteps::numSteps - visibleSteps()); }

//==============================================================================
void SeqEditCon::Set_SurfPosition (int newLeft, int newTop)
{
    const int rows = visibleRows(), steps = visibleSteps();
    const bool scrollsSideways = steps < hub.readSteps().length(); // a sequence that fits is not scrolled

    bool topChanged = false, leftChanged = false;

    // top keeps the value asked for, while hub.topRow is limited to 128 less the visible rows:
    // with 22 rows visible, asking for 120 leaves top at 120 and topRow at 106.
    if (newTop >= 0 && newTop != top)
    {
        top = newTop;
        hub.topRow = juce::jlimit (0, juce::jmax (0, 128 - rows), newTop);
        topChanged = true;
    }
    else if (newTop < 0 && hub.topRow > 0)
    {
        // A negative top goes to row 0 only when the hub is not already there.
        top = hub.topRow = 0;
        topChanged = true;
    }

    // A left beyond maxLeft is ignored rather than limited, so a scroll timer stops moving at the
    // end; a negative left counts only while the hub's first step is above 0.
    if ((newLeft >= 0 && newLeft <= maxLeft() && newLeft != left) || (newLeft < 0 && hub.firstStep > 0))
    {
        // A sequence that fits the grid always returns to step 0, whatever step was asked for.
        const int wanted = scrollsSideways ? newLeft : 0;
        leftChanged = wanted != left;
        left = wanted;
    }

    // The hub gets the limited value, so a left of -1 becomes first step 0.
    if (leftChanged)
        hub.firstStep = juce::jlimit (0, maxLeft(), left);

    // Nothing is redrawn when neither value changed.
    if (topChanged || leftChanged)
        refreshForPosition();
}

void SeqEditCon::refreshForPosition()
{
    // The surface is told its new position before SET_SURFACE places its blocks; the key ruler
    // then follows the top row.
    surface->callPositionChanged (left, top);
    surface->SET_SURFACE();
    keyRuler->Set_Position (top);
    keyRuler->repaint();
}

void SeqEditCon::SetControlTop (int newTop) { Set_SurfPosition (left, newTop); }
void SeqEditCon::SetControlLeft (int newLeft) { Set_SurfPosition (newLeft, top); }
// Moves by delta from the asked top, which can differ from the limited hub.topRow.
void SeqEditCon::SetControlTop_by (int delta) { Set_SurfPosition (left, top + delta); }

void SeqEditCon::SqS_Surface_Control_PositionChanged (SqS_Surface_Control*, int, int)
{
    // All three lanes refresh from one snapshot after the surface moves.
    const auto steps = hub.readSteps();
    velocityLane->refreshAll (steps);
    velocityCaptions->refreshAll (steps);
    tieCaptions->refreshAll (steps);
    stepRuler->repaint();
    keyRuler->Set_Position();
}

//==============================================================================
void SeqEditCon::Lscroll_ValueChanged (iScrollClass* bar, int)
{
    if (bar == nullptr)
        return;

    const int p = bar->value;

    if (bar == lengthBar.get())
    {
        // Bar position p means p + 1 steps, so 31 asks for 32; a bar that matches the current
        // length makes no edit.
        if (p != hub.readSteps().length() - 1)
            changeLength (p + 1, barRefreshMs);
    }
    else if (bar == horizontalBar.get())
    {
        Set_SurfPosition (p, top);
    }
    else if (bar == verticalBar.get())
    {
        Set_SurfPosition (left, p);
    }
    else if (bar == zoomBar.get())
    {
        zoomTo (p);
    }
}

void SeqEditCon::zoomTo (int position)
{
    // The bar also reports every release; the same height needs no new images.
    const int rowHeight = 22 - 2 * juce::jlimit (0, 8, position);
    // Even at an unchanged height, the images are rebuilt when the key ruler's image is not yet
    // 128 rows of that height.
    if (rowHeight == hub.rowHeight && keyRuler->keyImage.getHeight() == 128 * rowHeight)
        return;

    hub.rowHeight = rowHeight;

    keyRuler->resized();
    keyRuler->repaint();

    // Every block takes the new row height; the refresh below moves the blocks to their new
    // places.
    for (auto& list : surface->blocks)
        for (auto* b : list)
            b->setBounds (b->getX(), b->getY(), b->getWidth(), hub.rowHeight);

    surface->prepare_Surface();

    // More rows fit now: the top row may lie beyond its new limit.
    hub.topRow = juce::jlimit (0, juce::jmax (0, 128 - visibleRows()), hub.topRow);
    // Places the blocks and lanes anew; the length controls do not change with the zoom.
    refreshForPosition();
}

void SeqEditCon::CapChanged (int)
{
    juce::PopupMenu menu;
    for (int length : { 8, 16, 24, 32, 48, 64 })
        menu.addItem (length - 1, juce::String (length) + " Steps");

    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), nullptr,
                      [self = juce::Component::SafePointer<SeqEditCon> (this)] (int chosen)
                      {
                          // Choosing 15 sets 16 steps.
                          if (self != nullptr && chosen >= 1)
                              self->changeLength (chosen + 1, menuRefreshMs);
                      });
}

void SeqEditCon::changeLength (int length, int refreshMs)
{
    // The flag is set before the edit reaches the hub and cleared by the delayed refresh.
    hub.lengthChanged = true;
    hub.applyEdit (SeqEdit::setLength (length));

    // One refresh for every change made while it is pending.
    if (refreshTimer == nullptr)
    {
        // The caller sets the delay: 100 ms after a menu choice, 200 ms after a bar move.
        refreshTimer = std::make_unique<Timer_Class> (refreshTimerId, refreshMs, false);
        refreshTimer->addListener (this);
    }
}

void SeqEditCon::Action_Timer (Timer_Class* timer, int id)
{
    // Only the pending refresh timer is handled; any other id or timer object is ignored.
    if (id != refreshTimerId || timer == nullptr || timer != refreshTimer.get())
        return;

    Update_Sequencer();
    timer->Kill_Timer (this);
    // Cleared only after the refresh, so the flag stays set while the refresh runs.
    hub.lengthChanged = false;
    refreshTimer.reset();
}

//==============================================================================
void SeqEditCon::invokeTimer (int code, int period)
{
    // The code is stored first, so a running timer picks up a new direction at its next tick.
    scrollCode = code;
    if (code == 0)
        stopTimer();

    if (isTimerRunning())
    {
        // A new direction at the same speed goes on without a restart.
        if (period == scrollPeriod)
            return;
        stopTimer();
    }

    // With code 0 and a nonzero period, as the buttons send on a click, the timer starts again;
    // its first tick finds code 0 and stops it.
    scrollPeriod = period;
    // A period of 0 leaves the timer stopped; a negative period runs it at 1 ms.
    if (period != 0)
        startTimer (juce::jmax (1, period));
}

void SeqEditCon::timerCallback()
{
    switch (scrollCode)
    {
        // Codes 1 and 2 move the top row by +1 and -1, codes 3 and 4 move the first step by +1 and
        // -1; at a limit Set_SurfPosition changes nothing, but the timer keeps running.
        case 1: Set_SurfPosition (left, top + 1); break;
        case 2: Set_SurfPosition (left, top - 1); break;
        case 3: Set_SurfPosition (left + 1, top); break;
        case 4: Set_SurfPosition (left - 1, top); break;
        default: stopTimer(); break;
    }
}

void SeqEditCon::Action_HdBut (int code, int id)
{
    // Track buttons are matched by id before any code is checked, so any action on one of them
    // selects its track.
    if (id >= firstTrackButtonId && id < firstTrackButtonId + trackButtons.size())
        SetCurrentTrack (id - firstTrackButtonId);
    else if (code == HdBut::clickCode)
        invokeTimer (0, buttonScrollMs);
    else if (code == HdBut::pressCode && id == forwardButtonId)
        invokeTimer (3, buttonScrollMs);
    else if (code == HdBut::pressCode && id == backButtonId)
        invokeTimer (4, buttonScrollMs);
}

void SeqEditCon::Track_Changed (int trackMode, int track)
{
    // A change for another mode is ignored.
    if (trackMode == mode)
        SetCurrentTrack (track);
}

void SeqEditCon::Action_SimpleCheck (bool state)
{
    hub.playSelected = state;
}

//==============================================================================
void SeqEditCon::mouseMove (const juce::MouseEvent& e)
{
    // Only the 20 px title band moves the window, so only that band shows the drag cursor.
    setMouseCursor (e.y < titleBandHeight ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void SeqEditCon::mouseDown (const juce::MouseEvent& e)
{
    pressPosition = e.getPosition();
    // A press below the band clears dragging, so a drag that starts there never moves the window.
    dragging = e.y < titleBandHeight ? 1 : 0;
}

void SeqEditCon::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging != 0)
        moveWindow (e.getPosition());
}

void SeqEditCon::KPMouseDown (int x, int y)
{
    pressPosition = { x, y };
    // A press on the key catcher always starts a window drag.
    dragging = 1;
}

void SeqEditCon::KPMouseDrag (int x, int y)
{
    moveWindow ({ x, y });
}

void SeqEditCon::moveWindow (juce::Point<int> position)
{
    // The window's owner moves it by the distance from the press.
    dragPosition = position;
    // Without a strip, no listener hears the drag and the window stays where it is.
    if (auto* s = strip.get())
        s->listeners.call ([s] (winToolListener& l) { l.WIN_Action (s, windowDragCode); });
}

void SeqEditCon::mouseDoubleClick (const juce::MouseEvent&)
{
    hub.callReceiveBuffer();
}
