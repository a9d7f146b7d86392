/*
 * Paints the list: the visible rows from firstVisibleRow, each an image the derived ROW_box
 * returns, then, only when the rows overflow, the track and the thumb placed from scrollValue.
 * renderRow gives derived lists a ready row image with the list's look.
 */
#include "library/ScrollRowList.h"

#include "kit/SkinFonts.h"

juce::Image ScrollRowList::renderRow (int row, const juce::String& name, const juce::String& category, bool selected) const
{
    const auto l = rowLayout (rowWidth, rowHeight, numberFontHeight);
    // Filled with backgroundColour so the corners outside the rounded box match the list.
    juce::Image image (juce::Image::ARGB, l.width, l.height, true);
    juce::Graphics g (image);
    g.fillAll (backgroundColour);

    g.setColour (juce::Colour (selected ? selectedBoxColour : boxColour));
    g.fillRoundedRectangle (l.box, 4.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (l.box, 4.0f, 2.0f);

    const int style = selected ? juce::Font::bold : juce::Font::plain;
    g.setFont (SkinFonts::font ("Arial", (float) numberFontHeight, style));
    g.setColour (selected ? selectedNumberColour : numberColour);
    // Numbers are one-based: row 0 shows 1.
    g.drawSingleLineText (juce::String (row + 1), l.numberAt.x, l.numberAt.y);

    g.setFont (SkinFonts::font ("Arial", (float) nameFontHeight, style));
    g.setColour (selected ? selectedNameColour : nameColour);
    g.drawSingleLineText (name, l.nameAt.x, l.nameAt.y);

    g.setFont (SkinFonts::font ("Arial", (float) categoryFontHeight, style));
    g.setColour (selected ? selectedCategoryColour : categoryColour);
    // The category is clipped to its box, with an ellipsis when it is too long.
    g.drawText (category, l.categoryBox, juce::Justification::bottomRight, true);
    return image;
}

void ScrollRowList::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const int rows = numRows();
    const int fitRows = fit();
    // With 128 rows, 10 fitting and first row 118, rows 118 to 127 are drawn.
    for (int r = 0; r < juce::jmin (fitRows, rows); ++r)
    {
        const int row = firstVisibleRow + r;
        if (row < rows)
            g.drawImageAt (ROW_box (row, row == selectedRow), 0, r * rowHeight);
    }

    if (! rowsOverflow())
        return;

    const auto track = trackBounds();
    g.setColour (juce::Colour (trackColour));
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (juce::Colour (trackOutlineColour));
    g.drawRoundedRectangle (track, 3.0f, 2.1f);

    if (! trackFillColour.isTransparent())
    {
        g.setColour (trackFillColour);
        // Spans only the rows' height, not the full view.
        g.fillRect (rowWidth, 0, thumbWidth - 2, fitRows * rowHeight);
    }

    g.setOpacity (1.0f);
    const auto thumb = thumbBounds();
    // Source and destination sizes match, so the image is drawn unscaled and cropped to the
    // thumb's size.
    g.drawImage (thumbImage, thumb.getX(), thumb.getY(), thumb.getWidth(), thumb.getHeight(),
                 0, 0, thumb.getWidth(), thumb.getHeight());
}
