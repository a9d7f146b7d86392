#include "plugin/HeldHostCalls.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
thread_local bool servingHostRunLoop = false;
thread_local bool lookingOffHostThread = false;

// Editors' frames attached in this module. JUCE's messages run on the host's thread, dispatched
// by its run loop, while any is (the editors share one event handler), for every instance.
std::atomic<int> framesServingMessages { 0 };

bool sameIid (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

// Hosts hand out their run loops without a reference of their own (JUCE's wrapper keeps none
// either); the handler's second interface is counted and released as the SDK's controller does.
template <typename Interface>
Interface* queryFrom (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object == nullptr || object->queryInterface (iid, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (result);
}

enum EditKind { beginKind, performKind, endKind };

struct Edit
{
    int kind;
    Vst::ParamID id;
    Vst::ParamValue value;
};

// While the plug-in calls the host from its run loop: what the host calls into the plug-in from
// its handler runs inside its call.
struct HostCallRuns
{
    const juce::ScopedValueSetter<bool> notServing { servingHostRunLoop, false };
};
} // namespace

//==============================================================================
struct HeldHostCalls::Slot
{
    explicit Slot (HeldHostCalls::Clock c) : clock (c) {}

    std::mutex lock;
    std::condition_variable looksDone;
    const HeldHostCalls::Clock clock;

    Owner* owner = nullptr;                      // set once ready; null again once terminated
    FUnknown* ownerObject = nullptr;
    Vst::IComponentHandler* handler = nullptr;   // counted references
    Vst::IComponentHandler2* handler2 = nullptr;

    std::vector<Edit> edits;
    int32 flags = 0;
    bool dirty = false;
    double heldAt = 0.0;

    bool timerServes = false;                    // a run loop's timer of the host's serves it
    bool closed = false;
    int looking = 0;
    double lastLook = 0.0;

    bool anythingHeld() const noexcept { return flags != 0 || dirty || ! edits.empty(); }

    // What is held, with references to whom it goes to, taken under the lock.
    struct Taken
    {
        std::vector<Edit> edits;
        int32 flags = 0;
        bool dirty = false;
        Vst::IComponentHandler* handler = nullptr;
        Vst::IComponentHandler2* handler2 = nullptr;
    };

    Taken take()
    {
        Taken t;
        if (handler == nullptr)
            return t;   // kept for a handler to come

        t.edits = std::exchange (edits, {});
        t.flags = std::exchange (flags, 0);
        t.dirty = std::exchange (dirty, false);
        t.handler = handler;
        t.handler->addRef();
        t.handler2 = handler2;
        if (t.handler2 != nullptr)
            t.handler2->addRef();
        return t;
    }

    static void make (Taken& t)
    {
        if (t.handler == nullptr)
            return;

        for (const auto& e : t.edits)
        {
            switch (e.kind)
            {
                case beginKind:   t.handler->beginEdit (e.id); break;
                case performKind: t.handler->performEdit (e.id, e.value); break;
                case endKind:     t.handler->endEdit (e.id); break;
                default:          break;
            }
        }

        if (t.dirty && t.handler2 != nullptr)
            t.handler2->setDirty (true);

        if (t.flags != 0)
            t.handler->restartComponent (t.flags);

        if (t.handler2 != nullptr)
            t.handler2->release();
        t.handler->release();
    }
};

//==============================================================================
namespace
{
// The plug-in's own thread, one for the module, for the instances whose host lends no run loop.
// It looks at each a few times a second and makes what each holds once the host's call that
// caused it has had a moment to return. It takes no lock of the plug-in's while it calls the host.
class Teller
{
public:
    static Teller& get()
    {
        static Teller teller;
        return teller;
    }

    void add (std::shared_ptr<HeldHostCalls::Slot> slot)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            slots.push_back (std::move (slot));
            if (! thread.joinable())
                thread = std::thread ([this] { run(); });
        }
        wake();
    }

    void wake()
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            woken = true;
        }
        changed.notify_one();
    }

    ~Teller()
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            quit = true;
        }
        changed.notify_one();
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> l (lock);

        while (! quit)
        {
            if (slots.empty())
                changed.wait (l, [this] { return quit || woken; });
            else
                changed.wait_for (l, std::chrono::milliseconds (HeldHostCalls::settleMs), [this] { return quit || woken; });

            woken = false;
            if (quit)
                break;

            auto current = slots;
            l.unlock();

            std::vector<HeldHostCalls::Slot*> closed;
            for (auto& s : current)
                if (! serve (*s))
                    closed.push_back (s.get());

            current.clear();
            l.lock();

            slots.erase (std::remove_if (slots.begin(), slots.end(), [&] (const auto& s) {
                             return std::find (closed.begin(), closed.end(), s.get()) != closed.end();
                         }),
                         slots.end());
        }
    }

    // False once the slot is closed for good.
    static bool serve (HeldHostCalls::Slot& s)
    {
        std::unique_lock<std::mutex> l (s.lock);

        auto servedElsewhere = [&] { return s.timerServes || framesServingMessages.load() > 0; };

        if (s.closed)
            return false;
        if (servedElsewhere())
            return true;

        const auto now = s.clock();

        if (s.owner != nullptr && now - s.lastLook >= HeldHostCalls::lookMs)
        {
            s.lastLook = now;
            auto* owner = s.owner;
            ++s.looking;
            l.unlock();

            {
                const juce::ScopedValueSetter<bool> looking (lookingOffHostThread, true);
                owner->catchUp();
            }

            l.lock();
            --s.looking;
            s.looksDone.notify_all();

            if (s.closed)
                return false;
            if (servedElsewhere())
                return true;
        }

        if (! s.anythingHeld() || s.clock() - s.heldAt < HeldHostCalls::settleMs)
            return true;

        auto taken = s.take();
        if (taken.handler == nullptr)
            return true;

        // The owner outlives the call: the host's handler may read its values after the host
        // released it, if the host let go of it meanwhile.
        auto* ownerObject = s.ownerObject;
        ownerObject->addRef();
        l.unlock();

        HeldHostCalls::Slot::make (taken);
        ownerObject->release();
        return true;
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::shared_ptr<HeldHostCalls::Slot>> slots;
    bool woken = false, quit = false;
    std::thread thread;
};
} // namespace

//==============================================================================
class HeldHostCalls::Timer final : public Linux::ITimerHandler
{
public:
    explicit Timer (HeldHostCalls& o) : owner (&o) {}

    void PLUGIN_API onTimer() override
    {
        if (auto* o = owner.load())
            o->tick();
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, Linux::ITimerHandler_iid) || sameIid (iid, FUnknown_iid))
        {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    // Owned by the held calls, which unregister it before it goes.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::atomic<HeldHostCalls*> owner;
};

// The message that the editors' frames' run loop dispatches on the host's thread.
class HeldHostCalls::FrameRoad final : public juce::AsyncUpdater
{
public:
    explicit FrameRoad (HeldHostCalls& o) : owner (o) {}
    void handleAsyncUpdate() override { owner.serve(); }

private:
    HeldHostCalls& owner;
};

//==============================================================================
double HeldHostCalls::millisecondClock() { return juce::Time::getMillisecondCounterHiRes(); }

HeldHostCalls::HeldHostCalls (Owner& o, FUnknown& object, Clock clock)
    : owner (o), slot (std::make_shared<Slot> (clock)), timer (std::make_unique<Timer> (*this)),
      frameRoad (std::make_unique<FrameRoad> (*this))
{
    slot->ownerObject = &object;
    Teller::get().add (slot);
}

HeldHostCalls::~HeldHostCalls()
{
    terminate();

    // Released without terminate, off the host's thread: the timer cannot be taken back from the
    // host's run loop here, so it stays behind, pointing nowhere.
    if (runLoop != nullptr)
    {
        timer->owner = nullptr;
        timer.release();
    }
}

//==============================================================================
void HeldHostCalls::initialize (FUnknown* hostContext)
{
    hostThread = juce::Thread::getCurrentThreadId();

    {
        const std::lock_guard<std::mutex> l (slot->lock);
        if (slot->closed)
        {
            // Initialised again after a terminate: a fresh slot for the plug-in's own thread.
            auto fresh = std::make_shared<Slot> (slot->clock);
            fresh->ownerObject = slot->ownerObject;
            slot = fresh;
            Teller::get().add (slot);
        }
    }

    if (auto* contextLoop = queryFrom<Linux::IRunLoop> (hostContext, Linux::IRunLoop_iid))
    {
        runLoopFromContext = true;
        useRunLoop (contextLoop);
    }
}

void HeldHostCalls::setComponentHandler (Vst::IComponentHandler* handler)
{
    // A run loop the handler lends serves before the handler can be called from anywhere else.
    if (handler != nullptr)
        lookForRunLoop (handler);

    Vst::IComponentHandler* oldHandler = nullptr;
    Vst::IComponentHandler2* oldHandler2 = nullptr;

    {
        const std::lock_guard<std::mutex> l (slot->lock);
        if (slot->handler == handler)
            return;

        oldHandler = std::exchange (slot->handler, handler);
        oldHandler2 = std::exchange (slot->handler2, nullptr);

        if (handler != nullptr)
        {
            handler->addRef();
            slot->handler2 = queryFrom<Vst::IComponentHandler2> (handler, Vst::IComponentHandler2_iid);
        }
    }

    if (oldHandler2 != nullptr)
        oldHandler2->release();
    if (oldHandler != nullptr)
        oldHandler->release();

    if (handler == nullptr)
        lookForRunLoop (nullptr);
    held();
}

void HeldHostCalls::ownerReady()
{
    const std::lock_guard<std::mutex> l (slot->lock);
    if (! slot->closed)
        slot->owner = &owner;
}

void HeldHostCalls::editorFrame (FUnknown* frame, bool attached)
{
    if (queryFrom<Linux::IRunLoop> (frame, Linux::IRunLoop_iid) != nullptr)
    {
        if (attached)
        {
            ++framesAttached;
            ++framesServingMessages;
        }
        else if (framesAttached > 0)
        {
            --framesAttached;
            --framesServingMessages;
        }
    }

    Vst::IComponentHandler* handler = nullptr;
    {
        const std::lock_guard<std::mutex> l (slot->lock);
        handler = slot->handler;
        if (handler != nullptr)
            handler->addRef();
    }

    lookForRunLoop (handler);
    if (handler != nullptr)
        handler->release();
    held();
}

void HeldHostCalls::terminate()
{
    if (runLoop != nullptr && onHostThread())
        useRunLoop (nullptr);

    while (framesAttached > 0)
    {
        --framesAttached;
        --framesServingMessages;
    }

    Vst::IComponentHandler* oldHandler = nullptr;
    Vst::IComponentHandler2* oldHandler2 = nullptr;

    {
        std::unique_lock<std::mutex> l (slot->lock);
        slot->closed = true;
        slot->owner = nullptr;
        slot->edits.clear();
        slot->flags = 0;
        slot->dirty = false;
        oldHandler = std::exchange (slot->handler, nullptr);
        oldHandler2 = std::exchange (slot->handler2, nullptr);

        // A look under way ends soon (it never calls the host); a call under way to the host is
        // not waited for: the host may be waiting for this very call to return.
        slot->looksDone.wait (l, [this] { return slot->looking == 0; });
    }

    if (oldHandler2 != nullptr)
        oldHandler2->release();
    if (oldHandler != nullptr)
        oldHandler->release();

    frameRoad->cancelPendingUpdate();
    Teller::get().wake();
}

//==============================================================================
void HeldHostCalls::restart (int32 flags, bool markDirty)
{
    if (flags == 0 && ! markDirty)
        return;

    {
        const std::lock_guard<std::mutex> l (slot->lock);
        if (slot->closed)
            return;
        slot->flags |= flags;
        slot->dirty = slot->dirty || markDirty;
        slot->heldAt = slot->clock();
    }

    held();
}

tresult HeldHostCalls::beginEdit (Vst::ParamID id)                           { return edit (beginKind, id, 0.0); }
tresult HeldHostCalls::performEdit (Vst::ParamID id, Vst::ParamValue value)  { return edit (performKind, id, value); }
tresult HeldHostCalls::endEdit (Vst::ParamID id)                             { return edit (endKind, id, 0.0); }

tresult HeldHostCalls::edit (int kind, Vst::ParamID id, Vst::ParamValue value)
{
    {
        const std::lock_guard<std::mutex> l (slot->lock);
        if (slot->closed)
            return kResultFalse;
        slot->edits.push_back ({ kind, id, value });
        slot->heldAt = slot->clock();
    }

    held();
    return kResultOk;
}

bool HeldHostCalls::onHostThread() const noexcept
{
    const auto thread = hostThread.load();
    return thread != nullptr && thread == juce::Thread::getCurrentThreadId();
}

//==============================================================================
// Never called back from here: whoever holds a call back may hold locks of its own, which the
// host's handler must not wait behind. The road that serves it makes the call a moment later.
void HeldHostCalls::held()
{
    bool timerServes = false;
    {
        const std::lock_guard<std::mutex> l (slot->lock);
        timerServes = slot->timerServes;
    }

    // An editor's frame dispatches at once; a timer at its next turn.
    if (framesServingMessages.load() > 0)
        frameRoad->triggerAsyncUpdate();

    if (! timerServes)
        Teller::get().wake();
}

void HeldHostCalls::serve()
{
    if (! onHostThread() || ! isServingHostRunLoop())
        return;

    Slot::Taken taken;
    {
        const std::lock_guard<std::mutex> l (slot->lock);
        if (slot->closed || ! slot->anythingHeld())
            return;
        taken = slot->take();
    }

    const HostCallRuns hostCall;
    Slot::make (taken);
}

void HeldHostCalls::tick()
{
    const ServingHostRunLoop serving;
    owner.catchUp();
    serve();
}

void HeldHostCalls::useRunLoop (Linux::IRunLoop* newLoop)
{
    if (newLoop == runLoop)
        return;

    if (runLoop != nullptr)
        runLoop->unregisterTimer (timer.get());

    runLoop = newLoop;
    if (runLoop != nullptr && runLoop->registerTimer (timer.get(), (Linux::TimerInterval) tickMs) != kResultOk)
        runLoop = nullptr;

    if (runLoop == nullptr)
        runLoopFromContext = false;

    {
        const std::lock_guard<std::mutex> l (slot->lock);
        slot->timerServes = runLoop != nullptr;
    }

    held();
}

void HeldHostCalls::lookForRunLoop (Vst::IComponentHandler* handler)
{
    if (runLoopFromContext || ! onHostThread())
        return;

    // A host may offer it only once a window was made; one it took back is not used again.
    auto* handlerLoop = queryFrom<Linux::IRunLoop> (handler, Linux::IRunLoop_iid);
    if (handlerLoop != nullptr || handler == nullptr)
        useRunLoop (handlerLoop);
}

//==============================================================================
HeldHostCalls::ServingHostRunLoop::ServingHostRunLoop() : was (servingHostRunLoop)
{
    servingHostRunLoop = true;
}

HeldHostCalls::ServingHostRunLoop::~ServingHostRunLoop()
{
    servingHostRunLoop = was;
}

bool HeldHostCalls::isServingHostRunLoop() noexcept { return servingHostRunLoop; }

bool HeldHostCalls::isLookingOffHostThread() noexcept { return lookingOffHostThread; }
