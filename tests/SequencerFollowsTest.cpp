// The open sequencer window follows the steps that change from outside it: host automation, a
// host's own editor or undo, the synthesizer, a program loaded meanwhile.

#include "main/MainComp.h"

#include "engine/Bank_Program.h"
#include "engine/Cable_Listener.h"
#include "engine/GuiEvent.h"
#include "engine/MidiCntrState.h"
#include "engine/StateChunk.h"
#include "engine/DUV_Program.h"
#include "kit/Cap_Class.h"
#include "kit/iScrollClass.h"
#include "plugin/PluginProcessor.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/Note_Cnt.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "sequencer/editor/Sqp_CapTie_Container.h"
#include "sequencer/editor/Sqp_Horizontal_Control.h"
#include "sequencer/editor/Sqp_Vel_Container.h"
#include "sequencer/window/SQP_win.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

using namespace vemora::test;

namespace
{
constexpr int lengthByte = 231;
int tieByte (int t, int s) { return 273 + 8 * t + s / 8; }
int pitchByte (int t, int s) { return 313 + 128 * t + s; }
int velocityByte (int t, int s) { return 377 + 128 * t + s; }

const char* nameOf (BuildVariant v) { return v == BuildVariant::Control ? "control" : "instrument"; }

struct Recorder : SeqPolyChange_Listener
{
    void SEQUENCER_CHANGE (int p, int v, bool, bool) override { reports.emplace_back (p, v); }
    std::vector<std::pair<int, int>> reports;
};

// The whole plug-in with the sequencer window open on a sequence of length 16 holding three
// notes of track 1: pitch 60 on step 3, 62 on step 5, 65 on step 10, all of velocity 100.
struct FollowRig : PluginRig
{
    explicit FollowRig (BuildVariant variant = BuildVariant::Instrument) : PluginRig (variant)
    {
        {
            const juce::ScopedLock sl (engine().engineLock);
            for (int i = 231; i <= 952; ++i)
                edit()[i] = 0;
            edit()[lengthByte] = 16;
            for (auto [step, pitch] : { std::pair { 3, 60 }, std::pair { 5, 62 }, std::pair { 10, 65 } })
            {
                edit()[pitchByte (0, step)] = (juce::uint8) pitch;
                edit()[velocityByte (0, step)] = 100;
            }
        }

        main = std::make_unique<MainComp> (*processor);
        main->Constuct();
        main->hide_About();
        main->show_Sequencer (true);
        drain();
    }

    ~FollowRig() { main.reset(); }

    juce::uint8* edit() { return engine().presetBank->editBuffer; }
    int byte (int index)
    {
        const juce::ScopedLock sl (engine().engineLock);
        return edit()[index];
    }

    SeqEditCon& editor() { return *main->sequencerWindow->editor; }
    Note_Cnt& block (int t, int s) { return *editor().surface->block (t, s); }
    Sqp_Vel_Slider& bar (int s) { return *editor().velocityLane->at (s); }
    Sqp_Tie_Caption& tieCaption (int s) { return *editor().tieCaptions->at (s); }

    // What a host sends for a raw value: its share of the descriptor's maximum.
    void hostSet (int p, int raw)
    {
        processor->setParameter (processor->parameterToHost[p], (float) raw / processor->getDescriptors().maxValue[p]);
    }

    int queued()
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().guiEventQueue.size();
    }

    // Every word queued so far has been carried out by the window.
    void drain() { ASSERT_TRUE (pumpUntil ([this] { return queued() == 0; })); }

    IgnoreXErrors xErrors;
    std::unique_ptr<MainComp> main;
};

// Counts the editor's refreshes: each repaints the length caption once, and nothing else does here.
RepaintCounter& countRefreshes (SeqEditCon& editor)
{
    auto* counter = new RepaintCounter();
    editor.lengthCaption->setCachedComponentImage (counter);
    counter->count = 0; // attaching it repaints
    return *counter;
}
} // namespace

//==============================================================================
TEST (SequencerFollows, HostChangesShowOnceTheQueueDrainsInBothBuilds)
{
    for (const auto variant : { BuildVariant::Instrument, BuildVariant::Control })
    {
        // The message thread stands for a host's parameter editor and its undo; another thread
        // for automation played on the audio thread.
        for (const bool fromAnotherThread : { false, true })
        {
            FollowRig rig (variant);
            const auto where = std::string (nameOf (variant)) + (fromAnotherThread ? ", another thread" : ", message thread");
            ASSERT_EQ (rig.block (0, 3).getWidth(), 28) << where;
            ASSERT_EQ (rig.editor().lengthCaption->caption, "16") << where;

            auto changes = [&]
            {
                rig.hostSet (velocityByte (0, 3), 90);
                rig.hostSet (tieByte (0, 4), 0x10); // step 4 continues step 3
                rig.hostSet (pitchByte (0, 5), 64);
                rig.hostSet (lengthByte, 8);
            };

            if (fromAnotherThread)
                std::thread (changes).join();
            else
                changes();

            ASSERT_EQ (rig.byte (lengthByte), 8) << where;
            EXPECT_EQ (rig.editor().lengthCaption->caption, "16") << where << ": shown only from the queue";

            rig.drain();

            auto& e = rig.editor();
            EXPECT_EQ (e.lengthCaption->caption, "8") << where;
            EXPECT_EQ (e.lengthBar->value, 7) << where;
            EXPECT_EQ (e.stepRuler->lastStep, 7) << where;

            EXPECT_EQ (rig.block (0, 3).shownVelocity, 90) << where;
            EXPECT_EQ (rig.block (0, 3).getWidth(), 58) << where << ": widened over the tied step";
            EXPECT_EQ (rig.block (0, 5).placedY, (127 - (64 + 48)) * 18) << where;
            EXPECT_FALSE (rig.block (0, 10).isVisible()) << where << ": beyond the length";

            EXPECT_EQ (rig.bar (3).value, 90) << where;
            EXPECT_EQ (rig.bar (3).getWidth(), 56) << where;
            EXPECT_FALSE (rig.bar (4).isVisible()) << where;
            EXPECT_EQ (rig.tieCaption (4).text, "ON") << where;
            EXPECT_FALSE (rig.tieCaption (10).isVisible()) << where;
        }
    }
}

TEST (SequencerFollows, ChangesOnTheSynthesizersRoadShow)
{
    // What the MIDI input thread hands over for a decoded parameter message.
    FollowRig rig;
    std::thread ([&] {
        rig.engine().Send_ParamInt (velocityByte (0, 5), 40);
        rig.engine().Send_ParamInt (tieByte (0, 11), 0x08); // step 11 continues step 10
    }).join();

    ASSERT_TRUE (pumpUntil ([&] { return rig.byte (tieByte (0, 11)) == 0x08; }));
    rig.drain();

    EXPECT_EQ (rig.block (0, 5).shownVelocity, 40);
    EXPECT_EQ (rig.bar (5).value, 40);
    EXPECT_EQ (rig.block (0, 10).getWidth(), 58);
    EXPECT_EQ (rig.tieCaption (11).text, "ON");
}

TEST (SequencerFollows, ABurstOfWordsRefreshesOnce)
{
    FollowRig rig;
    auto& refreshes = countRefreshes (rig.editor());

    // 500 changes, each a word of its own: velocities of every track's steps, some twice.
    int last[5][64] = {};
    for (int i = 0; i < 500; ++i)
    {
        const int t = i % 5, s = (i / 5) % 64, v = i % 100 + 1;
        rig.hostSet (velocityByte (t, s), v);
        last[t][s] = v;
    }
    ASSERT_EQ (rig.queued(), 500);

    rig.drain();
    EXPECT_EQ (refreshes.count, 1);
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (rig.bar (s).value, last[0][s]) << s;

    // Words for changes that the window shows already (a host echoing them) refresh nothing.
    for (int i = 0; i < 20; ++i)
        rig.engine().Update_GUI (GuiEvent::paramChanged (velocityByte (0, i % 16)));
    rig.drain();
    EXPECT_EQ (refreshes.count, 1);

    rig.editor().lengthCaption->setCachedComponentImage (nullptr);
}

TEST (SequencerFollows, TheWindowsOwnEditIsShownOnceOnly)
{
    FollowRig rig;
    auto& refreshes = countRefreshes (rig.editor());

    // The tie caption writes nothing itself: the processor writes the byte and queues its word.
    clickAt (rig.tieCaption (4), { 5.0f, 5.0f });
    ASSERT_EQ (rig.byte (tieByte (0, 4)), 0x10);
    EXPECT_EQ (refreshes.count, 1);
    EXPECT_EQ (rig.tieCaption (4).text, "ON");
    ASSERT_GT (rig.queued(), 0);

    rig.drain();
    EXPECT_EQ (refreshes.count, 1);

    rig.editor().lengthCaption->setCachedComponentImage (nullptr);
}

TEST (SequencerFollows, AVelocityDragKeepsDraggingTheSameBarWhileHostWordsArrive)
{
    FollowRig rig;
    auto& bar = rig.bar (3);
    const juce::Point<float> press { 10.0f, 64.0f };

    bar.mouseDown (mouseEvent (bar, press));
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 54.0f }, {}, press));
    ASSERT_EQ (rig.byte (velocityByte (0, 3)), 110);

    rig.hostSet (velocityByte (0, 3), 20);
    rig.hostSet (velocityByte (0, 5), 50);
    rig.hostSet (tieByte (0, 6), 0x40);
    rig.drain();
    ASSERT_EQ (rig.bar (5).value, 50);
    ASSERT_EQ (bar.value, 20);

    // The press is still the drag's origin: 20 pixels up from it is 100 + 20.
    bar.mouseDrag (mouseEvent (bar, { 10.0f, 44.0f }, {}, press));
    EXPECT_EQ (rig.byte (velocityByte (0, 3)), 120);
    EXPECT_EQ (bar.value, 120);
    EXPECT_EQ (rig.byte (velocityByte (0, 5)), 50);
    EXPECT_EQ (rig.bar (5).getWidth(), 56) << "the host's tie is shown";
    bar.mouseUp (mouseEvent (bar, { 10.0f, 44.0f }, {}, press));
}

TEST (SequencerFollows, ATieDragsReleaseLeavesAProgramLoadedMeanwhileAlone)
{
    FollowRig rig;

    // The slot the host will pick: this sequence with only step 5 tied.
    std::vector<juce::uint8> image (rig.edit(), rig.edit() + Bank_Program::programSize);
    image[(size_t) tieByte (0, 5)] = 0x20;
    rig.engine().synthBanks[0]->WriteSlot (7, image.data(), Bank_Program::programSize);

    auto& b = rig.block (0, 3);
    const juce::Point<float> press { 25.0f, 5.0f };
    b.mouseDown (mouseEvent (b, press));
    ASSERT_TRUE (b.tying);
    b.mouseDrag (mouseEvent (b, { 85.0f, 5.0f }, {}, press)); // ties steps 4 and 5
    ASSERT_EQ (rig.byte (tieByte (0, 4)), 0x30);

    rig.processor->setParameter (rig.processor->parameterToHost[Cable_Listener::specialProgram], 7.0f / 15.0f);
    ASSERT_EQ (rig.byte (tieByte (0, 4)), 0x20);
    rig.drain();

    Recorder recorder;
    rig.engine().seqHub.addChangeListener (&recorder);
    b.mouseDrag (mouseEvent (b, { 145.0f, 5.0f }, {}, press));
    b.mouseUp (mouseEvent (b, { 145.0f, 5.0f }, {}, press));
    rig.engine().seqHub.removeChangeListener (&recorder);

    EXPECT_TRUE (recorder.reports.empty());
    EXPECT_EQ (rig.byte (tieByte (0, 4)), 0x20);
}

// A drag that began before a whole program replaced the edit buffer writes nothing into that
// program, its release included, however alike the two are on the dragged track.
TEST (SequencerFollows, ADragBegunBeforeAProgramLoadWritesNothingIntoIt)
{
    enum class Drag { tie, velocity, note };
    enum class Load { received, loaded, hostProgramChange };
    struct DragKind
    {
        const char* name;
        Drag drag;
        juce::Point<float> press, before, after; // in the dragged component
    };
    const DragKind drags[] = {
        { "tie drag", Drag::tie, { 25.0f, 5.0f }, { 85.0f, 5.0f }, { 145.0f, 5.0f } },
        { "velocity drag", Drag::velocity, { 10.0f, 64.0f }, { 10.0f, 54.0f }, { 10.0f, 20.0f } },
        { "note drag", Drag::note, { 5.0f, 5.0f }, { 5.0f, -30.0f }, { 5.0f, -100.0f } },
    };
    const std::pair<Load, const char*> loads[] = {
        { Load::received, "a program received" },
        { Load::loaded, "a program loaded" },
        { Load::hostProgramChange, "a host program change" },
    };

    for (const auto& d : drags)
    {
        for (const auto& [load, loadName] : loads)
        {
            SCOPED_TRACE (juce::String (d.name) + " across " + loadName);
            FollowRig rig;
            rig.openInput (0);
            rig.openOutput (0);

            juce::Component& target = d.drag == Drag::velocity ? static_cast<juce::Component&> (rig.bar (3)) : rig.block (0, 3);
            target.mouseDown (mouseEvent (target, d.press));
            target.mouseDrag (mouseEvent (target, d.before, {}, d.press));
            switch (d.drag)
            {
                case Drag::tie:      ASSERT_EQ (rig.byte (tieByte (0, 4)), 0x30); break;
                case Drag::velocity: ASSERT_EQ (rig.byte (velocityByte (0, 3)), 110); break;
                case Drag::note:     ASSERT_NE (rig.byte (pitchByte (0, 3)), 60); break;
            }

            // The program that arrives: the sequence as the drag left it, the same ties on the
            // dragged track included, but step 3 with pitch 40 and velocity 20.
            std::vector<juce::uint8> image;
            {
                const juce::ScopedLock sl (rig.engine().engineLock);
                image.assign (rig.edit(), rig.edit() + Bank_Program::programSize);
            }
            image[(size_t) pitchByte (0, 3)] = 40;
            image[(size_t) velocityByte (0, 3)] = 20;

            switch (load)
            {
                case Load::received:
                {
                    const auto dump = DUV_Program::Pack_Data (juce::Array<juce::uint8> (image.data(), (int) image.size()));
                    rig.inputs[0]->sendBytes (dump.getRawDataPointer(), dump.size());
                    rig.inputs[0]->waitUntilDelivered();
                    break;
                }
                case Load::loaded:
                {
                    juce::MemoryBlock chunk;
                    StateChunk::addHeader (StateChunk::Header_Patch(), chunk);
                    chunk.append (image.data(), image.size());
                    rig.processor->setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
                    break;
                }
                case Load::hostProgramChange:
                    rig.engine().presetBank->WriteSlot (7, image.data(), Bank_Program::programSize);
                    rig.processor->setCurrentProgram (7);
                    break;
            }
            ASSERT_TRUE (pumpUntil ([&] { return rig.byte (velocityByte (0, 3)) == 20; }));
            rig.drain();
            rig.clearSent();

            Recorder recorder;
            rig.engine().seqHub.addChangeListener (&recorder);
            target.mouseDrag (mouseEvent (target, d.after, {}, d.press));
            target.mouseUp (mouseEvent (target, d.after, {}, d.press));
            rig.engine().seqHub.removeChangeListener (&recorder);
            rig.drain();

            EXPECT_TRUE (recorder.reports.empty());
            {
                const juce::ScopedLock sl (rig.engine().engineLock);
                EXPECT_TRUE (std::equal (image.begin(), image.end(), rig.edit())) << "the loaded program is unchanged";
            }
            EXPECT_TRUE (rig.sent().empty());

            // The next drag edits the program now shown.
            if (d.drag == Drag::velocity)
            {
                target.mouseDown (mouseEvent (target, d.press));
                target.mouseDrag (mouseEvent (target, d.before, {}, d.press));
                EXPECT_EQ (rig.byte (velocityByte (0, 3)), 30);
                target.mouseUp (mouseEvent (target, d.before, {}, d.press));
            }
        }
    }
}
