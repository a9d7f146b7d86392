/*
 * Exercises bank transfers between the plug-in and a simulated synthesizer over a virtual MIDI
 * backend. It covers receiving one or all banks, transmitting one bank to a chosen target or all
 * user or factory banks, cancelling, and closing or reopening the editor midway. TransferRig
 * builds a processor with both ports open on the simulated device and a full main window that has
 * finished its opening poll, then attaches a WordTap that records every word the engine queues for
 * the window. Tests start transfers through the menu or startTransfer, step transmits by calling
 * transmit_PROGRAM directly or let the pacing timer run, and answer requests by hand when the
 * synthesizer drops its own answers. Checks compare the plug-in's bank slots and edit buffer with
 * the synthesizer's programs, the recorded words, and the idle state that expectIdle lists.
 */
#include "main/MainComp.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "kit/KeyBrd.h"
#include "kit/HdsBut.h"
#include "kit/ProgBar.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <algorithm>


using namespace vemora::test;

namespace
{
using Bytes = std::vector<juce::uint8>;

constexpr juce::uint8 activeSensing = 0xFE; // never sent by the plug-in: marks the end of what was sent

// Every word the engine queues for the window, in order, as it is queued. It only watches: the
// main window's own dispatch takes and carries out the words.
struct WordTap : stateListener
{
    // Registers in the constructor and unregisters in the destructor, so a tap must be destroyed
    // while its engine still exists; TransferRig resets it first for that reason.
    explicit WordTap (MidiCntrState& e) : engine (e) { engine.addStateListener (this); }
    ~WordTap() override { engine.removeStateListener (this); }

    // Called under the engine lock, right after the word joined the queue.
    void Update_GUI_asyn() override { words.push_back (engine.guiEventQueue.getLast()); }

    // Returns a copy taken under engineLock, because Update_GUI_asyn appends under that same lock
    // and an unguarded read could overlap a push_back.
    std::vector<juce::uint32> taken()
    {
        const juce::ScopedLock sl (engine.engineLock);
        return words;
    }

    // Counts exact matches over a snapshot, so a word queued twice counts 2, and a wait for the
    // default single occurrence then never succeeds.
    size_t count (juce::uint32 word)
    {
        const auto all = taken();
        return (size_t) std::count (all.begin(), all.end(), word);
    }

    MidiCntrState& engine;
    std::vector<juce::uint32> words;
};

// A processor whose ports are open on the simulated synthesizer, with a whole main window that
// has answered its opening poll, and a tap on the words it is sent.
struct TransferRig
{
    // Both ports are opened before the window exists, output first and then input, each after
    // refreshing its device list so the name lookup sees the simulated device.
    TransferRig()
    {
        EngineOptions options;
        options.midiBackend = &backend;
        options.hostApplicationPath = "/usr/bin/testhost";
        processor = std::make_unique<VemoraAudioProcessor> (options);

        for (bool isInput : { false, true })
        {
            engine().portControl->updateDeviceList (isInput);
            engine().open_Device (isInput, engine().portControl->getAvailableDeviceNames (isInput).indexOf ("Ride 5"));
        }

        main = std::make_unique<MainComp> (*processor);
        main->Constuct();
        main->hide_About();
        // The online status together with an empty queue means the opening poll was answered and
        // dispatched; the request count at that moment becomes the baseline that requests()
        // subtracts.
        EXPECT_TRUE (pumpUntil ([this] { return main->keyboardPanel->statusText == "RIDE 5 ON-LINE" && dispatched(); }));
        pollRequests = synth.getNumRequests();
        // A nonzero key context lets expectIdle see it return to 0 when a transfer ends, and lets
        // a test see it untouched when nothing ends.
        main->keyboardPanel->keyCatcher->keyContext = 103;

        // The tap joins only after the poll has been dispatched, so words from the opening never
        // appear in taken().
        tap = std::make_unique<WordTap> (engine());
    }

    // Teardown order: the tap unregisters from the engine first, then the window goes, then the
    // processor that owns the engine.
    ~TransferRig()
    {
        tap.reset();
        main.reset();
        processor.reset();
    }

    MidiCntrState& engine() { return processor->engine; }

    // Requests for programs, without the window's opening poll.
    int requests() const { return synth.getNumRequests() - pollRequests; }
    bool waitForRequests (int n) const { return synth.waitForRequests (pollRequests + n); }

    // Nothing waits in the queue: every word queued so far has been carried out.
    bool dispatched()
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.isEmpty();
    }

    // Succeeds only when the word has been queued exactly the given number of times and the queue
    // has drained, meaning the window also carried it out; a count above that never matches, so
    // the wait runs to its timeout and fails.
    bool waitForWord (juce::uint32 word, size_t times = 1, int timeoutMs = 20000)
    {
        return pumpUntil ([&] { return tap->count (word) == times && dispatched(); }, timeoutMs);
    }

    // Tap before window, as in the destructor; the processor and its engine remain, so engine-side
    // work can carry on without a window.
    void closeEditor()
    {
        tap.reset();
        main.reset();
    }

    // A new editor on the same processor, without waiting for its poll to be answered.
    void reopenEditor()
    {
        // The tap is replaced after the new window is built, so it records only from here on;
        // words queued earlier are not in its list.
        main = std::make_unique<MainComp> (*processor);
        main->Constuct();
        main->hide_About();
        tap = std::make_unique<WordTap> (engine());
    }

    // Counts every sysex message the synthesizer received whose fourth byte is 0x05; unlike
    // requests(), no baseline is subtracted.
    int programRequestsReceived() const
    {
        int n = 0;
        for (auto& m : synth.getReceivedSysex())
            n += m.size() > 3 && m[3] == 0x05 ? 1 : 0;
        return n;
    }

    bool queued (juce::uint32 word)
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.contains (word);
    }

    // Copies the slot's bytes under the lock, so comparisons work on a snapshot the engine cannot
    // change meanwhile.
    Bytes slot (int bank, int program)
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto block = engine().synthBanks[bank]->GetDataM (program);
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    // Copies programSize bytes of the edit buffer under the lock, for the same snapshot reason.
    Bytes editBuffer()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = engine().presetBank->editBuffer;
        return { p, p + MidiCntrState::programSize };
    }

    // A bank holds 16 programs here; the first differing slot ends the comparison with false.
    bool bankEqualsSynth (int bank)
    {
        for (int p = 0; p < 16; ++p)
            if (slot (bank, p) != synth.getProgram (bank, p))
                return false;
        return true;
    }

    // createSysExMessage adds the framing bytes itself, so the full dump's first and last bytes
    // are dropped before the simulated device sends it to the plug-in.
    void answer (const Bytes& dump)
    {
        synth.send (juce::MidiMessage::createSysExMessage (dump.data() + 1, (int) dump.size() - 2));
    }

    size_t programDumpsReceived() const
    {
        size_t n = 0;
        for (auto& m : synth.getReceivedSysex())
            n += m.size() > 3 && m[3] == 0x02 ? 1 : 0;
        return n;
    }

    // Program dumps the synthesizer has been sent, once everything sent so far has arrived.
    std::vector<Bytes> programDumpsSent()
    {
        // The marker leaves through the plug-in's own output after everything queued earlier, so
        // once the device shows it past the count taken in before, all earlier dumps have arrived;
        // only then is the synthesizer's received list read.
        auto& device = synth.output();
        const auto before = device.getNumSent();
        juce::MidiBuffer marker;
        marker.addEvent (&activeSensing, 1, 0);
        engine().portControl->SEND_MIDI (marker);
        EXPECT_TRUE (waitUntil ([&]
        {
            const auto all = device.getSent();
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].size() == 1 && all[i].data()[0] == activeSensing)
                    return true;
            return false;
        }));

        std::vector<Bytes> dumps;
        for (auto& m : synth.getReceivedSysex())
            if (m.size() > 3 && m[3] == 0x02)
                dumps.push_back (m);
        return dumps;
    }

    // The state every finished or cancelled transfer must leave: no overlay, no mode, all three
    // flags clear, pacing stopped and the key context back at 0.
    void expectIdle()
    {
        EXPECT_EQ (main->progressOverlay, nullptr);
        EXPECT_EQ (engine().transferMode.load(), -1);
        EXPECT_FALSE (engine().transferRunning.load());
        EXPECT_FALSE (engine().bankReceiveOn.load());
        EXPECT_FALSE (engine().transmitRunning.load());
        EXPECT_EQ (main->transmitPacingInterval(), 0);
        EXPECT_EQ (main->keyboardPanel->keyCatcher->keyContext, 0);
    }

    VirtualMidiBackend backend;
    SimulatedRide5 synth { backend, "Ride 5" };
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::unique_ptr<MainComp> main;
    std::unique_ptr<WordTap> tap;
    int pollRequests = 0;
};

// Builds the exact dump the plug-in should send for an image placed at the given bank and program,
// for comparison with what the synthesizer received.
Bytes programDumpFor (int bank, int program, const Bytes& image)
{
    const auto dump = DUV_Program::Pack_ProgramDump (image.data(), (int) image.size(), bank, program);
    return { dump.begin(), dump.end() };
}
} // namespace

//==============================================================================
TEST (BankTransfer, MenuChoicesSelectModeAndFirstBank)
{
    // Ids 1 to 32 receive bank id-1 (5 gives 4), ids 101 to 132 transmit to bank id-101 (121 gives
    // 20), 200 receives all, 300 and 400 transmit all from bank 0 and bank 16; every other id
    // gives mode -1.
    struct Case { int id; int mode; int firstBank; };
    const Case cases[] = {
        { -1, -1, 0 }, { 0, -1, 0 }, { 1, 0, 0 }, { 5, 0, 4 }, { 32, 0, 31 }, { 33, -1, 0 }, { 99, -1, 0 },
        { 100, -1, 0 }, { 101, 100, 0 }, { 121, 100, 20 }, { 132, 100, 31 }, { 133, -1, 0 },
        { 200, 7, 0 }, { 300, 107, 0 }, { 400, 109, 16 }, { 401, -1, 0 }, { 500, -1, 0 },
    };

    for (const auto& c : cases)
    {
        const auto choice = MainComp::transferForMenuChoice (c.id);
        EXPECT_EQ (choice.mode, c.mode) << c.id;
        // firstBank is checked only when the id picks a transfer.
        if (c.mode >= 0)
        {
            EXPECT_EQ (choice.firstBank, c.firstBank) << c.id;
        }
    }
}

TEST (BankTransfer, MenuNamesTheCurrentBankAndDismissingStartsNothing)
{
    TransferRig rig;
    ScriptedUi ui;
    // Bank index 3 is current when the menu is built; the transmit heading names it "User 4",
    // counting from one.
    rig.engine().currentBank = 3;

    rig.main->showTransferMenu();
    ASSERT_TRUE (pumpUntil ([&] { return ui.menus().size() == 1; }));

    const auto& menu = ui.menus().front();
    // Menu order: 32 receive items, 200, 32 transmit items, then 300 and 400; the separator
    // carries no id.
    std::vector<int> expectedIds;
    for (int b = 1; b <= 32; ++b)
        expectedIds.push_back (b);
    expectedIds.push_back (200);
    for (int b = 101; b <= 132; ++b)
        expectedIds.push_back (b);
    expectedIds.push_back (300);
    expectedIds.push_back (400);
    EXPECT_EQ (menu.itemIds(), expectedIds);

    const auto layout = ScriptedUi::layoutOf (menu.entries);
    for (const char* part : { "> Receive Program Bank  { 1 User 1 | 2 User 2 |", "10 User A |", "17 Factory 1 |",
                              "32 Factory G } | 200 Receive All Banks | --- | > Transmit User 4 Bank to: { 101 User 1 |",
                              "132 Factory G } | 300 Transmit All User Banks | 400 Transmit All Factory Banks" })
        EXPECT_TRUE (layout.contains (part)) << part << "\n" << layout;

    // The bank it names stays the one of the moment the menu was built.
    rig.engine().currentBank = 9;
    ui.dismissMenu();
    ASSERT_EQ (ui.openMenus(), 0u);

    // Dismissing must leave everything as it was: no overlay, no mode, no dump sent and no program
    // requested.
    EXPECT_EQ (rig.main->progressOverlay, nullptr);
    EXPECT_EQ (rig.engine().transferMode.load(), -1);
    EXPECT_TRUE (rig.programDumpsSent().empty());
    EXPECT_EQ (rig.requests(), 0);
}

TEST (BankTransfer, ReceivingOneBankRunsTheChainAndEndsTheOverlay)
{
    TransferRig rig;
    ScriptedUi ui;
    rig.synth.setDropAllAnswers (true); // answered by hand, one at a time
    // Id 5 is scripted before the menu opens, so it is chosen as soon as the menu appears,
    // selecting bank index 4.
    ui.chooseMenuItem (5);              // bank 4

    rig.main->showTransferMenu();
    // While the transfer runs the overlay is modal and covers the whole window.
    ASSERT_TRUE (pumpUntil ([&] { return rig.main->progressOverlay != nullptr; }));
    EXPECT_TRUE (rig.main->progressOverlay->isCurrentlyModal());
    EXPECT_TRUE (rig.main->progressOverlay->isVisible());
    EXPECT_EQ (rig.main->progressOverlay->getBounds(), rig.main->getLocalBounds());

    // Each progress word moves the overlay; the last one is followed by the end in the same batch.
    for (int p = 0; p < 16; ++p)
    {
        // Each request is answered only after it arrives, so the chain advances one program per
        // answer.
        ASSERT_TRUE (rig.waitForRequests (p + 1)) << p;
        rig.answer (rig.synth.programDump (4, p));
        ASSERT_TRUE (rig.waitForWord (GuiEvent::transferProgress (4, p))) << p;
        // After program 15 the overlay may already be gone, so only the earlier steps check its
        // label and value.
        if (p < 15)
        {
            ASSERT_NE (rig.main->progressOverlay, nullptr) << p;
            EXPECT_EQ (rig.main->progressOverlay->label->getText(), ProgBar::labelText (4, p));
            EXPECT_EQ (rig.main->progressOverlay->value, p);
        }
    }
    ASSERT_TRUE (rig.waitForWord (GuiEvent::transferEnded));

    EXPECT_EQ (rig.requests(), 16);
    EXPECT_TRUE (rig.bankEqualsSynth (4));

    // 16 progress words, one grid refresh, then the end word, with nothing else queued in between.
    std::vector<juce::uint32> expected;
    for (int p = 0; p < 16; ++p)
        expected.push_back (GuiEvent::transferProgress (4, p));
    expected.push_back (GuiEvent::refreshBankGrid);
    expected.push_back (GuiEvent::transferEnded);
    EXPECT_EQ (rig.tap->taken(), expected);
    rig.expectIdle();
}

TEST (BankTransfer, ReceivingAllBanksMovesEveryProgram)
{
    TransferRig rig;
    // Mode 7 receives every bank from bank 0; with answers on, all 512 requests (32 banks of 16)
    // run unaided, hence the 60 second timeout.
    rig.main->startTransfer (7, 0, 0);

    ASSERT_TRUE (rig.waitForWord (GuiEvent::transferEnded, 1, 60000));

    EXPECT_EQ (rig.requests(), 512);
    const auto words = rig.tap->taken();
    // Exactly 512 words have upper 12 bits equal to 0x440, one per program, and the first word is
    // the progress of bank 0 program 0.
    EXPECT_EQ (std::count_if (words.begin(), words.end(), [] (auto w) { return (w >> 20) == 0x440; }), 512);
    EXPECT_EQ (words.front(), GuiEvent::transferProgress (0, 0));
    for (int bank = 0; bank < 32; ++bank)
        EXPECT_TRUE (rig.bankEqualsSynth (bank)) << bank;
    rig.expectIdle();
}

TEST (BankTransfer, OneBankTransmitPacesAndSendsTheSourceBankToTheTarget)
{
    TransferRig rig;
    // Snapshot of the plug-in's own bank 20, to show later that the transmit leaves its target
    // slots in the plug-in alone.
    const auto target20Before = [&] { std::vector<Bytes> v; for (int p = 0; p < 16; ++p) v.push_back (rig.slot (20, p)); return v; }();

    // Mode 100 sends bank 3's programs to bank 20; pacing starts at 10 before the first step.
    rig.main->startTransfer (100, 20, 3);
    EXPECT_EQ (rig.main->transmitPacingInterval(), 10);
    EXPECT_TRUE (rig.main->progressOverlay->isCurrentlyModal());

    std::vector<int> intervals;
    // Each call stands in for one tick of the pacing timer, so the test owns the timing; the label
    // shows the target bank and the step.
    for (int step = 0; step < 16; ++step)
    {
        rig.main->transmit_PROGRAM();
        intervals.push_back (rig.main->transmitPacingInterval());
        if (rig.main->progressOverlay != nullptr)
        {
            EXPECT_EQ (rig.main->progressOverlay->label->getText(), ProgBar::labelText (20, step));
        }
    }

    // The first 15 steps leave 100 before the next program; the 16th stops pacing with 0.
    std::vector<int> expected (15, 100);
    expected.push_back (0);
    EXPECT_EQ (intervals, expected);
    rig.expectIdle();
    // Mode and position keep their final values after the end: bank 20, program 16.
    EXPECT_EQ (rig.engine().transmitMode.load(), 100);
    EXPECT_EQ (rig.engine().transferProgram.load(), 16);
    EXPECT_EQ (rig.engine().transferBank.load(), 20);

    const auto dumps = rig.programDumpsSent();
    ASSERT_EQ (dumps.size(), 16u);
    for (int p = 0; p < 16; ++p)
    {
        EXPECT_EQ (dumps[(size_t) p], programDumpFor (20, p, rig.slot (3, p))) << p;
        EXPECT_EQ (rig.synth.getProgram (20, p), rig.slot (3, p)) << p;
        EXPECT_EQ (rig.slot (20, p), target20Before[(size_t) p]) << "the plug-in's target slot stays " << p;
    }

    // Sending only: nothing was stored, shown or refreshed.
    ASSERT_TRUE (pumpUntil ([&] { return rig.dispatched(); }));
    EXPECT_EQ (rig.tap->count (GuiEvent::showProgram), 0u);
    EXPECT_EQ (rig.tap->count (GuiEvent::refreshBankGrid), 0u);
}

TEST (BankTransfer, AllBanksTransmitsSendEachBankToItself)
{
    struct Case { int mode; int firstBank; };
    // 107 starts at bank 0 and 109 at bank 16; with -1 as the third argument each bank is sent to
    // its own number.
    for (const auto c : { Case { 107, 0 }, Case { 109, 16 } })
    {
        TransferRig rig;
        rig.main->startTransfer (c.mode, 0, -1);
        EXPECT_EQ (rig.engine().transferBank.load(), c.firstBank);

        std::vector<int> intervals;
        for (int step = 0; step < 256; ++step)
        {
            rig.main->transmit_PROGRAM();
            intervals.push_back (rig.main->transmitPacingInterval());
        }

        // 16 banks of 16 steps: 100 between programs, 1000 between banks, and 0 after the 256th
        // step.
        std::vector<int> expected;
        for (int bank = 0; bank < 16; ++bank)
        {
            expected.insert (expected.end(), 15, 100);
            expected.push_back (bank < 15 ? 1000 : 0);
        }
        EXPECT_EQ (intervals, expected) << c.mode;
        rig.expectIdle();

        const auto dumps = rig.programDumpsSent();
        ASSERT_EQ (dumps.size(), 256u) << c.mode;
        for (int i = 0; i < 256; ++i)
        {
            // Step i maps to bank firstBank + i/16 and program i%16; for mode 109, i = 35 gives
            // bank 18, program 3.
            const int bank = c.firstBank + i / 16, program = i % 16;
            EXPECT_EQ (dumps[(size_t) i], programDumpFor (bank, program, rig.slot (bank, program))) << c.mode << " " << i;
        }
    }
}

TEST (BankTransfer, TheRealPacingTimerRunsAOneBankTransmitToTheEnd)
{
    TransferRig rig;
    rig.main->startTransfer (100, 5, 0);

    ASSERT_TRUE (pumpUntil ([&] { return rig.main->progressOverlay == nullptr; }, 15000));
    rig.expectIdle();

    const auto dumps = rig.programDumpsSent();
    ASSERT_EQ (dumps.size(), 16u);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (rig.synth.getProgram (5, p), rig.slot (0, p)) << p;
}

TEST (BankTransfer, CancelStopsATransmitAtOnce)
{
    TransferRig rig;
    rig.main->startTransfer (107, 0, -1);
    for (int step = 0; step < 3; ++step)
        rig.main->transmit_PROGRAM();

    // Everything must be idle as soon as endTransfer returns, not after a pending tick.
    rig.main->endTransfer(); // CANCEL
    rig.expectIdle();

    // A step reaching it afterwards sends nothing more.
    rig.main->transmit_PROGRAM();
    // The late step neither sent, rescheduled nor advanced: 3 dumps, interval 0, position still 3.
    EXPECT_EQ (rig.programDumpsSent().size(), 3u);
    EXPECT_EQ (rig.main->transmitPacingInterval(), 0);
    EXPECT_EQ (rig.engine().transferProgram.load(), 3);
}

TEST (BankTransfer, AnAnswerAfterCancelIsStoredButNotMadeCurrent)
{
    TransferRig rig;
    rig.synth.setDropAllAnswers (true);
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        rig.engine().currentBank = 1;
        rig.engine().currentProgram = 7;
        rig.engine().presetBank->editBuffer[200] = 0x55; // an unsaved edit
    }
    const auto editBefore = rig.editBuffer();

    // Mode 0 receives bank 2; answers are dropped, so the first request is still outstanding at
    // the cancel.
    rig.main->startTransfer (0, 2, 0);
    ASSERT_TRUE (rig.waitForRequests (1));
    rig.main->endTransfer(); // CANCEL
    rig.expectIdle();

    // The synthesizer answers the withdrawn request late.
    const auto late = rig.synth.programDump (2, 0);
    rig.synth.send (juce::MidiMessage::createSysExMessage (late.data() + 1, (int) late.size() - 2));
    // The late dump still lands in bank 2 slot 0 and the grid refreshes, while the edit buffer and
    // current bank and program keep their earlier values.
    ASSERT_TRUE (waitUntil ([&] { return rig.slot (2, 0) == rig.synth.getProgram (2, 0); }));
    ASSERT_TRUE (rig.waitForWord (GuiEvent::refreshBankGrid));

    EXPECT_EQ (rig.editBuffer(), editBefore);
    EXPECT_EQ (rig.engine().currentBank, 1);
    EXPECT_EQ (rig.engine().currentProgram, 7);
    EXPECT_EQ (rig.tap->count (GuiEvent::showProgram), 0u);
    // Only the request made before the cancel; the chain did not go on.
    EXPECT_EQ (rig.requests(), 1);

    // Only once: the same dump again is a program the synthesizer chose to send.
    rig.synth.send (juce::MidiMessage::createSysExMessage (late.data() + 1, (int) late.size() - 2));
    // This time the dump is loaded into the edit buffer and bank 2 program 0 becomes current.
    ASSERT_TRUE (rig.waitForWord (GuiEvent::showProgram));
    EXPECT_EQ (rig.editBuffer(), rig.synth.getProgram (2, 0));
    EXPECT_EQ (rig.engine().currentBank, 2);
    EXPECT_EQ (rig.engine().currentProgram, 0);
}

TEST (BankTransfer, ClosingTheEditorStopsATransmitAndClearsItsFlags)
{
    TransferRig rig;
    rig.main->startTransfer (107, 0, -1);
    // Waiting for at least two dumps puts the close inside the running transmit.
    ASSERT_TRUE (pumpUntil ([&] { return rig.programDumpsReceived() >= 2; }, 10000));

    rig.closeEditor();

    EXPECT_FALSE (rig.engine().transferRunning.load());
    EXPECT_FALSE (rig.engine().bankReceiveOn.load());
    EXPECT_FALSE (rig.engine().transmitRunning.load());
    EXPECT_EQ (rig.engine().transferMode.load(), -1);

    // Fewer than 256 shows the close stopped it, and the count matches the engine's position; bank
    // 1 program 3, for example, means 19 dumps sent.
    const auto sentAtClose = rig.programDumpsSent().size();
    EXPECT_GE (sentAtClose, 2u);
    EXPECT_LT (sentAtClose, 256u);
    EXPECT_EQ ((int) sentAtClose, rig.engine().transferBank.load() * 16 + rig.engine().transferProgram.load());
}

TEST (BankTransfer, ClosingTheEditorLeavesAReceiveToFinishItsBank)
{
    TransferRig rig;
    rig.synth.setDropAllAnswers (true);
    rig.main->startTransfer (0, 6, 0);
    // The window closes with the first request still outstanding.
    ASSERT_TRUE (rig.waitForRequests (1));

    rig.closeEditor();
    // Unlike a transmit, a receive keeps its flags and mode when the window closes.
    EXPECT_TRUE (rig.engine().transferRunning.load());
    EXPECT_TRUE (rig.engine().bankReceiveOn.load());
    EXPECT_EQ (rig.engine().transferMode.load(), 0);

    // The answer to the request already sent arrives; the engine asks for the rest itself.
    rig.synth.setDropAllAnswers (false);
    const auto first = rig.synth.programDump (6, 0);
    rig.synth.send (juce::MidiMessage::createSysExMessage (first.data() + 1, (int) first.size() - 2));

    // With answers back on, bank 6 fills to match the synthesizer and the request count reaches
    // 16.
    ASSERT_TRUE (waitUntil ([&] { return rig.bankEqualsSynth (6); }, 20000));
    EXPECT_TRUE (rig.waitForRequests (16));
    // With no window, the end word waits in the engine for the next one.
    EXPECT_TRUE (waitUntil ([&] { return rig.queued (GuiEvent::transferEnded); }));
}

TEST (BankTransfer, TransmitBufferSendsTheEditBuffer)
{
    TransferRig rig;
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        // Each byte stays below 0x80, as MIDI data bytes must, and i*7 makes neighbouring bytes
        // differ.
        for (int i = 0; i < MidiCntrState::programSize; ++i)
            rig.engine().presetBank->editBuffer[i] = (juce::uint8) ((i * 7) & 0x7F);
    }
    const auto image = rig.editBuffer();

    rig.main->TransmitBuffer();

    ASSERT_TRUE (waitUntil ([&] { return rig.synth.getEditBuffer() == image; }));
    // The image reached the synthesizer's edit buffer without any program dump.
    EXPECT_TRUE (rig.programDumpsSent().empty());
}

TEST (BankTransfer, TheOverlaysCancelEndsEitherKindOfTransfer)
{
    for (const int mode : { 0, 100 })
    {
        TransferRig rig;
        rig.synth.setDropAllAnswers (true);
        // The same cancel path runs for mode 0 and mode 100 on bank 3, with a request outstanding
        // in the receive case.
        rig.main->startTransfer (mode, 3, 0);
        ASSERT_NE (rig.main->progressOverlay, nullptr);
        if (mode == 0)
        {
            ASSERT_TRUE (rig.waitForRequests (1));
        }

        auto* cancel = rig.main->progressOverlay->cancelButton.get();
        // The press goes through the window's button handler with the overlay's cancel id, as a
        // click would.
        rig.main->Action_HdsButton (cancel, ProgBar::cancelId);
        rig.expectIdle();

        // A second press of the gone button's id reaches nothing.
        rig.main->Action_HdsButton (cancel, ProgBar::cancelId);
        rig.expectIdle();
    }
}

TEST (BankTransfer, ProgressAndEndWordsWithoutAnOverlayChangeNothing)
{
    TransferRig rig;
    {
        // A receive another editor left running.
        const juce::ScopedLock sl (rig.engine().engineLock);
        // This window never started the receive, so it has no overlay of its own for it.
        rig.engine().transferRunning = true;
        rig.engine().bankReceiveOn = true;
        rig.engine().transferMode = 0;
    }

    for (auto word : { GuiEvent::transferProgress (2, 5), GuiEvent::transferEnded })
    {
        // Update_GUI queues the word as the engine would; the window dispatches it without taking
        // over the receive, so flags, mode and key context 103 all stay.
        rig.engine().Update_GUI (word);
        ASSERT_TRUE (rig.waitForWord (word)) << juce::String::toHexString ((int) word);
        EXPECT_EQ (rig.main->progressOverlay, nullptr);
        EXPECT_TRUE (rig.engine().transferRunning.load());
        EXPECT_TRUE (rig.engine().bankReceiveOn.load());
        EXPECT_EQ (rig.engine().transferMode.load(), 0);
        EXPECT_EQ (rig.main->keyboardPanel->keyCatcher->keyContext, 103);
    }
}

TEST (BankTransfer, TheDumpDueWhenANewEditorOpensEndsTheReceive)
{
    TransferRig rig;
    rig.synth.setDropAllAnswers (true);
    rig.main->startTransfer (0, 6, 0);
    ASSERT_TRUE (rig.waitForRequests (1));
    rig.closeEditor();

    // A new editor stops the chain: transferRunning clears while bankReceiveOn stays set for the
    // one answer still due.
    rig.reopenEditor();
    EXPECT_FALSE (rig.engine().transferRunning.load());
    EXPECT_TRUE (rig.engine().bankReceiveOn.load()) << "the due dump still goes to its bank";
    const auto editBefore = rig.editBuffer();

    // The due answer goes into bank 6 slot 0 without touching the edit buffer, and only then does
    // bankReceiveOn clear.
    rig.answer (rig.synth.programDump (6, 0));
    ASSERT_TRUE (waitUntil ([&] { return rig.slot (6, 0) == rig.synth.getProgram (6, 0); }));
    EXPECT_EQ (rig.editBuffer(), editBefore);
    EXPECT_TRUE (waitUntil ([&] { return ! rig.engine().bankReceiveOn.load(); }));
    EXPECT_EQ (rig.programRequestsReceived(), 1) << "the stopped chain asks for nothing more";

    // A program the synthesizer sends later is the current one again.
    rig.answer (rig.synth.programDump (2, 3));
    // With no receive pending, the dump for bank 2 program 3 becomes the edit buffer and the
    // current program.
    ASSERT_TRUE (rig.waitForWord (GuiEvent::showProgram));
    EXPECT_EQ (rig.editBuffer(), rig.synth.getProgram (2, 3));
    EXPECT_EQ (rig.engine().currentBank, 2);
    EXPECT_EQ (rig.engine().currentProgram, 3);
}
