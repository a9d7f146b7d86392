#include "LockingHostChecks.h"

#include "EditorClicks.h"
#include "LockingHost.h"
#include "ParameterChecks.h"

#include <functional>
#include <vector>

namespace hostcheck
{
namespace
{
using namespace Steinberg;
using namespace locking;

// How a host reopens a project: its state restored, then the values it kept written back through
// the next audio block (Ardour 7); or those values handed to an audio block first, the state
// restored after, and the controller told of the values last (Ardour 9.8).
enum class Reopens
{
    stateFirst,
    valuesFirst,
};

// The hosts the roads are taken in: where each offers its run loop, and how its checks begin.
struct Kind
{
    RunLoopOffer offer;
    TimerTurns turns;
    RestartAnswer answer;
    Reopens reopens;
    const char* where;
};

const Kind kinds[] {
    { RunLoopOffer::editorFrameOnly, TimerTurns::asAsked, RestartAnswer::readValues, Reopens::stateFirst,
      "where the host offers no run loop but an editor's frame, " },
    { RunLoopOffer::hostContext, TimerTurns::asAsked, RestartAnswer::readValues, Reopens::stateFirst,
      "where the host context offers a run loop, " },
    { RunLoopOffer::componentHandler, TimerTurns::asAsked, RestartAnswer::readValues, Reopens::stateFirst,
      "where the component handler offers a run loop, " },
    // As a host's headless tool: it offers the run loop of its window, which it never runs.
    { RunLoopOffer::hostContext, TimerTurns::never, RestartAnswer::readValues, Reopens::stateFirst,
      "where the host context offers a run loop that never turns, " },
    { RunLoopOffer::hostContext, TimerTurns::late, RestartAnswer::readValues, Reopens::stateFirst,
      "where the host context offers a run loop that turns late, " },
    // As Qtractor: asked to read the values again, it reads and writes back the state.
    { RunLoopOffer::hostContext, TimerTurns::asAsked, RestartAnswer::stateRoundTrip, Reopens::stateFirst,
      "where the host context offers a run loop and the handler writes back the state it reads, " },
    // As Ardour 9.8, whose values reach the audio block before its controller hears of them.
    { RunLoopOffer::componentHandler, TimerTurns::asAsked, RestartAnswer::readValues, Reopens::valuesFirst,
      "where the component handler offers a run loop and a reopened project's values come before its state, " },
};

// Whether a road changes what the host must be told to save (setDirty): a change of the plug-in's
// own, which the host neither made nor sees. What the host did itself, and what follows from it,
// it is only told to read.
enum class Saves
{
    no,
    yes,
    ifHeld,   // only what the plug-in held for a host that could not be told before
};

// How long a host's thread stays busy opening a project, its run loop still.
constexpr int busyOpeningMs = 1000;

constexpr int instancesClosed = 30;

//==============================================================================
class Roads
{
public:
    Roads (Module& moduleIn, bool instrumentIn, const Kind& kindIn)
        : module (moduleIn),
          instrument (instrumentIn),
          kind (kindIn),
          where (kind.where),
          host (kind.offer, kind.turns, kind.answer),
          a (host.instantiate (module, faults)),
          oracle (host.instantiate (module, oracleFaults))
    {
    }

    bool ready() const { return a->valid() && oracle->valid() && a->programParameter() != Vst::kNoParamId; }

    // The plug-in's own values, as the host reads them right after restoring its state into
    // another instance: the controller then takes every value from the processor.
    std::vector<double> own (Hosted& instance)
    {
        oracle->restore (instance.state());
        return oracle->read();
    }

    juce::String differences (const std::vector<double>& read, const std::vector<double>& mine)
    {
        int n = 0;
        juce::StringArray first;
        for (size_t i = 0; i < read.size() && i < mine.size(); ++i)
        {
            if (read[i] != mine[i])
            {
                ++n;
                if (first.size() < 4)
                    first.add ("id " + juce::String ((int) a->parameterIds()[i]) + " " + juce::String (read[i], 4) + " for "
                               + juce::String (mine[i], 4));
            }
        }
        return juce::String (n) + " differ: " + first.joinIntoString ("; ");
    }

    // Serves the host's run loop until the copy the host keeps of the instance's values, which
    // only its handler and the processor's reports refresh, is the plug-in's own.
    bool copyFollows (const juce::String& name, Hosted& instance, const std::vector<double>& mine)
    {
        const bool follows = host.serveUntil ([&] { return instance.keptValues() == mine; });
        check (follows, where + name + ": the host's copy of the values follows"
                            + (follows ? juce::String() : " (" + differences (instance.keptValues(), mine) + ")"));
        return follows;
    }

    // Whether the plug-in can tell the host now: a host whose run loop never turns is told only
    // while an editor's frame dispatches the plug-in's messages.
    bool hostCanBeTold() { return kind.turns != TimerTurns::never || a->editorOpen(); }

    // A road: what the host or the plug-in does, then what holds after it, with an editor open or
    // not. changes: how many changes of the values it makes; inHostsCall: it makes them inside
    // one of the host's calls on its thread, so the host is told once for each. What changes
    // elsewhere (the audio block, the editor) or in two calls (a state restored: the component's,
    // then the controller's) the plug-in may find in two looks, and tell twice. saves: whether
    // the host is told to save the state again. A host that cannot be told is told nothing, and
    // loses nothing of what the plug-in holds.
    void road (const juce::String& name, const std::function<void()>& take, const std::function<bool()>& taken = nullptr,
               int changes = 1, bool inHostsCall = true, Saves saves = Saves::no)
    {
        const auto before = a->read();
        const int toldBefore = a->timesToldToRead(), dirtyBefore = a->timesToldDirty();
        take();

        if (taken != nullptr && ! host.serveUntil (taken))
        {
            check (false, where + name + ": it happened");
            checkFaults (name);
            return;
        }

        const auto mine = own (*a);
        if (changes > 0)
            check (before != mine, where + name + ": values changed");

        // Whatever the plug-in does next on its own reaches the host too.
        const bool reads = host.serveUntil ([&] { return a->read() == mine; });
        check (reads, where + name + ": the values the host reads are the plug-in's own"
                          + (reads ? juce::String() : " (" + differences (a->read(), mine) + ")"));

        if (! hostCanBeTold())
        {
            const int told = a->timesToldToRead() - toldBefore, dirty = a->timesToldDirty() - dirtyBefore;
            check (told == 0 && dirty == 0, where + name + ": the host was told nothing (" + juce::String (told) + ", "
                                                + juce::String (dirty) + ")");
            checkFaults (name);
            return;
        }

        copyFollows (name, *a, mine);

        // Each change is told once, never by both roads (the run loop's and the plug-in's own
        // thread): what the run loop's timers still held goes out at their next turns.
        if (kind.offer != RunLoopOffer::editorFrameOnly && kind.turns != TimerTurns::never)
            host.serveTimerTurns (4);
        if (inHostsCall)
        {
            const int told = a->timesToldToRead() - toldBefore;
            check (told <= juce::jmax (1, changes),
                   where + name + ": the host was told to read the values again once for each change (" + juce::String (told) + ")");
        }

        // A telling to save goes out with the telling to read that the same look held, or before it.
        if (saves == Saves::yes)
            check (host.serveUntil ([&] { return a->timesToldDirty() > dirtyBefore; }),
                   where + name + ": the host was told to save the state again");
        else if (saves == Saves::no)
            check (a->timesToldDirty() == dirtyBefore, where + name + ": the host was not told to save the state again, a change it made ("
                                                           + juce::String (a->timesToldDirty() - dirtyBefore) + ")");

        checkFaults (name);
    }

    // The host's counts since the last look, of all its instances. Calls back off its thread are
    // taken only where the host offers no run loop, as Ardour takes them.
    void checkFaults (const juce::String& name)
    {
        auto report = [&] (std::atomic<int>& ofA, std::atomic<int>& ofOracle, const juce::String& what)
        {
            auto [n, which] = faults.take (ofA);
            const auto [m, whichOfOracle] = oracleFaults.take (ofOracle);
            which.addArray (whichOfOracle);
            which.removeDuplicates (false);
            check (n + m == 0, where + name + ": " + what + " (" + juce::String (n + m)
                                   + (n + m == 0 ? juce::String() : ": " + which.joinIntoString ("; ")) + ")");
        };
        report (faults.insideHostCall, oracleFaults.insideHostCall, "no call back inside a call of the host's");
        if (kind.offer != RunLoopOffer::editorFrameOnly)
            report (faults.offHostThread, oracleFaults.offHostThread, "every call back on the host's thread");
    }

    double currentProgramValue()
    {
        const auto values = own (*a);
        const auto& ids = a->parameterIds();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == a->programParameter())
                return values[i];
        return -1.0;
    }

    // The roads that change values, with the editor open or not.
    void programRoads (const juce::String& when, int step)
    {
        road ("a preset chosen through the program parameter " + when, [&] { a->chooseProgram (5 + step, false); a->block(); });
        road ("BANK and PROGRAM written " + when, [&] {
            a->setValues ({ { 0, (3 + step) / 15.0 }, { 1, (7 + step) / 15.0 } });
            a->block();
        }, nullptr, 2);

        // As Ardour 9.8 writes: the audio block has the values first, the controller hears of
        // them later from the host's window, and in between the host reads a value on its thread.
        // The values are the plug-in's own steps, which it reads back as the host wrote them.
        road ("a value written through the audio block before the controller hears of it " + when, [&] {
            const double value = step == 0 ? 1.0 : 0.0;
            a->queue (35, value);
            a->block();
            a->read();
            a->tellController ({ { 35, value } });
        });
        road ("BANK and PROGRAM written through the audio block before the controller hears of them " + when, [&] {
            auto of15 = [] (int n) { return (double) (float) (n / 15.0); };
            const std::vector<std::pair<Vst::ParamID, double>> values { { 0, of15 (5 + step) }, { 1, of15 (9 + step) } };
            for (const auto& [id, value] : values)
                a->queue (id, value);
            a->block();
            a->read();
            a->tellController (values);
        }, nullptr, 2);

        const auto saved = a->state();
        a->chooseProgram (20 + step, false);
        a->block();
        checkFaults ("another preset chosen " + when);
        road ("a state restored " + when, [&] { a->restore (saved); }, nullptr, 1, false);

        if (instrument)
            road ("a program received in the host's MIDI " + when, [&] {
                a->queue (Events::programChange (11 + step));
                a->block();
            }, nullptr, 1, false, Saves::yes);

        // As Ardour turns a MIDI program change in its track into the program parameter: on its
        // processing thread, inside the audio block.
        const int program = 30 + step;
        road ("a MIDI program change sent to the program parameter on the processing thread " + when,
              [&] { a->chooseProgram (program, true); a->block(); },
              [&] { return currentProgramValue() == a->programValue (program); }, 1, false);
    }

    // The host starts its copy from the defaults, with nothing to tell it otherwise until the
    // plug-in asks it to read them again; saved with a project and written back when it is
    // reopened, that copy must change nothing.
    void freshInstanceReopened()
    {
        juce::MemoryBlock saved, after;
        std::vector<double> kept;
        {
            const auto fresh = host.instantiate (module, faults);
            saved = fresh->state();
            kept = fresh->keptValues();
            const auto read = fresh->read();
            check (kept == read, where + "a fresh instance: the values the host takes from the defaults are the plug-in's own"
                                     + (kept == read ? juce::String() : " (" + differences (kept, read) + ")"));
        }
        {
            const auto reopened = host.instantiate (module, faults);
            reopened->reopen (saved, kept);
            reopened->writeBack (kept);
            after = reopened->state();
        }
        check (after == saved, where + "a fresh instance saved and reopened, its values written back: the state is unchanged");
        checkFaults ("a fresh instance saved and reopened");
    }

    // A project saved after a preset was chosen with no editor open, and reopened as Ardour
    // reopens it: the state restored, then the copy the host saved written back through the next
    // audio block. Ardour writes it back lazily, so a preset chosen first must be in the copy by
    // then, or the previous program's values come back over it.
    void presetSavedAndReopened()
    {
        if (kind.turns == TimerTurns::never)
        {
            presetSavedAndReopenedUntold();
            return;
        }

        juce::MemoryBlock saved;
        std::vector<double> savedCopy;
        {
            const auto first = host.instantiate (module, faults);
            first->chooseProgram (40, false);
            first->block();
            if (! copyFollows ("a preset chosen in an instance to be saved", *first, own (*first)))
                return;
            saved = first->state();
            savedCopy = first->keptValues();
        }
        {
            const auto reopened = host.instantiate (module, faults);
            reopened->reopen (saved, savedCopy);
            reopened->writeBack (savedCopy);
            check (reopened->state() == saved,
                   where + "a project saved after a preset and reopened, the host's copy written back: the state is unchanged");
        }
        {
            const auto reopened = host.instantiate (module, faults);
            reopened->reopen (saved, savedCopy);
            reopened->chooseProgram (57, false);
            reopened->block();
            if (copyFollows ("the first preset chosen in a reopened project", *reopened, own (*reopened)))
            {
                const auto chosen = reopened->state();
                reopened->writeBack (reopened->keptValues());
                check (reopened->state() == chosen, where
                           + "the first preset chosen in a reopened project, the host's copy written back: the state is the preset's");
            }
        }
        checkFaults ("a project saved after a preset and reopened");
    }

    // A host whose run loop never turns is never told of a preset chosen with no editor open: the
    // copy of the values it saves stays a fresh instance's. It writes that copy back before it
    // restores the plug-in's state, so the preset comes back whole.
    void presetSavedAndReopenedUntold()
    {
        juce::MemoryBlock saved;
        std::vector<double> savedCopy, freshCopy;
        {
            const auto first = host.instantiate (module, faults);
            freshCopy = first->keptValues();
            first->chooseProgram (40, false);
            first->block();
            saved = first->state();
            savedCopy = first->keptValues();
            check (first->timesToldToRead() == 0 && first->timesToldDirty() == 0,
                   where + "a preset chosen in an instance to be saved: the host was told nothing");
        }
        check (savedCopy == freshCopy, where + "a preset chosen: the host's copy stays a fresh instance's");
        {
            const auto reopened = host.instantiate (module, faults);
            reopened->writeBack (savedCopy);
            reopened->reopen (saved, savedCopy);
            check (reopened->state() == saved,
                   where + "a project saved after a preset and reopened, the host's copy written back first: the state is unchanged");
        }
        checkFaults ("a project saved after a preset and reopened");
    }

    // A host that answers a call back by reading the plug-in's state and writing it back, on the
    // thread the call came on, reopens a project: its own thread, busy opening it, restores the
    // saved state and turns no run loop for a while. Only that thread may call such a host, so the
    // state it reads is the restored one: the program, its place and the edits survive.
    void reopenedWhileBusy()
    {
        struct Saved
        {
            const char* what;
            std::function<void (Hosted&)> make;
        };
        const Saved saves[] {
            { "preset 5, then U-3:04 through BANK and PROGRAM", [] (Hosted& m) {
                 m.chooseProgram (5, false);
                 m.block();
                 m.setValues ({ { 0, 2 / 15.0 }, { 1, 3 / 15.0 } });
                 m.block();
             } },
            { "preset 5, then a knob moved", [] (Hosted& m) {
                 m.chooseProgram (5, false);
                 m.block();
                 m.setValues ({ { 35, 0.8 } });
                 m.block();
             } },
            { "a program chosen through PROGRAM", [] (Hosted& m) {
                 m.setValues ({ { 1, 6 / 15.0 } });
                 m.block();
             } },
        };

        for (const auto& save : saves)
        {
            const auto name = juce::String ("a project saved after ") + save.what + ", reopened while the host's thread is busy";
            juce::MemoryBlock saved, fresh;
            {
                const auto maker = host.instantiate (module, faults);
                fresh = maker->state();
                save.make (*maker);
                host.serveTimerTurns (4);
                saved = maker->state();
            }
            check (saved != fresh, where + name + ": the saved state is not a new instance's");

            const auto reopened = host.instantiate (module, faults);
            reopened->restoreWhileBusy (saved, busyOpeningMs);
            host.serveTimerTurns (4);
            copyFollows (name, *reopened, own (*reopened));
            check (reopened->state() == saved, where + name + ": the state is the one saved");
            checkFaults (name);
        }
    }

    // A host slow to restore a state, where the plug-in's own thread looks (no run loop serves):
    // it looks between the component's state and the controller's. What it finds there is the
    // host's own: the host is told to read the values again, never to save them.
    void restoredSlowly()
    {
        const auto saved = a->state();
        a->chooseProgram (22, false);
        a->block();
        if (! copyFollows ("a preset chosen before a slow restore", *a, own (*a)))
            return;

        const int dirty = a->timesToldDirty();
        const bool looked = a->restoreSlowly (saved);
        check (looked, where + "a state restored slowly: the plug-in looked between the component's state and the controller's");
        copyFollows ("a state restored slowly", *a, own (*a));
        check (a->timesToldDirty() == dirty, where + "a state restored slowly: the host was not told to save the state again ("
                                                 + juce::String (a->timesToldDirty() - dirty) + ")");
        checkFaults ("a state restored slowly");
    }

    // A host closes an instance right after a preset was chosen, while the plug-in's call back
    // for it may be on its way. Where the host offers no run loop that call comes from the
    // plug-in's own thread, so there the host also closes instances while it waits for its lock.
    void closedAfterPreset (bool whileCallBackWaits)
    {
        const auto name = juce::String (instancesClosed)
                          + (whileCallBackWaits ? " instances closed while the plug-in's call back for a preset waited for the host's lock"
                                                : " instances closed at once after a preset");
        const auto registered = host.runLoop.registered();
        int closed = 0;
        for (; closed < instancesClosed; ++closed)
        {
            const auto instance = host.instantiate (module, faults);
            if (! instance->valid())
                break;
            if (whileCallBackWaits)
            {
                if (! instance->chooseProgramAndClose (5 + closed % 10))
                    break;
                continue;
            }
            instance->chooseProgram (5 + closed % 10, false);
            instance->block();
        }

        // A hang never gets here: ctest's timeout ends it.
        const auto left = (int) host.runLoop.registered() - (int) registered;
        check (closed == instancesClosed && left == 0,
               where + name + ": each came and went, leaving nothing in the host's run loop (" + juce::String (closed)
                   + ", " + juce::String (left) + " left)");
        checkFaults (name);
    }

    void run()
    {
        freshInstanceReopened();
        programRoads ("with no editor open", 0);
        presetSavedAndReopened();
        closedAfterPreset (false);
        if (kind.offer == RunLoopOffer::editorFrameOnly)
            closedAfterPreset (true);
        if (kind.offer == RunLoopOffer::editorFrameOnly)
            restoredSlowly();
        if (kind.answer == RestartAnswer::stateRoundTrip)
            reopenedWhileBusy();
        if (kind.reopens == Reopens::valuesFirst)
            reopenedValuesFirst();

        // A host whose run loop never turns hears now what it could not be told before.
        road ("an editor opened", [&] { check (openEditor(), where + "the editor is on the screen"); }, nullptr, 0, true,
              kind.turns == TimerTurns::never ? Saves::ifHeld : Saves::no);
        a->closeEditor();

        // The first editor of an instance shows the about panel, which holds the clicks.
        check (openEditor(), where + "the editor is on the screen again");
        checkFaults ("the editor opened again");
        programRoads ("with the editor open", 1);
        editorRoads();
        a->closeEditor();
        checkFaults ("the editor closed");
    }

private:
    bool openEditor() { return openEditor (*a); }

    bool openEditor (Hosted& instance)
    {
        if (! instance.openEditor())
            return false;
        return host.serveUntil ([] { return bankColumnsPainted ({}); });
    }

    void editorRoads()
    {
        using namespace editorPlaces;
        const auto volume = a->read()[volumeIndex];
        road ("the VOLUME knob turned in the editor", [&] { turnVolumeKnob(); }, [&] { return a->read()[volumeIndex] != volume; }, 1,
              false, Saves::yes);

        const bool browser = showBankBrowser();
        check (browser, where + "a click on BANKS shows the bank browser");
        if (! browser)
            return;

        // BANK reads 1.0 for every bank from 15 on, the factory banks among them.
        road ("the bank browser chose a factory bank", [&] { clickAt (bankButton (18)); }, [&] { return a->read()[0] == 1.0; },
              1, false, Saves::yes);
        const auto program = a->read()[1];
        road ("the bank browser chose a program", [&] { clickAt (gridRow (2)); }, [&] { return a->read()[1] != program; }, 1, false,
              Saves::yes);
    }

    // A click on BANKS in the editor at the top left, until the bank browser shows.
    bool showBankBrowser()
    {
        const auto before = grabBankColumns ({});
        return clickAt (editorPlaces::banksButton) && host.serveUntil ([&] { return bankBrowserShows (before, {}); });
    }

    // VOLUME's place among the values the host reads.
    static constexpr size_t volumeIndex = 2;

    // The front panel's VOLUME knob dragged up, as a pointer does, in the editor at the top left.
    static bool turnVolumeKnob()
    {
        using namespace editorPlaces;
        return dragAt (volumeKnob, volumeKnob + juce::Point<int> (0, -40));
    }

    // An instance's editor at the top left, past the about panel that its first editor shows.
    bool openEditorForClicks (Hosted& instance)
    {
        const bool first = openEditor (instance);
        instance.closeEditor();
        return first && openEditor (instance);
    }

    // Projects saved after a preset, after a knob turned in the editor, and after a program picked
    // in the bank browser, reopened as Ardour 9.8 reopens them (Hosted::reopenValuesFirst), with no
    // editor or with one opened before the host's run loop turns again. All the plug-in finds then
    // is the host's own doing: the host is never told to save the state again, and it reads and
    // keeps the values it saved. An edit made after reopening still tells it to save.
    void reopenedValuesFirst()
    {
        struct Saved
        {
            const char* what;
            std::function<bool (Hosted&)> edit;   // in the editor, open at the top left
        };
        const Saved saves[] {
            { "a preset", [] (Hosted&) { return true; } },
            { "a preset and the VOLUME knob turned in the editor", [&] (Hosted& m) {
                 const auto volume = m.read()[volumeIndex];
                 return turnVolumeKnob() && host.serveUntil ([&] { return m.read()[volumeIndex] != volume; });
             } },
            { "a preset and a program picked in the bank browser", [&] (Hosted& m) {
                 if (! showBankBrowser())
                     return false;
                 const auto program = m.read()[1];
                 return clickAt (editorPlaces::gridRow (4)) && host.serveUntil ([&] { return m.read()[1] != program; });
             } },
        };

        for (const auto& save : saves)
        {
            const auto made = juce::String ("a project saved after ") + save.what;
            juce::MemoryBlock saved;
            std::vector<double> savedCopy;
            {
                const auto maker = host.instantiate (module, faults);
                maker->chooseProgram (12, false);
                maker->block();
                const bool edited = openEditorForClicks (*maker) && save.edit (*maker);
                maker->closeEditor();
                check (edited, where + made + ": the edit was made");
                if (! edited || ! copyFollows (made, *maker, own (*maker)))
                    continue;
                saved = maker->state();
                savedCopy = maker->keptValues();
            }

            for (bool withEditor : { false, true })
            {
                const auto name = made + ", reopened with its values first" + (withEditor ? " and the editor opened" : "");
                const auto reopened = host.instantiate (module, faults);
                reopened->reopenValuesFirst (saved, savedCopy);
                if (withEditor)
                    check (openEditor (*reopened), where + name + ": the editor is on the screen");

                const bool same = host.serveUntil ([&] { return reopened->read() == savedCopy && reopened->keptValues() == savedCopy; });
                check (same, where + name + ": the values the host reads and keeps are the saved ones"
                                 + (same ? juce::String() : " (" + differences (reopened->keptValues(), savedCopy) + ")"));
                host.serveTimerTurns (4);
                check (reopened->state() == saved, where + name + ": the state is the one saved");
                check (reopened->timesToldDirty() == 0, where + name + ": the host was not told to save the state again ("
                                                            + juce::String (reopened->timesToldDirty()) + ")");

                // The musician's first edit after reopening: the host saves it.
                bool edited = false;
                if (withEditor)
                {
                    reopened->closeEditor();
                    edited = openEditorForClicks (*reopened) && turnVolumeKnob();
                }
                else if (instrument)
                {
                    reopened->queue (Events::programChange (9));
                    reopened->block();
                    edited = true;
                }
                if (edited)
                    check (host.serveUntil ([&] { return reopened->timesToldDirty() > 0; }),
                           where + name + ": an edit after reopening tells the host to save the state again");
                reopened->closeEditor();
                checkFaults (name);
            }
        }
    }

    Module& module;
    const bool instrument;
    const Kind& kind;
    const juce::String where;
    Host host;
    Faults faults, oracleFaults;
    HostedPtr a, oracle;
};
} // namespace

void checkLockingHost (const juce::File& bundle, bool isInstrument)
{
    Module module (bundle);
    check (module.found, "the bundle's factory makes its component");
    if (! module.found)
        return;

    for (const auto& kind : kinds)
    {
        Roads roads (module, isInstrument, kind);
        check (roads.ready(), kind.where + juce::String ("two instances with a program parameter"));
        if (roads.ready())
            roads.run();
    }
}
} // namespace hostcheck
