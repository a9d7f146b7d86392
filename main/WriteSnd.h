#pragma once

#include "engine/VemoraJuce.h"
#include "kit/GridListener.h"
#include "kit/hdsbutListener.h"

#include <memory>

class ProcessorAccess;
class HdsBut;
class HdsGrid;
class LCD_Comp;
class RenameCnt;

// The write window: the slot a program is written to, its name and category. The main window
// acts on its WRITE and CANCEL buttons (both id 999) and on its program display's clicks; the
// window itself handles its bank buttons, its slot grid and its inline name editor. Choosing
// a slot only moves the destination on the display; the current program stays and nothing is
// sent until WRITE.
class WriteSnd : public juce::Component,
                 public hdsbutListener,
                 public GridListener
{
public:
    static constexpr int buttonId = 999;
    static constexpr int renameOkId = 1111;
    static constexpr int renameCancelId = 1113;
    static constexpr int nameChars = 16;

    explicit WriteSnd (ProcessorAccess& processor);
    ~WriteSnd() override;

    // Opens the inline rename editor with the given name.
    void ChangeName (const juce::String& name);

    // Lays the window out for the given width and height.
    void SetPosition (int width, int height);

    // The slot grid shows the bank with the program's row selected and scrolled into view;
    // called once the grid has its height.
    void showSlot (int bank, int program);

    // A bank button shows that bank in the slot grid; the rename editor's OK and Cancel.
    void Action_HdsButton (HdsBut* button, int id) override;

    // Every event of the slot grid, context clicks included: the destination follows.
    void Action_Grid (HdsGrid* grid) override;

    void paint (juce::Graphics& g) override;

    // What WRITE stores: the display's category, and the typed name once it was confirmed.
    int chosenCategory() const noexcept;
    bool isNameConfirmed() const noexcept { return nameConfirmed; }
    const juce::String& confirmedName() const noexcept { return name; }

    juce::OwnedArray<HdsBut> bankButtons; // indexed by synth bank
    std::unique_ptr<HdsGrid> slotGrid;    // the 16 slots of the bank last chosen
    std::unique_ptr<HdsBut> writeButton;
    std::unique_ptr<HdsBut> cancelButton;
    std::unique_ptr<LCD_Comp> display; // bank, program and name of the chosen slot

    // The inline rename editor while it is open; it owns its field and buttons.
    std::unique_ptr<RenameCnt> renameEditor;
    juce::TextEditor* nameField = nullptr;
    HdsBut* renameOk = nullptr;
    HdsBut* renameCancel = nullptr;
    bool nameEditorOpen = false;

private:
    void closeNameEditor();

    ProcessorAccess& processor;
    juce::String name;         // the confirmed name, exactly 16 characters
    bool nameConfirmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
