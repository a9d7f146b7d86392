// Where the control build differs from the instrument build: what the synthesizer's MIDI input
// does, the MIDI setup panel, and what it leaves in the settings record. Each case runs on both
// builds in this one binary.

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/stateListener.h"
#include "main/MIDI_Setup.h"
#include "main/MainComp.h"
#include "kit/Check_But.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GuiRig.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vemora::test;

namespace
{
using Bytes = std::vector<juce::uint8>;
// Each loop over this array builds a fresh rig for each variant, instrument first.
constexpr BuildVariant bothBuilds[] = { BuildVariant::Instrument, BuildVariant::Control };

const char* nameOf (BuildVariant v) { return v == BuildVariant::Control ? "control" : "instrument"; }

// Host indexes told of a change, in order.
struct HostRecorder : juce::AudioProcessorListener
{
    // Keeps only the index and value; whole-processor changes are ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<std::pair<int, float>> changes;
};

struct QuietEditor : stateListener
{
    // Its updates do nothing; it exists only to be registered as a state listener.
    void Update_GUI_asyn() override {}
};

// A processor of either build on a synthesizer with one input and one output, both open, in
// the test's own settings folder.
struct VariantRig
{
    explicit VariantRig (BuildVariant variant)
    {
        // The virtual devices are added before the options are connected, so the engine finds them
        // when it lists devices.
        toSynth = backend.addOutputDevice ("Ride 5 In");
        fromSynth = backend.addInputDevice ("Ride 5 Out");

        auto options = testEngineOptions (variant);
        // Points the engine at the test bed's folder, so a settings record that a test writes is
        // the one the engine reads.
        options.settingsFolder = EngineTestBed::settingsFolder();
        backend.connect (options);
        processor = std::make_unique<VemoraAudioProcessor> (options);
        processor->addListener (&host);
        engine().addStateListener (&editor); // an open editor: the wheel echoes are kept for it

        auto& ports = *engine().portControl;
        // Each device list is refreshed just before its open, so index 0 is the virtual device
        // added above.
        ports.updateDeviceList (false);
        engine().open_Device (false, 0);
        ports.updateDeviceList (true);
        engine().open_Device (true, 0);
    }

    ~VariantRig()
    {
        // The window goes first because it was built on the processor. The listeners are then
        // removed before the processor they are registered with is destroyed.
        main.reset();
        engine().removeStateListener (&editor);
        processor->removeListener (&host);
        processor.reset();
    }

    MidiCntrState& engine() { return processor->engine; }

    // As the synthesizer sends it, through the input port's own thread; then the message thread
    // takes the parameter changes.
    void receive (const Bytes& bytes)
    {
        fromSynth->sendBytes (bytes.data(), (int) bytes.size());
        // An ASSERT here returns from this helper only, so the caller carries on after a failed
        // delivery.
        ASSERT_TRUE (fromSynth->waitUntilDelivered());
        // Delivers the parameter changes the input thread queued, so the host recorder has them
        // before the test checks.
        engine().dispatchPendingMessages();
    }

    std::vector<juce::uint32> echoWords()
    {
        std::vector<juce::uint32> echoes;
        // takeGuiEvents empties the queue, and words that are not echoes are dropped.
        for (auto word : engine().takeGuiEvents())
            if (GuiEvent::isEcho (word))
                echoes.push_back (word);
        return echoes;
    }

    int hostNotes()
    {
        const juce::ScopedLock sl (engine().engineLock);
        // The lock is held because the note buffer is filled while MIDI is being handled, not only
        // on this thread.
        return engine().hostNoteBuffer.getNumEvents();
    }

    Bytes editBuffer()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = engine().presetBank->editBuffer;
        // Copies the bytes under the lock, so the result is a snapshot that later input cannot
        // change.
        return { p, p + MidiCntrState::programSize };
    }

    // Everything that reached the synthesizer so far.
    size_t sentCount() { return toSynth->getNumSent() + (size_t) toSynth->getNumPending(); }

    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> toSynth;
    std::shared_ptr<VirtualMidiBackend::InputDevice> fromSynth;
    std::unique_ptr<VemoraAudioProcessor> processor;
    std::unique_ptr<MainComp> main;
    HostRecorder host;
    QuietEditor editor;
};

Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// Builds a full edit-buffer image as a dump message. Each byte is masked to 7 bits; with fill 3
// they run 3, 10, 17 and so on, and i = 18 gives 129 & 0x7F = 1. A different fill gives a
// different image.
Bytes editBufferDump (juce::uint8 fill)
{
    juce::Array<juce::uint8> image;
    for (int i = 0; i < MidiCntrState::programSize; ++i)
        image.add ((juce::uint8) ((i * 7 + fill) & 0x7F));
    const auto dump = DUV_Program::Pack_Data (image);
    return { dump.begin(), dump.end() };
}
} // namespace

//==============================================================================
// What the synthesizer's messages become in each build.
TEST (ControlBuildInput, MessagesFromTheSynthesizerInBothBuilds)
{
    struct Effect
    {
        std::vector<juce::uint32> echoes;  // wheel echo words
        std::vector<int> hostIndexes;      // host parameters told, in order
        int hostNotes = 0;                 // events waiting for the host
        bool programLoaded = false;        // the edit buffer and the current program changed
        std::optional<bool> sendsNothing;  // checked where it is set
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        Effect instrument, control;
    };

    // In the control build, volume reaches the host at this index instead of the instrument
    // build's 869.
    const int volumeHost = 2; // VOLUME
    // In the instrument build, controller n is expected at host index 862 + n: 863 for the wheel,
    // 869 for volume. A -23 in a list means the host index of edit-buffer byte 23, looked up per
    // rig.
    const Case cases[] = {
        { "modulation wheel on channel 5", { 0xB4, 1, 64 },
          { { 0x0B0000C0u }, { 863 }, 0, false, {} }, { { 0x0B0000C0u }, {}, 0, false, true } },
        { "pitch bend", { 0xE0, 0x00, 0x50 },
          { { GuiEvent::pitchBendEcho (1, 0x50) }, { 1118 }, 0, false, {} }, { { GuiEvent::pitchBendEcho (1, 0x50) }, {}, 0, false, true } },
        { "volume", { 0xB0, 7, 100 },
          { {}, { 869 }, 0, false, {} }, { {}, { volumeHost }, 0, false, true } },
        { "NRPN of a voice parameter", { 0xB0, 99, 0, 0xB0, 98, 36, 0xB0, 6, 0, 0xB0, 38, 90 }, // OSC 1 LEVEL
          { {}, { -23 }, 0, false, {} }, { {}, { -23 }, 0, false, {} } }, // the edit goes back out as any edit does, in both builds
        { "notes", { 0x90, 60, 100, 0x80, 60, 0 },
          { {}, {}, 2, false, {} }, { {}, {}, 0, false, true } },
        { "program change", { 0xC0, 5 },
          { {}, { 1 }, 0, true, {} }, { {}, {}, 0, false, true } },
        { "bank select", { 0xB0, 32, 4 },
          { {}, {}, 0, true, {} }, { {}, {}, 0, false, true } },
        { "controller 74", { 0xB0, 74, 20 },
          { {}, { 862 + 74 }, 0, false, {} }, { {}, {}, 0, false, true } },
        { "channel pressure and aftertouch", { 0xD0, 30, 0xA0, 60, 30 },
          { {}, { 1119, 990 + 60 }, 0, false, {} }, { {}, {}, 0, false, true } },
    };

    for (const auto variant : bothBuilds)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (nameOf (variant)) + ": " + c.name);
            const auto& expected = variant == BuildVariant::Control ? c.control : c.instrument;
            // A fresh rig for each case, so host changes and sent counts start from zero.
            VariantRig rig (variant);
            const int voiceHost = rig.processor->parameterToHost[23];
            // Drops the events from construction, so only echoes of the received bytes are
            // compared.
            rig.engine().takeGuiEvents();
            const auto editBefore = rig.editBuffer();
            const auto programBefore = std::make_pair (rig.engine().currentBank, rig.engine().currentProgram);
            const auto sentBefore = rig.sentCount();

            rig.receive (c.bytes);

            EXPECT_EQ (rig.echoWords(), expected.echoes);
            std::vector<int> told;
            for (const auto& change : rig.host.changes)
                told.push_back (change.first);
            std::vector<int> hostIndexes;
            for (int h : expected.hostIndexes)
                hostIndexes.push_back (h == -23 ? voiceHost : h);
            EXPECT_EQ (told, hostIndexes);
            EXPECT_EQ (rig.hostNotes(), expected.hostNotes);
            const auto programAfter = std::make_pair (rig.engine().currentBank, rig.engine().currentProgram);
            EXPECT_EQ (programAfter != programBefore, expected.programLoaded);
            if (c.bytes[0] == 0xB0 && c.bytes[1] == 99)
            {
                // The NRPN's last data byte, 90, lands in byte 23 in both builds.
                EXPECT_EQ (rig.editBuffer()[23], 90) << "the NRPN edits the edit buffer";
            }
            else if (! expected.programLoaded)
            {
                // Any other message that loads no program must leave the edit buffer exactly as it
                // was.
                EXPECT_EQ (rig.editBuffer(), editBefore);
            }
            if (expected.sendsNothing.value_or (false))
            {
                // Lets queued output go out first; the sent count also includes anything still
                // pending.
                pumpMessages (0);
                EXPECT_EQ (rig.sentCount(), sentBefore) << "nothing goes back to the synthesizer";
            }
        }
    }
}

TEST (ControlBuildInput, VolumeFromTheSynthesizerIsAVolumeEdit)
{
    VariantRig rig (BuildVariant::Control);
    rig.receive ({ 0xB3, 7, 100 });
    ASSERT_EQ (rig.host.changes.size(), 1u);
    // The host value is the MIDI value scaled to 0..1: 100 / 127.
    EXPECT_FLOAT_EQ (rig.host.changes[0].second, 100.0f / 127.0f);
    EXPECT_EQ (rig.engine().volume, 100);
}

// Channel messages around a dump neither break it nor end up in it.
TEST (ControlBuildInput, ADumpBetweenChannelMessagesIsTakenWhole)
{
    for (const auto variant : bothBuilds)
    {
        SCOPED_TRACE (nameOf (variant));
        VariantRig rig (variant);
        const auto dump = editBufferDump (3);
        // The dump goes in one receive call, with channel messages before and after it.
        rig.receive (concat ({ { 0xC0, 2, 0x90, 60, 100, 0xB0, 74, 5, 0xD0, 9 }, dump, { 0xB0, 74, 6, 0xE0, 0, 64, 0x80, 60, 0 } }));

        DUV_Program expected;
        // Unpacks the dump without its first four bytes and its last byte, as the engine should
        // have stored it.
        expected.UnPack_Data (dump.data() + 4, (int) dump.size() - 5);
        const auto edit = rig.editBuffer();
        EXPECT_TRUE (std::equal (edit.begin(), edit.end(), expected.programData.begin())) << "the edit buffer holds the dump";

        // Real-time bytes inside and after a dump leave it whole as well.
        auto second = editBufferDump (9);
        // One real-time byte is pushed into the middle of the dump, and more follow after it.
        second.insert (second.begin() + 2000, 0xF8);
        rig.receive (concat ({ second, { 0xF8, 0xFE, 0xB0, 1, 3 } }));
        // The byte is removed again before the expected image is built, so the expectation comes
        // from the clean dump.
        second.erase (second.begin() + 2000);
        DUV_Program expectedSecond;
        expectedSecond.UnPack_Data (second.data() + 4, (int) second.size() - 5);
        const auto editSecond = rig.editBuffer();
        EXPECT_TRUE (std::equal (editSecond.begin(), editSecond.end(), expectedSecond.programData.begin()));
    }
}

//==============================================================================
TEST (ControlBuildWindows, MidiSetupShowsOnlyTheKeysBox)
{
    for (const auto variant : bothBuilds)
    {
        SCOPED_TRACE (nameOf (variant));
        const bool control = variant == BuildVariant::Control;
        VariantRig rig (variant);
        MIDI_Setup panel (rig.engine());
        panel.setSize (900, 600);

        // The control build leaves these four members unbuilt; the instrument build has all of
        // them.
        EXPECT_EQ (panel.clockBox == nullptr, control);
        EXPECT_EQ (panel.portToHostBox == nullptr, control);
        EXPECT_EQ (panel.hostToPortBox == nullptr, control);
        EXPECT_EQ (panel.latencyPanel == nullptr, control);
        ASSERT_NE (panel.programChangeBox, nullptr);
        EXPECT_EQ (panel.programChangeBox->getBounds(), juce::Rectangle<int> (374, 52, 300, 18));
        // The program change box exists in both builds but is hidden in both.
        EXPECT_FALSE (panel.programChangeBox->isVisible());
        // With the clock boxes gone, the keys box moves up to y 92 in the control build; it sits
        // at 152 in the instrument build.
        EXPECT_EQ (panel.keysBox->getBounds(), juce::Rectangle<int> (374, control ? 92 : 152, 300, 18));
        EXPECT_TRUE (panel.keysBox->isVisible());
        EXPECT_EQ (panel.keysBox->caption, "Play Notes Using Computer Keys");

        std::vector<juce::Component*> visibleBoxes;
        for (auto* child : panel.getChildren())
            if (dynamic_cast<Check_But*> (child) != nullptr && child->isVisible())
                visibleBoxes.push_back (child);
        // Only visible check boxes are counted: the keys box alone in the control build, two in
        // the instrument build.
        EXPECT_EQ (visibleBoxes.size(), control ? 1u : 2u);

        // Where the clock box's caption goes, the control build paints only the panel's box.
        const auto image = renderComponent (panel);
        // The panel's own colour is sampled here. Any pixel in the 100 by 14 area below that
        // differs from it counts as caption ink.
        const auto box = pixelAt (image, 75, 205);
        int marked = 0;
        for (int x = 70; x < 170; ++x)
            for (int y = 222; y < 236; ++y)
                marked += pixelAt (image, x, y) != box ? 1 : 0;
        EXPECT_EQ (marked > 0, ! control) << "the clock caption";
    }
}

// The settings the control build does not have stay as the instrument build left them.
TEST (ControlBuildWindows, OkKeepsTheThruBytesAndTheLatencyBlock)
{
    // Bytes 4 and 10 and the ints at 68 and 172 to 203 are the settings the control build must
    // leave alone.
    auto record = defaultSettingsRecord();
    record[4] = 0;
    record[10] = 1;
    auto putInt = [&record] (int offset, int value)
    {
        for (int i = 0; i < 4; ++i)
            record[(size_t) (offset + i)] = (juce::uint8) ((juce::uint32) value >> (24 - 8 * i));
    };
    putInt (68, 333);
    for (int i = 0; i < 6; ++i)
        putInt (172 + 4 * i, 10 + i);
    putInt (196, 403);
    putInt (200, 77);
    writeBytes (EngineTestBed::settingsRecordFile(), record);
    // Deleted so that finding it afterwards shows the OK wrote it.
    EngineTestBed::portsFile().deleteFile();

    VariantRig rig (BuildVariant::Control);
    rig.main = std::make_unique<MainComp> (*rig.processor);
    rig.main->setSize (900, 600);
    auto& main = *rig.main;
    main.show_MIDI();

    main.Config_MIDI (202, 1);
    main.Config_MIDI (210, 0);
    // A new mode and seven values go to the main window, but none of them reach the record.
    main.copyLatencySettings (400, { 1, 2, 3, 4, 5, 6, 7 });
    EXPECT_EQ (rig.engine().getSettingsInt (196), 403) << "nothing changes the latency in memory";
    ASSERT_NE (main.midiSetup, nullptr);
    // This report closes the setup panel and saves, as the checks below show.
    main.midiSetup->report (203, 0);

    EXPECT_FALSE (main.midiSetupShown);
    EXPECT_TRUE (EngineTestBed::portsFile().existsAsFile());
    const auto saved = readBytes (EngineTestBed::settingsRecordFile());
    ASSERT_EQ (saved.size(), record.size());
    EXPECT_EQ (saved[4], 0);
    EXPECT_EQ (saved[10], 1);
    // The int at 68 is unchanged.
    EXPECT_TRUE (std::equal (saved.begin() + 68, saved.begin() + 72, record.begin() + 68));
    // All eight ints from 172 to 203 survive, including 403 at 196 and 77 at 200.
    EXPECT_TRUE (std::equal (saved.begin() + 172, saved.begin() + 204, record.begin() + 172)) << "the latency block";
    {
        const juce::ScopedLock sl (rig.engine().engineLock);
        EXPECT_EQ (rig.engine().latencyMode, 0);
        // The engine holds the record's six values and the int at 200, not the seven passed to
        // copyLatencySettings, and its mode is 0.
        EXPECT_EQ (rig.engine().latencyValues, juce::Array<int> ({ 10, 11, 12, 13, 14, 15, 77 }));
    }
    // Runs anything still queued before the rig is torn down.
    pumpMessages (0);
}

//==============================================================================
// The only held-note flags are the computer keys': clearing them would strand notes on the
// synthesizer that no key release could end. Both calls empty the host note buffer.
TEST (ControlBuildProcessor, PrepareAndReleaseKeepTheKeyNotesAndEmptyTheHostNotes)
{
    for (const auto variant : bothBuilds)
    {
        SCOPED_TRACE (nameOf (variant));
        VariantRig rig (variant);
        auto& engine = rig.engine();

        for (int call = 0; call < 2; ++call)
        {
            {
                const juce::ScopedLock sl (engine.engineLock);
                // Marks key 60 as held directly in the engine's flag block.
                static_cast<juce::uint8*> (engine.keyNoteHeld.getData())[60] = 1;
                // The note-on is placed at sample 5 of the host buffer.
                engine.hostNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 5);
            }

            if (call == 0)
                rig.processor->prepareToPlay (48000.0, 256);
            else
                rig.processor->releaseResources();

            const juce::ScopedLock sl (engine.engineLock);
            EXPECT_EQ (static_cast<const juce::uint8*> (engine.keyNoteHeld.getData())[60], 1) << call;
            EXPECT_TRUE (engine.hostNoteBuffer.isEmpty()) << call;
        }
    }
}
