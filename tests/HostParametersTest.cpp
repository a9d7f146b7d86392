#include "plugin/PluginProcessor.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/VirtualMidiBackend.h"
#include "engine/paramClass.h"
#include "tests/support/AllocationCounter.h"
#include "engine/stateListener.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

struct CountingListener : stateListener
{
    void Update_GUI_asyn() override { ++calls; }
    std::atomic<int> calls { 0 };
};

// What a host sees of the processor: parameter changes and gestures, in order.
struct HostRecorder : juce::AudioProcessorListener
{
    struct Event
    {
        char kind; // 'b' begin, 'v' value, 'e' end
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { events.push_back ({ 'v', index, value }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
        saves += details.nonParameterStateChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ 'b', index, 0 }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ 'e', index, 0 }); }

    int count (char kind, int index) const
    {
        int n = 0;
        for (auto& e : events)
            n += (e.kind == kind && e.index == index) ? 1 : 0;
        return n;
    }

    std::vector<Event> events;
    int programChanges = 0; // announcements on which the VST3 wrapper refreshes the host's copy
    int saves = 0;          // announcements on which it tells the host to save the state again
};

class HostParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        synthIn = backend.addOutputDevice ("Ride 5 In");   // what the plug-in sends reaches the synthesizer here
        synthOut = backend.addInputDevice ("Ride 5 Out");  // what the synthesizer sends
        backend.setManualClock (1000.0);

        auto options = vemora::test::testEngineOptions();
        options.variant = variant();
        backend.connect (options);
        processor = std::make_unique<VemoraAudioProcessor> (options);

        engine().portControl->updateDeviceList (false);
        engine().open_Device (false, 0);
        engine().portControl->updateDeviceList (true);
        engine().open_Device (true, 0);
        ASSERT_TRUE (engine().portControl->outOpen);

        {
            const juce::ScopedLock sl (engine().engineLock);
            engine().stateListeners.add (&listener);
        }
        processor->addListener (&host);
    }

    void TearDown() override
    {
        processor->removeListener (&host);
        {
            const juce::ScopedLock sl (engine().engineLock);
            engine().stateListeners.removeAllInstancesOf (&listener);
        }
        processor.reset();
    }

    virtual BuildVariant variant() const { return BuildVariant::Instrument; }

    MidiCntrState& engine() { return processor->engine; }
    juce::uint8* edit() { return engine().presetBank->editBuffer; }

    std::vector<juce::uint32> takeWords()
    {
        const juce::ScopedLock sl (engine().engineLock);
        std::vector<juce::uint32> words (engine().guiEventQueue.begin(), engine().guiEventQueue.end());
        engine().guiEventQueue.clear();
        return words;
    }

    std::vector<Bytes> sent()
    {
        std::vector<Bytes> out;
        for (auto& m : synthIn->getSent())
            out.push_back (m.bytes());
        return out;
    }

    // Heap allocations while the automation runs three times, after a first run that may set
    // things up; what it sent before is forgotten.
    long automationAllocations (const std::function<void (float)>& automate)
    {
        automate (0.25f);
        flushSent();

        vemora::test::ScopedAllocationCount counter;
        for (float v : { 0.5f, 0.75f, 1.0f })
            automate (v);
        return counter.count();
    }

    // Sends leave on the output's own thread. A marker sent now leaves after everything sent
    // before it that is due by now; once it has arrived, those have too. Returns what came
    // before the marker and forgets it all.
    std::vector<Bytes> flushSent()
    {
        const Bytes marker { 0xBF, 119, 0x55 };
        engine().portControl->Send_CC (16, 119, 0x55);

        for (int attempt = 0; attempt < 500; ++attempt)
        {
            const auto all = sent();
            const auto found = std::find (all.begin(), all.end(), marker);
            if (found != all.end())
            {
                synthIn->clearSent();
                return { all.begin(), found };
            }
            synthIn->waitForSent (all.size() + 1, 10);
        }

        ADD_FAILURE() << "the marker never left";
        return {};
    }

    // A host that writes a program's number unscaled (bank 2's program 3 as (2 * 128 + 3) / 127)
    // names no bank or program: BANK and PROGRAM refuse a value past either end, loading, sending
    // and changing nothing; within the range they load as ever.
    void bankAndProgramRefuseValuesPastEitherEnd()
    {
        processor->setParameter (0, 3.0f / 15.0f);
        processor->setParameter (1, 5.0f / 15.0f);
        flushSent();
        const auto image = Bytes (edit(), edit() + 4096);
        const float bank = processor->getParameter (0), program = processor->getParameter (1);

        const std::pair<int, float> refused[] = {
            { 1, 259.0f / 127.0f }, { 0, 259.0f / 127.0f }, { 1, 1.0001f }, { 0, -0.5f }, { 1, -0.01f },
            { 1, std::numeric_limits<float>::infinity() },
        };
        for (const auto& [index, value] : refused)
        {
            SCOPED_TRACE (juce::String (index) + " <- " + juce::String (value));
            processor->setParameter (index, value);
            EXPECT_EQ (engine().currentBank, 3);
            EXPECT_EQ (engine().currentProgram, 5);
            EXPECT_EQ (Bytes (edit(), edit() + 4096), image);
            EXPECT_EQ (processor->getParameter (0), bank);
            EXPECT_EQ (processor->getParameter (1), program);
            EXPECT_TRUE (flushSent().empty());
        }

        for (int index : { 0, 1 })
            EXPECT_TRUE (processor->choosesProgram (index)) << index;
        for (int index : { -1, 2, 3, 4, 5, 35, 861, 862, 1119, 1120 })
            EXPECT_FALSE (processor->choosesProgram (index)) << index;

        processor->setParameter (1, 1.0f);
        EXPECT_EQ (engine().currentProgram, 15);
        EXPECT_EQ (std::memcmp (edit(), engine().synthBanks[3]->GetDataM (15).getData(), 4096), 0);
    }

    VirtualMidiBackend backend;
    std::shared_ptr<VirtualMidiBackend::OutputDevice> synthIn;
    std::shared_ptr<VirtualMidiBackend::InputDevice> synthOut;
    CountingListener listener;
    HostRecorder host;
    std::unique_ptr<VemoraAudioProcessor> processor;
};

TEST_F (HostParameters, Names)
{
    const std::map<int, juce::String> names {
        { 0, "BANK" }, { 1, "PROGRAM" }, { 2, "VOLUME" }, { 3, "PROGRAM VOL" }, { 4, "SEQUENCER PLAY" },
        { 5, "SEQUENCER REC" }, { 33, "OSC 1 OCTAVE" }, { 46, "ENV AUX DESTINATION" }, { 47, "ENV ROUTING" },
        { 62, "LFO 1 FREQUENCY" }, { 80, "MOD 1 DESTINATION" }, { 134, "P.B. RANGE UP" }, { 135, "P.B. RANGE DOWN" },
        { 136, "Sequencer Length" }, { 219, "eM_StepNote2_1" }, { 857, "LFO 1 SLEW" }, { 861, "LFO 1 FREQUENCY" },
        { 862, "CC# 0" }, { 863, "MOD WHEEL" }, { 869, "VOLUME" }, { 870, "CC# 8" }, { 989, "CC# 127" },
        { 990, "AT# 0" }, { 1117, "AT# 127" }, { 1118, "PITCHBEND" }, { 1119, "CHANNELPRESS" },
        { 1120, "" }, { -1, "" }, { 5000, "" },
    };

    EXPECT_EQ (processor->getNumParameters(), 1120);
    for (auto& [index, name] : names)
        EXPECT_EQ (processor->getParameterName (index), name) << index;
}

struct Conversion
{
    int hostIndex;
    float value;
    int raw; // what reads back from the program or the controller values
};

TEST_F (HostParameters, SetParameterConversions)
{
    const Conversion cases[] = {
        { 35, 1.0f, 1400 },   // OSC 1 PITCH, two bytes
        { 35, 0.5f, 700 },
        { 20, 0.5f, 0 },      // FX ON: 0.5 goes to the even neighbour
        { 20, 0.51f, 1 },
        { 20, 1.5f, 1 },      // host values are clamped to 0..1
        { 20, -0.5f, 0 },
        { 15, 1.0f, 1023 },   // CUTOFF, two bytes
        { 15, 0.25f, 256 },   // 255.75
        { 7, 0.0f, 30 },      // TEMPO BPM never below its minimum of 30
        { 7, 1.0f, 250 },
        { 862 + 74, 0.5f, 64 }, // 63.5 goes to 64
        { 862 + 74, 1.0f, 127 },
        { 1118, 0.5f, 8192 },   // 8191.5 goes to 8192
        { 1118, 1.0f, 16383 },
        { 1119, 2.0f, 127 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.hostIndex) + " <- " + juce::String (c.value));
        processor->setParameter (c.hostIndex, c.value);

        if (c.hostIndex >= 862)
        {
            EXPECT_EQ (processor->controllerValues[(size_t) c.hostIndex].load(), c.raw);
            EXPECT_FLOAT_EQ (processor->getParameter (c.hostIndex), (float) c.raw / (c.hostIndex == 1118 ? 16383.0f : 127.0f));
            EXPECT_EQ (processor->getParameterText (c.hostIndex), juce::String (c.raw));
        }
        else
        {
            const int p = processor->hostToParameter[c.hostIndex];
            int value = edit()[p];
            if (p == 2 || p == 3)
                value += 256 * edit()[p + 2];
            if (p == 27)
                value += 256 * edit()[28];
            EXPECT_EQ (value, c.raw);
            EXPECT_FLOAT_EQ (processor->getParameter (c.hostIndex), (float) c.raw / processor->PARV.maxValue[p]);
        }
    }

    // Bytes 2 and 4 hold OSC 1 PITCH 1400 as 120 and 5.
    processor->setParameter (35, 1.0f);
    EXPECT_EQ (edit()[2], 120);
    EXPECT_EQ (edit()[4], 5);
    EXPECT_FLOAT_EQ (processor->getParameter (35), 1.0f);

    const auto before = Bytes (edit(), edit() + 4096);
    processor->setParameter (35, std::nanf (""));
    processor->setParameter (1200, 0.3f);
    processor->setParameter (-4, 0.3f);
    EXPECT_EQ (Bytes (edit(), edit() + 4096), before);
}

TEST_F (HostParameters, PerformanceParametersAreSentAtOnce)
{
    engine().midiChannel = 5;
    flushSent();
    takeWords();

    processor->setParameter (862 + 74, 0.5f);
    processor->setParameter (862 + 1, 1.0f);
    processor->setParameter (990 + 60, 100.0f / 127.0f);
    processor->setParameter (1119, 1.0f);
    processor->setParameter (1118, 0.5f);

    const std::vector<Bytes> expected {
        { 0xB4, 74, 64 }, { 0xB4, 1, 127 }, { 0xA4, 60, 100 }, { 0xD4, 127 }, { 0xE4, 0x00, 0x40 },
    };
    EXPECT_EQ (flushSent(), expected);

    // The on-screen wheels follow controller 1 and the pitch bend (its top seven bits).
    EXPECT_EQ (takeWords(), (std::vector<juce::uint32> { GuiEvent::modWheelEcho (5, 127), GuiEvent::pitchBendEcho (5, 64) }));

    // On a channel outside 0-16 nothing leaves, and the value is still taken.
    engine().midiChannel = 17;
    processor->setParameter (1119, 0.0f);
    processor->setParameter (990 + 60, 0.0f);
    EXPECT_TRUE (flushSent().empty());
    EXPECT_EQ (processor->controllerValues[1119].load(), 0);
}

// Hosts automate these on the audio thread, which must not allocate.
TEST_F (HostParameters, PerformanceParametersFromTheHostDoNotAllocate)
{
    if (! vemora::test::ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in sanitizer builds";

    engine().midiChannel = 3;
    const auto allocations = automationAllocations ([this] (float v)
    {
        processor->setParameter (862 + 74, v);
        processor->setParameter (990 + 60, v);
        processor->setParameter (1119, v);
        processor->setParameter (1118, v);
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (flushSent().size(), 12u);
}

TEST_F (HostParameters, ValuesAndTexts)
{
    // Controller 7 starts at 100; the VOLUME special is a parameter of its own.
    EXPECT_FLOAT_EQ (processor->getParameter (869), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ (processor->getParameter (2), 100.0f / 127.0f);
    processor->setParameter (869, 0.0f);
    EXPECT_FLOAT_EQ (processor->getParameter (2), 100.0f / 127.0f);
    EXPECT_EQ (processor->getParameterText (2), "100");

    EXPECT_EQ (processor->getParameterText (0), "U-1: ");
    EXPECT_EQ (processor->getParameterText (0), MidiCntrState::BankName (0, false, false) + ": ");

    engine().PROGRAM_MESSAGE (0, 7, false);
    EXPECT_EQ (processor->getParameterText (1), "07 " + engine().synthBanks[0]->get_ProgramName (7));
    EXPECT_FLOAT_EQ (processor->getParameter (1), 7.0f / 15.0f);
    engine().PROGRAM_MESSAGE (2, 12, false);
    EXPECT_TRUE (processor->getParameterText (1).startsWith ("12 "));

    // A factory bank still reads as a host value within 0..1.
    engine().PROGRAM_MESSAGE (20, 0, false);
    EXPECT_FLOAT_EQ (processor->getParameter (0), 1.0f);

    processor->setParameter (20, 1.0f);
    EXPECT_EQ (processor->getParameterText (20), paramClass::ParamCaption (12, 1));
    processor->setParameter (4, 1.0f);
    EXPECT_EQ (processor->getParameterText (4), paramClass::ParamCaption (12, 1));
    EXPECT_FLOAT_EQ (processor->getParameter (4), 1.0f);

    // Program values show through their descriptor's value-text type: note names, offsets,
    // octaves, destinations, two-byte values.
    struct TextCase
    {
        int hostIndex, value, captionType;
    };
    const TextCase texts[] = {
        { 132, 60, 13 },   // KEY SPLIT NOTE
        { 63, 0, 21 },     // LFO 1 AMOUNT, an offset
        { 63, 254, 21 },
        { 33, 3, 223 },    // OSC 1 OCTAVE
        { 35, 1400, 224 }, // OSC 1 PITCH
        { 46, 54, 7 },     // ENV AUX DESTINATION
        { 7, 120, 6 },     // TEMPO BPM
    };
    for (auto& t : texts)
    {
        SCOPED_TRACE (t.hostIndex);
        const int p = processor->hostToParameter[t.hostIndex];
        ASSERT_EQ (processor->PARV.captionType[p], t.captionType);
        processor->setParameter (t.hostIndex, (float) t.value / processor->PARV.maxValue[p]);
        EXPECT_EQ (processor->getParameterText (t.hostIndex), paramClass::ParamCaption (t.captionType, t.value));
    }
    EXPECT_NE (paramClass::ParamCaption (13, 60), "60"); // a note name, not the number

    // Sequencer steps above descriptor 861 read and show their program bytes too.
    edit()[952] = 99;
    EXPECT_FLOAT_EQ (processor->getParameter (856), 99.0f / 127.0f);
    EXPECT_EQ (processor->getParameterText (856), paramClass::ParamCaption (0, 99));
}

TEST_F (HostParameters, AnUnchangedValueSendsNothing)
{
    engine().latencyMode = 250; // no send delay: every send has left when setParameter returns
    processor->setParameter (9, 100.0f / 127.0f); // OSC 1 LEVEL
    processor->setParameter (862 + 74, 0.5f);
    EXPECT_FALSE (flushSent().empty());
    takeWords();

    processor->setParameter (9, 100.0f / 127.0f);
    processor->setParameter (862 + 74, 0.5f);
    processor->setParameter (0, (float) engine().currentBank / 15.0f);
    processor->setParameter (1, (float) engine().currentProgram / 15.0f);
    EXPECT_TRUE (takeWords().empty());
    EXPECT_TRUE (flushSent().empty());

    // Play, record and volume push their word every time, and send no MIDI.
    for (int h : { 4, 5, 2 })
        processor->setParameter (h, processor->getParameter (h));
    EXPECT_EQ (takeWords(), (std::vector<juce::uint32> { 0x100003EA, 0x100003EB, 0x100003EC }));
    EXPECT_TRUE (flushSent().empty());
}

// Automation writes the specials on the audio thread while the host reads them elsewhere.
TEST_F (HostParameters, SpecialsReadWhileAutomationWritesThem)
{
    processor->setParameter (2, 0.0f);
    std::atomic<bool> done { false };
    std::thread automation ([&] {
        for (int i = 0; i < 400; ++i)
        {
            const float v = (i % 2) != 0 ? 1.0f : 0.0f;
            processor->setParameter (2, v);          // volume
            processor->setParameter (4, v);          // sequencer play
            processor->setParameter (0, v / 15.0f);  // bank 0 or 1
        }
        done = true;
    });

    int reads = 0;
    while (! done || reads == 0)
    {
        const float volume = processor->getParameter (2);
        EXPECT_TRUE (volume == 0.0f || volume == 1.0f) << volume;
        const auto volumeText = processor->getParameterText (2);
        EXPECT_TRUE (volumeText == "0" || volumeText == "127") << volumeText;
        const float play = processor->getParameter (4);
        EXPECT_TRUE (play == 0.0f || play == 1.0f) << play;
        EXPECT_TRUE (processor->getParameterText (0).endsWith (": "));
        ++reads;
    }

    automation.join();
    EXPECT_EQ (engine().volume, 127);
    EXPECT_EQ (engine().currentBank, 1);
}

TEST_F (HostParameters, BankAndProgramSelectStoredPrograms)
{
    processor->setParameter (0, 3.0f / 15.0f);
    processor->setParameter (1, 1.0f);
    EXPECT_EQ (engine().currentBank, 3);
    EXPECT_EQ (engine().currentProgram, 15);
    const auto stored = engine().synthBanks[3]->GetDataM (15);
    EXPECT_EQ (std::memcmp (edit(), stored.getData(), 4096), 0);
}

TEST_F (HostParameters, BankAndProgramRefuseValuesPastEitherEnd)
{
    bankAndProgramRefuseValuesPastEitherEnd();
}

TEST_F (HostParameters, HostParameterChangeWritesTheEditBuffer)
{
    struct Layout
    {
        int p, value, lowByte, low, highByte, high;
    };
    const Layout layouts[] = {
        { 27, 1023, 27, 0xFF, 28, 3 },
        { 2, 1400, 2, 0x78, 4, 5 },
        { 3, 700, 3, 0xBC, 5, 2 },
        { 23, 99, 23, 99, -1, 0 },
    };

    for (auto& l : layouts)
    {
        SCOPED_TRACE (l.p);
        takeWords();
        processor->HOST_PARAMETER_CHANGE (l.p, l.value);
        EXPECT_EQ (edit()[l.lowByte], l.low);
        if (l.highByte >= 0)
        {
            EXPECT_EQ (edit()[l.highByte], l.high);
        }
        EXPECT_EQ (takeWords(), std::vector<juce::uint32> { 0x10000000u + (juce::uint32) l.p });
    }

    processor->HOST_PARAMETER_CHANGE (1004, 90);
    EXPECT_EQ (engine().volume, 90);
    EXPECT_EQ (takeWords(), std::vector<juce::uint32> { 0x100003EC });
}

// The send delay, by latency mode and sample-rate class, as the MIDI setup's table gives it.
int expectedDelay (int mode, int rateClass, const juce::Array<int>& user)
{
    static const int small[] = { 66, 62, 34, 32, 22, 20 }, medium[] = { 67, 64, 34, 31, 23, 20 },
                     large[] = { 138, 128, 70, 64, 45, 40 };
    if ((mode >= 0 && mode <= 99) || mode == 400) // USER: the delay the latency panel edits
        return rateClass < user.size() ? user[rateClass] : 0;
    if (mode == 401) return small[rateClass];
    if (mode == 402) return medium[rateClass];
    if (mode == 403) return large[rateClass];
    return 0;
}

TEST_F (HostParameters, NrpnLeavesWithTheSendDelay)
{
    const int p = 23; // OSC 1 LEVEL
    const int nrpn = engine().paramToNrpn[p];
    ASSERT_GE (nrpn, 0);
    const int hostIndex = processor->parameterToHost[p];

    const juce::Array<int> user { 5, 6, 7, 8, 9, 10, 11 };
    engine().latencyValues = user;
    engine().midiChannel = 3;
    int value = 0;
    double now = 1000.0;

    for (int mode : { 0, 99, 400, 401, 402, 403, 250 })
    {
        for (int rateClass = 0; rateClass < 6; ++rateClass)
        {
            SCOPED_TRACE (juce::String (mode) + " / " + juce::String (rateClass));
            engine().latencyMode = mode;
            engine().sampleRateClass = rateClass;
            synthIn->clearSent();

            value = (value + 37) % 128;
            if (value == edit()[p])
                value = (value + 1) % 128;
            processor->setParameter (hostIndex, (float) value / 127.0f);

            const int delay = expectedDelay (mode, rateClass, user);
            const double start = now;
            now += delay + 1.0;
            backend.advanceClock (delay + 1.0);

            // The value's low seven bits go out as data entry (controller 38) on channel 3.
            ASSERT_TRUE (synthIn->waitForSent (1));
            bool sawValue = false;
            for (int attempt = 0; attempt < 100 && ! sawValue; ++attempt)
            {
                for (auto& m : synthIn->getSent())
                {
                    const auto b = m.bytes();
                    if (b.size() == 3 && b[0] == 0xB2 && b[1] == 38 && b[2] == (juce::uint8) value)
                    {
                        sawValue = true;
                        EXPECT_NEAR (m.dueMs - start, (double) delay, 1.0);
                    }
                }
                if (! sawValue)
                    juce::Thread::sleep (5);
            }
            EXPECT_TRUE (sawValue);
        }
    }
}

class HostParametersControlBuild : public HostParameters
{
    BuildVariant variant() const override { return BuildVariant::Control; }
};

TEST_F (HostParametersControlBuild, BankAndProgramRefuseValuesPastEitherEnd)
{
    bankAndProgramRefuseValuesPastEitherEnd();
}

TEST_F (HostParametersControlBuild, AutomationLeavesAtOnce)
{
    engine().latencyMode = 403;
    engine().sampleRateClass = 0;
    engine().latencyValues = { 500, 500, 500, 500, 500, 500, 500 };

    processor->setParameter (processor->parameterToHost[23], 0.5f);
    ASSERT_TRUE (synthIn->waitForSent (1));
    for (auto& m : synthIn->getSent())
    {
        EXPECT_NEAR (m.dueMs, 1000.0, 1.0);
        EXPECT_FALSE (m.immediate) << "through the output's own thread, not the caller's";
    }
}

// Hosts automate on the audio thread: voice parameters and performance parameters alike.
TEST_F (HostParametersControlBuild, AutomationDoesNotAllocate)
{
    if (! vemora::test::ScopedAllocationCount::isAvailable())
        GTEST_SKIP() << "allocation counting is not available in sanitizer builds";

    const int voice = processor->parameterToHost[23];
    const auto allocations = automationAllocations ([this, voice] (float v)
    {
        processor->setParameter (voice, v);
        processor->setParameter (862 + 74, v);
        processor->setParameter (1118, v);
    });

    EXPECT_EQ (allocations, 0);
    EXPECT_FALSE (flushSent().empty());
}

//==============================================================================
TEST_F (HostParameters, KnobEditsFormOneGestureClosedByTheTimer)
{
    const int h = processor->parameterToHost[23];

    for (int v : { 10, 20, 30 })
    {
        processor->ParValueChanged (23, v);
        // The timer restarts with every edit, so the gesture ends 200 ms after the last one.
        EXPECT_TRUE (processor->isTimerRunning());
        EXPECT_EQ (processor->getTimerInterval(), 200);
    }

    EXPECT_EQ (host.count ('b', h), 1);
    EXPECT_EQ (host.count ('v', h), 3);
    EXPECT_EQ (host.count ('e', h), 0);
    EXPECT_EQ (processor->pendingGestures.size(), 3);
    EXPECT_EQ (edit()[23], 30);
    EXPECT_FLOAT_EQ (host.events.back().value, 30.0f / 127.0f);

    processor->timerCallback();
    EXPECT_EQ (host.count ('e', h), 1);
    EXPECT_TRUE (processor->pendingGestures.isEmpty());
    EXPECT_EQ (processor->gestureOpen[(size_t) h], 0);

    processor->timerCallback(); // later ticks find nothing to close
    EXPECT_EQ (host.count ('e', h), 1);
}

TEST_F (HostParameters, SpecialsAndPerformanceParametersEndTheirGestureAtOnce)
{
    processor->ParValueChanged (1000, 15);
    processor->ParValueChanged (1004, 127);
    processor->ParValueChanged (1118, 16383);
    processor->ParValueChanged (862 + 1, 64);

    const std::vector<std::pair<int, float>> expected { { 0, 1.0f }, { 2, 1.0f }, { 1118, 1.0f }, { 863, 64.0f / 127.0f } };
    ASSERT_EQ (host.events.size(), 3 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (host.events[3 * i].kind, 'b');
        EXPECT_EQ (host.events[3 * i + 1].kind, 'v');
        EXPECT_EQ (host.events[3 * i + 1].index, expected[i].first);
        EXPECT_FLOAT_EQ (host.events[3 * i + 1].value, expected[i].second);
        EXPECT_EQ (host.events[3 * i + 2].kind, 'e');
    }

    EXPECT_FALSE (processor->isTimerRunning());
    EXPECT_EQ (processor->controllerValues[1118].load(), 16383);
    EXPECT_EQ (engine().currentBank, 15);
    EXPECT_EQ (engine().volume, 127);
}

TEST_F (HostParameters, ReportedPerformanceValuesAreNotEchoedToTheSynthesizer)
{
    flushSent();
    processor->ParValueChanged (1118, 16383);
    processor->ParValueChanged (862 + 74, 20);
    processor->ParValueChanged (Cable_Listener::hostIndexId (990 + 12), 90);
    EXPECT_TRUE (flushSent().empty());
    EXPECT_EQ (processor->controllerValues[990 + 12].load(), 90);
}

TEST_F (HostParameters, AReportedFactoryBankStaysSelected)
{
    engine().PROGRAM_MESSAGE (20, 4, false);
    processor->ParValueChanged (1000, 20);
    EXPECT_EQ (engine().currentBank, 20);
    EXPECT_FLOAT_EQ (host.events[1].value, 1.0f);
}

TEST_F (HostParameters, IdsThatNameNoHostParameterAreIgnored)
{
    const auto before = Bytes (edit(), edit() + 4096);

    for (int id : { -1, 232, 4, 195, 215, 1005 - 1, 5000, Cable_Listener::hostIndexId (12), Cable_Listener::hostIndexId (1120) })
    {
        if (id == 1004)
            continue; // the volume special
        processor->ParValueChanged (id, 5);
    }

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (Bytes (edit(), edit() + 4096), before);
}

TEST_F (HostParameters, ReportedValuesAreClampedToTheDescriptor)
{
    processor->ParValueChanged (20 /* descriptor GLIDE ON */, 7);
    EXPECT_EQ (edit()[20], 1);
    processor->ParValueChanged (173, 10); // TEMPO BPM, 30-250
    EXPECT_EQ (edit()[173], 30);
    processor->ParValueChanged (1118, 40000);
    EXPECT_EQ (processor->controllerValues[1118].load(), 16383);
    processor->timerCallback();
}

TEST_F (HostParameters, AftertouchOfNotesTenToFourteenIsNoSpecial)
{
    const int bank = engine().currentBank, program = engine().currentProgram;
    const int play = engine().seqPlay, volume = engine().volume;

    for (int note = 10; note <= 14; ++note)
        processor->ParValueChanged (Cable_Listener::idOfHostIndex (990 + note), 100);

    EXPECT_EQ (engine().currentBank, bank);
    EXPECT_EQ (engine().currentProgram, program);
    EXPECT_EQ (engine().seqPlay, play);
    EXPECT_EQ (engine().volume, volume);
    for (int note = 10; note <= 14; ++note)
        EXPECT_EQ (host.count ('v', 990 + note), 1) << note;
}

TEST_F (HostParameters, SequencerStepsReportUnderTheirOwnHostIndex)
{
    // Track 5 step 38 is descriptor 862, which a controller shares as a host index.
    const int p = 862;
    const int h = processor->parameterToHost[p];
    ASSERT_EQ (h, 217 + 10 * 37 + 8);

    edit()[p] = 60;
    processor->SEQUENCER_CHANGE (p, 60, true, false);

    EXPECT_EQ (host.count ('v', h), 1);
    EXPECT_EQ (host.count ('v', 862), 0);
    EXPECT_EQ (processor->controllerValues[862].load(), 0);
    processor->timerCallback();
    EXPECT_EQ (host.count ('e', h), 1);
}

TEST_F (HostParameters, SequencerChangeWithoutTheHost)
{
    takeWords();
    processor->SEQUENCER_CHANGE (400, 77, false, true);
    EXPECT_EQ (edit()[400], 77);
    EXPECT_EQ (takeWords(), std::vector<juce::uint32> { 0x10000000u + 400 });
    EXPECT_TRUE (host.events.empty());

    processor->SEQUENCER_CHANGE (1002, 1, false, false);
    EXPECT_EQ (engine().seqPlay, 1);
}

TEST_F (HostParameters, DestructionEndsOpenGesturesOnce)
{
    const int h = processor->parameterToHost[23];
    processor->ParValueChanged (23, 5);
    processor->ParValueChanged (23, 6);
    processor->removeListener (&host);

    HostRecorder last;
    processor->addListener (&last);
    processor.reset();

    EXPECT_EQ (last.count ('e', h), 1);
    EXPECT_EQ (last.events.size(), 1u);

    auto options = vemora::test::testEngineOptions();
    backend.connect (options);
    processor = std::make_unique<VemoraAudioProcessor> (options); // for TearDown
    processor->addListener (&host);
}

//==============================================================================
// From the synthesizer through the MIDI input thread, the engine's queue and the drain on the
// message thread to the host.
TEST_F (HostParameters, SynthesizerMovesReachTheHost)
{
    const int ch = engine().midiChannel;
    synthOut->send (juce::MidiMessage::controllerEvent (ch, 74, 50));
    synthOut->send (juce::MidiMessage::channelPressureChange (ch, 33));
    synthOut->send (juce::MidiMessage::pitchWheel (ch, 12000));
    for (int note = 10; note <= 14; ++note)
        synthOut->send (juce::MidiMessage::aftertouchChange (ch, note, 90 + note));
    ASSERT_TRUE (synthOut->waitUntilDelivered());

    const int bank = engine().currentBank, program = engine().currentProgram, volume = engine().volume;
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { return host.count ('v', 990 + 14) > 0; }));

    auto lastValue = [this] (int index)
    {
        float v = -1.0f;
        for (auto& e : host.events)
            if (e.kind == 'v' && e.index == index)
                v = e.value;
        return v;
    };

    EXPECT_EQ (processor->controllerValues[862 + 74].load(), 50);
    EXPECT_FLOAT_EQ (lastValue (862 + 74), 50.0f / 127.0f);
    EXPECT_EQ (processor->controllerValues[1119].load(), 33);
    EXPECT_FLOAT_EQ (lastValue (1119), 33.0f / 127.0f);
    EXPECT_EQ (processor->controllerValues[1118].load(), 12000);
    EXPECT_FLOAT_EQ (lastValue (1118), 12000.0f / 16383.0f);

    // The aftertouch of notes 10-14 is no bank, program, play, record or volume change.
    for (int note = 10; note <= 14; ++note)
    {
        EXPECT_EQ (processor->controllerValues[(size_t) (990 + note)].load(), 90 + note) << note;
        EXPECT_FLOAT_EQ (lastValue (990 + note), (90.0f + (float) note) / 127.0f) << note;
    }
    for (int h : { 0, 1, 2, 4, 5 })
        EXPECT_EQ (host.count ('v', h), 0) << h;
    EXPECT_EQ (engine().currentBank, bank);
    EXPECT_EQ (engine().currentProgram, program);
    EXPECT_EQ (engine().volume, volume);
    EXPECT_EQ (engine().seqPlay, 0);
    EXPECT_EQ (engine().seqRecord, 0);
}

TEST_F (HostParameters, SynthesizerNrpnReachesTheHostAsItsParameter)
{
    const int p = 23;
    const int nrpn = engine().paramToNrpn[p];
    ASSERT_GE (nrpn, 0);
    const int ch = engine().midiChannel;

    for (auto m : { juce::MidiMessage::controllerEvent (ch, 99, nrpn >> 7), juce::MidiMessage::controllerEvent (ch, 98, nrpn & 0x7F),
                    juce::MidiMessage::controllerEvent (ch, 6, 0), juce::MidiMessage::controllerEvent (ch, 38, 88) })
        synthOut->send (m);
    ASSERT_TRUE (synthOut->waitUntilDelivered());

    const int h = processor->parameterToHost[p];
    ASSERT_TRUE (vemora::test::pumpUntil ([&] { return host.count ('v', h) > 0; }));
    EXPECT_EQ (edit()[p], 88);
    EXPECT_FLOAT_EQ (processor->getParameter (h), 88.0f / 127.0f);
    processor->timerCallback();
}

TEST_F (HostParameters, DrainWithAnEmptyQueueCallsNothing)
{
    processor->moonChangedMessage();
    EXPECT_TRUE (host.events.empty());
}

} // namespace

// Hosts save the values they read and some write them all back, in index order, when a project
// is reopened. Where the plug-in's value lies past the host's range, the host reads the edge of
// it: writing that back must neither load a program nor touch a program byte, nor send anything.
TEST_F (HostParameters, AHostWritingBackWhatItReadsChangesNothing)
{
    engine().PROGRAM_MESSAGE (20, 4, false); // a factory bank, which the host reads as bank 15 (1.0)
    const int glide = 20, velocity = 313 + 64 * 1;  // GLIDE ON (0-1), track 1's first velocity
    edit()[glide] = 7;
    edit()[velocity] = 0x85;                  // a created note's mark above 127
    engine().volume = 73;
    processor->controllerValues[1118] = 9000;
    flushSent();
    takeWords();

    const Bytes before (edit(), edit() + 4096);
    std::vector<float> read;
    for (int i = 0; i < VemoraAudioProcessor::numHostParameters; ++i)
        read.push_back (processor->getParameter (i));
    ASSERT_EQ (read[0], 1.0f);

    for (int i = 0; i < VemoraAudioProcessor::numHostParameters; ++i)
        processor->setParameter (i, read[(size_t) i]);

    EXPECT_EQ (Bytes (edit(), edit() + 4096), before);
    EXPECT_EQ (engine().currentBank, 20);
    EXPECT_EQ (engine().currentProgram, 4);
    EXPECT_EQ (engine().volume, 73);
    EXPECT_EQ (processor->controllerValues[1118].load(), 9000);
    EXPECT_TRUE (flushSent().empty());
    // Play, record and volume push their word every time; nothing else was shown again.
    EXPECT_EQ (takeWords(), (std::vector<juce::uint32> { 0x100003EC, 0x100003EA, 0x100003EB }));

    // A move within the range still lands.
    processor->setParameter (processor->parameterToHost[glide], 0.0f);
    EXPECT_EQ (edit()[glide], 0);
    processor->setParameter (0, 14.0f / 15.0f);
    EXPECT_EQ (engine().currentBank, 14);
}

// When the plug-in changes values itself, the host's copy is refreshed through one announcement,
// made on the message thread after the call that made the change, and only when a value the host
// reads differs from what it wrote or was told. The host is told to save the state again only for
// a change it neither made nor sees: never for what it did itself, nor for what follows from it.
TEST_F (HostParameters, TheHostIsToldWhenThePluginChangesValuesItself)
{
    juce::MemoryBlock otherProgram, otherState;
    {
        VemoraAudioProcessor other (vemora::test::testEngineOptions());
        other.setCurrentProgram (40);
        other.getCurrentProgramStateInformation (otherProgram);
        other.setParameter (0, 4.0f / 15.0f);
        other.getStateInformation (otherState);
    }

    // A program value whose range starts above 0: the plug-in takes the host's 0 as that start.
    int clampedIndex = -1;
    for (int h = 0; h < VemoraAudioProcessor::numDescriptorHostIndexes && clampedIndex < 0; ++h)
    {
        const int p = processor->hostToParameter[h];
        if (p < VemoraAudioProcessor::firstSequencerDescriptor && processor->PARV.minValue[p] > 0)
            clampedIndex = h;
    }
    ASSERT_GE (clampedIndex, 0);

    struct Road
    {
        const char* what;
        std::function<void()> take;
        bool tells, saves;
    };

    const Road roads[] = {
        { "a preset chosen by the host", [&] { processor->hostChoosesProgram (5); }, true, false },
        { "a preset chosen in the plug-in's window", [&] { processor->setCurrentProgram (6); }, true, true },
        { "BANK and PROGRAM written by the host", [&] {
              processor->setParameter (0, 3.0f / 15.0f);
              processor->setParameter (1, 7.0f / 15.0f);
          }, true, false },
        { "a state restored by the host", [&] { processor->setStateInformation (otherState.getData(), (int) otherState.getSize()); },
          true, false },
        { "a program change from the synthesizer", [&] { engine().Receive_MIDI_PRG_NO (2, 9); }, true, true },
        { "a library record applied", [&] {
              processor->setCurrentProgramStateInformation (otherProgram.getData(), (int) otherProgram.getSize());
          }, true, true },
        { "the place changed without a word", [&] {
              const juce::ScopedLock sl (engine().engineLock);
              engine().currentBank = 11;
          }, true, true },
        { "a sequencer edit the host was not told", [&] { processor->SEQUENCER_CHANGE (400, 77, false, true); }, true, true },
        { "a knob turned, which is reported", [&] { processor->ParValueChanged (23, 5); }, false, true },
        { "host automation between two steps", [&] {
              processor->setParameter (9, 0.3f);
              processor->setParameter (862 + 74, 0.3f);
              processor->setParameter (2, 0.3f);
          }, false, false },
        { "host automation below a value's range", [&] { processor->setParameter (clampedIndex, 0.0f); }, true, false },
        { "a synthesizer controller, which is reported", [&] {
              processor->ParValueChanged (Cable_Listener::hostIndexId (862 + 74), 90);
          }, false, false },
    };

    // Nothing is known of the host's copy at first; nothing has changed either.
    EXPECT_TRUE (processor->hostValues.followNow());
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (host.saves, 0);

    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.what);
        host.programChanges = host.saves = 0;
        road.take();
        EXPECT_EQ (host.programChanges + host.saves, 0) << "never inside the call that made the change";

        EXPECT_EQ (processor->hostValues.followNow(), road.tells || road.saves);
        EXPECT_EQ (host.programChanges, road.tells ? 1 : 0);
        EXPECT_EQ (host.saves, road.saves ? 1 : 0);
        EXPECT_FALSE (processor->hostValues.followNow());
        EXPECT_EQ (host.programChanges, road.tells ? 1 : 0);
        EXPECT_EQ (host.saves, road.saves ? 1 : 0);
    }

    for (auto& e : host.events)
        EXPECT_TRUE (e.kind != 'b' || e.index == processor->parameterToHost[23] || e.index == 862 + 74)
            << "no gesture but the knob's and the controller's";
}

TEST_F (HostParameters, TheHostIsToldAfterTheAudioBlockSelectsAProgram)
{
    processor->prepareToPlay (48000.0, 256);
    processor->hostValues.followNow();
    host.programChanges = 0;

    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 6), 0);
    processor->processBlock (audio, midi);
    ASSERT_EQ (engine().currentProgram, 6);
    EXPECT_EQ (host.programChanges, 0);

    EXPECT_TRUE (processor->hostValues.followNow());
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (host.saves, 1) << "a MIDI message the plug-in acted on";
    processor->releaseResources();
}

TEST_F (HostParameters, RestoringAStateTellsTheHostNothingWhileItRestores)
{
    juce::MemoryBlock state;
    {
        VemoraAudioProcessor other (vemora::test::testEngineOptions());
        other.setCurrentProgram (17);
        other.setParameter (0, 2.0f / 15.0f);
        other.getStateInformation (state);
    }
    processor->hostValues.followNow();
    host.programChanges = 0;

    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (host.programChanges, 0);
    EXPECT_TRUE (host.events.empty());

    // Afterwards the host's copy may be refreshed; a VST3 host has already read the values back.
    // The state is the host's own: nothing to save again.
    EXPECT_TRUE (processor->hostValues.followNow());
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (host.saves, 0);
}

// A look may come on another thread while the host loads a program or restores a state. Whatever
// it reads half done is the host's doing, and the next look reads the values again; a change of
// the plug-in's own after that is told to be saved.
TEST_F (HostParameters, ALookWhileTheHostChangesTheProgramTakesNothingForThePluginsOwn)
{
    processor->hostValues.followNow();
    host.programChanges = host.saves = 0;

    {
        const HostValueSync::HostChange hostsOwn (processor->hostValues);
        engine().PROGRAM_MESSAGE (3, 4, false);
        EXPECT_TRUE (processor->hostValues.followNow());
        engine().PROGRAM_MESSAGE (5, 6, false);
    }
    EXPECT_EQ (host.saves, 0);

    // The load went on after that look: the next one takes it for the host's too.
    host.programChanges = 0;
    EXPECT_TRUE (processor->hostValues.followNow());
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (host.saves, 0);
    EXPECT_FALSE (processor->hostValues.followNow());

    engine().Receive_MIDI_PRG_NO (7, 8);
    EXPECT_TRUE (processor->hostValues.followNow());
    EXPECT_EQ (host.saves, 1);
}

// Some hosts start their own copy of the values from the defaults and save it with a project
// unless the plug-in asks them to read the values: the defaults are what a fresh instance holds,
// whatever the program is by the time a host asks.
TEST_F (HostParameters, TheDefaultsAreTheValuesOfAFreshInstance)
{
    VemoraAudioProcessor fresh (vemora::test::testEngineOptions());
    std::vector<float> values (VemoraAudioProcessor::numHostParameters);
    fresh.readHostValues (values.data());

    fresh.setCurrentProgram (5);
    int nonZero = 0, changed = 0;
    for (int i = 0; i < VemoraAudioProcessor::numHostParameters; ++i)
    {
        EXPECT_EQ (fresh.getParameterDefaultValue (i), values[(size_t) i]) << "host index " << i;
        nonZero += values[(size_t) i] != 0.0f ? 1 : 0;
        changed += fresh.getParameter (i) != values[(size_t) i] ? 1 : 0;
    }
    EXPECT_GT (nonZero, 100);
    EXPECT_GT (changed, 100) << "the program changed, the defaults did not";

    for (int outside : { -1, VemoraAudioProcessor::numHostParameters })
        EXPECT_EQ (fresh.getParameterDefaultValue (outside), 0.0f);
}

// The message thread is the plug-in's own until an editor lets the host's run loop serve it. The
// host is told only on the host's thread (where the wrapper's cue comes): told elsewhere, it would
// be called from a thread it does not expect, and the announcement would read the processor's
// listener list while the host's thread changes it.
TEST_F (HostParameters, OnlyTheHostsThreadTellsTheHost)
{
    auto cueOn = [this] (bool anotherThread)
    {
        auto cue = [this] { processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails{}); };
        if (anotherThread)
            std::thread (cue).join();
        else
            cue();
    };

    cueOn (true);
    host.programChanges = 0;

    processor->setCurrentProgram (9);
    processor->hostValues.timerCallback();
    EXPECT_EQ (host.programChanges, 0) << "the timer ran off the host's thread";

    cueOn (true);
    EXPECT_EQ (host.programChanges, 1) << "the host's next cue catches up";

    // Once the cue comes on the message thread, that thread is the host's: the timer looks too.
    cueOn (false);
    processor->setCurrentProgram (10);
    processor->hostValues.timerCallback();
    EXPECT_EQ (host.programChanges, 2);
}

// The VST3 wrapper reports an empty change at each call of the host's on the host's thread: the
// processor catches up then, so that a preset the host chose reaches the copies the host reads
// before its call returns, whichever thread the message loop runs on.
TEST_F (HostParameters, AnEmptyChangeReportIsTheCueToCatchUp)
{
    processor->hostValues.followNow();
    host.programChanges = 0;

    processor->setCurrentProgram (9);
    EXPECT_EQ (host.programChanges, 0);

    processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails{});
    EXPECT_EQ (host.programChanges, 1);

    // Nothing new: nothing told. Other reports are no cue.
    processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails{});
    processor->setCurrentProgram (10);
    processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withLatencyChanged (true));
    EXPECT_EQ (host.programChanges, 1);
}
