#include "library/Plugin_File.h"

#include "kit/SkinFonts.h"

Plugin_File::Plugin_File() = default;
Plugin_File::~Plugin_File() = default;

int Plugin_File::visibleRows() const noexcept
{
    return rowHeight > 0 ? getHeight() / rowHeight : 0;
}

void Plugin_File::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    const int rows = juce::jmin (visibleRows(), numEntries);
    for (int i = 0; i < rows; ++i)
    {
        const int row = topRow + i;
        if (row < 0 || row >= numEntries)
            continue;

        const bool current = row == selectedRow;
        g.setColour (juce::Colour (current ? 0xffeeeeee : 0xffaaaaaa));
        g.setFont (SkinFonts::font ("Arial", 14.0f, current ? juce::Font::bold : juce::Font::plain));
        g.drawText (juce::String (row + 1), 7, i * rowHeight, rowWidth - 11, rowHeight, juce::Justification::centredLeft, false);
    }
}
