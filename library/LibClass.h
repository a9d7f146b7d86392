#pragma once

#include "kit/LibButListener.h"
#include "kit/textmsgListener.h"
#include "library/CatListener.h"
#include "library/FileMan.h"
#include "library/HdsFile.h"
#include "library/HdsFileListener.h"

#include <array>
#include <memory>

class CatContainer;
class LibBut;
class ProcessorAccess;
class SimpleLabel;
class TextInputCont;

// The LIBRARY page of the library window: the library list, the category selector with a count
// under each category, the name of the category shown, a hint line and eight command buttons.
// Selecting a record makes it the current program at once. The page owns the default library:
// it reads the file when it is built and hands the library to the writer when it is destroyed.
//
// Menus, file dialogs and saves answer later; each answer first checks that the page is still
// there. The questions go through one TextInputCont, built on first use and kept.
//
// Source units: LibClass.cpp (layout, status, selection, applying, the default library),
// LibClass_commands.cpp (the buttons, the LOAD menu, the questions and their answers).
class LibClass : public juce::Component,
                 public LibButListener,
                 public textmsgListener,
                 public HdsFileListener,
                 public CatListener
{
public:
    // The command buttons, in the order of the buttons array.
    enum Button { load, save, clearAll, apply, rename, remove, addCurrent, done, numButtons };

    static constexpr int idLoad = 1319, idSave = 1209, idClearAll = 1205, idApply = 1206,
                         idRename = 1203, idDelete = 1204, idAddCurrent = 1207, idDone = 1201;

    struct ButtonSpec
    {
        const char* caption;
        int id;
        const char* hint;
    };
    static const ButtonSpec buttonSpecs[numButtons];

    // Questions: the message id and, for the load and clear questions, the extra value.
    static constexpr int msgMessage = 0, msgLoad = 256, msgClear = 768, msgDelete = 1024,
                         msgRename = 1280, msgAddCurrent = 1536;
    static constexpr int extraAppend = 5, extraSave = 6;

    // The LOAD menu's items.
    static constexpr int itemFirstBank = 100, itemLibraryFile = 200, itemBankFile = 300, itemPresetBank = 777;

    static constexpr juce::uint32 backgroundColour = 0xff373535;
    static constexpr juce::uint32 lineColour = 0xff0a0a0a;
    static constexpr juce::uint32 hintColour = 0xffcebdbd;
    static constexpr int listRows = 15;

    explicit LibClass (ProcessorAccess& processor);
    ~LibClass() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // textmsgListener: the dialog's OK, NO and Cancel.
    void Msg_Action_OK (int id, int extra) override;
    void Msg_Action_NO (int id, int extra) override;
    void Msg_Action_CANCEL (int id, int extra) override;

    // LibButListener: the eight command buttons.
    void LibBut_Clicked (LibBut* button, int id) override;
    void LibBut_Enter (LibBut* button, int id) override;
    void LibBut_Exit (LibBut* button, int id) override;

    // HdsFileListener: 201 a row was selected, 202 the rows were rebuilt; a double click is DONE.
    void Action_LibClick (int code, int value) override;
    void Action_LibDblClick (int, int) override;

    // CatListener: 0-25 show one category, 26 all records.
    void Action_CatCon (int index) override;

    // Shows the buttons the library's state allows.
    void Keep_Status();

    // Makes the selected record the current program: the program chunk of it goes to the
    // processor, which stores it in the current preset slot and the edit buffer.
    void Function_Apply();

    // A question with the text field and the category chooser; NO is hidden.
    void getRenameInput (const juce::String& title, const juce::String& text, int category,
                         const juce::String& cancelCaption, const juce::String& okCaption, int id, int extra = 0);

    // A question without text field or chooser; an empty caption hides its button.
    void getMessBox (const juce::String& title, const juce::String& cancelCaption, const juce::String& okCaption,
                     const juce::String& noCaption, int id, int extra);

    // A message with the one button "OK".
    void tellUser (const juce::String& text);

    void closeDialog();
    bool dialogShown() const noexcept;

    //==============================================================================
    // Layout and rules, as pure functions.
    static juce::Rectangle<int> buttonBounds (int index, int w, int h) noexcept; // empty for APPLY
    static juce::Rectangle<int> listBounds() noexcept { return { 20, 10, 334, listRows * 34 }; }
    static juce::Rectangle<int> selectorBounds() noexcept { return { 400, 140, 440, 380 }; }
    static juce::Rectangle<int> categoryNameBounds() noexcept { return { 400, 16, 200, 20 }; }
    static juce::Rectangle<int> hintBounds (int h) noexcept { return { 400, h - 30, 400, 24 }; }
    static juce::Rectangle<int> closedDialogBounds() noexcept { return { -100, -100, 50, 50 }; }

    // Which buttons are shown: SAVE and CLEAR ALL while the library holds records (also when the
    // filter shows none), RENAME and DELETE with a valid selection, APPLY never.
    static std::array<bool, numButtons> shownButtons (int visibleRows, int records, int selectedRecord) noexcept;

    // The program chunk of a record: the header, then its 4096 bytes.
    static juce::MemoryBlock programChunk (const juce::uint8* record);

    static juce::PopupMenu loadMenu();

    static juce::String deleteTitle (const juce::String& name);
    static juce::String renameTitle (const juce::String& name);
    static juce::String existsText (const juce::String& name);

    // What a LOAD from a file that staged nothing found there.
    static juce::String nothingFoundText (HdsFile::FileRead read, const juce::File& file);
    // What the page says when it opens on a default library file it will not write over.
    static juce::String refusedDefaultText (HdsFile::FileRead read, const juce::File& refused, const juce::File& kept);

    // What a Delete (msgDelete) or Rename (msgRename) answer says when the library changed under it.
    static juce::String staleAnswerText (int id);

    enum class AfterSave { nothing, replace, clear };
    static juce::String notSavedText (const juce::File& file, AfterSave then);

    // Bytes 195-210 of a renamed record: the first 16 characters, space-padded, printable ASCII
    // only (anything else becomes a space).
    static std::array<juce::uint8, 16> renamedNameBytes (const juce::String& text);

    bool hasValidSelection() const noexcept;

    //==============================================================================
    ProcessorAccess& processor;
    juce::OwnedArray<LibBut> buttons;            // in Button order
    std::unique_ptr<HdsFile> list;
    std::unique_ptr<juce::Label> hintLabel;
    std::unique_ptr<TextInputCont> dialog;       // null until the first question
    std::unique_ptr<CatContainer> categories;
    std::unique_ptr<SimpleLabel> categoryName;

private:
    void openQuestion (bool withText, const juce::String& title, const juce::String& text,
                       const juce::String& cancelCaption, const juce::String& okCaption,
                       const juce::String& noCaption, int category, int id, int extra);

    // Rebuilds the rows in the list's current mode (all, or the category filter).
    void refilter();

    // LOAD: the chosen item, the commit, and the file sources.
    void showLoadMenu();
    void loadItemChosen (int item);
    void loadLibraryFile();
    void loadBankFile();
    void stagePresetBank();
    void commitStaged();

    // The save dialog, then what waits for a successful save.
    void saveThen (AfterSave then);
    void replaceByStaged();
    void clearLibrary();
    bool answerStillValid (int id);
    void deleteRecord (int record);
    void renameRecord (int record);
    void askToAddCurrent();
    void addCurrentProgram();

    struct CurrentProgram
    {
        juce::String name;       // trailing spaces removed
        int category = 0;
        juce::MemoryBlock image;
    };
    CurrentProgram currentProgram() const;

    FileMan files; // the program bank file dialog and reader; its answers go with it
    int questionGeneration = 0; // the records' generation when Delete or Rename was asked

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};
