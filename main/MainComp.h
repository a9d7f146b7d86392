#pragma once

#include "engine/VemoraJuce.h"
#include "engine/stateListener.h"
#include "kit/GridListener.h"
#include "kit/KeyPlayListener.h"
#include "kit/Timer_Listener.h"
#include "kit/hdsbutListener.h"
#include "kit/winToolListener.h"
#include "library/FileMan.h"
#include "main/MIDI_SetupListener.h"

#include <functional>
#include <memory>
#include <vector>

class ProcessorAccess;
class MidiCntrState;
class AboutPanel;
class BankComp;
class ContainerClass;
class DUV_Program;
class EditorPanel;
class HdsBut;
class HdsGrid;
class KeyBrd;
class Lib_Manager_Win;
class MIDI_Setup;
class ProgBar;
class SQP_win;
class Timer_Class;
class WriteSnd;

// The editor's whole visible window: the front panel, the keyboard panel, the bank browser and
// the overlays and windows opened from them. The editor shell builds it, follows its size
// through its change messages and locks its height to `editorHeight`.
class MainComp : public juce::AudioProcessorEditor,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster,
                 public stateListener,
                 public KeyPlayListener,
                 public winToolListener,
                 private juce::Timer,
                 public MIDI_SetupListener,
                 public hdsbutListener,
                 public Timer_Listener,
                 public GridListener,
                 private juce::AsyncUpdater
{
public:
    static constexpr int topBarHeight = 24;          // the app bar, inside the front panel
    static constexpr int panelUnscaledHeight = 502;
    static constexpr int hiddenKeyboardHeight = 20;  // the keyboard strip while the keyboard is hidden
    static constexpr int defaultKeyboardHeight = 172;

    // The window's size limits, which the editor shell's resize corner keeps to.
    static constexpr int minWidth = 454, maxWidth = 2760;
    static constexpr int minHeight = 298, maxHeight = 712;

    explicit MainComp (ProcessorAccess& processor);
    ~MainComp() override;

    //==============================================================================
    // Construction and lifetime (MainComp.cpp)

    // The window's width and height when the stored one is out of range: the stored value when
    // it is at least 455 (299) and below the monitor's, else one by the monitor's size.
    static int defaultWidth (int storedWidth, int monitorWidth) noexcept;
    static int defaultHeight (int storedHeight, int monitorHeight) noexcept;

    // Settings record fields the main window reads and writes (32-bit big-endian).
    static constexpr int settingsEditorWidth = 20;
    static constexpr int settingsEditorHeight = 24;
    static constexpr int settingsPanelHeight = 40;
    static constexpr int settingsKeyboardTop = 48;
    static constexpr int settingsKeyboardHeight = 56;

    // Builds the children and registers with the engine and the children.
    void Constuct();

    void KeyPressed (const juce::KeyPress&, int) override {}
    void KPMouseDown (int, int) override {}
    void KPMouseUp (int, int) override {}
    void KPMouseDrag (int, int) override {}

    //==============================================================================
    // GUI event dispatch and program display (MainComp_dispatch.cpp)

    // stateListener: called on any thread, possibly with the engine lock held.
    void Update_GUI_asyn() override;

    // Shows the current program on the display, the seven-segment display and every section.
    void Display_Program();

    //==============================================================================
    // Editor size and scale (MainComp_layout.cpp)

    // Rescales the window for a requested height: 320 corner press, 321 drag, 322 release.
    void CornerActH (int mode, int h);
    // The front panel's scale for a requested editor height, 220/502 to 1.
    static float scaleForHeight (int h) noexcept;
    // The bank browser's grid height, whole rows, for the main component's height.
    static int bankGridHeight (int mainHeight) noexcept;
    // The least height at which an overlay below the app bar shows these buttons of its own
    // whole, a row gap above the status strip.
    static int overlayMinHeight (const juce::OwnedArray<HdsBut>& buttons) noexcept;
    // Grows the window to at least that height for an overlay, keeping the height it had;
    // giveHeightBack() restores it when the overlay closes.
    void growForOverlay (int minHeight);
    void giveHeightBack();
    void ResizePanels();
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Overlays: about panel, bank browser, program search, keyboard snap (MainComp_overlays.cpp)

    void show_About (int milliseconds);
    void hide_About();
    void show_Banks();
    void hide_Banks();
    void show_Search (int unused = 0);
    void hide_Search();
    void Action_Piano();

    //==============================================================================
    // Sequencer window, library window, deferred actions and window strips (MainComp_windows.cpp)

    void show_Sequencer (bool show);
    void show_LIB_window (bool unused = false);
    void WIN_Action (WinMovCan* strip, int code) override;
    void WIN_Seq_Action (WinMovCan* strip, int code);
    void Create_Timer (int id);
    void Action_Timer (Timer_Class* timer, int id) override;

    //==============================================================================
    // Bank transfers with progress (MainComp_transfer.cpp)

    // The bank browser's MIDI menu: receive or transmit banks.
    void showTransferMenu();
    // One step of a transmit, at each tick of the pacing timer.
    void transmit_PROGRAM();
    // Ends the running transfer: after the last program, on CANCEL or on the end word.
    void endTransfer();
    // Hands the edit buffer to the engine for sending.
    void TransmitBuffer();
    // The editor is closing: a transmit stops with it; a receive runs on in the engine.
    void closeTransferWithEditor();
    // What a transfer-menu id starts: the mode and the first bank, or mode -1 for nothing.
    struct TransferChoice { int mode = -1; int firstBank = 0; };
    static TransferChoice transferForMenuChoice (int id);
    // Starts a transfer (modes 0, 7, 100, 107, 109); a one-bank transmit sends the programs of
    // sourceBank. Nothing happens while a transfer runs.
    void startTransfer (int mode, int firstBank, int sourceBank);
    // The pacing timer's interval in ms, 0 while it is stopped.
    int transmitPacingInterval() const noexcept;

    //==============================================================================
    // Bank and program file menus (MainComp_files.cpp)

    void BankPopupFILE (int unused);
    void SAVE_DATA_PROGRAM_AS (const juce::MemoryBlock& packedProgram, const juce::String& name);

    // The bank file menu: load into user banks (ids 100-115) or factory banks (116-131), save a
    // user (200-215) or factory bank (216-231); item 100 + k and 200 + k name synth bank k.
    static juce::PopupMenu bankFileMenu();
    // A program's name as a file name: illegal characters dropped, ".syx" added.
    static juce::String programFileName (const juce::String& programName);

    //==============================================================================
    // Top-bar and bank-panel commands, the write window, key commands (MainComp_commands.cpp)

    void Action_HdsButton (HdsBut* button, int id) override;
    void ComAction_BANK (int code);
    void show_Write();
    void hide_Write();
    bool KeyPlayCommand (int id, unsigned char code, bool shift, bool alt, bool command, bool ctrl) override;

    // The EDIT menu's search item, naming this platform's command key.
    static juce::String searchItemText();

    //==============================================================================
    // Program grid actions, categories and the program clipboard (MainComp_grid.cpp)

    void Action_Grid (HdsGrid* grid) override;
    void CategoryPopup (int code, int bank, int program);
    void CopyProgram (bool unused1, int unused2, int unused3);
    void PasteProgram (bool toBankSlot, int bank, int program);

    //==============================================================================
    // Child-panel reports, the MIDI setup panel and its results (MainComp_config.cpp)

    // Acts on the change message of the first child panel that matches the source.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void show_MIDI();
    void hide_MIDI();

    // A switch, port choice or the OK button of the MIDI setup panel.
    void Config_MIDI (int code, int value) override;

    // What the latency panel reports: its preset (400-403) and its delays, copied into the
    // engine and the settings record in memory; the file is written by the next save.
    void copyLatencySettings (int preset, const juce::Array<int>& delays);

    //==============================================================================
    EditorPanel* getFrontPanel() const noexcept { return frontPanel.get(); }
    MidiCntrState& engine() const noexcept;

    // Members, in the order the main window declares them.
    ProcessorAccess* processor = nullptr;            // not owned
    int editorHeight = 0;                            // written and read only by the editor shell
    std::unique_ptr<BankComp> bankBrowser;
    bool bankBrowserShown = false;
    std::unique_ptr<EditorPanel> frontPanel;
    std::unique_ptr<MIDI_Setup> midiSetup;           // null when not shown
    bool midiSetupShown = false;
    FileMan fileObject;
    std::unique_ptr<WriteSnd> writeWindow;           // null when not shown
    bool writeWindowShown = false;
    std::unique_ptr<ProgBar> progressOverlay;        // null while no transfer runs
    std::unique_ptr<KeyBrd> keyboardPanel;
    std::unique_ptr<AboutPanel> aboutPanel;          // null when not shown
    std::unique_ptr<DUV_Program> clipboardProgram;   // null until the first copy
    bool clipboardFull = false;
    int savedHeight = 0;                             // before an overlay enlarged it (growForOverlay)
    bool aboutPanelShown = false;
    std::unique_ptr<Lib_Manager_Win> libraryWindow;  // null until first opened
    std::unique_ptr<SQP_win> sequencerWindow;        // null when closed
    bool sequencerShown = false;
    std::unique_ptr<ContainerClass> searchPanel;     // null when not shown
    bool searchShown = false;

private:
    // MainComp_dispatch.cpp
    void handleAsyncUpdate() override;
    void handleGuiWord (juce::uint32 word);
    void showParameter (int descriptor);           // repaints the control of a changed parameter
    void showStatus (const juce::String& text);    // the keyboard panel's and MIDI setup panel's status
    void highlightPreset();                        // the library window's preset list follows the current preset
    void refreshSequencer (bool always);           // the open sequencer window; else only when out of date

    // What the words of one drain ask of the sequencer window, done once after the last word.
    enum class SequencerRefresh { none, ifStale, always };
    SequencerRefresh sequencerRefresh = SequencerRefresh::none;

    // MainComp_layout.cpp
    void layOutBankBrowser();

    // MainComp_overlays.cpp
    void setKeyContext (int context); // of the keyboard panel's key catcher

    // MainComp_windows.cpp
    void timerCallback() override;
    void releaseFiredTimers();

    // MainComp_transfer.cpp
    void sendTransmitProgram (int mode, int bank, int program);
    int transmitSourceBank = -1; // the current bank when the transfer menu was built

    // MainComp_files.cpp
    void bankFileChoice (int chosen);
    void loadBankFile (int bank);
    void saveBankFile (int bank);
    // Writes the bytes to the file confirmed in a save dialog of that kind; a failed write
    // leaves any old file whole and is reported through the engine's file status.
    void saveThroughDialog (int kind, const juce::String& defaultName, juce::MemoryBlock bytes);
    // MainComp_commands.cpp
    // Shows a menu under the target (at the mouse when null); onChosen gets results above 0,
    // and only while this window lives.
    void showPopup (juce::PopupMenu menu, juce::Component* target, std::function<void (int)> onChosen);
    void showEditMenu (HdsBut& button);
    void showFileMenu (HdsBut& button);
    void showSendMenu (HdsBut& button);
    void showPresetsMenu();
    void toggleKeyboard();
    void writeProgram();
    bool overlayCommand (int context, int code);
    void stepLibraryList (int step); // Up and Down in the library window, on the LIBRARY page only

    // MainComp_grid.cpp
    void showCellMenu (int bank, int program);
    void loadProgramInto (int bank, int program);
    void refillBankGrid();

    // MainComp_config.cpp
    void choosePort (bool isInput, int value);
    void openMidiSetup();
    void saveSettings();
    void retire (std::unique_ptr<juce::Component> panel);

    // One-shot deferred actions; each is deleted after it fires, any still pending with the window.
    std::vector<std::unique_ptr<Timer_Class>> oneShotTimers;
    std::vector<std::unique_ptr<juce::Component>> retiredPanels; // closed from their own change message

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
