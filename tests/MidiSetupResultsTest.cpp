#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/PluginRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;
const Bytes globalsRequest { 0xF0, 0x01, 0x35, 0x0E, 0xF7 };

struct SetupRig : PluginRig
{
    SetupRig()
    {
        main = std::make_unique<MainComp> (*processor);
        openOutput (0);
        openInput (0);
        clearSent();
    }

    ~SetupRig() { main.reset(); }

    juce::uint8 memoryByte (int offset)
    {
        const juce::ScopedLock sl (engine().engineLock);
        return static_cast<const juce::uint8*> (engine().settingsRecord.getData())[offset];
    }

    static std::vector<juce::uint8> fileRecord() { return readBytes (EngineTestBed::settingsRecordFile()); }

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
    struct Case { int code; int byte; bool MidiCntrState::*flag; };
    const Case cases[] = {
        { 202, 4, &MidiCntrState::hostToPortThru },
        { 206, 7, &MidiCntrState::clockSwitch },
        { 210, 10, &MidiCntrState::portToHostThru },
    };

    for (const auto& c : cases)
    {
        SetupRig rig;
        for (int value : { 1, 0, 1, 2 })
        {
            const bool on = value == 1;
            rig.main->Config_MIDI (c.code, value);
            EXPECT_EQ (rig.engine().*c.flag, on) << c.code << "/" << value;
            EXPECT_EQ (rig.memoryByte (c.byte), on ? 1 : 0) << c.code << "/" << value;
            EXPECT_EQ (rig.fileRecord()[(size_t) c.byte], on ? 1 : 0) << "saved: " << c.code << "/" << value;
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
        static_cast<juce::uint8*> (rig.engine().settingsRecord.getData())[7] = 1; // in memory only
    }

    rig.main->Config_MIDI (201, 0);
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    EXPECT_EQ (SetupRig::fileRecord(), fileBefore) << "201 polls only";
    rig.clearSent();

    const auto memoryBefore = rig.memoryRecord();
    for (int code : { 212, 204, 0, -1, 999 })
    {
        rig.main->Config_MIDI (code, 1);
        EXPECT_TRUE (rig.sent().empty()) << code;
        EXPECT_EQ (SetupRig::fileRecord(), fileBefore) << code;
        EXPECT_EQ (rig.memoryRecord(), memoryBefore) << code;
        EXPECT_FALSE (rig.engine().clockSwitch);
    }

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
    rig.main->Config_MIDI (203, 0);
    EXPECT_EQ (rig.sent(), std::vector<Bytes> { globalsRequest });
    EXPECT_TRUE (EngineTestBed::settingsRecordFile().existsAsFile());
    EXPECT_FALSE (ports.existsAsFile()) << "no panel shown, no ports file";

    rig.main->midiSetupShown = true;
    rig.main->Config_MIDI (203, 0);
    EXPECT_FALSE (rig.main->midiSetupShown);
    ASSERT_TRUE (ports.existsAsFile());
    EXPECT_EQ (readBytes (ports), portsFileBytes ("Synth In", "Synth Out", "NONE", "0"));
}

TEST (MidiSetupResults, GlobalParameter1027IsSentAsNrpn)
{
    SetupRig rig;
    rig.main->Config_MIDI (303, 200);
    const std::vector<Bytes> expected { { 0xB0, 99, 8 }, { 0xB0, 98, 3 }, { 0xB0, 6, 1 }, { 0xB0, 38, 72 } };
    EXPECT_EQ (rig.sent(), expected);
}

TEST (MidiSetupResults, ClosedOutputMakesEverySendSilent)
{
    SetupRig rig;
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
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsBefore) << "the ports file waits for the panel's close";

    rig.main->Config_MIDI (300, 1);
    rig.main->Config_MIDI (300, 3); // no such device: the name stays, the input is closed
    EXPECT_EQ (rig.engine().portNames[0], "Synth In");
    EXPECT_FALSE (ports.inOpen);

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
    EXPECT_EQ (rig.sent (1), std::vector<Bytes> { globalsRequest }) << "the save's poll leaves on the new output";

    rig.main->Config_MIDI (302, 0);
    EXPECT_EQ (rig.engine().portNames[1], "NONE");
    EXPECT_FALSE (ports.outOpen);
    EXPECT_EQ (rig.outputs[1]->getNumOpenPorts(), 0);

    rig.main->midiSetupShown = true;
    rig.main->Config_MIDI (203, 0);
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("Synth In", "NONE", "NONE", "0"));
}

TEST (MidiSetupResults, ShortPortListGrowsForTheChoice)
{
    SetupRig rig;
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

    rig.main->copyLatencySettings (400, { 9, 9, 9, 9, 9 });
    const auto shorter = rig.memoryRecord();
    EXPECT_EQ (SetupRig::bytesAt (shorter, 188), (std::vector<juce::uint8> { 0, 0, 0, 9 }));
    EXPECT_EQ (SetupRig::bytesAt (shorter, 192), (std::vector<juce::uint8> { 0, 0, 0, 0 }));
    EXPECT_EQ (SetupRig::bytesAt (shorter, 200), (std::vector<juce::uint8> { 0, 0, 0, 0 }));
    EXPECT_EQ (rig.engine().latencyValues.size(), 5);

    rig.main->Config_MIDI (301, 0);
    EXPECT_EQ (SetupRig::fileRecord(), shorter);
}

//==============================================================================
TEST (ChildPanelChanges, AboutPanelClosesOnlyWhenShown)
{
    SetupRig rig;
    auto& main = *rig.main;

    main.aboutPanel = std::make_unique<AboutPanel>();
    main.addAndMakeVisible (*main.aboutPanel);
    main.aboutPanel->addChangeListener (&main);

    main.changeListenerCallback (main.aboutPanel.get());
    EXPECT_NE (main.aboutPanel, nullptr) << "not shown: ignored";

    main.aboutPanelShown = true;
    main.aboutPanel->startCloseTimer (5000);
    main.aboutPanel->sendChangeMessage();
    main.aboutPanel->dispatchPendingMessages(); // the panel's own message deletes it
    EXPECT_EQ (main.aboutPanel, nullptr);
    EXPECT_FALSE (main.aboutPanelShown);
    EXPECT_EQ (main.getNumChildComponents(), 0);
}

TEST (ChildPanelChanges, SearchClosesOnlyWhenShownAndOtherSourcesDoNothing)
{
    SetupRig rig;
    auto& main = *rig.main;

    main.searchPanel = std::make_unique<ContainerClass> (*rig.processor);
    main.addAndMakeVisible (*main.searchPanel);
    main.searchPanel->addChangeListener (&main);

    juce::ChangeBroadcaster stranger;
    main.changeListenerCallback (&stranger);
    main.changeListenerCallback (main.searchPanel.get());
    EXPECT_NE (main.searchPanel, nullptr);

    main.searchShown = true;
    main.changeListenerCallback (&stranger);
    EXPECT_NE (main.searchPanel, nullptr);

    juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_TRUE (main.searchPanel->keyPressed (escape));
    main.searchPanel->dispatchPendingMessages();
    EXPECT_EQ (main.searchPanel, nullptr);
    EXPECT_FALSE (main.searchShown);
}
