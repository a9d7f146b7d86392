/*
 * Paints the program grid in three passes: the faint row image in every slot that fits, then the
 * texts of the rows in view with an optional fill behind each, then the scroll strip and its
 * thumb. For each visible row, rowTexts reads the program's name, category and flag bytes from the
 * engine's banks under the engine lock. textItems turns those texts into positioned, coloured text
 * runs, and paint only draws what it returns. The bounds helpers share rowHeight, gridWidth,
 * gridHeight and stripWidth with the mouse code, so slot i here is the slot the hit tests map,
 * holding row firstRow + i. rowTexts and textItems take no Graphics, so they can be called outside
 * paint.
 */
#include "kit/HdsGrid.h"

#include "engine/Bank_Program.h"
#include "engine/CategoryNames.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/SkinFonts.h"

namespace
{
// Offsets within one program's record of Bank_Program::programSize bytes, read as the category and
// the four flags; a flag counts as on for any nonzero byte.
constexpr int categoryByte = 215;
constexpr int arpByte = 218;
constexpr int unisonByte = 35;
constexpr int effectsByte = 45;
constexpr int reverbByte = 54;

// A missing column counts as zero width, so rowFillBounds still works with fewer than three
// widths.
int widthAt (const juce::Array<int>& widths, int c) noexcept
{
    return c < widths.size() ? widths.getUnchecked (c) : 0;
}
} // namespace

// Programs are shown counting from 1 and padded to two digits after the formatted bank and ": ":
// program 0 gives "01", program 8 gives "09" and program 15 gives "16".
juce::String HdsGrid::labelText (int bank, int program)
{
    const int n = program + 1;
    return MidiCntrState::FormatBankSmall (bank) + ": " + (n >= 1 && n <= 9 ? "0" + juce::String (n) : juce::String (n));
}

HdsGrid::RowTexts HdsGrid::rowTexts (int row) const
{
    RowTexts texts;
    const int program = programOfRow (row);
    const int bank = bankOfRow (row);
    texts.label = labelText (bank, program);

    // Category stays 0 and the flags stay false when there is no processor or the bank index is
    // out of range, so the row still gets a label and a category name.
    int category = 0;
    if (processor != nullptr)
    {
        auto& engine = processor->getEngine();
        const juce::ScopedLock sl (engine.engineLock); // banks are written on the MIDI input thread

        if (const auto* synthBank = juce::isPositiveAndBelow (bank, engine.synthBanks.size()) ? engine.synthBanks[bank] : nullptr)
        {
            // Each program's record starts at program × programSize, so program 3 reads its
            // category at 3 × programSize + 215.
            const int base = program * Bank_Program::programSize;
            texts.name = synthBank->get_ProgramName (program);
            category = synthBank->ReadByte (base + categoryByte);
            texts.arp = synthBank->ReadByte (base + arpByte) != 0;
            texts.unison = synthBank->ReadByte (base + unisonByte) != 0;
            texts.effects = synthBank->ReadByte (base + effectsByte) != 0;
            texts.reverb = synthBank->ReadByte (base + reverbByte) != 0;
        }
    }
    texts.category = CategoryNames::Name (category);
    return texts;
}

juce::Rectangle<int> HdsGrid::slotBounds (int slot) const noexcept
{
    // The width stops 15 pixels short of the strip: with gridWidth 300 and stripWidth 18, slot 2
    // is at x 0, y 92 and is 267 × 46.
    return { 0, slot * rowHeight, gridWidth - stripWidth - 15, rowHeight };
}

juce::Rectangle<int> HdsGrid::selectedFillBounds (int slot) const noexcept
{
    // Three pixels taller than the slot, so the selection fill runs into the top of the next slot.
    return { 0, slot * rowHeight, gridWidth - stripWidth - 15, rowHeight + 3 };
}

juce::Rectangle<int> HdsGrid::rowFillBounds (int slot) const noexcept
{
    // The whole widths list counts here, not only the columns taken into the hit tests.
    const int w = 4 + widthAt (columnWidths, 0) + widthAt (columnWidths, 1) + widthAt (columnWidths, 2);
    // One pixel shorter than the row, which leaves a gap line between filled rows; the width is 4
    // plus the first three column widths.
    return { 0, slot * rowHeight, w, rowHeight - 1 };
}

juce::Rectangle<int> HdsGrid::stripBounds() const noexcept
{
    // Covers only whole rows: gridHeight 200 with rowHeight 46 fits 4 rows, so the strip is 184
    // pixels high and stripWidth - 2 wide.
    return { gridWidth - stripWidth, 0, stripWidth - 2, rowsThatFit (gridHeight, rowHeight) * rowHeight };
}

std::vector<HdsGrid::TextItem> HdsGrid::textItems (int slot, const RowTexts& texts, bool selected) const
{
    // Baselines are offsets from the slot's top: with fontSize 14 in slot 1, y is 46, so the label
    // sits on 64 and the name on 82.
    const int y = slot * rowHeight;
    std::vector<TextItem> items;
    items.push_back ({ texts.label, 7, y + fontSize + 4, fontSize, selected, selected ? selectedLabelColour : labelColour });
    items.push_back ({ texts.name, 7, y + fontSize + 22, fontSize + 2, true, selected ? selectedNameColour : nameColour });
    items.push_back ({ texts.category, 200, y + fontSize + 22, fontSize, false, selected ? selectedCategoryColour : categoryColour });

    // Flags share the label's baseline in a font 2 smaller, each at a fixed x 20 apart, so a row
    // shows only the flags that are set and leaves gaps for the others.
    const struct { bool on; const char* text; juce::uint32 colour; int x; } flags[] = {
        { texts.arp, "Arp", arpColour, 190 },
        { texts.unison, "Uni", unisonColour, 210 },
        { texts.effects, "Fx", effectsColour, 230 },
        { texts.reverb, "Rev", reverbColour, 250 },
    };
    for (const auto& flag : flags)
        if (flag.on)
            items.push_back ({ flag.text, flag.x, y + fontSize + 4, fontSize - 2, false, flag.colour });
    return items;
}

void HdsGrid::paint (juce::Graphics& g)
{
    const int fit = rowsThatFit (gridHeight, rowHeight);
    const auto font = [] (int size, int style) { return SkinFonts::font ("Arial", (float) size, style); };

    // Row slots, drawn faintly whether or not a row fills them.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    // The current colour's alpha sets the image's opacity, so black at 0x40 draws the row image at
    // about a quarter.
    for (int i = 0; i < fit; ++i)
    {
        const auto slot = slotBounds (i);
        g.drawImage (rowImage, slot.getX(), slot.getY(), slot.getWidth(), slot.getHeight(),
                     0, 0, rowImage.getWidth(), rowImage.getHeight());
    }

    // The bound is min(fit, rowCount), and the break below stops sooner when scrolled: firstRow 10
    // of 12 rows with fit 4 draws rows 10 and 11 in slots 0 and 1.
    const int shown = juce::jmin (fit, rowCount);
    for (int i = 0; i < shown; ++i)
    {
        const int row = firstRow + i;
        if (row >= rowCount)
            break;

        const auto texts = rowTexts (row);
        const bool selected = row == selectedRow;

        // A fill colour of 0 means no fill; the selected row uses its own colour and its taller
        // bounds instead of the plain row fill.
        if (selected && selectedRowFill != 0)
        {
            g.setColour (juce::Colour (selectedRowFill));
            g.fillRect (selectedFillBounds (i));
        }
        else if (! selected && rowFill != 0)
        {
            g.setColour (juce::Colour (rowFill));
            g.fillRect (rowFillBounds (i));
        }

        for (const auto& item : textItems (i, texts, selected))
        {
            g.setFont (font (item.fontSize, item.bold ? juce::Font::bold : juce::Font::plain));
            g.setColour (juce::Colour (item.colour));
            g.drawSingleLineText (item.text, item.x, item.baseline);
        }
    }

    // The scroll strip; the thumb only when the rows exceed the fit.
    const auto strip = stripBounds().toFloat();
    // The strip gets the row fill whether or not the thumb is drawn.
    g.setColour (juce::Colour (rowFill));
    g.fillRect (strip);

    // Both sides are multiplied by rowHeight, so for a positive row height this is rowCount > fit.
    if (rowCount * rowHeight > fit * rowHeight)
    {
        g.setColour (juce::Colour (stripColour));
        g.fillRoundedRectangle (strip, 2.0f);
        g.setColour (juce::Colour (stripOutlineColour));
        g.drawRoundedRectangle (strip, 2.0f, 1.0f);

        // The source is wider than the 14-pixel image; JUCE clips it to the image, so the
        // thumb comes out scaled by stripWidth / 18.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xCC));
        // The thumb's x is offset by stripWidth / 18, which is 1 pixel at the default width; its
        // top comes from thumbTop for the current scroll value.
        g.drawImage (thumbImage, gridWidth - stripWidth + stripWidth / 18,
                     thumbTop (scrollValue, rowCount, fit, gridHeight, thumbHeight),
                     stripWidth, thumbHeight, 0, 0, 18, 31);
    }
}
