/*
 * Tests how the main window handles the 32-bit words the engine queues for the GUI. Each test
 * builds a DispatchRig, which opens the plug-in's editor with the splash closed and the queue
 * empty, queues words through Update_GUI, pumps messages until the queue is empty again, and then
 * reads the keyboard panel, front panel sections, bank grid or library list. Engine fields that
 * the lock guards are written under engineLock, so the window never reads a half-written value.
 * Output is cleared after setup, so rig.sent() holds only what a test caused.
 */
#include "main/MainComp.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "kit/HdsCont.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/LCD_Comp.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "plugin/PluginEditor.h"
#include "tests/support/PluginRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vemora::test;

namespace
{
// A plug-in rig with a live editor, ready for words to be queued.
struct DispatchRig : PluginRig
{
    // The setup order matters: the output port is opened before the editor so the editor's
    // construction can send. The splash is hidden so it does not take the keys. Draining consumes
    // the construction's own poll word, and clearing afterwards drops what setup sent.
    DispatchRig()
    {
        openOutput (0);
        editor.reset (dynamic_cast<VemoraAudioProcessorEditor*> (processor->createEditor()));
        main().hide_About();
        drain();
        clearSent();
    }

    // The editor goes first, so it unregisters from an engine that still exists.
    ~DispatchRig() { editor.reset(); }

    MainComp& main() { return *editor->getMainComp(); }
    KeyBrd& keys() { return *main().keyboardPanel; }

    // Takes the engine lock because the queue is also filled from other threads.
    bool queueEmpty()
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.isEmpty();
    }

    // Being an ASSERT inside a void helper, a timeout only returns from drain itself; the test
    // carries on with a fatal failure recorded.
    void drain() { ASSERT_TRUE (pumpUntil ([this] { return queueEmpty(); }, 5000)); }

    // Queues words as the engine does and waits until the window has taken them.
    void push (std::initializer_list<juce::uint32> words)
    {
        // Every word is queued before any pumping, so one update may handle several words
        // together.
        for (auto w : words)
            engine().Update_GUI (w);
        drain();
    }

    // Writes straight into the edit buffer under the lock, without queuing a parameter word; tests
    // queue the word themselves afterwards.
    void setEditByte (int offset, juce::uint8 value)
    {
        const juce::ScopedLock sl (engine().engineLock);
        engine().presetBank->editBuffer[offset] = value;
    }

    std::unique_ptr<VemoraAudioProcessorEditor> editor;
};

// What the words change, in one place.
struct Seen
{
    // The wheels are compared exactly, which works because every value reaching them is a whole
    // number.
    float modWheel, pitchWheel;
    juce::String status;
    int velocity, baseNote;
    bool searchShown;

    // Reads every value in one pass, so a test can compare a snapshot taken before a batch of
    // words with one taken after.
    static Seen of (DispatchRig& rig)
    {
        auto& k = rig.keys();
        return { k.modWheel->getValue(), k.pitchWheel->getValue(), k.statusText,
                 k.velocity->getValue(), k.octaveStrip->getBaseNote(), rig.main().searchShown };
    }

    bool operator== (const Seen& o) const
    {
        return modWheel == o.modWheel && pitchWheel == o.pitchWheel && status == o.status
               && velocity == o.velocity && baseNote == o.baseNote && searchShown == o.searchShown;
    }
};
} // namespace

// Echo words move the on-screen wheels but must not be turned into outgoing MIDI.
TEST (MainWindowDispatch, WheelEchoesMoveTheWheelsWithoutSending)
{
    DispatchRig rig;
    rig.push ({ GuiEvent::modWheelEcho (1, 64) });
    EXPECT_EQ (rig.keys().modWheel->getValue(), 64.0f);

    // A raw word that matches neither echo helper must leave the mod wheel at 64.
    rig.push ({ 0x0B000380u + 5u }); // controller 7 changes nothing
    EXPECT_EQ (rig.keys().modWheel->getValue(), 64.0f);

    rig.push ({ GuiEvent::pitchBendEcho (3, 100) });
    EXPECT_EQ (rig.keys().pitchWheel->getValue(), 100.0f);
    // Only the low seven bits reach the wheel, so this word shows 17.
    rig.push ({ 0x0E0FFF00u + 17u }); // only bits 0-6
    EXPECT_EQ (rig.keys().pitchWheel->getValue(), 17.0f);

    EXPECT_TRUE (rig.sent().empty()) << "an echo is never sent back";
}

TEST (MainWindowDispatch, StatusTexts)
{
    struct Case { juce::uint32 word; const char* text; };
    DispatchRig rig;
    // The on-line word comes before each off-line variant, so every case starts from a different
    // text. The two raw words must read as off-line, just like GuiEvent::offLine.
    for (const auto& c : { Case { GuiEvent::onLine, "RIDE 5 ON-LINE" }, Case { GuiEvent::offLine, "OFF-LINE" },
                           Case { GuiEvent::onLine, "RIDE 5 ON-LINE" }, Case { 0x41F00000u, "OFF-LINE" },
                           Case { GuiEvent::onLine, "RIDE 5 ON-LINE" }, Case { 0x41200000u, "OFF-LINE" } })
    {
        rig.push ({ c.word });
        EXPECT_EQ (rig.keys().statusText, c.text) << juce::String::toHexString ((int) c.word);
    }

    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        // The fileStatus word carries no text; the window reads the engine's fileStatusText, so
        // the text is set under the lock before the word is queued.
        rig.engine().fileStatusText = "Could not save settings.bin";
    }
    rig.push ({ GuiEvent::fileStatus });
    EXPECT_EQ (rig.keys().statusText, "Could not save settings.bin");

    // The channel label follows a channel change.
    auto& label = rig.main().frontPanel->appBar->channelLabel;
    // Written without the lock, before the word that tells the window to read it.
    rig.engine().midiChannel = 9;
    rig.push ({ GuiEvent::channelChanged });
    EXPECT_EQ (label.getText(), EditorPanel::channelText (9));
}

TEST (MainWindowDispatch, KeyboardSettings)
{
    // The byte fields hold -1 when a case does not set that byte. storedVelocity is what the
    // velocity settings byte must hold after the word.
    struct Case { juce::uint32 word; int byte222, byte221; int velocity, baseNote, storedVelocity; };
    // The cases expect a stored velocity of 0xFB to show as 0 and be written back as 0. They
    // expect a base-note byte of 40 to show 36, 100 to show 72, and 0xFD to show 0, with the
    // stored byte left as it was.
    const Case cases[] = {
        { GuiEvent::keyVelocity, 90, 0, 90, -1, 90 },
        { GuiEvent::keyVelocity, 0xFB, 0, 0, -1, 0 }, // -5 becomes 0 and is written back
        { GuiEvent::keyOctave, -1, 40, -1, 36, -1 },
        { GuiEvent::keyOctave, -1, 100, -1, 72, -1 },
        { GuiEvent::keyOctave, -1, 0xFD, -1, 0, -1 },
    };
    DispatchRig rig;
    auto& engine = rig.engine();
    for (const auto& c : cases)
    {
        if (c.byte222 >= 0) engine.setSettingsByte (MidiCntrState::settingsKeyVelocityByte, (juce::uint8) c.byte222);
        // The base-note byte is set only for keyOctave cases, so velocity cases never disturb it.
        if (c.byte221 >= 0 && c.word == GuiEvent::keyOctave) engine.setSettingsByte (MidiCntrState::settingsKeyBaseNoteByte, (juce::uint8) c.byte221);
        rig.push ({ c.word });
        if (c.velocity >= 0)
        {
            EXPECT_EQ (rig.keys().velocity->getValue(), c.velocity);
            EXPECT_EQ (engine.settingsByte (MidiCntrState::settingsKeyVelocityByte), c.storedVelocity);
        }
        if (c.baseNote >= 0)
        {
            EXPECT_EQ (rig.keys().octaveStrip->getBaseNote(), c.baseNote);
            // The octave word only reads the byte, so the stored value must still match what was
            // set.
            EXPECT_EQ (engine.settingsByte (MidiCntrState::settingsKeyBaseNoteByte), (juce::uint8) c.byte221) << "not written";
        }
    }
}

// The program word makes the window read the current bank, program and edit buffer together into
// the section-3 program display.
TEST (MainWindowDispatch, ProgramWordShowsTheProgram)
{
    DispatchRig rig;
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().currentBank = 17;
        rig.engine().currentProgram = 4;
    }
    rig.setEditByte (215, 30);
    rig.setEditByte (218, 1);
    // The expected name is read from the bank before any word is queued, so the display must match
    // what the engine itself reports.
    const auto name = rig.engine().presetBank->PatchGetName();

    // The program word after five words for one knob: all in one update, the program shown last.
    rig.setEditByte (69, 1);
    const auto p = GuiEvent::paramChanged (69);
    // Five parameter words and the program word go out in one push. The program word is the last
    // one handled, and the LFO section must still reflect byte 69.
    rig.push ({ p, p, p, p, p, GuiEvent::showProgram });

    auto* lcd = rig.main().frontPanel->getSection (3)->getProgramDisplay();
    ASSERT_NE (lcd, nullptr);
    EXPECT_EQ (lcd->bank, 17);
    EXPECT_EQ (lcd->program, 4);
    EXPECT_EQ (lcd->nameText, name);
    EXPECT_EQ (lcd->categoryText, "*/*");
    EXPECT_EQ (lcd->extraText2, "(A)");
    auto& lfo = *rig.main().frontPanel->getSection (12);
    EXPECT_TRUE (lfo.controlFor (73)->isVisible());
    EXPECT_FALSE (lfo.controlFor (63)->isVisible());
}

// Byte 69 switches the LFO section between two controls: when it is non-zero, control 73 shows and
// 63 hides, and when it is zero the reverse holds.
TEST (MainWindowDispatch, ParameterWordUpdatesDependentControls)
{
    DispatchRig rig;
    auto& lfo = *rig.main().frontPanel->getSection (12);
    // Running 1, 0, 1 checks both ways of switching, not just the first state.
    for (juce::uint8 sync : { 1, 0, 1 })
    {
        rig.setEditByte (69, sync);
        rig.push ({ GuiEvent::paramChanged (69) });
        EXPECT_EQ (lfo.controlFor (73)->isVisible(), sync != 0);
        EXPECT_EQ (lfo.controlFor (63)->isVisible(), sync == 0);
    }
}

TEST (MainWindowDispatch, SearchGridAndTransferWords)
{
    DispatchRig rig;
    auto& grid = *rig.main().bankBrowser->grid;
    // A stale selection marks whether the refresh word really rebuilt the grid, since a rebuild
    // clears it to -1.
    grid.selectedRow = 5;
    rig.push ({ GuiEvent::refreshBankGrid });
    EXPECT_EQ (grid.selectedRow, -1) << "repopulated";

    // Without a progress overlay, progress and end words change nothing.
    rig.push ({ GuiEvent::transferProgress (3, 7), GuiEvent::transferEnded });
    // No overlay may be created just because progress or end words arrive.
    EXPECT_EQ (rig.main().progressOverlay, nullptr);

    rig.push ({ 0x42300000u });
    EXPECT_TRUE (rig.main().searchShown);
    // The second raw word must show the search panel again after it has been hidden.
    rig.main().hide_Search();
    rig.push ({ 0x42400000u });
    EXPECT_TRUE (rig.main().searchShown);
}

TEST (MainWindowDispatch, IgnoredWordsChangeNothing)
{
    DispatchRig rig;
    // This puts the wheels and status in a state other than the defaults, so a word that reset
    // them would show up as a change.
    rig.push ({ GuiEvent::modWheelEcho (1, 30), GuiEvent::onLine });
    const auto before = Seen::of (rig);
    // A spread of raw words, plus one built from a note and a velocity; none of them may alter the
    // snapshot.
    rig.push ({ 0x0FF00000u, 0x10100000u, 0x1FF00000u, 0x20100000u, 0x3FF00000u, 0x42000000u, 0x42500000u,
                0x42F00000u, 0x45000000u, 0x45F00000u, 0x49000000u, 0x4FF00000u, 0x51000000u, 0xFFF00000u,
                0x09000000u + (60u << 7) + 100u });
    EXPECT_TRUE (Seen::of (rig) == before);
}

TEST (MainWindowDispatch, LibraryHighlight)
{
    // Creating the library window needs a desktop window, so display-server errors are ignored for
    // this test.
    IgnoreXErrors xErrors; // the library window is a desktop window
    DispatchRig rig;
    auto& main = rig.main();
    // With no library window open, the word must do nothing and must not crash.
    rig.push ({ GuiEvent::presetSelected }); // no library window: nothing

    main.libraryWindow = std::make_unique<Lib_Manager_Win>();
    // The content and preset page are created only when the window did not build them itself.
    if (main.libraryWindow->getContent() == nullptr)
        main.libraryWindow->setContentOwned (new Lib_Manager_Comp (*rig.processor), false);
    auto& content = *main.libraryWindow->getContent();
    if (content.presetPage == nullptr)
        content.presetPage = std::make_unique<Plugin_Bank> (*rig.processor);
    auto& list = *content.presetPage->list;
    // numEntries is 128 but only 100 items exist, so rows from 100 onward have no item and read 0.
    list.numEntries = 128;
    list.items.clear();
    for (int i = 0; i < 100; ++i)
        list.items.add (1000 + i);
    list.rowHeight = 20;
    // At 200 pixels high with 20-pixel rows, ten rows fit.
    list.setSize (200, 200); // 10 rows
    list.selectedRow = -1;

    struct Case { int preset, row, item, top; };
    // A preset of -1 selects row 0. Presets 8 and 9 select their own rows, and at 9 the list
    // scrolls so row 9 is the top. Preset 120 selects row 120 with item 0 and top row 118. Preset
    // 128 also lands on row 120.
    const Case cases[] = { { -1, 0, 1000, 0 }, { 8, 8, 1008, 0 }, { 9, 9, 1009, 9 }, { 120, 120, 0, 118 }, { 128, 120, 0, 118 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        {
            const juce::ScopedLock sl (rig.engine().engineLock);
            rig.engine().currentPreset = c.preset;
        }
        rig.push ({ GuiEvent::presetSelected });
        EXPECT_EQ (list.selectedRow, c.row);
        EXPECT_EQ (list.selectedItem, c.item);
        EXPECT_EQ (list.firstVisibleRow, c.top);
    }
    // The window must clamp only the selected row; the engine's currentPreset keeps the 128 that
    // was set.
    const juce::ScopedLock sl (rig.engine().engineLock);
    EXPECT_EQ (rig.engine().currentPreset, 128);
}

TEST (MainWindowDispatch, WordsFromAnotherThreadAllArriveInOrder)
{
    DispatchRig rig;
    constexpr int count = 2000;
    // The producer queues words from another thread while the main thread pumps messages, which
    // checks that none are lost or reordered.
    std::thread producer ([&]
    {
        for (int i = 0; i < count; ++i)
            rig.engine().Update_GUI (GuiEvent::modWheelEcho (1, i % 128));
        rig.engine().Update_GUI (GuiEvent::pitchBendEcho (1, 99));
    });
    // The pitch-bend word is queued last, so seeing 99 means every earlier word has been handled.
    ASSERT_TRUE (pumpUntil ([&] { return rig.keys().pitchWheel->getValue() == 99.0f; }, 10000));
    producer.join();
    rig.drain();
    // The last mod-wheel value sent was 1999 % 128, which is 79.
    EXPECT_EQ (rig.keys().modWheel->getValue(), (float) ((count - 1) % 128));
}

TEST (MainWindowDispatch, WordsWaitForTheNextWindow)
{
    DispatchRig rig;
    // With the editor gone, the on-line word has no window to go to and stays in the engine's
    // queue.
    rig.editor.reset();
    rig.engine().Update_GUI (GuiEvent::onLine);
    rig.editor.reset (dynamic_cast<VemoraAudioProcessorEditor*> (rig.processor->createEditor()));
    // Construction polls (off-line) after the waiting on-line word; both are handled in order.
    rig.drain();
    // The new window's own off-line poll is queued after the waiting on-line word, so handling
    // both in order leaves OFF-LINE.
    EXPECT_EQ (rig.keys().statusText, "OFF-LINE");
}
