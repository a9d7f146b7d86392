/*
 * Shows the note grid as one prerendered image shifted by the hub's top row, with a Note_Cnt block
 * for each track and step laid over it, and shades the steps past the sequence length. A popup
 * click offers a note at the step and pitch under the mouse. Creating the note applies an edit
 * through the hub; editDone then asks the enclosing SeqRefresh to redraw, or re-places the blocks
 * itself when there is none. Drags become scroll requests sent to listeners through invokeTimer,
 * mouse up stops them, and a double click asks listeners for a top row that centres the first
 * track.
 */
#include "sequencer/editor/SqS_Surface_Control.h"

#include "engine/MidiCntrState.h"
#include "engine/UiSeam.h"
#include "kit/PopupClick.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SeqRefresh.h"

SqS_Surface_Control::SqS_Surface_Control (MidiCntrState& e, int m)
    : engine (e), hub (e.seqHub), mode (m)
{
    // Step-major, as the grid is read: for each step the blocks of tracks 0 to 5.
    for (int s = 0; s < SeqSteps::numSteps; ++s)
    {
        for (int t = 0; t < SeqSteps::numTracks; ++t)
        {
            // Steps are the outer loop, so each track's array is indexed by step: blocks[t][s] is
            // track t, step s. These first bounds put block s in column s; SET_SURFACE later has
            // each block set itself from the steps.
            auto* b = blocks[(size_t) t].add (new Note_Cnt (hub, mode, t, s));
            b->setBounds (hub.stepWidth * s + 1, 1, hub.stepWidth - 2, hub.rowHeight - 2);
            addAndMakeVisible (b);
        }
    }

    setOpaque (true);
    // Taken here so that the first paint shades the steps past the length even before any
    // SET_SURFACE.
    shownLength = hub.readSteps().length();
    prepare_Surface();
    setSize (600, 400);
}

SqS_Surface_Control::~SqS_Surface_Control()
{
    for (auto& list : blocks)
        list.clear();
}

Note_Cnt* SqS_Surface_Control::block (int track, int step) const
{
    // Only the track needs a check here, because OwnedArray's operator[] returns nullptr for a
    // step out of range.
    return juce::isPositiveAndBelow (track, SeqSteps::numTracks) ? blocks[(size_t) track][step] : nullptr;
}

void SqS_Surface_Control::callPositionChanged (int left, int top)
{
    listeners.call ([this, left, top] (Surface_Listener& l) { l.SqS_Surface_Control_PositionChanged (this, left, top); });
}

//==============================================================================
bool SqS_Surface_Control::isBlackKey (int pitch) noexcept
{
    static constexpr bool black[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
    // Pitch 61 is black (61 % 12 = 1) and pitch 60 is white (60 % 12 = 0); negative pitches are
    // never black.
    return pitch >= 0 && black[pitch % 12];
}

void SqS_Surface_Control::prepare_Surface()
{
    const int rh = hub.rowHeight, sw = hub.stepWidth;
    // jmax keeps the image at least 1 x 1 when a size is zero. The image holds all 128 rows even
    // though paint shows only a band of them.
    const int width = juce::jmax (1, hub.gridWidth), height = juce::jmax (1, rh * 128);
    // Opaque: each paint copies a band of it without blending.
    surfaceImage = juce::Image (juce::Image::RGB, width, height, true);

    juce::Graphics g (surfaceImage);
    for (int p = 0; p < 128; ++p)
    {
        g.setColour (juce::Colour (isBlackKey (p) ? blackKeyColour : whiteKeyColour));
        // Pitch p goes to row 127 - p, so pitch 127 is at y 0; with row height 10, pitch 60 fills
        // y 670 to 680.
        g.fillRect (0, (127 - p) * rh, sw * SeqSteps::numSteps, rh);
    }

    g.setColour (juce::Colour (lineColour));
    for (int i = 0; i < SeqSteps::numSteps; ++i)
        g.drawVerticalLine (sw * i, 0.0f, (float) height);
    // j runs to 128 inclusive, so the bottom edge of the last row also gets a line.
    for (int j = 0; j <= 128; ++j)
        g.drawHorizontalLine (rh * j, 0.0f, (float) hub.gridWidth);
}

void SqS_Surface_Control::SET_SURFACE()
{
    SET_SURFACE (hub.readSteps());
}

void SqS_Surface_Control::SET_SURFACE (const SeqSteps& steps)
{
    // Kept for paint's shading.
    shownLength = steps.length();

    for (int s = 0; s < SeqSteps::numSteps; ++s)
        for (int t = 0; t < SeqSteps::numTracks; ++t)
            blocks[(size_t) t].getUnchecked (s)->setNote (steps);

    repaint();
}

void SqS_Surface_Control::editDone()
{
    if (! SeqRefresh::notifyFrom (*this))
        SET_SURFACE();
}

void SqS_Surface_Control::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // With row height 10 and top row 40, the image is drawn at y -400, so pitch 87 is the top row.
    g.drawImageAt (surfaceImage, 0, -hub.rowHeight * hub.topRow);

    // Length 16, first step 4 and step width 20 give x 240. A negative value, when the length ends
    // before the first step, shades from 0.
    const int shadeX = (shownLength - hub.firstStep) * hub.stepWidth;
    if (shadeX < w)
    {
        g.setColour (juce::Colour (shadeColour));
        g.fillRect (juce::jmax (0, shadeX), 0, w - juce::jmax (0, shadeX), h);
    }
}

//==============================================================================
int SqS_Surface_Control::stepAt (int x, const SeqPolyClass& hub) noexcept
{
    // With step width 20 and first step 8, x 45 is column 2, which is step 10.
    return x / hub.stepWidth + hub.firstStep;
}

int SqS_Surface_Control::pitchAt (int y, const SeqPolyClass& hub) noexcept
{
    // With row height 10 and top row 40, y 25 is row 42, which is pitch 85. A y below row 127
    // gives a negative pitch.
    return 127 - (y / hub.rowHeight + hub.topRow);
}

int SqS_Surface_Control::freeTrack (const SeqSteps& steps, int step) noexcept
{
    // Tracks are tried from 0 upward, so track 0 wins whenever it is free; only numDataTracks
    // tracks are tried.
    for (int t = 0; t < SeqSteps::numDataTracks; ++t)
        if (steps.isFree (t, step))
            return t;
    return -1;
}

SqS_Surface_Control::Scroll SqS_Surface_Control::scrollFor (int dx, int dy, int stepWidth, int rowHeight) noexcept
{
    // Steps first; rows only when the drag is within one step of the press.
    if (const int cells = dx / stepWidth; cells != 0)
        return { cells > 0 ? 3 : 4, std::abs (400 / cells) };

    // Code 1 is for a drag down and 2 for a drag up: three rows up give code 2 with period 133.
    if (const int rows = dy / rowHeight; rows != 0)
        return { rows > 0 ? 1 : 2, std::abs (400 / rows) };

    // The default code -1 is what mouseDrag ignores.
    return {};
}

int SqS_Surface_Control::centredTop (const SeqSteps& steps, const SeqPolyClass& hub) noexcept
{
    const int first = hub.firstStep;
    // The first visible step counts whether it is tied or not; later tied steps are skipped
    // because they continue an earlier note.
    int lo = steps.pitch (0, first), hi = lo;

    const int visible = hub.gridWidth / hub.stepWidth;
    // The last step counted is the smallest of three: the last visible step, the last step within
    // the length and the grid's last step.
    const int last = juce::jmin (first + visible - 1, steps.length() - 1, SeqSteps::numSteps - 1);

    for (int j = first + 1; j <= last; ++j)
    {
        if (steps.tied (0, j))
            continue;
        const int q = steps.pitch (0, j);
        lo = juce::jmin (lo, q);
        hi = juce::jmax (hi, q);
    }

    const int rows = hub.gridHeight / hub.rowHeight;
    // This puts the middle of the pitch span on the middle row: 30 visible rows and pitches 60 to
    // 72 give 127 - (15 + 6 + 60) = 46.
    return 127 - (rows / 2 + (hi - lo) / 2 + lo);
}

//==============================================================================
void SqS_Surface_Control::mouseDown (const juce::MouseEvent& e)
{
    // A popup click leaves the press point as it was.
    if (isPopupClick (e))
    {
        const int pitch = pitchAt (e.y, hub);
        // The partial row below the last whole one holds no pitch.
        if (pitch >= 0 && pitch <= SeqSteps::maxPitch)
            showCreateMenu (stepAt (e.x, hub), pitch);
        return;
    }

    // mouseDrag measures the drag from this point.
    pressY = e.y;
    pressX = e.x;
}

void SqS_Surface_Control::mouseDrag (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;

    if (const auto scroll = scrollFor (e.x - pressX, e.y - pressY, hub.stepWidth, hub.rowHeight); scroll.code > 0)
        listeners.call ([scroll] (Surface_Listener& l) { l.invokeTimer (scroll.code, scroll.period); });
}

void SqS_Surface_Control::mouseUp (const juce::MouseEvent&)
{
    // Code 0 with period 0 tells listeners to stop any scroll the drag started.
    listeners.call ([] (Surface_Listener& l) { l.invokeTimer (0, 0); });
}

void SqS_Surface_Control::mouseDoubleClick (const juce::MouseEvent&)
{
    const int top = centredTop (hub.readSteps(), hub);
    listeners.call ([top] (Surface_Listener& l) { l.SetControlTop (top); });
}

//==============================================================================
void SqS_Surface_Control::showCreateMenu (int step, int pitch)
{
    juce::PopupMenu menu;
    // The menu counts steps from 1.
    menu.addItem (1, "Create note " + SeqPolyClass::KeyListCol (pitch) + " on Step " + juce::String (step + 1));

    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), SeqPolyClass::setLAF(),
                      [self = juce::Component::SafePointer<SqS_Surface_Control> (this), step, pitch] (int chosen)
                      {
                          // The safe pointer skips creation when the surface was deleted while the
                          // menu was open.
                          if (self != nullptr && chosen == 1)
                              self->createNote (step, pitch);
                      });
}

void SqS_Surface_Control::createNote (int step, int pitch)
{
    // The sequence may have changed while the menu was open.
    const auto steps = hub.readSteps();
    if (! steps.belowLength (step))
        return;

    const int track = freeTrack (steps, step);
    // No free track means the step is full, so nothing is created.
    if (track < 0)
        return;

    auto create = [this, step, pitch, track]
    {
        hub.applyEdit (SeqEdit::createNote (track, step, pitch));
        editDone();
    };

    // A note on track 0, or any note while unison is off, is created at once; otherwise the user
    // must confirm first.
    if (track == 0 || ! steps.unisonOn())
    {
        create();
        return;
    }

    juce::PopupMenu question;
    question.addItem (1, "Unison Mode ON - Create anyway?");

    UiSeam::showMenu (std::move (question), juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(), SeqPolyClass::setLAF(),
                      [self = juce::Component::SafePointer<SqS_Surface_Control> (this), step, track, create] (int chosen)
                      {
                          if (self == nullptr || chosen != 1)
                              return;

                          // The sequence is read again because it may have changed while the
                          // question was open; the note is created only if the step is still
                          // within the length and the track is still free.
                          const auto now = self->hub.readSteps();
                          if (now.belowLength (step) && now.isFree (track, step))
                              create();
                      });
}
