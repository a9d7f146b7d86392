/*
 * Draws the piano-key ruler beside the note grid. It caches two images. resized() paints every
 * octave and every C label into a tall keyImage, one hub.rowHeight per pitch row. Set_Position()
 * copies the window starting at hub.topRow into viewImage, and paint() only blits that copy. Mouse
 * drags and wheel turns never scroll anything here: they ask the sVer_Listener objects for a new
 * top row.
 */
#include "sequencer/editor/Sqp_Vertical_Control.h"

#include "kit/SkinFonts.h"
#include "sequencer/SeqPolyClass.h"

namespace
{
// Key rows from the top of an octave: B, A#, A, G#, G, F#, F, E, D#, D, C#, C.
constexpr bool blackRow[12] = { false, true, false, true, false, true, false, false, true, false, true, false };
} // namespace

Sqp_Vertical_Control::Sqp_Vertical_Control (SeqPolyClass& h) : hub (h)
{
    // Tells JUCE that paint() covers every pixel, so nothing behind the ruler needs repainting.
    setOpaque (true);
}

Sqp_Vertical_Control::~Sqp_Vertical_Control() = default;

void Sqp_Vertical_Control::paint_seqKeyImg_LG (juce::Graphics& g, float x, float y, float keyHeight, float corner, float)
{
    // Fills every key before drawing any outline, because a later fill would paint over the half
    // of an earlier outline's stroke that lies outside its key.
    for (int k = 0; k < 12; ++k)
    {
        g.setColour (blackRow[k] ? juce::Colours::black : juce::Colour (whiteKeyColour));
        g.fillRoundedRectangle (x, y + (float) k * keyHeight, (float) keyWidth, keyHeight, corner);
    }

    g.setColour (juce::Colour (keyOutlineColour));
    for (int k = 0; k < 12; ++k)
        g.drawRoundedRectangle (x, y + (float) k * keyHeight, (float) keyWidth, keyHeight, corner, corner / 2.0f);
}

void Sqp_Vertical_Control::paint_seqKeyImg_SM (juce::Graphics& g, float x, float y, float keyHeight, float, float)
{
    for (int k = 0; k < 12; ++k)
    {
        g.setColour (blackRow[k] ? juce::Colours::black : juce::Colour (whiteKeyColour));
        g.fillRect (x, y + (float) k * keyHeight, (float) keyWidth, keyHeight);
    }

    g.setColour (juce::Colour (keyOutlineColour));
    for (int k = 0; k < 12; ++k)
        g.drawRect (x, y + (float) k * keyHeight, (float) keyWidth, keyHeight, 1.0f);
}

void Sqp_Vertical_Control::resized()
{
    // Key image width comes from hub.keyRulerWidth, not from the component's width.
    const int h = hub.rowHeight, w = hub.keyRulerWidth;

    // jmax keeps both images at least 1x1 when the component or the hub's sizes are zero.
    viewImage = juce::Image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    keyImage = juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, 128 * h), true);

    juce::Graphics g (keyImage);
    g.fillAll (juce::Colour (backgroundColour));

    // The row height picks the style: 21 or more gives rounded corners of 4, 16 to 20 gives
    // corners of 2, and below 16 gives plain rectangles.
    const auto style = keyStyleFor (h);
    const float x = (float) (w - keyWidth), keyHeight = (float) h;
    for (int j = 0; j < 12; ++j)
    {
        // Octave j's top sits 12*j rows above row 128. With h = 16, octave 1 starts at y = 16 *
        // 116 = 1856.
        const float top = (float) (h * (128 - 12 * j));
        if (style == KeyStyle::small)
            paint_seqKeyImg_SM (g, x, top, keyHeight);
        else
            paint_seqKeyImg_LG (g, x, top, keyHeight, style == KeyStyle::large4 ? 4.0f : 2.0f);
    }

    g.setFont (SkinFonts::font ("Arial", 14.0f));
    for (int n = 0; n <= 120; n += 12)
    {
        // The label of C key n ends at that row's bottom. With h = 16 and n = 60, the box bottom
        // is 16 * 68 = 1088 and its top is 1068.
        const auto box = labelBox (n, h);
        g.setColour (juce::Colour (labelColour));
        g.drawText (SeqPolyClass::KeyListCol (n), box, juce::Justification::topLeft, true);
        g.drawLine (2.0f, (float) box.getBottom(), 32.0f, (float) box.getBottom());
    }

    // Refreshes the visible part so that it matches the new key image.
    Set_Position();
}

void Sqp_Vertical_Control::Set_Position (int)
{
    if (! viewImage.isValid())
        return;

    viewImage.clear (viewImage.getBounds());
    juce::Graphics g (viewImage);
    // The source window starts rowHeight * topRow pixels down. With rowHeight 16 and topRow 40, it
    // starts at y = 640.
    g.drawImage (keyImage, 0, 0, viewImage.getWidth(), viewImage.getHeight(),
                 0, hub.rowHeight * hub.topRow, viewImage.getWidth(), viewImage.getHeight());
}

void Sqp_Vertical_Control::paint (juce::Graphics& g)
{
    g.drawImageAt (viewImage, 0, 0);
}

void Sqp_Vertical_Control::mouseDown (const juce::MouseEvent& e)
{
    // Saves the top row and y position at the press, so that each drag step is measured from the
    // press rather than from the last step.
    pressTopRow = hub.topRow;
    pressY = e.y;
}

void Sqp_Vertical_Control::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging down shows higher pitches: the keys follow the mouse.
    const int top = pressTopRow - (e.y - pressY) / hub.rowHeight;
    // Integer division truncates toward zero. With rowHeight 16, a 40-pixel drag down gives top =
    // pressTopRow - 2, and drags shorter than one row change nothing.
    listeners.call ([top] (sVer_Listener& l) { l.SetControlTop (top); });
}

void Sqp_Vertical_Control::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.y < 0)
        return;

    // Wheel up gives -2 rows, wheel down gives +2, and a purely horizontal wheel gives 0, which is
    // still sent.
    const int rows = wheel.deltaY > 0.0f ? -2 : wheel.deltaY < 0.0f ? 2 : 0;
    listeners.call ([rows] (sVer_Listener& l) { l.SetControlTop_by (rows); });
}
