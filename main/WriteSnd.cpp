/*
 * The write window's behaviour: the constructor builds the bank buttons, slot grid, WRITE and
 * CANCEL buttons and the program display, and SetPosition lays them out. A bank button repopulates
 * the grid, and each grid event copies the grid's selected bank and program onto the display.
 * ChangeName opens an inline editor over the display. Its OK stores the padded name and marks it
 * confirmed, which the caller reads back through the accessors; its Cancel only closes it.
 */
#include "main/WriteSnd.h"
#include "main/BankComp.h"

#include "engine/DUV_Program.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/LCD_Comp.h"
#include "kit/RenameCnt.h"

namespace
{
constexpr int buttonWidth = 70, buttonHeight = 18;
constexpr int topMargin = 10;
constexpr int displayX = 582;
constexpr int gridX = 202, gridWidth = 350;
constexpr int rowHeight = 46;
constexpr int renameHeight = 50, renameFieldHeight = 24, renameButtonWidth = 50;
} // namespace

WriteSnd::WriteSnd (ProcessorAccess& p) : processor (p)
{
    BankComp::addBankButtons (*this, bankButtons, this);

    slotGrid = std::make_unique<HdsGrid> (&processor);
    BankComp::applyGridSettings (*slotGrid);
    slotGrid->addListener (this);
    addAndMakeVisible (*slotGrid);

    writeButton = std::make_unique<HdsBut> ("WRITE", buttonId);
    cancelButton = std::make_unique<HdsBut> ("CANCEL", buttonId);
    for (auto* button : { writeButton.get(), cancelButton.get() })
    {
        button->InitializeMe (0, 0, buttonWidth, buttonHeight);
        addAndMakeVisible (button);
    }

    display = std::make_unique<LCD_Comp> (&processor, false);
    display->scale = 1.0f;
    addAndMakeVisible (*display);
}

WriteSnd::~WriteSnd()
{
    renameEditor.reset();
    display.reset();
    cancelButton.reset();
    writeButton.reset();
}

int WriteSnd::chosenCategory() const noexcept
{
    // With no display, the category reads as 0.
    return display != nullptr ? display->category : 0;
}

void WriteSnd::SetPosition (int width, int height)
{
    setBounds (0, 24, width, height);

    for (int b = 0; b < bankButtons.size(); ++b)
        bankButtons.getUnchecked (b)->setTopLeftPosition (BankComp::bankButtonPosition (b, topMargin + 10));

    const int top = topMargin + 4;
    // Rounds the grid down to whole rows: a height of 400 gives (400 + 10 - 30) / 46 = 8 rows, so
    // 368 pixels.
    const int gridHeight = rowHeight * ((height + 10 - 30) / rowHeight);

    slotGrid->setBounds (gridX, top, gridWidth, gridHeight);
    slotGrid->setVisible (true);

    display->scale = 1.0f;
    display->setBounds (displayX, top, LCD_Comp::displayWidth, LCD_Comp::displayHeight);
    display->setVisible (true);

    // Both buttons sit against the grid's bottom: CANCEL spans 44 to 26 above it and WRITE spans
    // 16 to 2 above it, leaving a 10-pixel gap.
    cancelButton->InitializeMe (displayX, top + gridHeight - 44, buttonWidth, buttonHeight);
    writeButton->InitializeMe (displayX, top + gridHeight - 16, buttonWidth, buttonHeight);
}

void WriteSnd::showSlot (int bank, int program)
{
    slotGrid->Populate (0, bank);
    slotGrid->revealRow (program);
}

void WriteSnd::Action_Grid (HdsGrid* grid)
{
    if (grid != slotGrid.get() || display == nullptr)
        return;

    // Only the destination on the display changes; nothing is written here.
    display->Set_Num (grid->selectedBank, grid->selectedProgram);
}

void WriteSnd::ChangeName (const juce::String& newName)
{
    // A second call replaces an open editor instead of stacking a new one over it.
    closeNameEditor();

    // Cut to 16 characters; the field below also refuses more than that.
    name = newName.substring (0, nameChars);

    const auto area = display->getBounds();
    renameEditor = std::make_unique<RenameCnt>();
    // The backdrop covers the display's width, starting 10 pixels below its top.
    renameEditor->setBounds (area.getX(), area.getY() + 10, area.getWidth(), renameHeight);

    // The backdrop deletes its children, in the reverse order of this.
    renameOk = new HdsBut ("OK", renameOkId);
    renameCancel = new HdsBut ("Cancel", renameCancelId);
    nameField = new juce::TextEditor();

    // OK is right-aligned and Cancel left-aligned, both just below the 24-pixel name field.
    renameOk->InitializeMe (area.getWidth() - renameButtonWidth, 26, renameButtonWidth, buttonHeight);
    renameCancel->InitializeMe (0, 26, renameButtonWidth, buttonHeight);
    renameOk->addListener (this);
    renameCancel->addListener (this);

    nameField->setBounds (0, 0, area.getWidth(), renameFieldHeight);
    nameField->setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    nameField->setMultiLine (false);
    nameField->setReadOnly (false);
    nameField->setCaretVisible (true);
    nameField->setInputRestrictions (nameChars);
    nameField->setText (name.trim(), false);

    renameEditor->addAndMakeVisible (renameOk);
    renameEditor->addAndMakeVisible (renameCancel);
    renameEditor->addAndMakeVisible (nameField);

    addAndMakeVisible (*renameEditor);
    nameEditorOpen = true;
}

void WriteSnd::Action_HdsButton (HdsBut* button, int)
{
    if (button == nullptr)
        return;

    // The grid only: WRITE still goes where the display says.
    if (const int b = bankButtons.indexOf (button); b >= 0)
    {
        // The button's index in bankButtons is the bank shown.
        slotGrid->Populate (0, b);
        return;
    }

    // The rename buttons act only while the editor is open.
    if (! nameEditorOpen)
        return;

    if (button == renameCancel)
    {
        closeNameEditor();
        return;
    }

    if (button == renameOk)
    {
        const auto typed = nameField->getText();
        display->nameText = typed;
        display->repaint();
        // The display shows the text as typed, while the stored name is padded by PadName.
        name = DUV_Program::PadName (typed);
        nameConfirmed = true;
        closeNameEditor();
    }
}

void WriteSnd::closeNameEditor()
{
    nameEditorOpen = false;
    // The raw pointers are cleared, because the backdrop deletes the objects when it is reset
    // below.
    nameField = nullptr;
    renameOk = nullptr;
    renameCancel = nullptr;

    if (renameEditor != nullptr)
    {
        renameEditor->setVisible (false);
        renameEditor.reset();
    }
}

void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}
