#include "plugin/HeldHostCalls.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;
using vemora::test::pumpUntil;
using vemora::test::waitUntil;

namespace
{
bool sameIid (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

// The host's run loop: the test's thread serves its timers when the test turns it.
class TestRunLoop final : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultTrue; }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler*) override { return kResultTrue; }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval) override
    {
        timers.push_back (handler);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove (timers.begin(), timers.end(), handler), timers.end());
        return kResultTrue;
    }

    void turn()
    {
        for (auto* t : std::vector<Linux::ITimerHandler*> (timers))
            t->onTimer();
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Linux::IRunLoop_iid) || sameIid (iid, FUnknown_iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<Linux::ITimerHandler*> timers;
};

// Something of the host's that may offer its run loop: a host context, or an editor's frame.
class Offering final : public FUnknown
{
public:
    explicit Offering (Linux::IRunLoop* loopIn) : loop (loopIn) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Linux::IRunLoop_iid) ? static_cast<void*> (loop) : (sameIid (iid, FUnknown_iid) ? this : nullptr);
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Linux::IRunLoop* loop;
};

// The host's component handler. It records what arrives and on which thread; like some hosts it
// takes the host's lock in every call when the test gives it one.
class RecordingHandler final : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    struct Call
    {
        std::string what;
        std::thread::id thread;
    };

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override { return arrive ("begin " + std::to_string (id)); }
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue v) override
    {
        return arrive ("perform " + std::to_string (id) + "=" + std::to_string ((int) (v * 100)));
    }
    tresult PLUGIN_API endEdit (Vst::ParamID id) override { return arrive ("end " + std::to_string (id)); }
    tresult PLUGIN_API restartComponent (int32 flags) override { return arrive ("restart " + std::to_string (flags)); }
    tresult PLUGIN_API setDirty (TBool) override { return arrive ("dirty"); }
    tresult PLUGIN_API requestOpenEditor (FIDString) override { return kNotImplemented; }
    tresult PLUGIN_API startGroupEdit() override { return kNotImplemented; }
    tresult PLUGIN_API finishGroupEdit() override { return kNotImplemented; }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, Vst::IComponentHandler_iid) || sameIid (iid, FUnknown_iid))
            *obj = static_cast<Vst::IComponentHandler*> (this);
        else if (sameIid (iid, Vst::IComponentHandler2_iid))
            *obj = static_cast<Vst::IComponentHandler2*> (this);
        else if (sameIid (iid, Linux::IRunLoop_iid) && offered != nullptr)
            *obj = offered;
        else
            *obj = nullptr;
        if (*obj != nullptr && ! sameIid (iid, Linux::IRunLoop_iid))
            addRef();
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return (uint32) ++refs; }
    uint32 PLUGIN_API release() override { return (uint32) --refs; }

    std::vector<Call> calls()
    {
        const std::lock_guard<std::mutex> l (lock);
        return recorded;
    }

    std::vector<std::string> what()
    {
        std::vector<std::string> w;
        for (const auto& c : calls())
            w.push_back (c.what);
        return w;
    }

    std::atomic<int> refs { 1 };
    std::atomic<int> entered { 0 };
    std::mutex* hostLock = nullptr;
    Linux::IRunLoop* offered = nullptr;

private:
    tresult arrive (const std::string& what)
    {
        ++entered;
        std::unique_lock<std::mutex> held;
        if (hostLock != nullptr)
            held = std::unique_lock<std::mutex> (*hostLock);

        const std::lock_guard<std::mutex> l (lock);
        recorded.push_back ({ what, std::this_thread::get_id() });
        return kResultOk;
    }

    std::mutex lock;
    std::vector<Call> recorded;
};

// The edit controller: counts its looks, and how many references the held calls keep on it.
class TestOwner final : public HeldHostCalls::Owner, public FUnknown
{
public:
    void catchUp() override { ++(HeldHostCalls::isLookingOffHostThread() ? looksOffHostThread : looksOnHostThread); }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return (uint32) ++refs; }
    uint32 PLUGIN_API release() override { return (uint32) --refs; }

    std::atomic<int> looksOnHostThread { 0 }, looksOffHostThread { 0 };
    std::atomic<int> refs { 1 };
};

// A clock that stands still unless a test moves it: the plug-in's own thread measures its looks
// and a host call's settling by it.
std::atomic<double> frozenNow { 1000.0 };
double frozenClock() { return frozenNow.load(); }

class HeldHostCallsTest : public ::testing::Test
{
protected:
    // The host creates the controller, initialises it with its context and hands it its handler.
    void start (FUnknown* context, HeldHostCalls::Clock clock = HeldHostCalls::millisecondClock)
    {
        calls = std::make_unique<HeldHostCalls> (owner, static_cast<FUnknown&> (owner), clock);
        calls->initialize (context);
        calls->setComponentHandler (&handler);
        calls->ownerReady();
    }

    void TearDown() override
    {
        if (calls != nullptr)
            calls->terminate();
        calls.reset();
    }

    // The host inside one of its calls, holding its lock, with the plug-in's own thread's call
    // back waiting for that lock in its handler (no run loop offered).
    std::unique_lock<std::mutex> callBackWaitsForTheHostsCall()
    {
        handler.hostLock = &hostLock;
        start (nullptr);

        std::unique_lock<std::mutex> hostsCall (hostLock);
        calls->restart (Vst::kParamValuesChanged, false);
        EXPECT_TRUE (waitUntil ([&] { return handler.entered > 0; }));
        return hostsCall;
    }

    bool allOnThisThread()
    {
        for (const auto& c : handler.calls())
            if (c.thread != std::this_thread::get_id())
                return false;
        return true;
    }

    TestOwner owner;
    RecordingHandler handler;
    TestRunLoop runLoop;
    std::mutex hostLock;
    std::unique_ptr<HeldHostCalls> calls;
};

using Strings = std::vector<std::string>;
const std::string readValuesAgain = "restart " + std::to_string (Vst::kParamValuesChanged);
} // namespace

//==============================================================================
// Inside a call of the host's on its thread nothing goes out; the run loop the context offers
// makes what was held at its next turn, on the host's thread, after bringing the values up to date.
TEST_F (HeldHostCallsTest, TheContextsRunLoopServesAtItsNextTurn)
{
    Offering context (&runLoop);
    start (&context, frozenClock);
    ASSERT_EQ (runLoop.timers.size(), 1u);

    calls->beginEdit (7);
    calls->performEdit (7, 0.25);
    calls->endEdit (7);
    calls->restart (Vst::kParamValuesChanged, true);
    EXPECT_TRUE (handler.calls().empty());

    runLoop.turn();
    EXPECT_EQ (handler.what(), (Strings { "begin 7", "perform 7=25", "end 7", "dirty", readValuesAgain }));
    EXPECT_TRUE (allOnThisThread());
    EXPECT_EQ (owner.looksOnHostThread, 1);

    // Not even from the run loop does a call back go out from inside the plug-in's own call: its
    // caller may hold locks that the host's handler must not wait behind. The next turn makes it.
    {
        const HeldHostCalls::ServingHostRunLoop serving;
        calls->restart (Vst::kLatencyChanged, false);
    }
    EXPECT_EQ (handler.calls().size(), 5u);
    runLoop.turn();
    EXPECT_EQ (handler.what().back(), "restart " + std::to_string (Vst::kLatencyChanged));

    calls->terminate();
    EXPECT_TRUE (runLoop.timers.empty());
}

// Without one in the context, the component handler's run loop is used, also one it offers only
// later (once the host made a window for the instance).
TEST_F (HeldHostCallsTest, TheHandlersRunLoopWhenTheContextOffersNone)
{
    Offering context (nullptr);
    start (&context, frozenClock);
    EXPECT_TRUE (runLoop.timers.empty());

    handler.offered = &runLoop;
    Offering frame (nullptr);
    calls->editorFrame (&frame, true);
    ASSERT_EQ (runLoop.timers.size(), 1u);

    calls->restart (Vst::kParamValuesChanged, false);
    runLoop.turn();
    EXPECT_EQ (handler.what(), (Strings { readValuesAgain }));
    EXPECT_TRUE (allOnThisThread());

    // Taken away with the handler.
    calls->setComponentHandler (nullptr);
    EXPECT_TRUE (runLoop.timers.empty());
}

// Where the host offers no run loop, the plug-in's own thread makes the held call a moment after
// the host's call. A host that holds its lock across its call and takes it in its handler waits
// for its own call to end; the plug-in, meanwhile, answers the host without waiting for anything.
TEST_F (HeldHostCallsTest, WithoutARunLoopTheOwnThreadCallsOnceTheHostsCallEnds)
{
    {
        const auto hostsCall = callBackWaitsForTheHostsCall();

        // The host calls the plug-in again inside the same call: nothing waits for the handler.
        calls->performEdit (3, 0.5);
        calls->restart (Vst::kParamValuesChanged, false);
        EXPECT_TRUE (handler.calls().empty());
    }

    ASSERT_TRUE (waitUntil ([&] { return handler.calls().size() >= 3; }));
    const auto all = handler.calls();
    EXPECT_EQ (all.front().what, readValuesAgain);
    for (const auto& c : all)
        EXPECT_NE (c.thread, std::this_thread::get_id());

    // And it looks now and then whether the plug-in changed values on its own.
    EXPECT_TRUE (waitUntil ([&] { return owner.looksOffHostThread > 0; }));
}

// The instance may be released while the plug-in's own thread waits in the host's handler: the
// host's terminate does not wait for that call, the owner stays alive until the call returns,
// and nothing more reaches the host.
TEST_F (HeldHostCallsTest, TerminateDoesNotWaitForACallUnderWay)
{
    {
        const auto hostsCall = callBackWaitsForTheHostsCall();

        calls->terminate();
        EXPECT_EQ (owner.refs, 2) << "the owner is kept while the host is called";
        calls->restart (Vst::kParamValuesChanged, false);
        calls->beginEdit (1);
    }

    ASSERT_TRUE (waitUntil ([&] { return owner.refs == 1; }));
    EXPECT_EQ (handler.what(), (Strings { readValuesAgain }));
    EXPECT_EQ (handler.refs, 1) << "every reference on the handler is given back";

    const int looks = owner.looksOffHostThread;
    calls.reset();
    EXPECT_EQ (owner.looksOffHostThread, looks);
}

// No look from the plug-in's own thread before the owner is set up, nor where a run loop serves.
TEST_F (HeldHostCallsTest, TheOwnThreadLooksOnlyWhereNoRunLoopServes)
{
    calls = std::make_unique<HeldHostCalls> (owner, static_cast<FUnknown&> (owner), frozenClock);
    Offering context (&runLoop);
    calls->initialize (&context);
    calls->setComponentHandler (&handler);
    calls->ownerReady();

    calls->restart (Vst::kParamValuesChanged, false);
    runLoop.turn();
    EXPECT_EQ (handler.what(), (Strings { readValuesAgain }));

    // The run loop goes (a host that takes its context's loop away is not known; a handler is).
    auto quiet = std::make_unique<HeldHostCalls> (owner, static_cast<FUnknown&> (owner));
    quiet->initialize (nullptr);
    quiet->setComponentHandler (&handler);
    EXPECT_EQ (owner.looksOffHostThread, 0);
    quiet->ownerReady();
    EXPECT_TRUE (waitUntil ([&] { return owner.looksOffHostThread > 0; }));
    quiet->terminate();
}

// While an editor's frame lends its run loop to JUCE's messages, a message dispatched there on
// the host's thread makes what is held.
TEST_F (HeldHostCallsTest, AnEditorsFrameServesThroughItsRunLoop)
{
    start (nullptr);
    Offering frame (&runLoop);

    calls->editorFrame (&frame, true);
    calls->restart (Vst::kParamValuesChanged, false);

    {
        const HeldHostCalls::ServingHostRunLoop serving;
        ASSERT_TRUE (pumpUntil ([&] { return ! handler.calls().empty(); }));
    }
    EXPECT_EQ (handler.what(), (Strings { readValuesAgain }));
    EXPECT_TRUE (allOnThisThread());

    calls->editorFrame (&frame, false);
}

// A host that lends a run loop is called only from its turns: one that stops turning (its thread
// busy opening a project, or a headless run that never turns it) keeps every held call, however
// long, and the plug-in's own thread neither calls it nor looks. The next turn makes all of it,
// once, on the host's thread.
TEST_F (HeldHostCallsTest, ARunLoopThatStopsTurningKeepsEveryHeldCallUntilItsNextTurn)
{
    Offering context (&runLoop);
    start (&context, frozenClock);
    ASSERT_EQ (runLoop.timers.size(), 1u);
    runLoop.turn();
    const int looks = owner.looksOnHostThread;

    // Another instance whose host lends no run loop: its looks show the plug-in's own thread
    // going round every instance.
    TestOwner otherOwner;
    RecordingHandler otherHandler;
    HeldHostCalls other (otherOwner, static_cast<FUnknown&> (otherOwner));
    other.initialize (nullptr);
    other.setComponentHandler (&otherHandler);
    other.ownerReady();

    calls->beginEdit (4);
    calls->performEdit (4, 0.5);
    calls->endEdit (4);
    calls->restart (Vst::kParamValuesChanged, true);

    // A minute without a turn, and two rounds of the plug-in's own thread after it.
    frozenNow = frozenNow + 60000.0;
    const int otherLooks = otherOwner.looksOffHostThread;
    ASSERT_TRUE (waitUntil ([&] { return otherOwner.looksOffHostThread >= otherLooks + 2; }));
    EXPECT_EQ (handler.entered, 0);
    EXPECT_EQ (owner.looksOffHostThread, 0);

    runLoop.turn();
    EXPECT_EQ (handler.what(), (Strings { "begin 4", "perform 4=50", "end 4", "dirty", readValuesAgain }));
    EXPECT_TRUE (allOnThisThread());
    EXPECT_EQ (owner.looksOnHostThread, looks + 1);

    runLoop.turn();
    EXPECT_EQ (handler.calls().size(), 5u);

    other.terminate();
}
