/*
 * Tests for the listener kit. ListenerList calls its members newest-first, ignores duplicate adds,
 * and survives removals or its own deletion during a call. Timer_Class fans each tick out to its
 * listeners, stopping or killing it changes its id, and a listener may delete the timer inside its
 * own callback. ActionBroadcaster merges pending action codes and delivers them when its messages
 * are dispatched. Timer tests drive the message loop with pumpUntil; the other tests call
 * timerCallback or dispatchPendingMessages directly, so they need no loop.
 */
#include "kit/ActionBroadcaster.h"
#include "kit/ListenerList.h"
#include "kit/Timer_Class.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace vemora::test;

namespace
{
// A listener that appends its number to a shared log. The optional onHit hook then lets a test act
// in the middle of a ListenerList call.
struct Probe
{
    explicit Probe (int n) : name (n) {}
    virtual ~Probe() = default;
    void hit (std::vector<int>& log) { log.push_back (name); if (onHit) onHit(); }
    int name;
    std::function<void()> onHit;
};

// Records every tick as a (timer, id) pair, then runs onTick. Tests use the hook to stop, delete
// or change the timer from inside its own callback.
struct TimerProbe : Timer_Listener
{
    void Action_Timer (Timer_Class* timer, int id) override
    {
        calls.push_back ({ timer, id });
        if (onTick)
            onTick (timer);
    }
    std::vector<std::pair<Timer_Class*, int>> calls;
    std::function<void (Timer_Class*)> onTick;
};
} // namespace

// Trace: add a, b, a (ignored), c gives a, b, c; removing b twice leaves a, c; adding b gives a,
// c, b. Calling newest-first logs 2, 3, 1.
TEST (KitListenerList, CallsEachListenerOnceFromTheLastAdded)
{
    ListenerList<Probe> list;
    Probe a (1), b (2), c (3);
    list.add (&a);
    list.add (&b);
    list.add (&a); // already there
    list.add (&c);
    list.remove (&b);
    list.remove (&b); // absent: no change
    list.add (&b);
    std::vector<int> log;
    list.call ([&] (Probe& p) { p.hit (log); });
    EXPECT_EQ (log, (std::vector<int> { 2, 3, 1 }));
}

// Listeners are called 3, 2, 1. A listener removed before its turn is skipped, and one removed
// after its turn is not called again. In every case the removed probe is gone and two remain.
TEST (KitListenerList, RemovalsDuringACallNeitherSkipNorRepeat)
{
    // Each case: which listener, when called, removes which (0 = none), and who is called.
    struct Case { int remover, removed; std::vector<int> called; const char* what; };
    const std::vector<Case> cases = {
        { 3, 3, { 3, 2, 1 }, "removes itself first" },
        { 2, 2, { 3, 2, 1 }, "removes itself in the middle" },
        { 1, 1, { 3, 2, 1 }, "removes itself last" },
        { 3, 2, { 3, 1 }, "removes one not yet called" },
        { 3, 1, { 3, 2 }, "removes the last one to call" },
        { 2, 3, { 3, 2, 1 }, "removes one already called" },
    };
    for (const auto& c : cases)
    {
        ListenerList<Probe> list;
        Probe p1 (1), p2 (2), p3 (3);
        // Slot 0 is empty so that each probe's number indexes the array directly, matching the
        // remover and removed fields.
        Probe* probes[] = { nullptr, &p1, &p2, &p3 };
        for (int i = 1; i <= 3; ++i)
            list.add (probes[i]);
        probes[c.remover]->onHit = [&] { list.remove (probes[c.removed]); };

        std::vector<int> log;
        list.call ([&] (Probe& p) { p.hit (log); });
        EXPECT_EQ (log, c.called) << c.what;
        EXPECT_FALSE (list.contains (probes[c.removed])) << c.what;
        EXPECT_EQ (list.size(), 2) << c.what;
    }
}

// b was added last, so it is called first. Its hook destroys the list mid-call. The test expects
// the call to stop there, so a is never logged.
TEST (KitListenerList, ListDeletedDuringACallIsNotTouchedAgain)
{
    auto list = std::make_unique<ListenerList<Probe>>();
    Probe a (1), b (2);
    list->add (&a);
    list->add (&b);
    b.onHit = [&] { list.reset(); };
    std::vector<int> log;
    // The pointer is taken before the call because the unique_ptr is reset inside it.
    auto* raw = list.get();
    raw->call ([&] (Probe& p) { p.hit (log); });
    EXPECT_EQ (log, std::vector<int> { 2 });
}

TEST (KitTimer, OneShotTicksOnceAndStops)
{
    TimerProbe probe;
    Timer_Class timer (303, 10, false);
    timer.addListener (&probe);
    // A second add of the same listener is ignored, so the one-shot tick reaches the probe exactly
    // once.
    timer.addListener (&probe);
    ASSERT_TRUE (pumpUntil ([&] { return ! probe.calls.empty(); }));
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (probe.calls.size(), 1u);
    EXPECT_EQ (probe.calls[0].second, 303);
}

TEST (KitTimer, RepeatingTimerKeepsTickingUntilStopped)
{
    TimerProbe probe;
    // This timer is constructed with an interval of 0 so that it stays stopped until Start_Repeat
    // gives it id 500 and a 5 ms interval.
    Timer_Class timer (0, 0, false);
    EXPECT_FALSE (timer.isTimerRunning()); // an interval of 0 does not start it
    timer.addListener (&probe);
    timer.Start_Repeat (500, 5);
    ASSERT_TRUE (pumpUntil ([&] { return probe.calls.size() >= 3; }));
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 5);
    timer.Stop_Timer();
    // Stopping is visible through the id, which is set to stoppedId rather than left at 500.
    EXPECT_EQ (timer.id, Timer_Class::stoppedId);
    EXPECT_FALSE (timer.isTimerRunning());
}

TEST (KitTimer, KillStopsEvenForAListenerNotRegistered)
{
    TimerProbe registered, stranger;
    Timer_Class timer (307, 200, false);
    timer.addListener (&registered);
    // Killing through a listener that was never added still stops the timer and sets killedId. It
    // does not remove any listener from the list.
    timer.Kill_Timer (&stranger);
    EXPECT_EQ (timer.id, Timer_Class::killedId);
    EXPECT_FALSE (timer.isTimerRunning());

    // The registered listener stays on the list.
    timer.Start_Repeat (501, 5);
    ASSERT_TRUE (pumpUntil ([&] { return ! registered.calls.empty(); }));
    timer.Kill_Timer (&registered);
    const auto seen = registered.calls.size();
    // After the kill, a direct callback reaches no listener, so the call count stays the same.
    timer.timerCallback();
    EXPECT_EQ (registered.calls.size(), seen);
}

TEST (KitTimer, ListenerMayDeleteTheTimerInsideItsCall)
{
    // Run under ASan: nothing of the timer is touched after the listener deleted it.
    TimerProbe first, second;
    // The timer is on the heap because the second listener deletes it. Being called first, second
    // kills and frees it before first could run.
    auto* timer = new Timer_Class (303, 5, false);
    timer->addListener (&first);
    timer->addListener (&second); // called first
    second.onTick = [] (Timer_Class* t) { t->Kill_Timer (nullptr); delete t; };
    ASSERT_TRUE (pumpUntil ([&] { return ! second.calls.empty(); }));
    // Extra pumping gives a deleted timer the chance to tick again; the counts show it never does.
    pumpMessages (20);
    EXPECT_EQ (second.calls.size(), 1u);
    EXPECT_TRUE (first.calls.empty());
}

TEST (KitTimer, EachListenerReadsTheIdAgain)
{
    TimerProbe a, b;
    Timer_Class timer (0, 0, false);
    timer.addListener (&a);
    timer.addListener (&b); // called first; changes the id
    // b runs first and rewrites the id. a then sees 42, not the 7 that b saw, so the id is read
    // fresh for each listener rather than once per tick.
    b.onTick = [] (Timer_Class* t) { t->id = 42; };
    timer.id = 7;
    timer.timerCallback();
    ASSERT_EQ (a.calls.size(), 1u);
    EXPECT_EQ (b.calls[0].second, 7);
    EXPECT_EQ (a.calls[0].second, 42);
    EXPECT_EQ (a.calls[0].first, &timer);
}

TEST (KitActionBroadcaster, CoalescesExceptWhereACodeMustNotBeLost)
{
    struct Case { std::vector<std::pair<int, bool>> sends; std::vector<int> seen; const char* what; };
    // Each send is a code with a keep flag. A plain code replaces any code still waiting, so 67,
    // 67, 66 delivers only 66. A kept code does not replace a different waiting code, and both are
    // delivered in order. A kept code equal to the one waiting still merges into one.
    const std::vector<Case> cases = {
        { { { 67, false }, { 67, false }, { 66, false } }, { 66 }, "ordinary codes coalesce to the latest" },
        { { { 1, false }, { 66, true } }, { 1, 66 }, "a waiting commit is delivered before 66" },
        { { { 1, false }, { 100, true } }, { 1, 100 }, "a waiting commit is delivered before a zoom" },
        { { { 1, false }, { 1, true } }, { 1 }, "the same code still coalesces" },
        { { { 0, false }, { 100, true } }, { 0, 100 }, "a waiting value change survives a zoom" },
    };
    for (const auto& c : cases)
    {
        ActionBroadcaster broadcaster;
        ActionRecorder recorder (broadcaster);
        for (const auto& [code, keep] : c.sends)
            broadcaster.sendAction (code, keep);
        // Nothing reaches the recorder until this dispatch, so all the sends above are pending
        // together and can merge.
        broadcaster.dispatchPendingMessages();
        EXPECT_EQ (recorder.codes, c.seen) << c.what;
    }
}
