/*
 * Lays out and draws the search overlay. The two fields sit centred in the window; paint fills the
 * curtain colour, labels the number field, then draws the match rows, each with its bank and
 * program, name and category, scrolled so the selected match lines up with the name field. Five
 * help lines go at the top left last.
 */
#include "main/ContainerClass.h"

#include "engine/CategoryNames.h"
#include "kit/KeyNames.h"
#include "kit/SkinFonts.h"

namespace
{
constexpr int rowTopMin = 37;  // rows above this would run into the help text
constexpr int rowBottomGap = 36;
} // namespace

void ContainerClass::resized()
{
    // In a 1024 by 768 window cx is 352 and cy 368, so the number field starts at 331 and the name
    // field spans 412 to 732.
    const int cx = (getWidth() - 320) / 2;
    const int cy = (getHeight() - 32) / 2;
    numberField.setBounds (cx - 21, cy, 50, 32);
    nameField.setBounds (cx + 60, cy, 320, 32);
}

void ContainerClass::parentHierarchyChanged()
{
    // Calls made before the overlay is on screen do nothing; the first one after it shows takes
    // the key focus.
    if (isShowing() && ! hasKeyboardFocus (false))
        grabKeyboardFocus();
}

juce::StringArray ContainerClass::helpLines()
{
    // The first line names the modifier that keyPressed tests with isAltDown, as this platform
    // calls it.
    return { "To search: Use " + KeyNames::option() + " + letter keys.",
             "To navigate: Use Arrow-up and Arrow-down key.",
             "Select programs: > Arrow-right key.",
             "Close: Esc key.",
             "Select and close: Enter key." };
}

juce::Array<ContainerClass::Row> ContainerClass::visibleRows() const
{
    juce::Array<Row> rows;
    // One row per field height plus 2 pixels: 34 for the 32-pixel field.
    const int step = nameField.getHeight() + 2;
    // The row for `selected` starts at the name field's y; with selected 3, rows 0 to 2 sit above
    // it.
    const int y0 = nameField.getY() - selected * step;

    for (int i = 0; i < matchList.size(); ++i)
    {
        const int top = y0 + i * step;
        // At height 768 with the field at y 368 and step 34, this shows 9 rows above the selected
        // one and 10 below: 368 - 10 * 34 = 28 is under 37, and 368 + 11 * 34 = 742 is past 732.
        if (top >= rowTopMin && top < getHeight() - rowBottomGap)
            rows.add ({ i, top });
    }

    return rows;
}

void ContainerClass::paint (juce::Graphics& g)
{
    g.fillAll (curtainColour);

    const auto numberBox = numberField.getBounds();
    const auto nameBox = nameField.getBounds();

    g.setColour (juce::Colour (0xCCFFFFFF));
    g.setFont (SkinFonts::font ("Arial", 18.0f));
    // The label is right-aligned in a box ending 20 pixels left of the number field.
    g.drawText ("Find Program by name: ", numberBox.getX() - 320, numberBox.getY(), 300, 30,
                juce::Justification::centredRight, true);

    g.setColour (juce::Colour (0x99000000));
    // The dark box behind the name field, where the selected row's name falls.
    g.fillRect (nameBox);

    const int step = nameBox.getHeight() + 2;
    const auto plain = SkinFonts::font ("Arial", 24.0f);
    const auto bold = SkinFonts::font ("Arial", 24.0f, juce::Font::bold);
    const auto categoryFont = SkinFonts::font ("Arial", 20.0f);

    for (const auto& row : visibleRows())
    {
        const auto& entry = matchList[row.match];
        const int number = numberOf (entry);

        g.setFont (plain);
        g.setColour (juce::Colour (0x66FFFFFF));
        // An entry with no name shows whole, so an unnamed program reads as its number, such as
        // "0037".
        g.drawText (entry.length() > 4 ? namePart (entry) : entry, nameBox.getX() + 4, row.top, 300, step,
                    juce::Justification::centredLeft, true);

        // The selected row's bank and program are bold and white; the others are dim.
        const bool isSelected = row.match == selected;
        g.setFont (isSelected ? bold : plain);
        g.setColour (isSelected ? juce::Colour (0xFFFFFFFF) : juce::Colour (0x66FFFFFF));
        // Drawn where the hidden number field sits, 76 pixels left of the name field.
        g.drawText (formatBNPR (number), nameBox.getX() - 76, row.top, 80, step, juce::Justification::centredLeft, true);

        g.setFont (categoryFont);
        g.setColour (juce::Colour (0x55FFFFFF));
        // categoryOf takes the engine lock once for every drawn row.
        g.drawText (CategoryNames::Name (categoryOf (number)), nameBox.getX() + 314, row.top, 300, step,
                    juce::Justification::centredLeft, true);
    }

    g.setFont (SkinFonts::font ("Arial", 14.0f));
    g.setColour (juce::Colour (0xDDFFFFFF));
    const auto lines = helpLines();
    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], 20, 20 + 20 * i, 300, 20, juce::Justification::centredLeft, true);
}
