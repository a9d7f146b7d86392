#pragma once

#include "kit/ListenerList.h"
#include "sequencer/editor/Note_Cnt.h"
#include "sequencer/editor/Surface_Listener.h"

#include <array>

class MidiCntrState;
class SeqPolyClass;
class SeqSteps;

// The note grid: 128 pitch rows (127 at the top) by 64 steps, seen through the hub's top row
// and first step. It paints its rows and lines from one image, owns the 6 x 64 note blocks,
// creates notes through a popup menu, shades the steps beyond the length, asks its listener to
// scroll while it is dragged and centres the first track's notes on a double click.
class SqS_Surface_Control : public juce::Component
{
public:
    SqS_Surface_Control (MidiCntrState& engine, int mode);
    ~SqS_Surface_Control() override;

    void addListener (Surface_Listener* listener) { listeners.add (listener); }
    void removeListener (Surface_Listener* listener) { listeners.remove (listener); }
    void callPositionChanged (int left, int top);

    // Renders the grid image anew for the hub's row height and grid width.
    void prepare_Surface();
    // Places every block from the edit buffer (or from a copy of it just taken), then repaints.
    void SET_SURFACE();
    void SET_SURFACE (const SeqSteps& steps);
    // After an edit's reports: the editor refreshes everything, a surface on its own its blocks.
    void editDone();

    Note_Cnt* block (int track, int step) const;

    // The step and pitch under a point of the surface.
    static int stepAt (int x, const SeqPolyClass& hub) noexcept;
    static int pitchAt (int y, const SeqPolyClass& hub) noexcept;
    // The track a new note on the step goes to: the first if free, else the lowest free of the
    // others; -1 when none is.
    static int freeTrack (const SeqSteps& steps, int step) noexcept;
    // The scroll a drag from the press point asks for, as invokeTimer's code and period; code -1
    // when the drag is within one cell of the press point.
    struct Scroll { int code = -1, period = 0; };
    static Scroll scrollFor (int dx, int dy, int stepWidth, int rowHeight) noexcept;
    // The top row that centres the first track's pitches of the visible steps.
    static int centredTop (const SeqSteps& steps, const SeqPolyClass& hub) noexcept;
    static bool isBlackKey (int pitch) noexcept;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    MidiCntrState& engine;
    SeqPolyClass& hub;
    const int mode;
    std::array<juce::OwnedArray<Note_Cnt>, 6> blocks;
    int pressY = 0, pressX = 0;
    juce::Image surfaceImage;
    int shownLength = 0; // the length byte at the last placing

    static constexpr juce::uint32 whiteKeyColour = 0xFF68645B;
    static constexpr juce::uint32 blackKeyColour = 0xFF504C46;
    static constexpr juce::uint32 lineColour = 0xFF2D2B26;
    static constexpr juce::uint32 shadeColour = 0xBB000000;

private:
    void showCreateMenu (int step, int pitch);
    void createNote (int step, int pitch);

    ListenerList<Surface_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SqS_Surface_Control)
};
