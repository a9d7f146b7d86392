/*
 * A minimal VST3 host on Linux for watching how a plug-in calls back while the host holds its own
 * lock. Module loads a bundle's shared library and finds its audio-effect class; Host makes Hosted
 * instances, each creating, connecting, activating and later tearing down a component and
 * controller, with host work wrapped in call and audio blocks processed on a fresh thread under
 * lock. Plug-in callbacks enter through arrives, which counts those made while the lock is held on
 * the same thread or off the host thread in Faults. RunLoop serves the plug-in's descriptors and
 * timers, offered through the host context, the component handler or only the editor frame.
 * waitingLock and callBackWaits let tests stage a callback waiting behind a host call.
 */
#include "LockingHost.h"

#include "HostSupport.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

namespace hostcheck::locking
{
using namespace Steinberg;

namespace
{
bool sameIid (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

// Hands out the object itself for its own interface or FUnknown and adds no reference, so these
// objects' lifetimes are not governed by the plug-in.
template <typename Interface>
tresult answer (Interface* self, const TUID iid, void** obj)
{
    *obj = sameIid (iid, Interface::iid) || sameIid (iid, FUnknown::iid) ? self : nullptr;
    return *obj != nullptr ? kResultOk : kNoInterface;
}
} // namespace

//==============================================================================
tresult PLUGIN_API ParamQueue::getPoint (int32 index, int32& offset, Vst::ParamValue& value)
{
    // An out-of-range index leaves offset and value untouched and reports false.
    if (index < 0 || index >= getPointCount())
        return kResultFalse;
    offset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultTrue;
}

tresult PLUGIN_API ParamQueue::addPoint (int32 offset, Vst::ParamValue value, int32& index)
{
    // The new point's index is the count before appending; points stay in the order added, not
    // sorted by offset.
    index = getPointCount();
    points.emplace_back (offset, value);
    return kResultTrue;
}

tresult PLUGIN_API ParamQueue::queryInterface (const TUID iid, void** obj) { return answer<Vst::IParamValueQueue> (this, iid, obj); }

Vst::IParamValueQueue* PLUGIN_API ParamChanges::getParameterData (int32 index)
{
    // Out-of-range indices give null rather than failing.
    return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API ParamChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // One queue per parameter id: a second change for an id reuses its queue and adds another
    // point to it.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i].get();
        }
    }
    index = getParameterCount();
    queues.push_back (std::make_unique<ParamQueue> (id));
    return queues.back().get();
}

void ParamChanges::add (Vst::ParamID id, double value)
{
    int32 index = 0;
    // Every host change sits at sample offset 0; index is reused for both outputs and not kept.
    addParameterData (id, index)->addPoint (0, value, index);
}

tresult PLUGIN_API ParamChanges::queryInterface (const TUID iid, void** obj) { return answer<Vst::IParameterChanges> (this, iid, obj); }

tresult PLUGIN_API Events::getEvent (int32 index, Vst::Event& e)
{
    if (index < 0 || index >= getEventCount())
        return kResultFalse;
    e = events[(size_t) index];
    return kResultTrue;
}

tresult PLUGIN_API Events::addEvent (Vst::Event& e)
{
    events.push_back (e);
    return kResultTrue;
}

Vst::Event Events::programChange (int program)
{
    Vst::Event e {};
    // A legacy MIDI CC event with the program-change controller number is how this host carries a
    // MIDI program change; the cast keeps the low 8 bits, so 11 stays 11.
    e.type = Vst::Event::kLegacyMIDICCOutEvent;
    e.midiCCOut.controlNumber = Vst::kCtrlProgramChange;
    e.midiCCOut.value = (int8) program;
    return e;
}

tresult PLUGIN_API Events::queryInterface (const TUID iid, void** obj) { return answer<Vst::IEventList> (this, iid, obj); }

//==============================================================================
RunLoop::~RunLoop()
{
    // One release per registration entry, matching the addRef each registration took.
    for (auto& h : handlers)
        h.handler->release();
    for (auto& t : timers)
        t.handler->release();
}

tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;
    // Each registration takes its own reference, so a handler registered twice holds two entries
    // and two references.
    handler->addRef();
    // Serials start at 1 and are never reused, so serve can tell a registration apart from a later
    // one of the same handler.
    handlers.push_back ({ ++serials, handler, fd });
    return kResultTrue;
}

namespace
{
// Every registration of the handler taken out, in order, its references given back.
template <typename Registrations, typename HandlerType>
tresult unregisterAll (Registrations& registrations, HandlerType* handler)
{
    // Stable partition keeps the other registrations in order and gathers this handler's at the
    // end; e.g. [A, B, A] unregistering A releases A twice and leaves [B].
    const auto gone = std::stable_partition (registrations.begin(), registrations.end(),
                                             [&] (const auto& r) { return r.handler != handler; });
    for (auto it = gone; it != registrations.end(); ++it)
        it->handler->release();
    registrations.erase (gone, registrations.end());
    return kResultTrue;
}
} // namespace

tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    return unregisterAll (handlers, handler);
}

tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    // A zero interval is refused, as such a timer would be due on every turn.
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;
    handler->addRef();
    const auto interval = std::chrono::milliseconds (milliseconds);
    timers.push_back ({ ++serials, handler, interval, Clock::now() + delay (interval) });
    return kResultTrue;
}

tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    return unregisterAll (timers, handler);
}

void RunLoop::serve (int milliseconds)
{
    // Waits at most the given time, cut short by the earliest due timer unless timers never turn:
    // serve(5) with a timer due in 2 ms waits about 2 ms.
    auto until = Clock::now() + std::chrono::milliseconds (milliseconds);
    if (turns != TimerTurns::never)
        for (const auto& t : timers)
            until = std::min (until, t.due);

    // An overdue timer gives a negative span, clamped to zero so nothing waits.
    const auto wait = std::max<Clock::duration> (Clock::duration::zero(), until - Clock::now());

    // Handlers may (un)register from inside, their own or others': the ready ones and the due
    // ones are taken first, and each is served only while it is still registered.
    std::vector<std::uint64_t> ready;
    // With no descriptors there is nothing to poll, so the wait is a plain sleep.
    if (handlers.empty())
        std::this_thread::sleep_for (wait);
    else
    {
        std::vector<pollfd> polled;
        for (const auto& h : handlers)
            polled.push_back ({ h.fd, POLLIN, 0 });

        // Rounding up keeps a sub-millisecond wait, say 0.3 ms, from becoming a zero timeout that
        // returns at once.
        const auto timeout = (int) std::chrono::ceil<std::chrono::milliseconds> (wait).count();
        // Ready descriptors are recorded by serial, since the handlers list can change once
        // callbacks run; hang-ups and errors count as ready so the handler still sees a closed
        // descriptor.
        if (::poll (polled.data(), (nfds_t) polled.size(), timeout) > 0)
            for (size_t i = 0; i < polled.size(); ++i)
                if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    ready.push_back (handlers[i].serial);
    }

    const auto now = Clock::now();
    std::vector<std::uint64_t> due;
    // A due timer is rescheduled from now rather than from its old due time, so a timer with a 10
    // ms interval served 25 ms late fires once, not three times.
    for (auto& t : timers)
    {
        if (t.due <= now && turns != TimerTurns::never)
        {
            due.push_back (t.serial);
            t.due = now + delay (t.interval);
        }
    }

    // Each serial is looked up afresh because an earlier callback may have unregistered this
    // handler; a vanished one is skipped.
    for (const auto serial : ready)
    {
        const auto h = std::find_if (handlers.begin(), handlers.end(), [&] (const Handler& r) { return r.serial == serial; });
        if (h == handlers.end())
            continue;
        auto* handler = h->handler;
        const auto fd = h->fd;
        // The extra reference keeps the handler alive if it unregisters itself inside its own
        // callback.
        handler->addRef();
        handler->onFDIsSet (fd);
        handler->release();
    }

    for (const auto serial : due)
    {
        const auto t = std::find_if (timers.begin(), timers.end(), [&] (const Timer& r) { return r.serial == serial; });
        if (t == timers.end())
            continue;
        auto* handler = t->handler;
        handler->addRef();
        handler->onTimer();
        handler->release();
        // Counts timer callbacks actually made; serveTimerTurns waits on this count.
        ++turned;
    }
}

tresult PLUGIN_API RunLoop::queryInterface (const TUID iid, void** obj) { return answer<Linux::IRunLoop> (this, iid, obj); }

//==============================================================================
tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    // The UTF-16 literal, terminator included, is 13 units and fits the 128-unit name buffer.
    const char16_t text[] = u"Locking Host";
    std::memcpy (name, text, sizeof (text));
    return kResultOk;
}

// The host creates no objects for the plug-in, so every request fails with null.
tresult PLUGIN_API HostApplication::createInstance (TUID, TUID, void** obj)
{
    *obj = nullptr;
    return kNotImplemented;
}

tresult PLUGIN_API HostApplication::queryInterface (const TUID iid, void** obj)
{
    // The run loop is answered from the host context only when the Host was built to offer it
    // there, and without a reference.
    if (runLoop != nullptr && sameIid (iid, Linux::IRunLoop::iid))
    {
        *obj = runLoop;
        return kResultOk;
    }
    return answer<Vst::IHostApplication> (this, iid, obj);
}

//==============================================================================
void Faults::add (std::atomic<int>& count, const juce::String& text)
{
    // The count is atomic and bumped outside the mutex; only the text list needs the lock, and a
    // repeated text is stored once.
    ++count;
    const std::lock_guard<std::mutex> held (lock);
    what.addIfNotAlreadyThere (text);
}

std::pair<int, juce::StringArray> Faults::take (std::atomic<int>& count)
{
    const std::lock_guard<std::mutex> held (lock);
    // The chosen counter is read and reset together; texts are cleared only once both counters are
    // zero, so taking one kind keeps the texts still owed to the other.
    const auto result = std::make_pair (count.exchange (0), what);
    if (insideHostCall == 0 && offHostThread == 0)
        what.clear();
    return result;
}

//==============================================================================
Module::Module (const juce::File& bundle)
{
    // Expects the bundle layout Contents/x86_64-linux/<name>.so; RTLD_LOCAL keeps the plug-in's
    // symbols, its own JUCE among them, out of the tool's namespace.
    const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return;

    using Entry = bool (*) (void*);
    using GetFactory = IPluginFactory* (*) ();
    const auto entry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
    // The factory is asked for only after ModuleEntry succeeds; entered records that ModuleExit is
    // owed on destruction.
    entered = entry != nullptr && entry (handle);
    factory = entered && getFactory != nullptr ? getFactory() : nullptr;

    // When several audio-effect classes exist, the last one listed is the one used.
    for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
    {
        PClassInfo info;
        if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (componentCid, info.cid, sizeof (TUID));
            found = true;
        }
    }
}

Module::~Module()
{
    // The factory is released before ModuleExit runs, and the library is unloaded last.
    if (factory != nullptr)
        factory->release();
    if (entered)
        if (const auto exit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
            exit();
    if (handle != nullptr)
        ::dlclose (handle);
}

//==============================================================================
void CloseAndRelease::operator() (Hosted* hosted) const
{
    // Close tears the plug-in objects down first; release then drops the host's own reference,
    // which deletes the instance once no plug-in reference is left.
    hosted->close();
    hosted->release();
}

// The constructing thread becomes the host thread that arrives compares callers against; the host
// context gets the run loop only for the hostContext offer.
Host::Host (RunLoopOffer offerIn, TimerTurns turns, RestartAnswer answer)
    : offer (offerIn), restartAnswer (answer), thread (std::this_thread::get_id()), runLoop (turns),
      application (offer == RunLoopOffer::hostContext ? &runLoop : nullptr)
{
}

HostedPtr Host::instantiate (Module& module, Faults& faults)
{
    return HostedPtr (new Hosted (*this, module, faults));
}

// Serves the plug-in's run loop in 5 ms slices, not JUCE's messages, until the condition holds or
// the time runs out; a condition already true returns at once.
bool Host::serveUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        runLoop.serve (5);
    }
    return true;
}

void Host::serveTimerTurns (int turns)
{
    // Waits for the given number of further timer callbacks beyond those already counted.
    const int until = runLoop.timerTurns() + turns;
    serveUntil ([&] { return runLoop.timerTurns() >= until; });
}

//==============================================================================
// IPlugFrame, which also hands the plug-in the host's run loop, and the window it shows.
struct Hosted::Frame final : public IPlugFrame
{
    // Owned by Hosted through a unique pointer, so its reference counting is a no-op returning 1.
    explicit Frame (RunLoop& r) : runLoop (r) {}

    ~Frame()
    {
        if (display != nullptr)
        {
            XDestroyWindow (display, window);
            XCloseDisplay (display);
        }
    }

    bool showWindow (const ViewRect& size, juce::Point<int> at)
    {
        // Uses a display connection of its own, kept until the frame is destroyed.
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;
        // Sizes are raised to at least 1, since X refuses a zero-sized window.
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), at.x, at.y, (unsigned) juce::jmax (1, size.getWidth()),
                                      (unsigned) juce::jmax (1, size.getHeight()), 0, 0, 0);
        XMapWindow (display, window);
        // XSync makes the window exist on the server before its id is handed to the plug-in.
        XSync (display, False);
        return true;
    }

    tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* r) override
    {
        if (v == nullptr || r == nullptr)
            return kInvalidArgument;
        if (display != nullptr)
        {
            // The X window follows the requested size before the view is told its new size.
            XResizeWindow (display, window, (unsigned) juce::jmax (1, r->getWidth()), (unsigned) juce::jmax (1, r->getHeight()));
            XSync (display, False);
        }
        return v->onSize (r);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        // The frame answers the run loop query whatever the host's offer, so an editor always
        // finds it here.
        if (sameIid (iid, IPlugFrame::iid) || sameIid (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (sameIid (iid, Linux::IRunLoop::iid))
            *obj = &runLoop;
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    RunLoop& runLoop;
    Display* display = nullptr;
    Window window = 0;
};

//==============================================================================
Hosted::Hosted (Host& host, Module& module, Faults& faultsIn)
    : faults (faultsIn), runLoop (host.runLoop), hostThread (host.thread),
      handlerOffersRunLoop (host.offer == RunLoopOffer::componentHandler),
      callsOffHostThreadTaken (host.offer == RunLoopOffer::editorFrameOnly),
      roundTripsState (host.restartAnswer == RestartAnswer::stateRoundTrip)
{
    // Without a factory nothing is created and the instance stays invalid.
    if (module.factory == nullptr)
        return;

    // Creation runs inside a host call, so callbacks during initialize arrive while the lock is
    // held and are counted.
    call ([&] {
        void* object = nullptr;
        if (module.factory->createInstance (module.componentCid, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
            return;
        component = static_cast<Vst::IComponent*> (object);
        component->initialize (&host.application);

        TUID controllerCid;
        object = nullptr;
        if (component->getControllerClassId (controllerCid) == kResultTrue
            && module.factory->createInstance (controllerCid, Vst::IEditController::iid, &object) == kResultOk)
            controller = static_cast<Vst::IEditController*> (object);
        // Without a controller the rest is skipped, leaving no processor, no connection and no
        // handler.
        if (controller == nullptr)
            return;

        controller->initialize (&host.application);
        // Registers this instance as the controller's component handler, the way callbacks reach
        // arrives.
        controller->setComponentHandler (this);

        component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        // The two are connected both ways only when both offer a connection point.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }

        component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);
    });

    if (! valid())
        return;

    // The controller takes the component's state, and the processing is set up, as hosts do.
    const auto s = state();
    call ([&] {
        // The controller takes the component's state before any bus or processing is activated.
        controllerTakes (s);

        for (auto type : { Vst::kAudio, Vst::kEvent })
            for (auto direction : { Vst::kInput, Vst::kOutput })
                for (int32 i = 0; i < component->getBusCount (type, direction); ++i)
                    component->activateBus (type, direction, i, true);

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);

        // Parameters titled "MIDI CC " are skipped; ids and kept stay index-aligned, kept starting
        // at each default, and the last program-change parameter supplies programId and
        // programSteps.
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) == kResultOk
                && ! juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) info.title)).startsWith ("MIDI CC "))
            {
                ids.push_back (info.id);
                kept.push_back (info.defaultNormalizedValue);
                if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                {
                    programId = info.id;
                    programSteps = info.stepCount;
                }
            }
        }
    });
}

Hosted::~Hosted() = default;

void Hosted::close()
{
    closeAfter (nullptr);
}

// Sets the program inside the closing call, then waits up to waitMs for a callback to queue on the
// lock; returns whether one did, and that callback later finds the instance closed.
bool Hosted::chooseProgramAndClose (int program)
{
    bool waited = false;
    closeAfter ([&] {
        // Inside the one call, so that the call back for it can only come while the lock is held.
        const double value = programValue (program);
        pendingChanges.add (programId, value);
        controller->setParamNormalized (programId, value);

        std::unique_lock<std::mutex> l (waitingLock);
        waited = callBackWaits.wait_for (l, std::chrono::milliseconds (waitMs), [&] { return callBacksWaiting > 0; });
    });
    return waited;
}

void Hosted::closeAfter (const std::function<void()>& first)
{
    // Closing an instance already closed does nothing.
    if (call ([&] { return closed; }))
        return;

    // The editor goes before the plug-in objects, outside the teardown call.
    closeEditor();
    call ([&] {
        if (first != nullptr)
            first();

        // Processing stops and the component deactivates before the processor reference from
        // queryInterface is released.
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            component->setActive (false);
            processor->release();
        }
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            // The handler is cleared before terminate, so the controller holds no pointer to this
            // instance afterwards.
            controller->setComponentHandler (nullptr);
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
        processor = nullptr;
        componentPoint = controllerPoint = nullptr;
        controller = nullptr;
        component = nullptr;
        // Set under the lock, so a callback that was waiting for it sees closed and does nothing.
        closed = true;
    });
}

std::vector<double> Hosted::read()
{
    return call ([&] { return readHeld(); });
}

// Must run with the lock already held; the stream's bytes are copied into the returned block.
juce::MemoryBlock Hosted::stateHeld()
{
    MemoryStream stream;
    component->getState (&stream);
    return juce::MemoryBlock (stream.getData(), (size_t) stream.getSize());
}

void Hosted::componentTakes (const juce::MemoryBlock& s)
{
    // The stream wraps the block's bytes without copying them; the cast only satisfies its
    // constructor.
    MemoryStream stream (const_cast<void*> (s.getData()), (TSize) s.getSize());
    component->setState (&stream);
}

void Hosted::controllerTakes (const juce::MemoryBlock& s)
{
    MemoryStream stream (const_cast<void*> (s.getData()), (TSize) s.getSize());
    controller->setComponentState (&stream);
}

juce::MemoryBlock Hosted::state()
{
    return call ([&] { return stateHeld(); });
}

void Hosted::restore (const juce::MemoryBlock& s)
{
    // Component and controller take the state in one call, so no callback can come between them.
    call ([&] {
        componentTakes (s);
        controllerTakes (s);
    });
}

// Like restore, but between component and controller it waits up to waitMs for a callback to queue
// on the held lock; that callback runs only after the controller has the state too.
bool Hosted::restoreSlowly (const juce::MemoryBlock& s)
{
    bool waited = false;
    call ([&] {
        componentTakes (s);

        std::unique_lock<std::mutex> l (waitingLock);
        waited = callBackWaits.wait_for (l, std::chrono::milliseconds (waitMs), [&] { return callBacksWaiting > 0; });
        l.unlock();

        controllerTakes (s);
    });
    return waited;
}

void Hosted::restoreWhileBusy (const juce::MemoryBlock& s, int busyMs)
{
    // Stands for a busy host thread: with busyMs of 400 it waits up to 200 ms for a round trip to
    // read state, restores, releases that round trip, then sleeps until 400 ms after the start.
    const auto start = std::chrono::steady_clock::now();
    {
        std::unique_lock<std::mutex> l (waitingLock);
        const int read = roundTripsRead;
        callBackWaits.wait_for (l, std::chrono::milliseconds (busyMs / 2), [&] { return roundTripsRead > read; });
    }

    restore (s);
    {
        const std::lock_guard<std::mutex> l (waitingLock);
        ++busyRestores;
    }
    callBackWaits.notify_all();

    // Still busy: the run loop waits.
    std::this_thread::sleep_until (start + std::chrono::milliseconds (busyMs));
}

void Hosted::reopen (const juce::MemoryBlock& s, const std::vector<double>& keptIn)
{
    // The state is restored, then kept takes the saved copy, as a host reloading its project keeps
    // its own values.
    restore (s);
    call ([&] { kept = keptIn; });
}

void Hosted::chooseProgram (int program, bool onProcessingThread)
{
    // The value goes both to the processor's next block and to the controller; on the processing
    // thread it runs inside block with the lock held there.
    const double value = programValue (program);
    auto choose = [this, value] {
        pendingChanges.add (programId, value);
        controller->setParamNormalized (programId, value);
    };

    if (onProcessingThread)
        block (choose);
    else
        call (choose);
}

// Pairs ids and values by index, dropping extras on either side.
void Hosted::reopenValuesFirst (const juce::MemoryBlock& s, const std::vector<double>& keptIn)
{
    std::vector<std::pair<Vst::ParamID, double>> values;
    for (size_t i = 0; i < ids.size() && i < keptIn.size(); ++i)
        values.emplace_back (ids[i], keptIn[i]);

    // The values reach the processor before the state is restored, and the controller is told them
    // only afterwards.
    call ([&] {
        kept = keptIn;
        for (const auto& [id, value] : values)
            pendingChanges.add (id, value);
    });
    block();
    call ([&] { controller->getParamNormalized (programId); });
    restore (s);
    tellController (values);
}

void Hosted::tellController (const std::vector<std::pair<Vst::ParamID, double>>& values)
{
    // kept follows each value as the controller is told it.
    call ([&] {
        for (const auto& [id, value] : values)
        {
            controller->setParamNormalized (id, value);
            keep (id, value);
        }
    });
}

void Hosted::setValues (const std::vector<std::pair<Vst::ParamID, double>>& values)
{
    call ([&] {
        for (const auto& [id, value] : values)
        {
            pendingChanges.add (id, value);
            controller->setParamNormalized (id, value);
        }
    });
}

void Hosted::queue (Vst::ParamID id, double value)
{
    call ([&] { pendingChanges.add (id, value); });
}

void Hosted::queue (const Vst::Event& event)
{
    call ([&] {
        auto e = event;
        pendingEvents.addEvent (e);
    });
}

void Hosted::writeBack (const std::vector<double>& values)
{
    // The values reach the processor only through the block that follows; the controller is not
    // told them here.
    call ([&] {
        for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
            pendingChanges.add (ids[i], values[i]);
    });
    block();
}

void Hosted::block (const std::function<void()>& inBlock)
{
    // The block runs on a new thread joined at once, so process comes off the host thread while
    // the caller waits; that thread holds the lock, so callbacks from inside process count as
    // inside a host call.
    std::thread audio ([&] {
        const std::lock_guard<HostLock> held (lock);
        if (inBlock != nullptr)
            inBlock();

        // One silent buffer of two channels serves every input and output bus alike.
        std::vector<float> silence ((size_t) blockSize * 2, 0.0f);
        std::vector<float*> channels { silence.data(), silence.data() + blockSize };
        std::vector<Vst::AudioBusBuffers> inputs ((size_t) component->getBusCount (Vst::kAudio, Vst::kInput));
        std::vector<Vst::AudioBusBuffers> outputs ((size_t) component->getBusCount (Vst::kAudio, Vst::kOutput));
        for (auto* buses : { &inputs, &outputs })
            for (auto& bus : *buses)
            {
                bus.numChannels = 2;
                bus.channelBuffers32 = channels.data();
            }

        ParamChanges outChanges;
        Events outEvents;
        Vst::ProcessContext context {};
        context.sampleRate = 48000.0;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = (int32) inputs.size();
        data.numOutputs = (int32) outputs.size();
        data.inputs = inputs.data();
        data.outputs = outputs.data();
        data.inputParameterChanges = &pendingChanges;
        data.outputParameterChanges = &outChanges;
        data.inputEvents = &pendingEvents;
        data.outputEvents = &outEvents;
        data.processContext = &context;
        processor->process (data);
        // Pending changes and events are emptied after each block, so each is delivered once.
        pendingChanges = {};
        pendingEvents = {};

        // What the processor reports there, the host keeps too.
        for (int32 i = 0; i < outChanges.getParameterCount(); ++i)
        {
            auto* queue = outChanges.getParameterData (i);
            int32 offset = 0;
            double value = 0.0;
            // Only the last point of each reported queue is kept.
            if (queue->getPointCount() > 0 && queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue)
                keep (queue->getParameterId(), value);
        }
    });
    audio.join();
}

// A program index over the step count: program 11 with 127 steps gives 11/127, about 0.0866; zero
// steps count as one.
double Hosted::programValue (int program) const { return program / (double) juce::jmax (1, programSteps); }

Vst::ParamID Hosted::midiControllerParameter (int controllerNumber, int channel)
{
    return call ([&] {
        Vst::ParamID id = Vst::kNoParamId;
        Vst::IMidiMapping* mapping = nullptr;
        // Asks the mapping for bus 0; kNoParamId means no mapping or no assignment, and the
        // reference from queryInterface is released.
        if (controller->queryInterface (Vst::IMidiMapping::iid, (void**) &mapping) != kResultOk || mapping == nullptr)
            return id;
        if (mapping->getMidiControllerAssignment (0, (int16) channel, (Vst::CtrlNumber) controllerNumber, id) != kResultTrue)
            id = Vst::kNoParamId;
        mapping->release();
        return id;
    });
}

std::vector<double> Hosted::keptValues()
{
    // Read under call, so the copy cannot change midway through a callback.
    return call ([&] { return kept; });
}

int Hosted::timesToldDirty()
{
    return call ([&] { return dirtyTold; });
}

int Hosted::timesToldToRead()
{
    return call ([&] { return readTold; });
}

//==============================================================================
bool Hosted::openEditor (juce::Point<int> at)
{
    // The frame exists before the view and stays until the view has been released.
    frame = std::make_unique<Frame> (runLoop);
    view = call ([&] { return controller->createView (Vst::ViewType::kEditor); });
    if (view == nullptr)
        return false;

    ViewRect size;
    call ([&] {
        view->setFrame (frame.get());
        view->getSize (&size);
    });

    if (! frame->showWindow (size, at))
        return false;

    hostsupport::ignoreXErrors(); // before the plug-in's window reaches the display
    return call ([&] {
        // The X window id travels as the pointer-sized parent handle.
        return view->attached ((void*) (uintptr_t) frame->window, kPlatformTypeX11EmbedWindowID) == kResultTrue;
    });
}

void Hosted::closeEditor()
{
    if (view == nullptr)
        return;

    // The view is detached, unframed and released in one call before the frame and its window go.
    call ([&] {
        view->removed();
        view->setFrame (nullptr);
        view->release();
    });
    view = nullptr;
    frame.reset();
}

//==============================================================================
tresult Hosted::arrives (const char* what, const std::function<void()>& take)
{
    // Inside one of the host's calls (the host thread, or its processing thread in a block) the
    // host would wait for itself: counted instead.
    if (lock.heldHere())
    {
        faults.add (faults.insideHostCall, juce::String (what) + " inside a call of the host's");
        return kResultOk;
    }

    // Recorded before waiting on the lock, as the thread does not change meanwhile.
    const bool offHostThread = std::this_thread::get_id() != hostThread;

    // As Ardour's handler: it takes the host's lock, waiting for a call under way to return.
    {
        const std::lock_guard<std::mutex> l (waitingLock);
        // Raised and announced before blocking, so a host call holding the lock can see a callback
        // queued behind it.
        ++callBacksWaiting;
    }
    callBackWaits.notify_all();
    const std::lock_guard<HostLock> held (lock);
    {
        const std::lock_guard<std::mutex> l (waitingLock);
        --callBacksWaiting;
    }

    // Once closed, any waiting callback returns without effect.
    if (closed)
        return kResultOk;

    // Off the host thread a callback is only counted, unless the host offers the run loop through
    // the editor frame alone.
    if (offHostThread && ! callsOffHostThreadTaken)
    {
        faults.add (faults.offHostThread, juce::String (what) + " off the host's thread");
        return kResultOk;
    }

    if (take != nullptr)
        take();
    return kResultOk;
}

std::vector<double> Hosted::readHeld()
{
    std::vector<double> v;
    // Reads the controller's values in ids order; must run with the lock held.
    for (auto id : ids)
        v.push_back (controller->getParamNormalized (id));
    return v;
}

void Hosted::keep (Vst::ParamID id, double value)
{
    // Unknown ids change nothing, and an index beyond kept is left alone.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id && i < kept.size())
            kept[i] = value;
}

tresult PLUGIN_API Hosted::beginEdit (Vst::ParamID) { return arrives ("beginEdit"); }

tresult PLUGIN_API Hosted::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    return arrives ("performEdit", [&] { keep (id, value); });
}

tresult PLUGIN_API Hosted::endEdit (Vst::ParamID) { return arrives ("endEdit"); }

tresult PLUGIN_API Hosted::restartComponent (int32 flags)
{
    // The host reads every value again, on whichever thread the call came, under its lock.
    const auto result = arrives ("restartComponent", [&] {
        // Only the values-changed flag refreshes kept; other flags just pass.
        if ((flags & Vst::kParamValuesChanged) != 0)
        {
            kept = readHeld();
            ++readTold;
        }
    });

    // The round trip runs only from outside the lock, where it can take host calls of its own.
    if (roundTripsState && (flags & Vst::kParamValuesChanged) != 0 && ! lock.heldHere())
        roundTripState();
    return result;
}

void Hosted::roundTripState()
{
    // The state is read under the lock, empty once closed.
    const auto s = call ([&] { return closed ? juce::MemoryBlock() : stateHeld(); });

    int restores = 0;
    {
        const std::lock_guard<std::mutex> l (waitingLock);
        restores = busyRestores;
        ++roundTripsRead;
    }
    // Lets restoreWhileBusy know the state has been read.
    callBackWaits.notify_all();

    // From another thread, the host's own thread goes on meanwhile: a project it is opening has
    // its state restored before the one read here is written back.
    if (std::this_thread::get_id() != hostThread)
    {
        std::unique_lock<std::mutex> l (waitingLock);
        callBackWaits.wait_for (l, std::chrono::milliseconds (waitMs), [&] { return busyRestores > restores; });
    }

    // The state read is written back to the component only, and not after close.
    call ([&] {
        if (! closed && ! s.isEmpty())
            componentTakes (s);
    });
}

tresult PLUGIN_API Hosted::setDirty (TBool dirty)
{
    return arrives ("setDirty", [&] {
        // Only a dirty flag set is counted; clearing it is not.
        if (dirty)
            ++dirtyTold;
    });
}
tresult PLUGIN_API Hosted::requestOpenEditor (FIDString) { return arrives ("requestOpenEditor"); }
tresult PLUGIN_API Hosted::startGroupEdit() { return arrives ("startGroupEdit"); }
tresult PLUGIN_API Hosted::finishGroupEdit() { return arrives ("finishGroupEdit"); }

tresult PLUGIN_API Hosted::queryInterface (const TUID iid, void** obj)
{
    if (sameIid (iid, Vst::IComponentHandler::iid) || sameIid (iid, FUnknown::iid))
        *obj = static_cast<Vst::IComponentHandler*> (this);
    else if (sameIid (iid, Vst::IComponentHandler2::iid))
        *obj = static_cast<Vst::IComponentHandler2*> (this);
    else if (sameIid (iid, Linux::IRunLoop::iid) && handlerOffersRunLoop)
    {
        // Handed out without a reference, as hosts do.
        *obj = &runLoop;
        return kResultOk;
    }
    else
        *obj = nullptr;

    if (*obj == nullptr)
        return kNoInterface;
    // Handler interfaces are handed out with a reference; the run loop above is not.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API Hosted::addRef() { return ++references; }

uint32 PLUGIN_API Hosted::release()
{
    const auto left = --references;
    // The last reference deletes the instance, including the host's own dropped by
    // CloseAndRelease.
    if (left == 0)
        delete this;
    return left;
}
} // namespace hostcheck::locking
