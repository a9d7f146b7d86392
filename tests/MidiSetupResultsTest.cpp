/*
 * Tests what the main window does with each code and value the MIDI setup panel reports through
 * Config_MIDI, along with copyLatencySettings and showing and closing the panel. SetupRig opens
 * the synthesizer's ports, drops what opening sent, and reads the settings record both in memory,
 * under engineLock, and from the saved file. Comparing the two shows whether a code saved, only
 * polled the synthesizer, or did nothing. PanelRig adds a sized window and keyboard panel, then
 * checks the key context, the ports file and the panel's views as show_MIDI and Config_MIDI run.
 */
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/Global_Container.h"
#include "main/MIDI_Setup.h"
#include "main/MIDI_Sync.h"
#include "kit/KeyBrd.h"
#include "kit/HdsLabel.h"
#include "tests/support/GuiRig.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/PluginRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;
// The poll that saves and opening the panel send; tests compare against it as one whole message.
const Bytes globalsRequest { 0xF0, 0x01, 0x35, 0x0E, 0xF7 };

struct SetupRig : PluginRig
{
    // The synthesizer's ports are opened at index 0 and the sent list is cleared, so each test
    // sees only the traffic its own codes cause.
    SetupRig()
    {
        main = std::make_unique<MainComp> (*processor);
        openOutput (0);
        openInput (0);
        clearSent();
    }

    ~SetupRig() { main.reset(); }

    // Reads one byte of the in-memory settings record under engineLock, which keeps reads off a
    // record the engine may be writing.
    juce::uint8 memoryByte (int offset)
    {
        const juce::ScopedLock sl (engine().engineLock);
        return static_cast<const juce::uint8*> (engine().settingsRecord.getData())[offset];
    }

    static std::vector<juce::uint8> fileRecord() { return readBytes (EngineTestBed::settingsRecordFile()); }

    // Returns the four bytes at offset; integers in the record are big-endian, so {0, 0, 1, 147}
    // is 256 + 147 = 403.
    static std::vector<juce::uint8> bytesAt (const std::vector<juce::uint8>& record, int offset)
    {
        return { record.begin() + offset, record.begin() + offset + 4 };
    }

    std::vector<juce::uint8> memoryRecord()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = static_cast<const juce::uint8*> (engine().settingsRecord.getData());
        return { p, p + engine().settingsRecord.getSize() };
    }

    std::unique_ptr<MainComp> main;
};

struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};
} // namespace

//==============================================================================
TEST (MidiSetupResults, SwitchesSetTheirFlagAndByteThenSave)
{
    // Each switch code has its own record byte and engine flag, reached through a member pointer
    // so one loop covers all three.
    struct Case { int code; int byte; std::atomic<bool> MidiCntrState::*flag; };
    const Case cases[] = {
        { 202, 4, &MidiCntrState::hostToPortThru },
        { 206, 7, &MidiCntrState::clockSwitch },
        { 210, 10, &MidiCntrState::portToHostThru },
    };

    for (const auto& c : cases)
    {
        SetupRig rig;
        // Value 2 is in the list to show that only 1 counts as on; any other value clears the flag
        // and writes 0.
        for (int value : { 1, 0, 1, 2 })
        {
            const bool on = value == 1;
            rig.main->Config_MIDI (c.code, value);
            EXPECT_EQ (rig.engine().*c.flag, on) << c.code << "/" << value;
            EXPECT_EQ (rig.memoryByte (c.byte), on ? 1 : 0) << c.code << "/" << value;
            EXPECT_EQ (rig.fileRecord()[(size_t) c.byte], on ? 1 : 0) << "saved: " << c.code << "/" << value;
            // Every switch change polls the synthesizer and leaves globalsReceived false.
            EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest }) << "asks for the globals: " << c.code;
            EXPECT_FALSE (rig.engine().globalsReceived);
            rig.clearSent();
        }
    }
}

TEST (MidiSetupResults, PollOnlySaveOnlyAndNothing)
{
    SetupRig rig;
    const auto fileBefore = SetupRig::fileRecord();
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        // Byte 7 is set in memory only, so a save shows up as a file that has changed, and a
        // missing save as one that has not.
        static_cast<juce::uint8*> (rig.engine().settingsRecord.getData())[7] = 1; // in memory only
    }

    rig.main->Config_MIDI (201, 0);
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    EXPECT_EQ (SetupRig::fileRecord(), fileBefore) << "201 polls only";
    rig.clearSent();

    const auto memoryBefore = rig.memoryRecord();
    // Codes 212 and 204, zero, negative and unknown codes send nothing, save nothing, change
    // nothing in memory, and leave clockSwitch off despite byte 7.
    for (int code : { 212, 204, 0, -1, 999 })
    {
        rig.main->Config_MIDI (code, 1);
        EXPECT_TRUE (rig.sent().empty()) << code;
        EXPECT_EQ (SetupRig::fileRecord(), fileBefore) << code;
        EXPECT_EQ (rig.memoryRecord(), memoryBefore) << code;
        EXPECT_FALSE (rig.engine().clockSwitch);
    }

    // 301 writes the memory record, byte 7 included, to the file and polls.
    rig.main->Config_MIDI (301, 5);
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    EXPECT_EQ (SetupRig::fileRecord(), memoryBefore) << "301 saves";
}

TEST (MidiSetupResults, OkSavesAndClosesTheShownPanel)
{
    SetupRig rig;
    const auto ports = EngineTestBed::portsFile();
    rig.main->Config_MIDI (300, 1);
    rig.main->Config_MIDI (302, 1);
    rig.clearSent();

    ports.deleteFile();
    // 203 with no panel shown saves and polls but writes no ports file.
    rig.main->Config_MIDI (203, 0);
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    EXPECT_TRUE (EngineTestBed::settingsRecordFile().existsAsFile());
    EXPECT_FALSE (ports.existsAsFile()) << "no panel shown, no ports file";

    // Marking the panel as shown is enough to make 203 close it and write the ports file, whose
    // last field reads "0" for the default sysex size.
    rig.main->midiSetupShown = true;
    rig.main->Config_MIDI (203, 0);
    EXPECT_FALSE (rig.main->midiSetupShown);
    ASSERT_TRUE (ports.existsAsFile());
    EXPECT_EQ (readBytes (ports), portsFileBytes ("Synth In", "Synth Out", "NONE", "0"));
}

TEST (MidiSetupResults, GlobalParameter1027IsSentAsNrpn)
{
    SetupRig rig;
    // The parameter number and value are each split into two 7-bit halves: 8 * 128 + 3 = 1027 on
    // controllers 99/98, and 1 * 128 + 72 = 200 on data entry 6/38.
    rig.main->Config_MIDI (303, 200);
    const std::vector<Bytes> expected { { 0xB0, 99, 8 }, { 0xB0, 98, 3 }, { 0xB0, 6, 1 }, { 0xB0, 38, 72 } };
    EXPECT_EQ (rig.sent(), expected);
}

TEST (MidiSetupResults, ClosedOutputMakesEverySendSilent)
{
    SetupRig rig;
    // With the output closed, the poll, the switch and the NRPN all send nothing, yet 206 still
    // sets byte 7 and saves it.
    rig.main->Config_MIDI (302, 0);
    for (int code : { 201, 206, 303 })
        rig.main->Config_MIDI (code, 1);
    EXPECT_TRUE (rig.outputs[0]->getSent().empty());
    EXPECT_EQ (SetupRig::fileRecord()[7], 1);
}

//==============================================================================
TEST (MidiSetupResults, InputChoices)
{
    SetupRig rig;
    auto& ports = *rig.engine().portControl;
    ASSERT_TRUE (ports.inOpen);
    const auto portsBefore = readBytes (EngineTestBed::portsFile());

    // Choice 2 is the second input device: the first input closes and Other In opens at index 1.
    rig.main->Config_MIDI (300, 2);
    EXPECT_EQ (rig.engine().portNames[0], "Other In");
    EXPECT_TRUE (ports.inOpen);
    EXPECT_EQ (ports.inIndex.load(), 1);
    EXPECT_EQ (rig.inputs[0]->getNumOpenPorts(), 0);
    EXPECT_EQ (rig.inputs[1]->getNumOpenPorts(), 1);

    rig.main->Config_MIDI (300, 0);
    EXPECT_EQ (rig.engine().portNames[0], "NONE");
    EXPECT_FALSE (ports.inOpen);
    EXPECT_EQ (rig.inputs[1]->getNumOpenPorts(), 0);
    // Input choices save the settings record, but the ports file is written only when the panel
    // closes.
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsBefore) << "the ports file waits for the panel's close";

    rig.main->Config_MIDI (300, 1);
    // Choice 3 finds no device, so the input closes and the name stays at the last one chosen.
    rig.main->Config_MIDI (300, 3); // no such device: the name stays, the input is closed
    EXPECT_EQ (rig.engine().portNames[0], "Synth In");
    EXPECT_FALSE (ports.inOpen);

    // A negative choice also keeps the name.
    rig.main->Config_MIDI (300, -4);
    EXPECT_EQ (rig.engine().portNames[0], "Synth In");
    EXPECT_EQ (SetupRig::fileRecord(), rig.memoryRecord()) << "each choice saves the settings";
}

TEST (MidiSetupResults, OutputChoicesAndNoneClosesTheOutput)
{
    SetupRig rig;
    auto& ports = *rig.engine().portControl;
    ASSERT_TRUE (ports.outOpen);
    rig.main->Config_MIDI (300, 1);

    rig.main->Config_MIDI (302, 2);
    EXPECT_EQ (rig.engine().portNames[1], "Other Out");
    EXPECT_TRUE (ports.outOpen);
    EXPECT_EQ (ports.outIndex.load(), 1);
    EXPECT_EQ (rig.outputs[0]->getNumOpenPorts(), 0);
    // The save's poll goes out on output device 1, proving the new port is already in use when the
    // poll is sent.
    EXPECT_EQ (rig.sent (1), std::vector<Bytes> { globalsRequest }) << "the save's poll leaves on the new output";

    rig.main->Config_MIDI (302, 0);
    EXPECT_EQ (rig.engine().portNames[1], "NONE");
    EXPECT_FALSE (ports.outOpen);
    EXPECT_EQ (rig.outputs[1]->getNumOpenPorts(), 0);

    rig.main->midiSetupShown = true;
    rig.main->Config_MIDI (203, 0);
    // The ports file records NONE for the output once the panel closes through 203.
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("Synth In", "NONE", "NONE", "0"));
}

TEST (MidiSetupResults, ShortPortListGrowsForTheChoice)
{
    SetupRig rig;
    // With no names at all, an output choice fills the input slot with "NONE" so that the output
    // name lands at index 1.
    rig.engine().portNames.clear();
    rig.main->Config_MIDI (302, 1);
    ASSERT_EQ (rig.engine().portNames.size(), 2);
    EXPECT_EQ (rig.engine().portNames[0], "NONE");
    EXPECT_EQ (rig.engine().portNames[1], "Synth Out");
}

//==============================================================================
TEST (LatencyCopy, WritesPresetMarkAndValuesIntoMemoryOnly)
{
    SetupRig rig;
    const auto fileBefore = SetupRig::fileRecord();

    // Copies the preset and the seven delays into the engine and the in-memory record only; offset
    // 196 gets 403, offset 68 gets 333, and the delays start at 172, so 300 at 192 reads {0, 0, 1,
    // 44}.
    rig.main->copyLatencySettings (403, { 1, 2, 3, 4, 5, 300, 7 });
    EXPECT_EQ (rig.engine().latencyMode, 403);
    EXPECT_EQ (rig.engine().latencyValues, juce::Array<int> ({ 1, 2, 3, 4, 5, 300, 7 }));

    const auto record = rig.memoryRecord();
    EXPECT_EQ (SetupRig::bytesAt (record, 196), (std::vector<juce::uint8> { 0, 0, 1, 147 }));
    EXPECT_EQ (SetupRig::bytesAt (record, 68), (std::vector<juce::uint8> { 0, 0, 1, 77 }));
    EXPECT_EQ (SetupRig::bytesAt (record, 172), (std::vector<juce::uint8> { 0, 0, 0, 1 }));
    EXPECT_EQ (SetupRig::bytesAt (record, 192), (std::vector<juce::uint8> { 0, 0, 1, 44 }));
    EXPECT_EQ (SetupRig::bytesAt (record, 200), (std::vector<juce::uint8> { 0, 0, 0, 7 }));
    EXPECT_EQ (SetupRig::fileRecord(), fileBefore) << "written by the next save only";

    // Five delays fill offsets 172 to 188; the slots at 192 and 200 are written as zero, and the
    // engine keeps exactly five values.
    rig.main->copyLatencySettings (400, { 9, 9, 9, 9, 9 });
    const auto shorter = rig.memoryRecord();
    EXPECT_EQ (SetupRig::bytesAt (shorter, 188), (std::vector<juce::uint8> { 0, 0, 0, 9 }));
    EXPECT_EQ (SetupRig::bytesAt (shorter, 192), (std::vector<juce::uint8> { 0, 0, 0, 0 }));
    EXPECT_EQ (SetupRig::bytesAt (shorter, 200), (std::vector<juce::uint8> { 0, 0, 0, 0 }));
    EXPECT_EQ (rig.engine().latencyValues.size(), 5);

    // The next save writes the copied values to the file.
    rig.main->Config_MIDI (301, 0);
    EXPECT_EQ (SetupRig::fileRecord(), shorter);
}

//==============================================================================
namespace
{
struct PanelRig : SetupRig
{
    // The ports file is deleted up front, so its existence later proves that closing wrote it.
    PanelRig()
    {
        main->setSize (900, 600);
        main->keyboardPanel = std::make_unique<KeyBrd> (engine());
        EngineTestBed::portsFile().deleteFile();
    }

    // The key context lives on the keyboard panel's key catcher: 107 while the setup panel is
    // shown, 0 after.
    int keyContext() const { return main->keyboardPanel->keyCatcher->keyContext; }
};
} // namespace

TEST (MidiSetupPanel, OpensOverTheWholeWindowAndTogglesClosed)
{
    PanelRig rig;
    auto& main = *rig.main;
    // The latency state is set before showing, so the latency panel must load it from the engine.
    rig.engine().latencyMode = 403;
    rig.engine().latencyValues = { 1, 2, 3, 4, 5, 6, 7 };

    main.show_MIDI();
    ASSERT_TRUE (main.midiSetupShown);
    ASSERT_NE (main.midiSetup, nullptr);
    auto& panel = *main.midiSetup;
    EXPECT_EQ (panel.getParentComponent(), &main);
    // The panel covers the whole 900 by 600 window and stays on top.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 900, 600));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isAlwaysOnTop());
    EXPECT_EQ (rig.keyContext(), 107);
    EXPECT_EQ (panel.inputView.choice, 1);
    EXPECT_EQ (panel.outputView.choice, 1);
    EXPECT_TRUE (panel.inputView.open);
    EXPECT_TRUE (panel.outputView.open);
    EXPECT_EQ (panel.statusLabel->getText(), "------");
    EXPECT_EQ (panel.latencyPanel->preset, 403);
    EXPECT_EQ (panel.latencyPanel->delays, rig.engine().latencyValues);
    // Opening polls the synthesizer but writes no ports file.
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest }) << "opening asks for the globals";
    EXPECT_FALSE (EngineTestBed::portsFile().exists());

    // The window hears the panel and its latency panel.
    panel.report (206, 1);
    EXPECT_TRUE (rig.engine().clockSwitch);
    panel.latencyPanel->preset = 401;
    panel.latencyPanel->sendChangeMessage();
    panel.latencyPanel->dispatchPendingMessages();
    EXPECT_EQ (rig.engine().latencyMode, 401);

    // A second show_MIDI closes the panel: it is destroyed and removed, the key context returns to
    // 0, and the ports file is written.
    main.show_MIDI();
    EXPECT_FALSE (main.midiSetupShown);
    EXPECT_EQ (main.midiSetup, nullptr);
    EXPECT_EQ (rig.keyContext(), 0);
    EXPECT_EQ (main.getNumChildComponents(), 0);
    EXPECT_TRUE (EngineTestBed::portsFile().existsAsFile()) << "each closing writes the ports file";
}

TEST (MidiSetupPanel, OkFromThePanelClosesIt)
{
    PanelRig rig;
    auto& main = *rig.main;
    main.show_MIDI();
    rig.clearSent();
    EngineTestBed::settingsRecordFile().deleteFile();

    // 203 reported from inside the panel destroys that panel during its own call; pumpMessages
    // afterwards runs anything that was deferred.
    main.midiSetup->report (203, 0); // from inside the panel's own handler
    EXPECT_FALSE (main.midiSetupShown);
    EXPECT_EQ (main.midiSetup, nullptr);
    EXPECT_EQ (rig.keyContext(), 0);
    EXPECT_TRUE (EngineTestBed::portsFile().existsAsFile());
    EXPECT_TRUE (EngineTestBed::settingsRecordFile().existsAsFile());
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    pumpMessages (0);
}

TEST (MidiSetupPanel, PortChoicesShowInThePanel)
{
    PanelRig rig;
    auto& main = *rig.main;
    main.show_MIDI();
    auto& panel = *main.midiSetup;

    // A choice naming no device leaves the name as it was: the box shows that name, not the choice.
    struct Step { int code, value, selectedIn, selectedOut; bool inOpen, outOpen; };
    // Each step gives the code and value, then the expected input and output choices and lights;
    // 302 with 9 finds no device, so the output stays NONE at choice 0.
    const Step steps[] = {
        { 300, 0, 0, 1, false, true },
        { 302, 2, 0, 2, false, true },
        { 300, 2, 2, 2, true, true },
        { 302, 0, 2, 0, true, false },
        { 302, 9, 2, 0, true, false },
    };
    for (const auto& s : steps)
    {
        main.Config_MIDI (s.code, s.value);
        EXPECT_EQ (panel.inputView.choice, s.selectedIn) << s.code << "/" << s.value;
        EXPECT_EQ (panel.outputView.choice, s.selectedOut) << s.code << "/" << s.value;
        EXPECT_EQ (panel.inputView.open, s.inOpen) << s.code << "/" << s.value;
        EXPECT_EQ (panel.outputView.open, s.outOpen) << s.code << "/" << s.value;
    }
}

TEST (MidiSetupPanel, OpeningClosesTheAboutPanelAndNothingOpensDuringATransfer)
{
    PanelRig rig;
    auto& main = *rig.main;
    main.aboutPanel = std::make_unique<AboutPanel>();
    main.addAndMakeVisible (*main.aboutPanel);
    main.aboutPanelShown = true;

    // While a transfer runs, show_MIDI neither opens nor closes, sends nothing and leaves the
    // about panel in place.
    rig.engine().transferRunning = true;
    main.show_MIDI();
    EXPECT_FALSE (main.midiSetupShown);
    EXPECT_EQ (main.midiSetup, nullptr);
    EXPECT_NE (main.aboutPanel, nullptr);
    EXPECT_TRUE (rig.sent().empty());

    rig.engine().transferRunning = false;
    // Once the transfer ends, opening the panel destroys the about panel and clears its flag.
    main.show_MIDI();
    EXPECT_TRUE (main.midiSetupShown);
    EXPECT_EQ (main.aboutPanel, nullptr);
    EXPECT_FALSE (main.aboutPanelShown);

    rig.engine().transferRunning = true;
    main.show_MIDI();
    EXPECT_TRUE (main.midiSetupShown) << "nor closes";
}

TEST (MidiSetupPanel, GlobalsWindowOpensAndItsCloseBoxClosesIt)
{
    PluginRig rig;
    MIDI_Setup panel (rig.engine());
    panel.setSize (900, 712);

    panel.show_Globals();
    ASSERT_NE (panel.globalsWindow, nullptr);
    auto* window = panel.globalsWindow.get();
    EXPECT_EQ (window->getParentComponent(), &panel);
    // At a height of 712 the window sits at y 285, below the panel's own area.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (20, 285, 740, 400));
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->controls.size(), 18);

    // show_Globals toggles, so a second call closes the window at once.
    panel.show_Globals();
    EXPECT_EQ (panel.globalsWindow, nullptr) << "a second call closes it";

    panel.show_Globals();
    // A click on the close box only starts the close timer; pumpUntil lets the timer run and
    // destroy the window.
    clickAt (*panel.globalsWindow, { 12.0f, 12.0f });
    EXPECT_NE (panel.globalsWindow, nullptr) << "closed a moment later, not inside its own click";
    EXPECT_TRUE (pumpUntil ([&] { return panel.globalsWindow == nullptr; }));
}
