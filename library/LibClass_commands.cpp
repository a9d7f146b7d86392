/*
 * Runs the page's commands: the button clicks, the LOAD menu and its record sources, and the one
 * question dialog with its OK, NO and CANCEL answers. Every source stages records in the list;
 * commitStaged then replaces an empty library at once or asks whether to append. Answering NO
 * leads to a question about saving first, and a replace or clear waits until saveThen reports a
 * successful save. Menu, file and save callbacks hold a SafePointer and do nothing once the page
 * is gone. Delete and Rename note the records' generation when they ask, and their answers are
 * refused if it has changed since.
 */
#include "library/LibClass.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/StateChunk.h"
#include "engine/UiSeam.h"
#include "engine/paramClass.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"

//==============================================================================
// Texts.
juce::String LibClass::deleteTitle (const juce::String& name)
{
    // Drops the trailing spaces of the padded program name.
    return "Delete " + name.trimEnd() + " ?";
}

juce::String LibClass::renameTitle (const juce::String& name)
{
    return "Rename " + name.trimEnd() + ":";
}

juce::String LibClass::existsText (const juce::String& name)
{
    return name.trimEnd() + " Program already exists in the library.";
}

// Only the file name is shown, not its path. library, damagedLibrary and cancelled share the
// general text.
juce::String LibClass::nothingFoundText (HdsFile::FileRead read, const juce::File& file)
{
    const auto name = file.getFileName();
    switch (read)
    {
        case HdsFile::FileRead::missing:    return name + " was not found.";
        case HdsFile::FileRead::unreadable: return name + " cannot be read.";
        case HdsFile::FileRead::tooLarge:   return name + " is too large to be a library; not read.";
        case HdsFile::FileRead::notLibrary: return name + " is neither a library nor a program bank file.";
        case HdsFile::FileRead::bankFile:   return name + " holds no program of the RIDE 5.";
        case HdsFile::FileRead::library:
        case HdsFile::FileRead::damagedLibrary:
        case HdsFile::FileRead::cancelled:
        default:                            return name + " holds no programs.";
    }
}

// Any read result other than tooLarge or notLibrary is reported as unreadable. Each text ends by
// naming the file this session will save to.
juce::String LibClass::refusedDefaultText (HdsFile::FileRead read, const juce::File& refused, const juce::File& kept)
{
    const auto name = refused.getFileName();
    juce::String text;
    switch (read)
    {
        case HdsFile::FileRead::tooLarge:   text = name + " is too large to be a library."; break;
        case HdsFile::FileRead::notLibrary: text = name + " is not a library file."; break;
        case HdsFile::FileRead::unreadable:
        default:                            text = name + " cannot be read."; break;
    }
    return text + " It is left untouched; this session's library will be saved as " + kept.getFileName() + ".";
}

juce::String LibClass::staleAnswerText (int id)
{
    // Any id other than msgDelete reads as a rename.
    return juce::String ("The library changed while the question was open; nothing was ")
           + (id == msgDelete ? "deleted." : "renamed.");
}

juce::String LibClass::notSavedText (const juce::File& file, AfterSave then)
{
    const auto text = "Could not save " + file.getFileName();
    switch (then)
    {
        case AfterSave::replace: return text + "; the library was not replaced.";
        case AfterSave::clear:   return text + "; the library was not cleared.";
        case AfterSave::nothing:
        default:                 return text + ".";
    }
}

std::array<juce::uint8, 16> LibClass::renamedNameBytes (const juce::String& text)
{
    const auto padded = DUV_Program::PadName (text);
    std::array<juce::uint8, 16> bytes {};
    for (int i = 0; i < (int) bytes.size(); ++i)
        bytes[(size_t) i] = DUV_Program::NameCharCode (padded[i]);
    return bytes;
}

//==============================================================================
// The question dialog.
void LibClass::openQuestion (bool withText, const juce::String& title, const juce::String& text,
                             const juce::String& cancelCaption, const juce::String& okCaption,
                             const juce::String& noCaption, int category, int id, int extra)
{
    // The dialog is built on the first question and reused after that, so each question sets the
    // editor's visibility and the bounds again.
    if (dialog == nullptr)
    {
        dialog = std::make_unique<TextInputCont>();
        addChildComponent (*dialog);
        dialog->addListener (this);
    }

    dialog->editor->setVisible (withText);
    // It covers the whole page; resized keeps it that way while it is shown.
    dialog->setBounds (getLocalBounds());
    dialog->setVisible (true);
    dialog->showTextInp (title.trimEnd(), text, cancelCaption, okCaption, noCaption, category, id, extra);

    // Keyboard focus can only go to a component that is on screen.
    if (withText && dialog->isShowing())
        dialog->editor->grabKeyboardFocus();
}

void LibClass::getRenameInput (const juce::String& title, const juce::String& text, int category,
                               const juce::String& cancelCaption, const juce::String& okCaption, int id, int extra)
{
    openQuestion (true, title, text, cancelCaption, okCaption, {}, category, id, extra);
}

void LibClass::getMessBox (const juce::String& title, const juce::String& cancelCaption, const juce::String& okCaption,
                           const juce::String& noCaption, int id, int extra)
{
    openQuestion (false, title, {}, cancelCaption, okCaption, noCaption, -1, id, extra);
}

void LibClass::tellUser (const juce::String& text)
{
    // The message is the title, and the only button is the NO slot captioned OK. That answer
    // reaches Msg_Action_NO with msgMessage, which just closes the dialog.
    getMessBox (text, {}, {}, "OK", msgMessage, 0);
}

void LibClass::closeDialog()
{
    if (dialog == nullptr)
        return;
    dialog->setVisible (false);
    // Hidden and moved off the page; dialogShown then reports false, so resized no longer
    // stretches it.
    dialog->setBounds (closedDialogBounds());
}

bool LibClass::dialogShown() const noexcept
{
    return dialog != nullptr && dialog->isVisible();
}

//==============================================================================
// The command buttons.
void LibClass::LibBut_Clicked (LibBut* button, int)
{
    // Clicks from buttons this page does not own are ignored.
    if (button == nullptr || ! buttons.contains (button))
        return;

    switch (button->id)
    {
        case idLoad:
            showLoadMenu();
            break;

        case idSave:
            saveThen (AfterSave::nothing);
            break;

        case idClearAll:
            // On an empty library nothing is asked. YES saves and then clears, NO clears without
            // saving, and CANCEL does nothing.
            if (! list->libraryRecords.isEmpty())
                getMessBox ("Save Current Library?", "CANCEL", "YES", "NO", msgClear, extraSave);
            Keep_Status();
            break;

        case idApply:
            Function_Apply();
            break;

        case idRename:
            if (hasValidSelection())
            {
                const int record = list->selectedRecord;
                const auto name = list->libraryRecords.NAME (record);
                // The record index goes with the question as its extra value; the generation taken
                // here lets answerStillValid tell whether that index still names the same record.
                questionGeneration = list->recordsGeneration();
                getRenameInput (renameTitle (name), name, list->libraryRecords.categoryOf (record), "CANCEL", "OK",
                                msgRename, record);
            }
            break;

        case idDelete:
            if (hasValidSelection())
            {
                const int record = list->selectedRecord;
                questionGeneration = list->recordsGeneration();
                getMessBox (deleteTitle (list->libraryRecords.NAME (record)), "CANCEL", "OK", {}, msgDelete, record);
                Keep_Status();
            }
            break;

        case idAddCurrent:
            askToAddCurrent();
            break;

        default: // DONE is the window's to act on
            break;
    }
}

//==============================================================================
// LOAD.
juce::PopupMenu LibClass::loadMenu()
{
    juce::PopupMenu menu;
    menu.addItem (itemLibraryFile, "From Library File");
    menu.addItem (itemBankFile, "From Program Bank File");
    menu.addSeparator();
    // The bank items take ids 100 to 100 + numSynthBanks - 1, which must stay below 200 because
    // loadItemChosen tests the bank range first. A separator splits the banks in half.
    for (int bank = 0; bank < MidiCntrState::numSynthBanks; ++bank)
    {
        if (bank == MidiCntrState::numSynthBanks / 2)
            menu.addSeparator();
        menu.addItem (itemFirstBank + bank, "Load From " + MidiCntrState::BankName (bank, true, false));
    }
    menu.addSeparator();
    menu.addItem (itemPresetBank, "Import from FX Preset Bank");
    return menu;
}

void LibClass::showLoadMenu()
{
    // The menu answers later; the SafePointer is null if the page has been deleted by then.
    UiSeam::showMenu (loadMenu(), juce::PopupMenu::Options().withTargetComponent (buttons[load]), paramClass::setLAF(),
                      [safe = juce::Component::SafePointer<LibClass> (this)] (int item)
                      {
                          if (safe != nullptr)
                              safe->loadItemChosen (item);
                      });
}

void LibClass::loadItemChosen (int item)
{
    // A dismissed menu gives 0.
    if (item <= 0)
        return;

    if (item >= itemFirstBank && item < itemFirstBank + MidiCntrState::numSynthBanks)
    {
        auto& banks = processor.getEngine().synthBanks;
        // The item id minus itemFirstBank gives the bank index. Staging here runs at once, so the
        // commit follows straight away; the file sources commit in their callbacks.
        list->Add_From_Bank (banks[item - itemFirstBank], MidiCntrState::programsPerBank);
        commitStaged();
    }
    else if (item == itemLibraryFile)
    {
        loadLibraryFile();
    }
    else if (item == itemBankFile)
    {
        loadBankFile();
    }
    else if (item == itemPresetBank)
    {
        stagePresetBank();
        commitStaged();
    }

    // This runs before any file dialog answers; the callbacks update the buttons again when they
    // finish.
    Keep_Status();
}

void LibClass::loadLibraryFile()
{
    list->Load_Library_File ([safe = juce::Component::SafePointer<LibClass> (this)] (HdsFile::FileRead read)
    {
        if (safe == nullptr)
            return;

        // A cancelled dialog says nothing and commits nothing. A read that staged no records is
        // explained from its read result.
        if (read != HdsFile::FileRead::cancelled)
        {
            if (safe->list->stagingRecords.isEmpty())
                safe->tellUser (nothingFoundText (read, safe->list->lastChosenFile()));
            else
                safe->commitStaged();
        }
        safe->Keep_Status();
    });
}

void LibClass::loadBankFile()
{
    // Staging is cleared so the callback's emptiness test reflects this load alone.
    list->stagingRecords.clear();
    files.chosenFile = juce::File(); // tells a cancelled dialog from a file without programs

    files.Load_Program_Bank ([safe = juce::Component::SafePointer<LibClass> (this)] (bool found)
    {
        if (safe == nullptr)
            return;

        auto& page = *safe;
        // A dialog that found a file but produced no program stages nothing.
        if (found && page.files.program != nullptr)
            page.list->Stage_Program_Dumps (page.files.program->programData);

        if (! page.list->stagingRecords.isEmpty())
            page.commitStaged();
        else if (page.files.chosenFile != juce::File())
            page.tellUser (nothingFoundText (HdsFile::FileRead::bankFile, page.files.chosenFile));

        page.Keep_Status();
    });
}

void LibClass::stagePresetBank()
{
    list->Add_From_Bank (processor.getEngine().presetBank.get(), StateChunk::numPrograms);
}

void LibClass::commitStaged()
{
    // An empty library has nothing to lose and is replaced without asking. Otherwise the question
    // is asked only when something is staged.
    if (list->libraryRecords.isEmpty())
    {
        list->from_m_Lib_to_LIB (false);
        Keep_Status();
    }
    else if (! list->stagingRecords.isEmpty())
    {
        // YES appends; NO goes on to ask whether to save before replacing.
        getMessBox ("Append Programs?", "CANCEL", "YES", "NO", msgLoad, extraAppend);
    }
}

//==============================================================================
// The answers.
void LibClass::Msg_Action_OK (int id, int extra)
{
    switch (id)
    {
        case msgLoad:
            // The dialog is closed before the follow-up step, because the same dialog is reused by
            // tellUser; closing it afterwards would hide a message such as the stale-answer text.
            closeDialog();
            if (extra == extraAppend)
            {
                list->from_m_Lib_to_LIB (true);
                Keep_Status();
            }
            else if (extra == extraSave)
            {
                saveThen (AfterSave::replace);
            }
            break;

        case msgClear:
            closeDialog();
            saveThen (AfterSave::clear);
            break;

        case msgDelete:
            closeDialog();
            deleteRecord (extra);
            break;

        case msgRename:
            closeDialog();
            renameRecord (extra);
            break;

        case msgAddCurrent:
            // Reads the dialog's text and category, so this runs before closing.
            addCurrentProgram();
            closeDialog();
            break;

        default:
            closeDialog();
            break;
    }
}

void LibClass::Msg_Action_NO (int id, int extra)
{
    closeDialog();

    // NO to appending asks about saving. YES then saves and replaces; NO replaces without saving.
    if (id == msgLoad && extra == extraAppend)
        getMessBox ("Save the Current Library?", "CANCEL", "YES", "NO", msgLoad, extraSave);
    else if (id == msgLoad && extra == extraSave)
        replaceByStaged();
    else if (id == msgClear)
        clearLibrary();
}

void LibClass::Msg_Action_CANCEL (int, int)
{
    // The staged records stay staged; nothing in the library changes.
    closeDialog();
}

void LibClass::saveThen (AfterSave then)
{
    // The library is replaced or cleared only once it is saved: a cancelled or failed save
    // leaves it, and what was staged, as they were.
    list->Save_As_Library_File ([safe = juce::Component::SafePointer<LibClass> (this), then] (HdsFile::SaveResult result)
    {
        if (safe == nullptr)
            return;

        // A failed save explains itself; a cancelled save does nothing further; a successful one
        // runs the step that waited on it.
        safe->Keep_Status();
        if (result == HdsFile::SaveResult::failed)
            safe->tellUser (notSavedText (safe->list->lastChosenFile(), then));
        else if (result == HdsFile::SaveResult::saved && then == AfterSave::replace)
            safe->replaceByStaged();
        else if (result == HdsFile::SaveResult::saved && then == AfterSave::clear)
            safe->clearLibrary();
    });
}

void LibClass::replaceByStaged()
{
    list->from_m_Lib_to_LIB (false);
    Keep_Status();
}

void LibClass::clearLibrary()
{
    list->clearRecords();
    // clearRecords does not rebuild the rows. Mode 0 also drops any category filter.
    list->Populate_Lib (0);
    Keep_Status();
}

bool LibClass::answerStillValid (int id)
{
    // The index the question carries names another record once the library was replaced,
    // cleared or had a record removed while the question was open.
    if (list->recordsGeneration() == questionGeneration)
        return true;

    tellUser (staleAnswerText (id));
    Keep_Status();
    return false;
}

void LibClass::deleteRecord (int record)
{
    if (! answerStillValid (msgDelete))
        return;

    if (! juce::isPositiveAndBelow (record, list->numRecords()))
    {
        Keep_Status();
        return;
    }

    list->removeRecord (record);
    // The removal moves later records down, so the rows are rebuilt in the current filter mode.
    list->Populate_Lib (list->filterMode);
    Keep_Status();
}

void LibClass::renameRecord (int record)
{
    if (! answerStillValid (msgRename))
        return;

    // closeDialog only hides the dialog, so the editor still holds the typed text.
    const auto text = dialog->editor->getText();
    // An empty name renames nothing.
    if (text.isEmpty() || ! juce::isPositiveAndBelow (record, list->numRecords()))
    {
        Keep_Status();
        return;
    }

    // The category is clamped to fit one byte; -1 becomes 0.
    list->renameRecord (record, renamedNameBytes (text), (juce::uint8) juce::jlimit (0, 255, dialog->category));

    // The new category can move the record into or out of the current filter.
    refilter();
    list->repaint();
    Keep_Status();
}

//==============================================================================
// ADD CURRENT.
LibClass::CurrentProgram LibClass::currentProgram() const
{
    auto& engine = processor.getEngine();
    CurrentProgram current;
    {
        // The preset bank is read only while engineLock is held, the same lock Add_From_Bank takes
        // for the synth banks.
        const juce::ScopedLock sl (engine.engineLock);
        // Without a preset bank the image is empty, and both callers then stop on their size
        // check.
        if (engine.presetBank == nullptr)
            return current;
        current.name = engine.presetBank->PatchGetName();
        current.image = engine.presetBank->CollectPatch();
    }
    current.name = current.name.trimEnd();
    // The category byte is read only when the image reaches that offset; otherwise it stays 0.
    if (current.image.getSize() > (size_t) Lib_Prog_Obj::categoryOffset)
        current.category = static_cast<const juce::uint8*> (current.image.getData())[Lib_Prog_Obj::categoryOffset];
    return current;
}

void LibClass::askToAddCurrent()
{
    const auto current = currentProgram();
    // An image that is not exactly one record long is ignored without a message.
    if (current.image.getSize() != (size_t) Lib_Prog_Obj::recordSize)
        return;

    // An identical record already in the library gets a message instead of the name question.
    if (list->libraryRecords.indexOf (static_cast<const juce::uint8*> (current.image.getData())) >= 0)
        tellUser (existsText (current.name));
    else
        getRenameInput ("Program name:", current.name, current.category, "CANCEL", "OK", msgAddCurrent);
}

void LibClass::addCurrentProgram()
{
    // The edit buffer as it is now, which may have changed while the question was open.
    auto image = currentProgram().image;
    if (image.getSize() != (size_t) Lib_Prog_Obj::recordSize)
        return;

    // The category chosen in the dialog is written into the image before addItem renames it.
    static_cast<juce::uint8*> (image.getData())[Lib_Prog_Obj::categoryOffset] = (juce::uint8) juce::jlimit (0, 255, dialog->category);
    const auto text = dialog->editor->getText();
    // An empty name is stored as "Untitled".
    list->addItem (text.isEmpty() ? juce::String ("Untitled") : text, image);
    Keep_Status();
}
