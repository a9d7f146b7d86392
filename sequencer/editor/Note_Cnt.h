#pragma once

#include "engine/VemoraJuce.h"

#include <array>

class SeqPolyClass;
class SeqSteps;

// One note block of the note grid: the bar of one track's note on one step, widened over the
// steps tied to it. The surface places it from the sequence (setNote); with the mouse it selects
// its track, plays its note when "Play Selected Notes" is on, moves its pitch by a vertical drag,
// ties the following steps by a drag on its right end and offers "Delete note " on a popup click.
// It never moves itself: every edit is reported and the blocks are placed anew.
class Note_Cnt : public juce::Component
{
public:
    Note_Cnt (SeqPolyClass& hub, int mode, int track, int step);
    ~Note_Cnt() override;

    // Where setNote puts the block. hiddenByStep: the step is beyond the length or tied, and the
    // block is hidden without looking further.
    struct Placement
    {
        bool hiddenByStep = false;
        bool shown = false;
        int x = 0, y = 0, width = 0;
        int velocity = 0;
    };
    static Placement placement (const SeqSteps& steps, const SeqPolyClass& hub, int track, int step);

    // The fill of a block of velocity v (a 32-bit sum, so a carry runs into the next colour byte).
    static juce::Colour colourFor (int velocity) noexcept;

    // The tie zone: the rightmost third of a step width of the block.
    static bool inTieZone (int x, int blockWidth, int stepWidth) noexcept { return x >= blockWidth - stepWidth / 3; }

    // The pitch a drag over a grid row asks for: 127 - (row + top row), stopping at 0 and 120.
    static int pitchForRow (int row, int topRow) noexcept { return juce::jlimit (0, 120, 127 - (row + topRow)); }

    void setNote (const SeqSteps& steps);

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    SeqPolyClass& hub;
    const int mode;
    const int track;
    const int step;
    int lastRow = -1;
    int shownVelocity = -1;
    int soundingNote = -1;
    int placedY = 0;
    int placedX = 0;
    int tieRun = 0;
    bool moving = false;
    bool tying = false;
    std::array<juce::uint8, 8> tiesLeft {}; // the track's tie bytes as the tie drag left them
    juce::uint32 loadsAtPress = 0;          // the hub's program loads when the drag began

    static constexpr juce::uint32 outlineColour = 0xFFAAAAAA;

private:
    void showDeleteMenu (const SeqSteps& steps);
    void dragPitch (const juce::MouseEvent& e, const SeqSteps& steps);
    void dragTies (const juce::MouseEvent& e, SeqSteps& steps);
    void releaseTies();
    // A whole program replaced the edit buffer since the press: the drag is over.
    bool programLoadedSincePress() const noexcept;
    // Sets or clears the tie flag of step j, reporting only a byte that changes; true when reported.
    bool reportTie (SeqSteps& steps, int j, bool tie);
    void editDone();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Note_Cnt)
};
