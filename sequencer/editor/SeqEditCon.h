#pragma once

#include "kit/Cap_Listener.h"
#include "kit/HdButListener.h"
#include "kit/HdsSwitch.h"
#include "kit/KeyPlayListener.h"
#include "kit/Lscroll_Listener.h"
#include "kit/Timer_Listener.h"
#include "sequencer/SeqSteps.h"
#include "sequencer/SeqTrack_Listener.h"
#include "sequencer/editor/SeqRefresh.h"
#include "sequencer/editor/SimpleCheckListener.h"
#include "sequencer/editor/Surface_Listener.h"
#include "sequencer/editor/sVer_Listener.h"

#include <array>
#include <memory>

class Cap_Class;
class HdBut;
class iScrollClass;
class KeyPlayClass;
class MidiCntrState;
class ProcessorAccess;
class SeqPolyClass;
class SimpleCheckClass;
class SqS_Mode_Control;
class SqS_Surface_Control;
class Sqp_CapTie_Container;
class Sqp_CapVel_Container;
class Sqp_Horizontal_Control;
class Sqp_Vel_Container;
class Sqp_Vertical_Control;
class Timer_Class;
class WinMovCan;

// The step-sequencer editor, the content of the sequencer window: the note grid with its key and
// step rulers, the velocity and tie lanes of the current track, the track, scroll, zoom and
// length controls. It edits no copy of the sequence; it refreshes every child from the edit
// buffer (Update_Sequencer) after each edit, program, track, scroll and zoom change, and keeps
// what it showed last only to tell whether a change from elsewhere still needs showing.
//
// Source units: SeqEditCon.cpp (construction, refresh, track, destruction), SeqEditCon_layout.cpp
// (layout and background), SeqEditCon_events.cpp (positioning, scrolling, buttons, timers, mouse).
class SeqEditCon : public juce::Component,
                   public SeqTrack_Listener,
                   public KeyPlayListener,
                   public Surface_Listener,
                   public Lscroll_Listener,
                   public HdButListener,
                   public Cap_Listener,
                   public sVer_Listener,
                   public Timer_Listener,
                   public SimpleCheckListener,
                   public SeqRefresh,
                   private juce::Timer
{
public:
    SeqEditCon (ProcessorAccess* processor, MidiCntrState& engine, int unused = 0);
    ~SeqEditCon() override;

    // Refreshes every child from the edit buffer.
    void Update_Sequencer();
    // Refreshes only when the edit buffer's sequence is no longer the one shown: the editor's own
    // edits were shown when they were made. Gestures in progress keep their state either way.
    void refreshIfStale();
    // Makes a track (0-5) the current one: its button, its lanes.
    void SetCurrentTrack (int track);
    // Moves the grid to a first step and top row, within their limits (a negative value: to 0).
    void Set_SurfPosition (int left, int top);

    //==============================================================================
    // The layout for an editor width: G, the grid width, is the widest whole number of steps
    // beside the key ruler, less one step.
    struct Layout
    {
        int gridWidth = 0;
        juce::Rectangle<int> labelArea, lengthCaption, lengthBar, checkBox, modeControl, stepRuler, keyRuler, surface,
            velocityLane, velocityCaptions, tieCaptions, backButton, forwardButton, horizontalBar, verticalBar, zoomBar;
        std::array<juce::Rectangle<int>, 6> trackButtons;
    };
    static Layout layoutFor (int width, int keyRulerWidth = 70, int gridHeight = 484, int stepWidth = 30, int gridTop = 58);

    static constexpr int titleBandHeight = 20;
    static constexpr int windowDragCode = 123;
    static constexpr int refreshTimerId = 307;
    static constexpr int menuRefreshMs = 100, barRefreshMs = 200;
    static constexpr int buttonScrollMs = 200;
    static constexpr int firstTrackButtonId = 1122, backButtonId = 1213, forwardButtonId = 1214;
    static constexpr int keyContext = 102;
    static constexpr int initialTopRow = 48;
    static constexpr juce::uint32 backgroundColour = 0xFF161515;
    static constexpr juce::uint32 labelAreaColour = 0xFF423E44;

    static juce::Rectangle<int> stripBounds() noexcept { return { 0, 0, 30, 22 }; }
    static juce::Rectangle<int> playSwitchBounds() noexcept { return { 40, 6, 36, 24 }; }
    static juce::Rectangle<int> keyCatcherBounds (int keyRulerWidth) noexcept { return { 830 + keyRulerWidth, 10, 200, 20 }; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void Track_Changed (int mode, int track) override;
    void Action_HdBut (int code, int id) override;
    void Action_Timer (Timer_Class* timer, int id) override;
    void KeyPressed (const juce::KeyPress&, int) override {}
    bool KeyPlayCommand (int, unsigned char, bool, bool, bool, bool) override { return false; }
    void KPMouseDown (int x, int y) override;
    void KPMouseUp (int, int) override {}
    void KPMouseDrag (int x, int y) override;
    void Action_SimpleCheck (bool state) override;
    void timerCallback() override;
    void invokeTimer (int code, int period) override;
    void SetControlTop_by (int delta) override;
    void SetControlTop (int top) override;
    void SetControlLeft (int left) override;
    void CapChanged (int id) override;
    void SqS_Surface_Control_PositionChanged (SqS_Surface_Control* surface, int left, int top) override;
    void Lscroll_ValueChanged (iScrollClass* bar, int value) override;
    void Sequence_Edited() override { Update_Sequencer(); }

    bool isAutoScrolling() const { return isTimerRunning(); }
    int getAutoScrollInterval() const { return getTimerInterval(); }

    //==============================================================================
    ProcessorAccess* const processor;
    MidiCntrState& engine;
    SeqPolyClass& hub;
    const int mode = 0;
    std::unique_ptr<HdsSwitch> playSwitch;
    std::unique_ptr<Timer_Class> refreshTimer; // the pending length refresh
    std::unique_ptr<KeyPlayClass> keyCatcher;
    std::unique_ptr<SimpleCheckClass> checkBox;
    int dragging = 0;
    juce::Point<int> dragPosition;     // latest drag, in the editor's coordinates
    juce::Point<int> pressPosition;    // latest press
    std::unique_ptr<WinMovCan> strip;
    juce::DocumentWindow* window = nullptr; // not owned
    int scrollCode = 0, scrollPeriod = 0;
    std::unique_ptr<Sqp_Horizontal_Control> stepRuler;
    std::unique_ptr<iScrollClass> horizontalBar, verticalBar, zoomBar;
    juce::Rectangle<int> labelArea;
    std::unique_ptr<Cap_Class> lengthCaption;
    std::unique_ptr<Sqp_Vertical_Control> keyRuler;
    std::unique_ptr<SqS_Mode_Control> modeControl;
    std::unique_ptr<SqS_Surface_Control> surface;
    std::unique_ptr<Sqp_Vel_Container> velocityLane;
    std::unique_ptr<Sqp_CapVel_Container> velocityCaptions;
    std::unique_ptr<Sqp_CapTie_Container> tieCaptions;
    std::unique_ptr<iScrollClass> lengthBar;
    int left = 0, top = 0; // first step and top row last asked for; the hub keeps them limited
    std::unique_ptr<HdBut> backButton, forwardButton;
    juce::OwnedArray<HdBut> trackButtons;
    SeqSteps shownSteps; // the sequence as the last refresh showed it

private:
    int visibleSteps() const noexcept;
    int visibleRows() const noexcept;
    int maxLeft() const noexcept;                 // the last first step: 64 - V, at least 0
    void refreshForPosition();                    // surface blocks, lanes, rulers after a move
    void changeLength (int length, int refreshMs);
    void zoomTo (int position);
    void moveWindow (juce::Point<int> position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqEditCon)
};
