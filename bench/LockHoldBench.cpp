// How long other threads keep the audio thread's locks (engineLock, sendLock, nrpnOutputLock,
// clockLock), and how long processBlock waits for them. The main window is built without the
// shell, its ports open on the simulated synthesizer, and each benchmark runs one load:
//   BM_HoldStateSaveRestore   the host saving and restoring the whole state;
//   BM_HoldSetCurrentProgram  the host choosing programs, each shown by the window;
//   BM_HoldEditorWords        the window handling 1000 parameter words, or one program change;
//   BM_HoldBankReceive        a receive of all 32 banks through the window;
//   BM_HoldBankFileLoad       two bank files of 16 programs loaded in turn through the FILE menu;
//   BM_AudioWaitUnderLoad     processBlock on its own thread, 10,000 blocks back to back, while
//                             the window receives all banks and handles parameter words;
//   BM_MachineStalls          no lock: the machine's own stalls, to read the CPU-time column by.
// Targets: no hold over 100 us of the holding thread's CPU time; the audio thread's worst wait
// within 10 % of a 64-sample block at 48 kHz (133 us), and no block of the 10,000 over it.
// The counters print the figures beside the targets:
// *_us are the longest holds (engine_msg_us / engine_other_us: engineLock on the editor's and
// host's thread / on the MIDI input and sender threads); over_target counts the holds over
// 100 us (on a busy machine a few are the thread being taken away while it holds the lock), and
// over_cpu_us is the most CPU time the holding thread spent in one of them (over_cpu_nofault_us:
// in one without a page fault). Each hold over the target is also printed, with the holder's CPU
// time and page faults.
// Library files are not measured: the LIBRARY page reads the default library when it is built,
// and no benchmark here opens the library window.

#include "bench/support/LockProbe.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "kit/KeyBrd.h"
#include "kit/ProgBar.h"
#include "main/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/SimulatedRide5.h"
#include "tests/support/TestPlayHead.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

// Reaches the private locks of the engine and the port control.
struct LockProbeAccess
{
    static const juce::CriticalSection& sendLock (MIDI_PORTS_Control& ports) { return ports.sendLock; }
    static const juce::CriticalSection& nrpnOutputLock (MidiCntrState& engine) { return engine.nrpnOutputLock; }
};

namespace
{
namespace Probe = vemora::bench::LockProbe;
using Clock = std::chrono::steady_clock;

constexpr double holdTargetMicros = Probe::holdTargetMicros;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
constexpr double blockBudgetMicros = 1.0e6 * blockSize / sampleRate;
constexpr double waitTargetMicros = 0.1 * blockBudgetMicros;

// A processor with its ports open on the simulated synthesizer and the main window on it, its
// four locks watched by the probe.
struct Rig
{
    static std::unique_ptr<VemoraAudioProcessor> makeProcessor (VirtualMidiBackend& backend)
    {
        EngineOptions options;
        options.midiBackend = &backend;
        options.hostApplicationPath = "/usr/bin/testhost";
        return std::make_unique<VemoraAudioProcessor> (options);
    }

    Rig()
    {
        for (bool isInput : { false, true })
        {
            engine.portControl->updateDeviceList (isInput);
            engine.open_Device (isInput, engine.portControl->getAvailableDeviceNames (isInput).indexOf ("Ride 5"));
        }

        // The whole window with its own word dispatch, after the opening poll has been answered.
        main = std::make_unique<MainComp> (*processor);
        main->Constuct();
        main->hide_About();
        vemora::test::pumpUntil ([this] { return main->keyboardPanel->statusText == "RIDE 5 ON-LINE"; }, 10000);

        Probe::setThreadRole (Probe::message);
        engineIndex = Probe::watch (&engine.engineLock, "engineLock");
        sendIndex = Probe::watch (&LockProbeAccess::sendLock (*engine.portControl), "sendLock");
        nrpnIndex = Probe::watch (&LockProbeAccess::nrpnOutputLock (engine), "nrpnOutputLock");
        clockIndex = Probe::watch (&processor->clockLock, "clockLock");
    }

    ~Rig()
    {
        Probe::unwatchAll();
        main.reset();
    }

    bool queueEmpty()
    {
        const juce::ScopedLock sl (engine.engineLock);
        return engine.guiEventQueue.isEmpty();
    }

    bool drain() { return vemora::test::pumpUntil ([this] { return queueEmpty(); }, 10000); }

    void queueWords (const std::vector<juce::uint32>& words)
    {
        {
            const juce::ScopedLock sl (engine.engineLock);
            for (auto w : words)
                engine.guiEventQueue.add (w);
        }
        main->Update_GUI_asyn();
    }

    // One receive of all 32 banks through the window, its progress words included.
    bool receiveAllBanks()
    {
        main->startTransfer (7, 0, 0);
        return vemora::test::pumpUntil ([&] { return main->progressOverlay == nullptr; }, 120000);
    }

    void report (benchmark::State& state, const char* benchmarkName) const
    {
        const auto longest = [] (int index)
        {
            const auto f = Probe::figures (index);
            return std::max ({ f.longestHoldMicros[Probe::message], f.longestHoldMicros[Probe::other] });
        };
        const auto engineFigures = Probe::figures (engineIndex);
        state.counters["engine_msg_us"] = engineFigures.longestHoldMicros[Probe::message];
        state.counters["engine_other_us"] = engineFigures.longestHoldMicros[Probe::other];
        state.counters["send_us"] = longest (sendIndex);
        state.counters["nrpn_us"] = longest (nrpnIndex);
        state.counters["clock_us"] = longest (clockIndex);
        state.counters["target_us"] = holdTargetMicros;
        std::int64_t holds = 0, over = 0;
        for (int i = 0; i < Probe::numWatched(); ++i)
        {
            holds += Probe::figures (i).holds;
            over += Probe::figures (i).holdsOverTarget;
        }
        state.counters["holds"] = (double) holds;
        state.counters["over_target"] = (double) over;

        // Each hold over the target with the holder's CPU time: work under the lock shows as CPU
        // time close to the wall time, a thread taken away by the machine as much less.
        double longestCpu = 0.0, longestCpuWithoutFault = 0.0;
        std::vector<Probe::LongHold> longHolds;
        for (int i = 0; i < Probe::numLongHolds(); ++i)
            longHolds.push_back (Probe::longHold (i));
        std::sort (longHolds.begin(), longHolds.end(), [] (const auto& a, const auto& b) { return a.wallMicros > b.wallMicros; });
        for (const auto& h : longHolds)
        {
            longestCpu = std::max (longestCpu, h.cpuMicros);
            if (h.pageFaults == 0)
                longestCpuWithoutFault = std::max (longestCpuWithoutFault, h.cpuMicros);
            std::printf ("  %s: %s held %s %.1f us, %.1f us of it on the CPU, %d page faults\n", benchmarkName,
                         roleName (h.role), Probe::name (h.lock), h.wallMicros, h.cpuMicros, h.pageFaults);
        }
        state.counters["over_cpu_us"] = longestCpu;
        state.counters["over_cpu_nofault_us"] = longestCpuWithoutFault;

        if (! Probe::isActive())
            state.SkipWithError ("built without the lock probe");
    }

    static const char* roleName (int role)
    {
        return role == Probe::message ? "message thread" : role == Probe::audio ? "audio thread" : "other thread";
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;
    const vemora::test::ScopedTempHome home;
    VirtualMidiBackend backend;
    vemora::test::SimulatedRide5 synth { backend, "Ride 5" };
    std::unique_ptr<VemoraAudioProcessor> processor = makeProcessor (backend);
    MidiCntrState& engine = processor->engine;
    std::unique_ptr<MainComp> main;
    int engineIndex = -1, sendIndex = -1, nrpnIndex = -1, clockIndex = -1;
};

void BM_HoldStateSaveRestore (benchmark::State& state)
{
    Rig rig;
    juce::MemoryBlock saved;
    rig.processor->getStateInformation (saved);
    Probe::reset();

    for (auto _ : state)
    {
        juce::MemoryBlock block;
        rig.processor->getStateInformation (block);
        rig.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    }
    rig.drain();
    rig.report (state, __func__);
}

void BM_HoldSetCurrentProgram (benchmark::State& state)
{
    Rig rig;
    Probe::reset();
    int program = 0;

    for (auto _ : state)
    {
        rig.processor->setCurrentProgram (program++ % VemoraAudioProcessor::numPrograms);
        rig.main->Update_GUI_asyn();
        if (! rig.drain())
            state.SkipWithError ("the program display did not follow");
    }
    rig.report (state, __func__);
}

void BM_HoldEditorWords (benchmark::State& state)
{
    Rig rig;
    std::vector<juce::uint32> words;
    if (state.range (0) == 0)
        for (int i = 0; i < 1000; ++i)
            words.push_back (GuiEvent::paramChanged (i % 862));
    else
        words.push_back (GuiEvent::showProgram); // a program change: every section refreshes
    Probe::reset();

    for (auto _ : state)
    {
        rig.queueWords (words);
        if (! rig.drain())
            state.SkipWithError ("the words were not handled");
    }
    rig.report (state, __func__);
}

void BM_HoldBankReceive (benchmark::State& state)
{
    Rig rig;
    Probe::reset();

    for (auto _ : state)
        if (! rig.receiveAllBanks())
        {
            state.SkipWithError ("the receive did not end");
            break;
        }
    rig.report (state, __func__);
}

void BM_HoldBankFileLoad (benchmark::State& state)
{
    Rig rig;
    vemora::test::ScriptedUi ui;

    // Two bank files of 16 programs each, loaded in turn into one bank.
    juce::File files[2];
    for (int f = 0; f < 2; ++f)
    {
        juce::Array<juce::uint8> bytes;
        for (int p = 0; p < 16; ++p)
            bytes.addArray (vemora::test::programDump (vemora::test::randomImage ((std::uint32_t) (f * 100 + p)), 3, p));
        files[f] = vemora::test::ScopedTempHome::current().getChildFile ("bank" + juce::String (f) + ".syx");
        files[f].replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size());
    }
    Probe::reset();

    int turn = 0;
    for (auto _ : state)
    {
        rig.main->BankPopupFILE (890);
        const bool shown = vemora::test::pumpUntil ([&] { return ui.openMenus() == 1; }, 10000);
        if (shown)
            ui.chooseMenuItem (100 + 3);
        if (! shown || ! vemora::test::pumpUntil ([&] { return ui.openFileDialogs() == 1; }, 10000))
        {
            state.SkipWithError ("the bank file menu did not open its dialog");
            break;
        }
        ui.chooseFile (files[turn++ % 2]);
    }
    rig.report (state, __func__);
}

// processBlock on its own thread, 10,000 blocks back to back, while the window receives all
// banks and handles parameter words at full speed on the message thread.
void BM_AudioWaitUnderLoad (benchmark::State& state)
{
    Rig rig;
    vemora::test::TestPlayHead playHead;
    rig.processor->setPlayHead (&playHead);
    rig.processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    rig.processor->prepareToPlay (sampleRate, blockSize);

    std::vector<juce::uint32> words;
    for (int i = 0; i < 1000; ++i)
        words.push_back (GuiEvent::paramChanged (i % 862));

    for (auto _ : state)
    {
        Probe::reset();
        std::atomic<bool> audioDone { false };
        double worstBlock = 0.0, worstWait = 0.0, totalWait = 0.0;
        int waitsOverTarget = 0;

        std::thread audio ([&]
        {
            Probe::setThreadRole (Probe::audio);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            midi.ensureSize (4096);
            juce::int64 sample = 0;

            for (int block = 0; block < 10000; ++block)
            {
                playHead.setTransport (sample, sampleRate, 120.0, true);
                midi.clear();
                const auto start = Clock::now();
                rig.processor->processBlock (buffer, midi);
                const double micros = std::chrono::duration<double, std::micro> (Clock::now() - start).count();
                const double waited = Probe::takeAudioWaitMicros();
                worstBlock = std::max (worstBlock, micros);
                worstWait = std::max (worstWait, waited);
                totalWait += waited;
                waitsOverTarget += waited > waitTargetMicros ? 1 : 0;
                sample += blockSize;
            }
            audioDone = true;
        });

        rig.main->startTransfer (7, 0, 0);
        while (! audioDone)
        {
            rig.queueWords (words);
            vemora::test::pumpUntil ([&] { return audioDone.load() || rig.queueEmpty(); }, 10000);
        }
        audio.join();
        vemora::test::pumpUntil ([&] { return rig.main->progressOverlay == nullptr; }, 120000);

        state.counters["worst_wait_us"] = worstWait;
        state.counters["mean_wait_us"] = totalWait / 10000.0;
        state.counters["waits_over_target"] = waitsOverTarget;
        state.counters["worst_block_us"] = worstBlock;
        state.counters["target_us"] = waitTargetMicros;
    }
    rig.report (state, __func__);
    rig.processor->releaseResources();
}

// The machine's own stalls, for reading the CPU-time column: a thread that only reads the clock,
// for one second, counts the gaps over the target and how much of each its CPU time took. In a
// virtual machine whose host takes the processor away, the guest counts that time as the
// thread's own, so a long hold with as much CPU time as wall time may be such a stall as well as
// work under the lock.
void BM_MachineStalls (benchmark::State& state)
{
    const auto nanos = [] (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec * 1.0e9 + (double) t.tv_nsec;
    };

    for (auto _ : state)
    {
        int stalls = 0, stallsOnCpu = 0;
        double worstOnCpu = 0.0;
        const double start = nanos (CLOCK_MONOTONIC);
        double last = start, lastCpu = nanos (CLOCK_THREAD_CPUTIME_ID);

        while (last - start < 1.0e9)
        {
            const double now = nanos (CLOCK_MONOTONIC), cpu = nanos (CLOCK_THREAD_CPUTIME_ID);
            if (now - last > holdTargetMicros * 1000.0)
            {
                ++stalls;
                if (cpu - lastCpu > holdTargetMicros * 1000.0)
                {
                    ++stallsOnCpu;
                    worstOnCpu = std::max (worstOnCpu, (cpu - lastCpu) / 1000.0);
                }
            }
            last = now;
            lastCpu = cpu;
        }

        state.counters["stalls"] = stalls;
        state.counters["stalls_on_cpu"] = stallsOnCpu;
        state.counters["worst_on_cpu_us"] = worstOnCpu;
    }
}
} // namespace

BENCHMARK (BM_MachineStalls)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_HoldStateSaveRestore)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HoldSetCurrentProgram)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HoldEditorWords)->ArgName ("programChange")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HoldBankReceive)->Unit (benchmark::kMillisecond)->Iterations (2);
BENCHMARK (BM_HoldBankFileLoad)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AudioWaitUnderLoad)->Unit (benchmark::kMillisecond)->Iterations (1);
