// The MIDI setup panel as the user meets it: its children, the machine's ports in its boxes,
// its menus, the latency panel and the globals window.

#include "main/EditorPanel.h"
#include "main/Global_Container.h"
#include "main/MIDI_Setup.h"
#include "main/MIDI_Sync.h"
#include "main/MainComp.h"
#include "engine/MIDI_PORTS_Control.h"
#include "kit/Check_But.h"
#include "kit/HdsBut.h"
#include "kit/HdsLabel.h"
#include "kit/KeyBrd.h"
#include "kit/KeyPlayClass.h"
#include "kit/RateSlider.h"
#include "tests/support/AudioBlockRig.h"
#include "tests/support/CommandRig.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vemora::test;

namespace
{
using PortView = MIDI_Setup::PortView;

// A main window whose MIDI setup reads the virtual backend's devices: "Synth In", "Other In",
// "Synth Out", "Other Out", and "Busy In" and "Busy Out", which refuse to open. The synthesizer's
// ports are open.
struct PortsRig : PluginRig
{
    // The refusing devices are added before the window is built, so every device list the panel
    // reads ends with them, as entry 3 in each box's menu.
    PortsRig()
    {
        busyIn = backend.addInputDevice ("Busy In");
        busyOut = backend.addOutputDevice ("Busy Out");
        // Opening either busy device fails, which the panel reports as "Could not be opened" with
        // its light dark.
        busyIn->setRefusesToOpen (true);
        busyOut->setRefusesToOpen (true);

        main = std::make_unique<MainComp> (*processor);
        main->setSize (900, 600);
        // The window gets a keyboard panel here; the key context that showing and closing the
        // panel changes is held there.
        main->keyboardPanel = std::make_unique<KeyBrd> (engine());
        // The synthesizer's ports open at index 0 and get their names, so the port control starts
        // with both lights on; clearSent then drops whatever opening sent.
        openOutput (0);
        openInput (0);
        engine().portNames.set (0, "Synth In");
        engine().portNames.set (1, "Synth Out");
        clearSent();
    }

    // The window is destroyed first in teardown; destroying it while the panel is shown writes the
    // ports file, as the closing test relies on.
    ~PortsRig() { main.reset(); }

    // Copies the whole in-memory settings record under engineLock, so it can be compared byte for
    // byte with the saved file.
    std::vector<juce::uint8> memoryRecord()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = static_cast<const juce::uint8*> (engine().settingsRecord.getData());
        return { p, p + engine().settingsRecord.getSize() };
    }

    // Whether the message has reached the output device.
    static bool reached (VirtualMidiBackend::OutputDevice& device, const Bytes& message)
    {
        // A send can reach the device after the call returns, so this polls the device's sent list
        // through waitUntil; it yields false if the message never appears.
        return waitUntil ([&]
        {
            for (const auto& m : device.getSent())
                if (m.bytes() == message)
                    return true;
            return false;
        });
    }

    MIDI_Setup& panel() { return *main->midiSetup; }

    // Opens the panel (again).
    MIDI_Setup& reopen()
    {
        // show_MIDI toggles, so closing first makes sure a fresh panel is built from the current
        // device list and port state.
        if (main->midiSetupShown)
            main->hide_MIDI();
        main->show_MIDI();
        return panel();
    }

    // A click on a port box (300 input, 302 output), answered with a menu entry (0 "NONE").
    void choose (int which, int entry)
    {
        // Menus are counted first, so a click that opens none fails with the box's code.
        const auto shown = ui.menus().size();
        // The input box's row is hit at y 80 and the output box's at y 130, both at x 100.
        clickAt (panel(), { 100.0f, which == 300 ? 80.0f : 130.0f });
        ASSERT_EQ (ui.menus().size(), shown + 1) << "no menu for " << which;
        // Menu ids run one above the entry index because NONE has id 1, so entry 2 picks id 3.
        ui.chooseMenuItem (entry + 1);
        // The menu's answer arrives asynchronously; pumping delivers it before the caller checks
        // the panel.
        pumpMessages (0);
    }

    ScriptedUi ui;
    std::shared_ptr<VirtualMidiBackend::InputDevice> busyIn;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> busyOut;
    std::unique_ptr<MainComp> main;
};

struct Reports : MIDI_SetupListener
{
    // Keeps every reported code and value in order, repeats included.
    void Config_MIDI (int code, int value) override { calls.push_back ({ code, value }); }
    std::vector<std::pair<int, int>> calls;
};

std::string describe (const PortView& v)
{
    // Puts all four fields into one string so a mismatch prints them together, for example {2
    // "Other In" lit ""}.
    return "{" + std::to_string (v.choice) + " \"" + v.name.toStdString() + "\" " + (v.open ? "lit" : "dark")
           + " \"" + v.status.toStdString() + "\"}";
}

juce::uint32 argbAt (const juce::Image& image, int x, int y) { return pixelAt (image, x, y).getARGB(); }

// How long after the block a note the host sends in it leaves for the synthesizer.
double noteSendDelay (AudioBlockRig& rig)
{
    // Drains earlier sends so that only this block's note is measured.
    rig.takeSent();
    // The time is read before the block, so the result is the milliseconds from the block's start
    // to the note's due time.
    const double t0 = rig.now();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    rig.run (512, midi);
    const auto sent = rig.takeSent();
    EXPECT_EQ (sent.size(), 1u);
    // Returns -1 when nothing was sent; the EXPECT above has already recorded that failure.
    return sent.empty() ? -1.0 : sent[0].dueMs - t0;
}
} // namespace

//==============================================================================
TEST (MidiSetupPanel, ChildrenTheirPlacesAndTexts)
{
    PluginRig rig;
    // Keyboard play is switched on before the panel is built, so keysBox starts ticked.
    rig.engine().setKeyboardPlay (true);
    MIDI_Setup panel (rig.engine());

    struct Child { juce::Component* component; juce::Rectangle<int> bounds; bool visible; };
    // Each child needs the panel as parent, exact bounds and the visibility shown; the
    // program-change box and both THRU boxes exist but stay hidden.
    const Child children[] = {
        { panel.statusLabel.get(), { 20, 36, 400, 14 }, true },
        { panel.sysexSizeBox.get(), { 160, 162, 100, 16 }, true },
        { panel.clockBox.get(), { 40, 220, 300, 18 }, true },
        { panel.programChangeBox.get(), { 374, 52, 300, 18 }, false },
        { panel.portToHostBox.get(), { 374, 82, 300, 18 }, false },
        { panel.hostToPortBox.get(), { 374, 112, 300, 18 }, false },
        { panel.keysBox.get(), { 374, 152, 300, 18 }, true },
        { panel.latencyPanel.get(), { 340, 180, 310, 80 }, true },
        { panel.globalsButton.get(), { 666, 210, 70, 18 }, true },
        { panel.okButton.get(), { 666, 240, 70, 18 }, true },
        { panel.advice.get(), { 20, 270, 360, 160 }, true },
    };
    for (const auto& c : children)
    {
        ASSERT_NE (c.component, nullptr);
        EXPECT_EQ (c.component->getParentComponent(), &panel);
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.bounds.toString();
        EXPECT_EQ (c.component->isVisible(), c.visible) << c.bounds.toString();
    }
    // The bounds the panel gives itself before any setSize.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 740, 240));

    EXPECT_EQ (panel.statusLabel->getText(), "------");
    EXPECT_EQ (panel.sysexSizeBox->getText(), "SySex Size");
    EXPECT_EQ (panel.clockBox->caption, "Clock ON/OFF");
    EXPECT_EQ (panel.programChangeBox->caption, "Control Program Change with Automation");
    EXPECT_EQ (panel.portToHostBox->caption, "THRU: MIDI In Port -> Host");
    EXPECT_EQ (panel.hostToPortBox->caption, "THRU: Host -> MIDI Out Port");
    EXPECT_EQ (panel.keysBox->caption, "Play Notes Using Computer Keys");
    EXPECT_TRUE (panel.keysBox->ticked) << "settings byte 220";
    EXPECT_EQ (panel.globalsButton->caption, "GLOBALS");
    EXPECT_EQ (panel.globalsButton->id, 999);
    EXPECT_EQ (panel.okButton->caption, "OK");
    EXPECT_EQ (panel.okButton->id, 1111);
    EXPECT_EQ (panel.advice->getName(), "glbLabel");
    EXPECT_FALSE (panel.advice->isEditable());
    EXPECT_EQ (panel.advice->getText(),
               "RIDE 5 Global Settings should be set manually as follows:\n\nMIDI Channel = ALL\nParam Xmit = NRPN\n"
               "Param Rcv = NRPN\nMIDI Control = ON\nMIDI SysEx = USB or MIDI depending on connection\n"
               "MIDI Out = USB or MIDI depending on connection");

    // sysexChunkChoice is read when a panel is built: 0 shows the caption "SySex Size" and 1 shows
    // "256".
    rig.engine().portControl->sysexChunkChoice = 1;
    MIDI_Setup small (rig.engine());
    EXPECT_EQ (small.sysexSizeBox->getText(), "256");
    rig.engine().setKeyboardPlay (false);
    MIDI_Setup keysOff (rig.engine());
    EXPECT_FALSE (keysOff.keysBox->ticked);
}

TEST (MidiSetupPanel, KeyCapsAndPortLightsArePainted)
{
    // Sixteen caps: twelve note keys from C to B, then two for velocity and two for octave.
    const std::pair<const char*, const char*> expected[16] = {
        { "Z", "C" }, { "S", "C#" }, { "X", "D" }, { "D", "D#" }, { "C", "E" }, { "V", "F" }, { "G", "F#" }, { "B", "G" },
        { "H", "G#" }, { "N", "A" }, { "J", "A#" }, { "M", "B" }, { "U", "Vel-" }, { "I", "Vel+" }, { "O", "Oct-" }, { "P", "Oct+" },
    };
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_STREQ (MIDI_Setup::keyCaps[i].key, expected[i].first) << i;
        EXPECT_STREQ (MIDI_Setup::keyCaps[i].function, expected[i].second) << i;
    }

    PluginRig rig;
    MIDI_Setup panel (rig.engine());
    panel.setSize (900, 600);
    // The views are set directly, so one lit light and one dark light are painted without any
    // device.
    panel.inputView = { 1, "Synth In", true, {} };
    panel.outputView = { 0, "NONE", false, {} };
    const auto image = renderComponent (panel);

    for (const auto& cap : MIDI_Setup::keyCaps)
    {
        // For each cap, a point just inside it at (x + 2, y + 30) has the cap's fill, and a point
        // on its left edge at (x, y + 20) has the outline.
        EXPECT_EQ (argbAt (image, cap.x + 2, cap.y + 30), 0xff7d7d7du) << cap.key;
        EXPECT_EQ (argbAt (image, cap.x, cap.y + 20), 0xffffffffu) << cap.key << " outline";
    }

    // portLed gives a box's light rectangle from that box's row, so the centres line up with the
    // views set above.
    const auto inLed = MIDI_Setup::portLed (MIDI_Setup::inputBoxY).getCentre();
    const auto outLed = MIDI_Setup::portLed (MIDI_Setup::outputBoxY).getCentre();
    EXPECT_EQ (argbAt (image, inLed.x, inLed.y), 0xffff0000u) << "open: red";
    EXPECT_EQ (argbAt (image, outLed.x, outLed.y), 0xff432d24u) << "closed: dark";
    EXPECT_EQ (argbAt (image, 200, 72), 0xff282626u) << "inside the input box, above its text";
    EXPECT_EQ (argbAt (image, 40, 80), 0xfffbffffu) << "the input box's outline";
}

TEST (MidiSetupPanel, OpeningAndClosingKeepTheFrontPanelsScroll)
{
    CommandRig rig;
    auto& panel = *rig.main->getFrontPanel();
    // The scroll position is set before opening, so any reset by opening or closing would show.
    panel.scrollBar.value = 120;

    rig.main->show_MIDI();
    ASSERT_TRUE (rig.main->midiSetupShown);
    EXPECT_EQ (panel.scrollBar.value, 120);
    // A second show_MIDI closes the panel.
    rig.main->show_MIDI();
    ASSERT_FALSE (rig.main->midiSetupShown);
    EXPECT_EQ (panel.scrollBar.value, 120);
}

//==============================================================================
// What each port box shows after the user's steps, on the virtual backend.
TEST (MidiSetupPorts, WhatTheBoxesShow)
{
    struct Case
    {
        const char* name;
        std::function<void (PortsRig&)> act;
        PortView input, output;
    };

    // A choice is a menu position: 0 is NONE and the devices follow from 1 in list order, the
    // synthesizer's ports first.
    const PortView inOpen { 1, "Synth In", true, {} }, outOpen { 1, "Synth Out", true, {} };
    // Devices plugged in ahead take index 0, which moves the open synthesizer ports to choice 2
    // while they stay lit; unplugged ports keep their names with choice -1 and "Not found".
    const Case cases[] = {
        { "as opened", [] (PortsRig&) {}, inOpen, outOpen },
        { "the same device again", [] (PortsRig& r) { r.choose (300, 1); r.choose (302, 1); }, inOpen, outOpen },
        { "other devices", [] (PortsRig& r) { r.choose (300, 2); r.choose (302, 2); },
          { 2, "Other In", true, {} }, { 2, "Other Out", true, {} } },
        { "a device that refuses to open", [] (PortsRig& r) { r.choose (300, 3); r.choose (302, 3); },
          { 3, "Busy In", false, "Could not be opened" }, { 3, "Busy Out", false, "Could not be opened" } },
        { "NONE", [] (PortsRig& r) { r.choose (300, 0); r.choose (302, 0); },
          { 0, "NONE", false, {} }, { 0, "NONE", false, {} } },
        { "NONE, then opened again", [] (PortsRig& r) { r.choose (300, 0); r.choose (302, 0); r.reopen(); },
          { 0, "NONE", false, {} }, { 0, "NONE", false, {} } },
        { "a device plugged in ahead, then opened again",
          [] (PortsRig& r) { r.backend.addInputDevice ("New In", {}, 0); r.backend.addOutputDevice ("New Out", {}, 0); r.reopen(); },
          { 2, "Synth In", true, {} }, { 2, "Synth Out", true, {} } },
        { "the open devices unplugged, then opened again",
          [] (PortsRig& r)
          {
              // Both open synthesizer devices vanish before the panel is rebuilt.
              r.backend.removeDevice (true, r.inputs[0]->getInfo().identifier);
              r.backend.removeDevice (false, r.outputs[0]->getInfo().identifier);
              r.reopen();
          },
          { -1, "Synth In", false, "Not found" }, { -1, "Synth Out", false, "Not found" } },
        { "a device gone between the menu and the choice",
          [] (PortsRig& r)
          {
              // Other Out is removed after the panel opened. Its menu, built then, still lists it
              // as entry 2, but the choice finds no device of that name, so the output goes dark
              // with choice -1 and "Not found".
              r.backend.removeDevice (false, r.outputs[1]->getInfo().identifier);
              r.choose (302, 2);
          },
          inOpen, { -1, "Other Out", false, "Not found" } },
        { "no devices at all",
          [] (PortsRig& r)
          {
              // Removes both base devices of each kind and the busy ones, leaving empty lists; the
              // names stay, and the status reports that no devices were found.
              for (int i = 0; i < 2; ++i)
              {
                  r.backend.removeDevice (true, r.inputs[i]->getInfo().identifier);
                  r.backend.removeDevice (false, r.outputs[i]->getInfo().identifier);
              }
              r.backend.removeDevice (true, r.busyIn->getInfo().identifier);
              r.backend.removeDevice (false, r.busyOut->getInfo().identifier);
              r.reopen();
          },
          { -1, "Synth In", false, "No MIDI inputs found" }, { -1, "Synth Out", false, "No MIDI outputs found" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a fresh rig, so no case's steps carry over into the next.
        PortsRig rig;
        // Reopening before the steps makes the menus list the devices as they are at this moment.
        rig.reopen();
        c.act (rig);
        EXPECT_EQ (describe (rig.panel().inputView), describe (c.input));
        EXPECT_EQ (describe (rig.panel().outputView), describe (c.output));

        // The light is the port control's own state.
        auto& ports = *rig.engine().portControl;
        EXPECT_EQ (rig.panel().inputView.open, ports.inOpen.load());
        EXPECT_EQ (rig.panel().outputView.open, ports.outOpen.load());
    }
}

TEST (MidiSetupPorts, MenusNameEveryDeviceAndReportEvenAnUnchangedChoice)
{
    PortsRig rig;
    auto& panel = rig.reopen();
    Reports reports;
    panel.addListener (&reports);

    // Choosing Synth In again, already the current choice, is still reported as (300, 1).
    rig.choose (300, 1);
    const auto& menu = rig.ui.menus().back();
    EXPECT_EQ (menu.itemIds(), (std::vector<int> { 1, 2, 3, 4 }));
    // The menu lists NONE and then every input, the refusing one included.
    EXPECT_EQ (ScriptedUi::layoutOf (menu.entries), "1 NONE | 2 Synth In | 3 Other In | 4 Busy In");
    EXPECT_FALSE (menu.hasTarget) << "at the mouse";
    rig.choose (302, 2);
    EXPECT_EQ (ScriptedUi::layoutOf (rig.ui.menus().back().entries), "1 NONE | 2 Synth Out | 3 Other Out | 4 Busy Out");
    EXPECT_EQ (reports.calls, (std::vector<std::pair<int, int>> { { 300, 1 }, { 302, 2 } }));
    // Every choice saves, so the file equals the record in memory.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), rig.memoryRecord()) << "each choice writes the record";

    // Outside both boxes: no menu.
    const auto shown = rig.ui.menus().size();
    // Points to the left and right of the input box's row, and two between the two rows.
    for (auto p : { juce::Point<float> (40.0f, 80.0f), juce::Point<float> (330.0f, 80.0f), juce::Point<float> (100.0f, 94.0f),
                    juce::Point<float> (100.0f, 100.0f) })
        clickAt (panel, p);
    EXPECT_EQ (rig.ui.menus().size(), shown);

    // Dismissed: nothing.
    clickAt (panel, { 100.0f, 80.0f });
    // A dismissed menu reports nothing, so only the two earlier calls remain.
    rig.ui.dismissMenu();
    pumpMessages (0);
    EXPECT_EQ (reports.calls.size(), 2u);
    panel.removeListener (&reports);
}

TEST (MidiSetupPorts, OneDeviceStillGetsAMenuNoDeviceNone)
{
    PortsRig rig;
    // Only Synth In is left among the inputs.
    for (auto& device : { rig.inputs[1], rig.busyIn })
        rig.backend.removeDevice (true, device->getInfo().identifier);
    auto& panel = rig.reopen();

    clickAt (panel, { 100.0f, 80.0f });
    ASSERT_EQ (rig.ui.menus().size(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (rig.ui.menus().back().entries), "1 NONE | 2 Synth In");
    rig.ui.dismissMenu();
    pumpMessages (0);

    // With the last input gone the list holds only NONE, and a click opens no menu, so the count
    // stays at 1.
    rig.backend.removeDevice (true, rig.inputs[0]->getInfo().identifier);
    auto& again = rig.reopen();
    clickAt (again, { 100.0f, 80.0f });
    EXPECT_EQ (rig.ui.menus().size(), 1u) << "\"NONE\" alone opens no menu";
}

TEST (MidiSetupPorts, AnAnswerAfterThePanelClosedDoesNothing)
{
    PortsRig rig;
    auto& panel = rig.reopen();
    // Opens the output box's menu.
    clickAt (panel, { 100.0f, 130.0f });
    ASSERT_EQ (rig.ui.openMenus(), 1u);

    // The panel closes while its menu is still up.
    rig.main->hide_MIDI();
    rig.ui.chooseMenuItem (3); // "Other Out"
    pumpMessages (0);
    auto& ports = *rig.engine().portControl;
    // The late answer is ignored: the output stays open at index 0 and is still named Synth Out.
    EXPECT_TRUE (ports.outOpen);
    EXPECT_EQ (ports.outIndex.load(), 0);
    EXPECT_EQ (rig.engine().portNames[1], "Synth Out");
}

// The port the panel lights is the one the synthesizer is reached through.
TEST (MidiSetupPorts, ADevicePluggedInAheadLeavesTheSynthesizerReachable)
{
    PortsRig rig;
    // New Out takes index 0, which moves Synth Out to index 1.
    auto newcomer = rig.backend.addOutputDevice ("New Out", {}, 0);
    auto& panel = rig.reopen();
    EXPECT_EQ (panel.outputView.name, "Synth Out");
    EXPECT_TRUE (panel.outputView.open);

    // A controller message goes out through the lit port and reaches Synth Out; the newcomer has
    // nothing sent or pending.
    rig.engine().portControl->Send_CC (1, 7, 99);
    EXPECT_TRUE (PortsRig::reached (*rig.outputs[0], { 0xb0, 7, 99 }));
    EXPECT_EQ (newcomer->getNumSent() + (size_t) newcomer->getNumPending(), 0u);

    // A choice opens the device the menu named, wherever the list has it now.
    rig.backend.addOutputDevice ("Newer Out", {}, 0);
    // The menu was built at reopen as NONE, New Out, Synth Out, Other Out, so entry 3 is Other
    // Out. After Newer Out was added ahead, that device sits at index 3, and the choice finds it
    // by name.
    rig.choose (302, 3); // "Other Out" as the menu showed it
    EXPECT_EQ (rig.outputs[1]->getNumOpenPorts(), 1);
    EXPECT_EQ (rig.engine().portNames[1], "Other Out");
}

//==============================================================================
TEST (MidiSetupPanel, EscapeAfterASysexOrKeysChangeKeepsThePortsChoiceTheRecordWaits)
{
    PortsRig rig;
    auto& panel = rig.reopen();
    // A snapshot of the saved record, to show that Escape saves nothing.
    const auto recordBefore = readBytes (EngineTestBed::settingsRecordFile());

    clickAt (*panel.sysexSizeBox, { 50.0f, 8.0f });
    // The click's handling is posted, so it is dispatched before the menu is checked.
    panel.sysexSizeBox->dispatchPendingMessages();
    ASSERT_EQ (rig.ui.menus().size(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (rig.ui.menus().back().entries), "1 SySex Size | 2 256");
    // This menu is placed at its box, while the port menus open at the mouse.
    EXPECT_TRUE (rig.ui.menus().back().hasTarget);
    rig.ui.chooseMenuItem (2);
    // The answer arrives asynchronously, so this pumps until the chunk choice changes.
    ASSERT_TRUE (pumpUntil ([&] { return rig.engine().portControl->sysexChunkChoice == 1; }));
    EXPECT_EQ (panel.sysexSizeBox->getText(), "256");

    clickAt (*panel.keysBox, { 5.0f, 5.0f });
    panel.keysBox->dispatchPendingMessages();
    // The keys box changes its settings byte in memory only.
    EXPECT_EQ (rig.engine().settingsByte (MidiCntrState::settingsKeyPlayByte), 1);

    // Escape in the panel's key context 107 is handled and closes the panel.
    EXPECT_TRUE (rig.main->KeyPlayCommand (107, 27, false, false, false, false));
    EXPECT_FALSE (rig.main->midiSetupShown);
    // Closing writes the ports file; its last field reads "1" after 256 was chosen.
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("Synth In", "Synth Out", "NONE", "1"));
    // Neither the sysex nor the keys change reached the saved record.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), recordBefore);

    // Dismissing the size menu changes nothing.
    rig.main->show_MIDI();
    clickAt (*rig.panel().sysexSizeBox, { 50.0f, 8.0f });
    rig.panel().sysexSizeBox->dispatchPendingMessages();
    rig.ui.dismissMenu();
    pumpMessages (0);
    // The size chosen earlier survives the dismissed menu.
    EXPECT_EQ (rig.engine().portControl->sysexChunkChoice, 1);
}

TEST (MidiSetupPanel, CheckBoxesReportOnlyTheClockAndOkCloses)
{
    PortsRig rig;
    auto& panel = rig.reopen();
    Reports reports;
    panel.addListener (&reports);

    clickAt (*panel.clockBox, { 5.0f, 5.0f });
    panel.clockBox->dispatchPendingMessages();
    // Only the clock box reports; the report sets the engine's clockSwitch through the main
    // window.
    EXPECT_EQ (reports.calls, (std::vector<std::pair<int, int>> { { 206, 1 } }));
    EXPECT_TRUE (rig.engine().clockSwitch);
    clickAt (*panel.clockBox, { 5.0f, 5.0f });
    panel.clockBox->dispatchPendingMessages();
    EXPECT_FALSE (rig.engine().clockSwitch);

    // The boxes this panel never shows are loaded all the same.
    rig.engine().hostToPortThru = false;
    rig.engine().portToHostThru = true;
    auto& again = rig.reopen();
    EXPECT_FALSE (again.hostToPortBox->ticked);
    EXPECT_TRUE (again.portToHostBox->ticked);
    EXPECT_FALSE (again.programChangeBox->ticked);
    EXPECT_FALSE (again.clockBox->ticked);

    // OK closes the panel from inside its own button.
    clickAt (*again.okButton, { 10.0f, 9.0f });
    EXPECT_FALSE (rig.main->midiSetupShown);
    EXPECT_EQ (rig.main->midiSetup, nullptr);
    // Drains whatever was deferred after the panel was destroyed inside its own click.
    pumpMessages (0);
}

TEST (MidiSetupPanel, ClosingTheEditorWithThePanelOpenWritesThePortsFile)
{
    PortsRig rig;
    // The file is deleted so that its presence afterwards proves a write.
    EngineTestBed::portsFile().deleteFile();
    // With no panel shown, destroying the window writes nothing.
    rig.main.reset();
    EXPECT_FALSE (EngineTestBed::portsFile().exists()) << "no panel shown: nothing";

    // Rebuilds the window just as the rig's constructor does.
    rig.main = std::make_unique<MainComp> (*rig.processor);
    rig.main->setSize (900, 600);
    rig.main->keyboardPanel = std::make_unique<KeyBrd> (rig.engine());
    rig.reopen();
    // The file is cleared again, so only the closing caused by destroying the window can write it.
    EngineTestBed::portsFile().deleteFile();
    rig.choose (300, 2);
    // chooseSysexSize(2) picks the second entry, "256", which appears as "1" in the file's last
    // field.
    rig.panel().chooseSysexSize (2);
    rig.main.reset();
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("Other In", "Synth Out", "NONE", "1"));
}

//==============================================================================
TEST (LatencyPanel, LoadsPresetRateAndDelay)
{
    // One delay for each rate index, from 44100 Hz at 0 to 192000 Hz at 5 and beyond.
    const juce::Array<int> delays { 10, 20, 30, 40, 50, 60, 70 };
    struct Case { int preset, rate; const char* presetText; const char* rateText; bool slider; float value; };
    // Presets 401 to 403 hide the slider, while 400, 0 and an unknown 404 show it. Rate 6 has no
    // text but still reads delays[6], 70; rate 7 is past the array, so the slider shows 0.
    const Case cases[] = {
        { 400, 0, "USER", "44100 Hz", true, 10 },    { 401, 1, "SMALL", "48000 Hz", false, 20 },
        { 402, 2, "MEDIUM", "88200 Hz", false, 30 }, { 403, 3, "LARGE", "96000 Hz", false, 40 },
        { 0, 4, "", "176400 Hz", true, 50 },         { 400, 5, "USER", "192000 Hz", true, 60 },
        { 400, 6, "USER", "", true, 70 },            { 404, 7, "", "", true, 0 },
    };
    for (const auto& c : cases)
    {
        MIDI_Sync panel;
        panel.load (c.preset, delays, c.rate);
        EXPECT_EQ (panel.presetBox->getText(), c.presetText) << c.preset;
        EXPECT_EQ (panel.rateLabel->getText(), c.rateText) << c.rate;
        EXPECT_EQ (panel.delaySlider->isVisible(), c.slider) << c.preset;
        EXPECT_EQ (panel.delayLabel->isVisible(), c.slider) << c.preset;
        EXPECT_EQ (panel.delaySlider->value, c.value) << c.preset << "/" << c.rate;
    }

    MIDI_Sync clamped;
    // Values outside the slider's range are clamped: rate 1 reads 4000 and shows the maximum 1000,
    // and rate 0 reads -5 and shows 0.
    clamped.load (400, { -5, 4000 }, 1);
    EXPECT_EQ (clamped.delaySlider->value, 1000.0f);
    clamped.load (400, { -5, 4000 }, 0);
    EXPECT_EQ (clamped.delaySlider->value, 0.0f);
}

TEST (LatencyPanel, ChildrenAndTexts)
{
    MIDI_Sync panel;
    struct Child { juce::Component* component; juce::Rectangle<int> bounds; };
    const Child children[] = {
        { panel.rateLabel.get(), { 76, 30, 60, 14 } },
        { panel.presetBox.get(), { 216, 30, 60, 14 } },
        { panel.delayLabel.get(), { 26, 48, 150, 24 } },
        { panel.delaySlider.get(), { 76, 50, 200, 18 } },
    };
    for (const auto& c : children)
        EXPECT_EQ (c.component->getBounds(), c.bounds);
    EXPECT_EQ (panel.delayLabel->getText(), "Delay:");
    EXPECT_EQ (panel.delaySlider->maximum, 1000.0f);
    EXPECT_FLOAT_EQ (panel.delaySlider->scale, 0.164f);
    EXPECT_EQ (panel.presetBox->fillColour, juce::Colour (0xff282828));
    EXPECT_EQ (panel.presetBox->outlineColour, juce::Colour (0xff575757));
}

TEST (LatencyPanel, PresetMenuAndSlider)
{
    ScriptedUi ui;
    MIDI_Sync panel;
    panel.setSize (310, 80);
    // Loads LARGE at rate index 2, so USER later edits delays[2].
    panel.load (403, { 1, 2, 3, 4, 5, 6, 7 }, 2);
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        int calls = 0;
    } changes;
    panel.addChangeListener (&changes);

    // A click on the preset box is handled through a posted message, so the box's queue is
    // dispatched.
    auto openMenu = [&]
    {
        clickAt (*panel.presetBox, { 30.0f, 7.0f });
        panel.presetBox->dispatchPendingMessages();
    };

    openMenu();
    ASSERT_EQ (ui.menus().size(), 1u);
    // Menu ids are the preset numbers themselves.
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus().back().entries), "400 USER | 401 SMALL | 402 MEDIUM | 403 LARGE");
    EXPECT_FALSE (ui.menus().back().hasTarget);
    ui.dismissMenu();
    pumpMessages (0);
    panel.dispatchPendingMessages();
    EXPECT_EQ (panel.preset, 403);
    EXPECT_EQ (changes.calls, 0) << "dismissed: nothing";

    openMenu();
    ui.chooseMenuItem (400);
    // The answer arrives asynchronously, so this pumps until the preset changes.
    ASSERT_TRUE (pumpUntil ([&] { return panel.preset == 400; }));
    panel.dispatchPendingMessages();
    EXPECT_EQ (changes.calls, 1);
    EXPECT_EQ (panel.presetBox->getText(), "USER");
    EXPECT_TRUE (panel.delaySlider->isVisible());
    EXPECT_EQ (panel.delays, juce::Array<int> ({ 1, 2, 0, 4, 5, 6, 7 })) << "USER starts at 0";
    EXPECT_EQ (panel.delaySlider->value, 0.0f) << "and shows it";

    // Dragging to the slider's end stores 1000, a whole number.
    dragAlong (*panel.delaySlider, { 100.0f, 9.0f }, { { 199.0f, 9.0f } });
    panel.delaySlider->dispatchPendingMessages();
    panel.dispatchPendingMessages();
    // With the slider 200 wide, dragging from x 100 to 199 reaches the maximum, which is stored as
    // the whole number 1000.
    EXPECT_EQ (panel.delays[2], 1000);
    // A drag can send several change messages, so only a lower bound is checked.
    EXPECT_GE (changes.calls, 2);

    openMenu();
    ui.chooseMenuItem (401);
    ASSERT_TRUE (pumpUntil ([&] { return panel.preset == 401; }));
    EXPECT_FALSE (panel.delaySlider->isVisible());
    EXPECT_FALSE (panel.delayLabel->isVisible());
    EXPECT_EQ (panel.delays[2], 1000) << "a table preset keeps the user delay";

    // A short array grows to the rate's place.
    MIDI_Sync shortArray;
    // Rate index 4 with a single delay; choosing USER grows the array to five, fills it with zeros
    // and sets index 4 to 0.
    shortArray.load (0, { 9 }, 4);
    shortArray.choosePreset (400);
    EXPECT_EQ (shortArray.delays, juce::Array<int> ({ 9, 0, 0, 0, 0 }));
    panel.removeChangeListener (&changes);
}

// USER, chosen and set in the panel, is the delay the audio block sends with.
TEST (LatencyPanel, UserDelayReachesTheAudioBlock)
{
    AudioBlockRig rig;
    // The clock is off, so the note is the only message the block sends.
    rig.engine().clockSwitch = false;
    // At 48000 Hz the rate index is 1, so the user delay lives in delays[1].
    rig.prepare (48000.0, 512);
    MainComp main (*rig.processor);
    main.setSize (900, 600);
    main.show_MIDI();
    auto& latency = *main.midiSetup->latencyPanel;
    EXPECT_EQ (latency.rateLabel->getText(), "48000 Hz");

    latency.choosePreset (400);
    latency.dispatchPendingMessages();
    dragAlong (*latency.delaySlider, { 100.0f, 9.0f }, { { 59.0f, 9.0f } });
    latency.delaySlider->dispatchPendingMessages();
    latency.dispatchPendingMessages();
    const int delay = (int) latency.delaySlider->value;
    // Guards that the drag moved the delay far enough to tell it apart from a small default.
    ASSERT_GT (delay, 200);
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        EXPECT_EQ (rig.engine().latencyMode, 400);
        EXPECT_EQ (rig.engine().latencyValues[1], delay);
    }
    // Offset 176 holds the delay for rate index 1, and offset 196 holds the preset.
    EXPECT_EQ (rig.engine().getSettingsInt (176), delay) << "in the record in memory";
    EXPECT_EQ (rig.engine().getSettingsInt (196), 400);

    // The note leaves exactly the user delay after the block starts.
    EXPECT_NEAR (noteSendDelay (rig), delay, 1.0e-6);
    main.hide_MIDI();
}

// The preset chosen last comes back with the next start: the clock leaves with its delay and
// the panel shows it. A stored preset the panel never offers starts as a new record does.
TEST (LatencyPanel, TheStoredPresetGovernsTheNextStart)
{
    struct Case { int stored; int mode; const char* shown; int delayAt44k, delayAt96k; };
    const Case cases[] = {
        { 402, 402, "MEDIUM", 67, 31 },
        { 403, 403, "LARGE", 138, 64 },
        { 401, 401, "SMALL", 66, 32 },
        { 400, 400, "USER", 10, 13 },   // the user delay of the rate
        { 0, 0, "", 10, 13 },           // what older instances started with
        { 404, 402, "MEDIUM", 67, 31 },
        { -1, 402, "MEDIUM", 67, 31 },
        { 99999, 402, "MEDIUM", 67, 31 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto record = defaultSettingsRecord();
        // Writes a big-endian int, so 333 becomes {0, 0, 1, 77}.
        auto putInt = [&record] (int offset, int value)
        {
            for (int i = 0; i < 4; ++i)
                record[(size_t) (offset + i)] = (juce::uint8) ((juce::uint32) value >> (24 - 8 * i));
        };
        putInt (68, 333);
        // One offset per rate index in order; 196 is skipped because it holds the preset.
        const int delayOffsets[] = { 172, 176, 180, 184, 188, 192, 200 };
        const int delays[] = { 10, 11, 12, 13, 14, 15, 25 };
        for (int i = 0; i < 7; ++i)
            putInt (delayOffsets[i], delays[i]);
        putInt (196, c.stored);

        // The engine starts from this record rather than from defaults.
        AudioBlockRig rig (BuildVariant::Instrument, true, record);
        rig.engine().clockSwitch = false;
        {
            const juce::ScopedLock sl (rig.engine().engineLock);
            // Presets the panel never offers (404, -1, 99999) start as MEDIUM, and the record is
            // corrected to match.
            EXPECT_EQ (rig.engine().latencyMode, c.mode);
        }
        EXPECT_EQ (rig.engine().getSettingsInt (196), c.mode);

        // USER and 0 use the stored delay for the rate: 44100 Hz is index 0, giving 10, and 96000
        // Hz is index 3, giving 13. Table presets use their own delays whatever is stored.
        for (const auto& [rate, delay] : { std::pair { 44100.0, c.delayAt44k }, std::pair { 96000.0, c.delayAt96k } })
        {
            rig.prepare (rate, 512);
            EXPECT_NEAR (noteSendDelay (rig), delay, 1.0e-6) << rate;
        }

        MainComp main (*rig.processor);
        main.setSize (900, 600);
        main.show_MIDI();
        auto& latency = *main.midiSetup->latencyPanel;
        EXPECT_EQ (latency.preset, c.mode);
        EXPECT_EQ (latency.presetBox->getText(), c.shown);
        EXPECT_EQ (MIDI_Sync::presetName (c.mode), c.shown);
        // The slider shows only for 0 and USER.
        EXPECT_EQ (latency.delaySlider->isVisible(), c.mode < 401);
        main.hide_MIDI();
    }
}

//==============================================================================
TEST (GlobalsWindow, TwoCloseBoxClicksWithinTheDelayCloseOnce)
{
    PluginRig rig;
    MIDI_Setup panel (rig.engine());
    panel.setSize (900, 712);

    // Opening the window hides the advice text beneath it.
    panel.show_Globals();
    ASSERT_NE (panel.globalsWindow, nullptr);
    EXPECT_FALSE (panel.advice->isVisible()) << "hidden while the window shows";
    clickAt (*panel.globalsWindow, { 12.0f, 12.0f });
    // The second close click falls within the delay and does not close the window twice.
    clickAt (*panel.globalsWindow, { 20.0f, 20.0f });
    EXPECT_TRUE (panel.closeTimerRunning());
    EXPECT_NE (panel.globalsWindow, nullptr) << "closed a moment later, not inside its own click";

    // The timer callback is called directly, standing in for the delay running out.
    panel.timerCallback();
    EXPECT_EQ (panel.globalsWindow, nullptr);
    EXPECT_FALSE (panel.globalsShown);
    EXPECT_TRUE (panel.advice->isVisible());
    EXPECT_FALSE (panel.closeTimerRunning());

    // GLOBALS within the delay closes at once; the timer then has nothing left to do.
    panel.show_Globals();
    clickAt (*panel.globalsWindow, { 12.0f, 12.0f });
    clickAt (*panel.globalsButton, { 10.0f, 9.0f });
    EXPECT_EQ (panel.globalsWindow, nullptr);
    EXPECT_FALSE (panel.closeTimerRunning());
    panel.timerCallback();
    EXPECT_EQ (panel.globalsWindow, nullptr);
    EXPECT_TRUE (panel.advice->isVisible());

    // GLOBALS again opens it.
    clickAt (*panel.globalsButton, { 10.0f, 9.0f });
    EXPECT_NE (panel.globalsWindow, nullptr);
}

// Placed below the panel box, and raised in a low window so its bottom row stays reachable.
TEST (GlobalsWindow, PlacementFollowsTheWindowsHeight)
{
    PluginRig rig;
    MIDI_Setup panel (rig.engine());
    struct Case { int height, y; };
    // The window is 400 high and its y is the height minus 400, capped at 285 and floored at 0:
    // 633 gives 233, 560 gives 160 and 300 gives 0.
    for (const auto c : { Case { 712, 285 }, Case { 685, 285 }, Case { 633, 233 }, Case { 560, 160 }, Case { 400, 0 }, Case { 300, 0 } })
    {
        panel.setSize (900, c.height);
        panel.show_Globals();
        ASSERT_NE (panel.globalsWindow, nullptr);
        EXPECT_EQ (panel.globalsWindow->getBounds(), juce::Rectangle<int> (20, c.y, 740, 400)) << c.height;
        panel.hide_Globals();
    }

    panel.setSize (900, 712);
    panel.show_Globals();
    // Resizing moves a window that is already open by the same rule.
    panel.setSize (900, 560);
    EXPECT_EQ (panel.globalsWindow->getY(), 160) << "after a resize too";
    panel.setSize (900, 400);
    EXPECT_EQ (panel.globalsWindow->getY(), 0);
    clickAt (*panel.globalsWindow, { 12.0f, 12.0f });
    panel.timerCallback();
    EXPECT_EQ (panel.globalsWindow, nullptr) << "its close box still closes it";
}

//==============================================================================
// The clock box and the latency panel edited while the audio block runs and the host changes
// its sample rate. Run under scripts/tsan.sh to see any unguarded access.
TEST (MidiSetupThreads, ClockBoxAndLatencyPanelWhileTheAudioBlockRuns)
{
    AudioBlockRig rig;
    rig.prepare (48000.0, 256);
    MainComp main (*rig.processor);
    main.setSize (900, 600);
    main.show_MIDI();

    // 300 blocks of 256 samples, with a note in each.
    constexpr int rounds = 300;
    std::atomic<int> audioDone { 0 };
    std::thread audio ([&] {
        const double rates[] = { 44100.0, 48000.0, 96000.0 };
        for (int i = 0; i < rounds; ++i)
        {
            // Every 25 blocks the host switches rate, cycling through 44100, 48000 and 96000 Hz.
            if (i % 25 == 0)
                rig.processor->setRateAndBufferSizeDetails (rates[(i / 25) % 3], 256);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            rig.run (256, midi);
            // Publishes progress, so the edit loop ends when the audio thread does.
            audioDone = i + 1;
        }
    });

    // A 60-second deadline keeps a stalled audio thread from hanging the test.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    for (int i = 0; audioDone < rounds && juce::Time::getMillisecondCounter() < deadline; ++i)
    {
        auto& panel = *main.midiSetup;
        clickAt (*panel.clockBox, { 5.0f, 5.0f });
        panel.clockBox->dispatchPendingMessages();

        auto& latency = *panel.latencyPanel;
        // Cycles through four consecutive presets starting at userPreset, alternating the slider
        // and the table delays.
        latency.choosePreset (MIDI_Sync::userPreset + i % 4);
        latency.dispatchPendingMessages();

        // Opening again reads the rate the audio block last saw.
        if (i % 8 == 0)
        {
            main.hide_MIDI();
            main.show_MIDI();
        }
    }

    // The join must come before the check, so the audio thread has finished every round.
    audio.join();
    EXPECT_EQ (audioDone.load(), rounds);
    main.hide_MIDI();
}
