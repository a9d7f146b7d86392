/*
 * Drives the preset bank page's buttons, its layout, the slot list's calls, and the rename and
 * set-current dialogs. The constructor builds the list and one button per table row; Keep_Status
 * then decides which buttons show, from the list's row count and selection, and runs again after
 * each change. Both dialogs are made on first use, laid over the whole page when shown and parked
 * off it when hidden. Bank data is read and written under engineLock, while the host's
 * setCurrentProgram runs after the lock is released. DONE sets actionCode and broadcasts a change
 * message.
 */
#include "library/Plugin_Bank.h"
#include "library/HintLabel.h"
#include "library/Plugin_File.h"
#include "library/TextSetCurCont.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"

namespace
{
// One button of the page: the caption it shows, the id its clicks report, and the hint shown while
// the pointer is over it.
struct ButtonRow
{
    const char* caption;
    int id;
    const char* hint;
};

// In the order of the button array, which is used by index.
constexpr ButtonRow buttonRows[] = {
    { "LOAD", Plugin_Bank::idLoad, "Load Preset or preset bank from files." },
    { "SAVE", Plugin_Bank::idSave, "Save the current preset or preset bank." },
    { "APPLY", Plugin_Bank::idApply, "Apply the current preset from the preset bank." },
    { "RENAME", Plugin_Bank::idRename, "Rename the current preset." },
    { "SET CURRENT", Plugin_Bank::idSetCurrent, "Import current preset to the preset bank." },
    { "DONE", Plugin_Bank::idDone, "" },
};

// Hidden dialogs are moved here, outside the page's bounds.
const juce::Rectangle<int> parkedDialog (-100, -100, 50, 50);
} // namespace

// The index is not checked, so it must lie within 0 to numButtons - 1; the table has exactly
// numButtons rows, in ButtonIndex order.
juce::String Plugin_Bank::captionOf (int index) { return buttonRows[index].caption; }
int Plugin_Bank::idOf (int index) { return buttonRows[index].id; }
juce::String Plugin_Bank::hintOf (int index) { return buttonRows[index].hint; }

Plugin_Bank::Plugin_Bank (ProcessorAccess& p)
    : processor (p),
      files (p.getEngine().getSettingsFolder())
{
    list = std::make_unique<Plugin_File> (processor);
    addChildComponent (*list);
    list->addListener (this);
    list->setVisible (true);

    for (int i = 0; i < numButtons; ++i)
    {
        // The OwnedArray owns each button, and its order follows the table, so buttons[loadIndex]
        // is LOAD. Buttons start hidden until Keep_Status shows them.
        auto* b = buttons.add (new LibBut (captionOf (i), idOf (i)));
        b->hint = hintOf (i);
        addChildComponent (*b);
        b->addListener (this);
    }
    // APPLY stays hidden, since Keep_Status never sets shown[applyIndex].
    buttons[applyIndex]->setVisible (false);
    Keep_Status();

    hintLabel = makeHintLabel (juce::Colour (hintColour));
    addAndMakeVisible (*hintLabel);
}

Plugin_Bank::~Plugin_Bank()
{
    // The owned children are released here in this order, before the base Component is destroyed.
    buttons.clear();
    list.reset();
    hintLabel.reset();
    textInput.reset();
    setCurrentDialog.reset();
}

MidiCntrState& Plugin_Bank::engine() const
{
    return processor.getEngine();
}

// A negative index is written back as 0 under engineLock, so callers never see a negative slot;
// only the lower bound is adjusted.
int Plugin_Bank::currentPreset()
{
    auto& eng = engine();
    const juce::ScopedLock sl (eng.engineLock);
    if (eng.currentPreset < 0)
        eng.currentPreset = 0;
    return eng.currentPreset;
}

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (lineColour));
    g.fillRect (0, 4, getWidth(), 2);
}

void Plugin_Bank::resized()
{
    const int w = getWidth(), h = getHeight();
    // The list is tall enough for 15 rows.
    list->setBounds (20, 10, 334, 15 * list->rowHeight);

    // LOAD and SAVE sit at fixed y values, and SET CURRENT, RENAME and DONE are measured from the
    // bottom. With a height of 600 they land at 430, 470 and 560. APPLY gets no bounds.
    const std::pair<int, int> places[] = { { loadIndex, 10 }, { saveIndex, 50 }, { setCurrentIndex, h - 170 },
                                           { renameIndex, h - 130 }, { doneIndex, h - 40 } };
    for (const auto& [index, y] : places)
    {
        buttons[index]->setBounds (w - 120, y, 100, 34);
        buttons[index]->repaint();
    }

    hintLabel->setBounds (400, h - 30, 400, 24);
    // Layout can follow a change in the list, so visibility is checked again.
    Keep_Status();
}

void Plugin_Bank::Keep_Status()
{
    const bool hasRows = list->numEntries > 0;
    bool shown[numButtons] = {};
    shown[loadIndex] = shown[setCurrentIndex] = shown[doneIndex] = true;
    // SAVE needs at least one row, and RENAME also needs a selected slot.
    shown[saveIndex] = hasRows;
    shown[renameIndex] = hasRows && list->selectedItem >= 0;

    // Only buttons whose visibility differs from the wanted state are touched.
    for (int i = 0; i < numButtons; ++i)
        if (buttons[i]->isVisible() != shown[i])
            buttons[i]->setVisible (shown[i]);
}

void Plugin_Bank::showDialog (juce::Component& dialog)
{
    // The dialog covers the whole page and comes in front of its siblings without taking keyboard
    // focus.
    dialog.setBounds (getLocalBounds());
    dialog.setVisible (true);
    dialog.toFront (false);
}

void Plugin_Bank::hideDialog (juce::Component* dialog)
{
    // A null dialog is accepted because dialogs exist only after first use.
    if (dialog == nullptr)
        return;
    dialog->setVisible (false);
    dialog->setBounds (parkedDialog);
}

//==============================================================================
void Plugin_Bank::LibBut_Clicked (LibBut* b, int id)
{
    // Clicks from buttons this page does not own are ignored.
    if (b == nullptr || ! buttons.contains (b))
        return;

    switch (id)
    {
        case idDone:
            // Listeners of the change broadcast read actionCode to learn that DONE was pressed.
            actionCode = actionDone;
            sendChangeMessage();
            break;
        // APPLY's id falls through to default and does nothing.
        case idRename:     Function_Rename(); break;
        case idSave:       showSaveMenu(); break;
        case idLoad:       showLoadMenu(); break;
        case idSetCurrent: Function_SetCurrent(); break;
        default:           break;
    }
}

void Plugin_Bank::LibBut_Enter (LibBut* b, int)
{
    // DONE's hint is empty, so hovering over it clears the label.
    if (b != nullptr)
        hintLabel->setText (b->hint, juce::dontSendNotification);
}

void Plugin_Bank::LibBut_Exit (LibBut*, int)
{
    hintLabel->setText ({}, juce::dontSendNotification);
}

//==============================================================================
void Plugin_Bank::Action_PlugClick (int, int)
{
    // Any code, selection or context click alike, refreshes the buttons first. A context click
    // arrives after the selection call from the list, so the host's program is set on both calls.
    Keep_Status();
    if (list->numEntries > 0 && list->selectedItem >= 0)
        processor.getAudioProcessor().setCurrentProgram (list->selectedItem);
}

void Plugin_Bank::Action_PlugDblClick (int, int)
{
    // Exactly what DONE does: every listener of the button hears it.
    buttons[doneIndex]->click();
}

//==============================================================================
TextInputCont& Plugin_Bank::textDialog()
{
    // One text dialog is made on first use and serves both messages and rename.
    if (textInput == nullptr)
    {
        textInput = std::make_unique<TextInputCont>();
        addChildComponent (*textInput);
        textInput->addListener (this);
    }
    return *textInput;
}

void Plugin_Bank::tell (const juce::String& text)
{
    auto& dialog = textDialog();
    // With the editor hidden, the dialog only shows text. It answers with messageId, so its OK
    // only hides it.
    dialog.editor->setVisible (false);
    showDialog (dialog);
    dialog.showTextInp (text, {}, {}, "OK", {}, -1, messageId, 0);
}

void Plugin_Bank::Function_Rename()
{
    // The slot is read once, so the dialog and the later write use the same slot.
    const int slot = list->selectedItem;
    if (list->numEntries <= 0 || slot < 0)
        return;

    juce::String name;
    int category = 0;
    {
        auto& eng = engine();
        const juce::ScopedLock sl (eng.engineLock);
        name = eng.presetBank->get_ProgramName (slot);
        // The name and the category byte are read under one lock, so they come from the same state
        // of the slot.
        category = eng.presetBank->ReadByte (slot * Bank_Program::programSize + DUV_Program::categoryOffset);
    }

    auto& dialog = textDialog();
    dialog.editor->setVisible (true);
    showDialog (dialog);
    // The slot travels as the dialog's extra value and comes back in Msg_Action_OK. The category
    // is given to the dialog, and Action_Rename reads it back from textInput.
    dialog.showTextInp ("Rename " + name.trimCharactersAtEnd (" ") + ":", name, "CANCEL", "OK", {}, category, idRename, slot);
}

void Plugin_Bank::Msg_Action_OK (int id, int extra)
{
    // Every answer hides the dialog first; only rename's OK (id 1203) then acts.
    hideDialog (textInput.get());
    if (id == idRename)
        Action_Rename (extra);
}

void Plugin_Bank::Msg_Action_NO (int, int) { hideDialog (textInput.get()); }

void Plugin_Bank::Msg_Action_CANCEL (int, int) { hideDialog (textInput.get()); }

void Plugin_Bank::Action_Rename (int slot)
{
    if (slot < 0 || textInput == nullptr)
        return;

    // An empty text keeps the old name, but the category is still written.
    const auto text = textInput->editor->getText();
    const auto category = (juce::uint8) textInput->category;
    // currentPreset takes the lock itself, so it is called before this method's own hold.
    const bool current = slot == currentPreset();
    auto& eng = engine();
    {
        // The current preset's name and category go into the edit buffer too, or its next save
        // (which stores the edit buffer into the slot) would undo the rename. Its other edits stay.
        const juce::ScopedLock sl (eng.engineLock);
        auto& bank = *eng.presetBank;
        if (text.isNotEmpty())
        {
            bank.set_ProgramName (slot, text);
            if (current)
                DUV_Program::WriteNameBytes (text, bank.editBuffer + DUV_Program::nameOffset);
        }
        bank.WriteByte (slot * Bank_Program::programSize + DUV_Program::categoryOffset, category);
        if (current)
            bank.editBuffer[DUV_Program::categoryOffset] = category;
    }
    // The GUI update is asked for only after the lock is released.
    if (current)
        eng.Update_GUI (GuiEvent::showProgram);
    Keep_Status();
    list->repaint();
}

//==============================================================================
void Plugin_Bank::Function_SetCurrent()
{
    // Made once and reused on every later SET CURRENT.
    if (setCurrentDialog == nullptr)
    {
        setCurrentDialog = std::make_unique<TextSetCurCont> (processor);
        addChildComponent (*setCurrentDialog);
        setCurrentDialog->addListener (this);
    }

    auto& dialog = *setCurrentDialog;
    dialog.editor->setVisible (true);
    showDialog (dialog);

    juce::String name;
    {
        auto& eng = engine();
        const juce::ScopedLock sl (eng.engineLock);
        // The name is read under the lock and given to the editor after the lock is released.
        name = eng.presetBank->PatchGetName();
    }
    dialog.editor->setText (TextSetCurCont::editorTextFor (name), true);
    // The dialog starts aimed at the host's current slot.
    dialog.setTarget (currentPreset());
    dialog.resized();
}

void Plugin_Bank::SetCur_Action_OK (int slot)
{
    // A slot outside 0 to 127, or a dialog never made, stops here with nothing written.
    if (setCurrentDialog == nullptr || ! juce::isPositiveAndBelow (slot, numSlots))
        return;

    // The text is taken before the dialog is hidden.
    const auto name = setCurrentDialog->editor->getText();
    hideDialog (setCurrentDialog.get());

    auto& eng = engine();
    // The patch is collected under one hold and written under a second one, so the rename itself
    // runs without the engine lock.
    DUV_Program program;
    {
        const juce::ScopedLock sl (eng.engineLock);
        program.CopyFromM (eng.presetBank->CollectPatch());
    }
    program.Rename (name);
    {
        const juce::ScopedLock sl (eng.engineLock);
        eng.presetBank->WriteSlot (slot, program.programData.getRawDataPointer(), program.programData.size());
    }

    // Locks for itself: the slot becomes the host's program and the edit buffer.
    processor.getAudioProcessor().setCurrentProgram (slot);
    // The list's state may have changed with the write, so the buttons are checked again.
    Keep_Status();
}

void Plugin_Bank::SetCur_Action_CANCEL()
{
    hideDialog (setCurrentDialog.get());
}
