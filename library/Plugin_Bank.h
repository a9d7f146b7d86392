#pragma once

#include "engine/VemoraJuce.h"
#include "kit/LibButListener.h"
#include "kit/textmsgListener.h"
#include "library/FileMan.h"
#include "library/PlugFileListener.h"
#include "library/textSetCurListener.h"

#include <memory>

class LibBut;
class MidiCntrState;
class Plugin_File;
class ProcessorAccess;
class TextInputCont;
class TextSetCurCont;

// The library window's PRESET BANK page: the 128 preset slots (the host's programs) in a list,
// and LOAD (preset files, program bank files, the synth banks), SAVE (the current preset or the
// whole preset bank as preset files), RENAME, SET CURRENT (the edit buffer into a slot) and
// DONE. A click on a slot makes it the host's program.
//
// Source units: Plugin_Bank.cpp (buttons, layout, the list's calls, rename, set-current),
// Plugin_Bank_file.cpp (LOAD and SAVE, their menus, dialogs and messages).
class Plugin_Bank : public juce::Component,
                    public LibButListener,
                    public textmsgListener,
                    public PlugFileListener,
                    public juce::ChangeBroadcaster,
                    public textSetCurListener
{
public:
    static constexpr int numSlots = 128;

    enum ButtonIndex { loadIndex, saveIndex, applyIndex, renameIndex, setCurrentIndex, doneIndex, numButtons };
    static constexpr int idLoad = 1211, idSave = 1209, idApply = 1206, idRename = 1203, idSetCurrent = 1316, idDone = 1201;
    static constexpr int actionDone = 1113;

    // LOAD's entries; 100-131 load synth bank id - 100 into slots 0-15.
    static constexpr int loadPresetFile = 11, loadBankFile = 10, loadProgramBankFile = 14, firstLoadFrom = 100;
    // SAVE's entries.
    static constexpr int savePresetFile = 21, saveBankFile = 20;
    // The file kinds of the dialogs.
    static constexpr int presetOpenKind = 11, bankOpenKind = 10, presetSaveKind = 111, bankSaveKind = 110;
    static constexpr int programBankOpenKind = 3;
    static constexpr int messageId = 1;   // a message shown with one OK button

    static constexpr juce::uint32 backgroundColour = 0xFF373535;
    static constexpr juce::uint32 lineColour = 0xFF0A0A0A;
    static constexpr juce::uint32 hintColour = 0xFFCEBDBD;

    explicit Plugin_Bank (ProcessorAccess& processor);
    ~Plugin_Bank() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Shows the buttons that can act: SAVE with rows, RENAME with a selected slot.
    void Keep_Status();

    // The button row of the table: caption, id, hint.
    static juce::String captionOf (int index);
    static int idOf (int index);
    static juce::String hintOf (int index);
    LibBut* button (int index) const { return buttons[index]; }

    // LibButListener: the page's own six buttons.
    void LibBut_Clicked (LibBut* button, int id) override;
    void LibBut_Enter (LibBut* button, int id) override;
    void LibBut_Exit (LibBut* button, int id) override;

    // textmsgListener: the rename dialog (1203) and messages.
    void Msg_Action_OK (int id, int extra) override;
    void Msg_Action_NO (int id, int extra) override;
    void Msg_Action_CANCEL (int id, int extra) override;

    // PlugFileListener: a slot click makes the slot the host's program; a double click is DONE.
    void Action_PlugClick (int code, int unused) override;
    void Action_PlugDblClick (int, int) override;

    // textSetCurListener.
    void SetCur_Action_OK (int slot) override;
    void SetCur_Action_CANCEL() override;

    // Opens the set-current dialog, which stores the edit buffer into a preset slot.
    void Function_SetCurrent();

    // RENAME's dialog for the selected slot, and its answer.
    void Function_Rename();
    void Action_Rename (int slot);

    // The menus of LOAD and SAVE, and what each entry does.
    void showLoadMenu();
    void showSaveMenu();
    void loadChoice (int id);
    void saveChoice (int id);
    juce::String savePresetText();   // SAVE's first entry

    // The host's current program; a negative index becomes 0 and is written back.
    int currentPreset();

    // A message in the page's dialog, with one OK button.
    void tell (const juce::String& text);

    // Which files the page takes as preset files, and why another is refused.
    enum class FileCheck { preset, bank, missing, unreadable, notOurs };
    FileCheck readChunkFile (const juce::File& file, bool bank, juce::MemoryBlock& data) const;

    ProcessorAccess& processor;
    std::unique_ptr<TextSetCurCont> setCurrentDialog; // null until first used
    std::unique_ptr<juce::Label> hintLabel;
    int actionCode = 0;
    juce::OwnedArray<LibBut> buttons;
    std::unique_ptr<Plugin_File> list;
    std::unique_ptr<TextInputCont> textInput;         // null until first used

private:
    // A dialog over the whole page, in front; hidden, it is parked off the page.
    void showDialog (juce::Component& dialog);
    void hideDialog (juce::Component* dialog);
    TextInputCont& textDialog();
    void loadChunkFile (bool bank);
    void loadProgramBank();
    // A load replaced the current preset's program: it becomes the edit buffer and is shown;
    // the host's program index stays.
    void showReplacedPreset();
    void saveChunkFile (bool bank);
    void writeFile (juce::MemoryBlock& bytes, const juce::File& file);
    MidiCntrState& engine() const;

    FileMan files;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
