/*
 * Draws the program display: Set_LCD stores all the program's fields and Set_Num only bank and
 * program, each rebuilding the number text and repainting. paint stretches the display picture to
 * scale times its 238 by 64 size and draws the number, name and category texts in boxes scaled the
 * same way. A click on the front panel's display queues a search request through the engine; on
 * any other display it sends action code 2 or 3 depending on the half clicked.
 */
#include "kit/LCD_Comp.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

namespace
{
int scaled (float value, float scale) noexcept
{
    // Truncates toward zero: 9 at scale 1.5 gives 13.
    return (int) (value * scale);
}

const juce::Colour textColour (0xffdddddd);
} // namespace

LCD_Comp::LCD_Comp (ProcessorAccess* p, bool isMainPanel)
    : mainPanel (isMainPanel), processor (p)
{
    displayImage = HdsResor::loadResource ("resource_LCD_Comp_oLedqx_png", displayWidth, displayHeight);
    setSize (displayWidth, displayHeight);
}

LCD_Comp::~LCD_Comp() = default;

juce::String LCD_Comp::numberText (int bankNumber, int programNumber)
{
    // Program 0 shows as "01" and program 9 as "10"; only programs 0-8 get the leading zero.
    const int n = programNumber + 1;
    return MidiCntrState::FormatBankSmall (bankNumber) + (programNumber > 8 ? juce::String (n) : "0" + juce::String (n));
}

void LCD_Comp::Set_LCD (int newBank, int newProgram, int newCategory, const juce::String& name,
                        const juce::String& newCategoryText, const juce::String& text1, const juce::String& text2)
{
    program = newProgram;
    bank = newBank;
    category = newCategory;
    bankNumberText = numberText (bank, program);
    nameText = name;
    categoryText = newCategoryText;
    extraText1 = text1;
    extraText2 = text2;
    repaint();
}

void LCD_Comp::Set_Num (int newBank, int newProgram)
{
    bank = newBank;
    program = newProgram;
    bankNumberText = numberText (bank, program);
    repaint();
}

juce::Rectangle<int> LCD_Comp::numberBox (float s)
{
    return { scaled (12, s), scaled (9, s), scaled (104, s), scaled (14, s) };
}

juce::Rectangle<int> LCD_Comp::nameBox (float s)
{
    return { scaled (12, s), scaled (30, s), scaled (170, s), scaled (12, s) };
}

juce::Rectangle<int> LCD_Comp::categoryBox (float s)
{
    // The category box shares the number's row and is drawn right-justified, so a short category
    // sits at the display's right end.
    return { scaled (20, s), scaled (9, s), scaled (208, s), scaled (13, s) };
}

void LCD_Comp::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (juce::Colour (0xff000000));
    // The picture is read at its native size and stretched to the scaled size, so one image serves
    // every scale.
    g.drawImage (displayImage, 0, 0, scaled (displayWidth, s), scaled (displayHeight, s),
                 0, 0, displayWidth, displayHeight);

    g.setColour (textColour);
    g.setFont (SkinFonts::font ("Arial", (float) scaled (14, s)));
    g.drawText (bankNumberText, numberBox (s), juce::Justification::centredLeft, true);
    g.setFont (SkinFonts::font ("Arial", (float) scaled (18, s)));
    g.drawText (nameText, nameBox (s), juce::Justification::centredLeft, true);
    g.setFont (SkinFonts::font ("Arial", (float) scaled (12, s)));
    g.drawText (categoryText, categoryBox (s), juce::Justification::centredRight, true);
}

void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    if (mainPanel)
    {
        // Through the queue, so the search opens from the main component's own update.
        if (processor != nullptr)
            processor->getEngine().Update_GUI (searchRequestWord);
        return;
    }

    // The halves split at 160 times the scale: at scale 1.5 a click at x 240 already reports the
    // category.
    sendAction (clickCode (e.position.x, scale), false);
}
