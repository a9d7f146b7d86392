#include "LockingHostChecks.h"

#include "EditorClicks.h"
#include "HostSupport.h"
#include "ParameterChecks.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hostcheck
{
namespace
{
using namespace Steinberg;

constexpr int waitMs = 10000;
constexpr int blockSize = 512;

bool sameIid (const TUID a, const TUID b) { return FUnknownPrivate::iidEqual (a, b); }

//==============================================================================
// The host's lock: held across each of its calls into the plug-in, and taken again by its
// component handler. It knows which thread holds it, so that a call back on that thread is
// counted instead of waited for.
class HostLock
{
public:
    void lock()
    {
        mutex.lock();
        owner = std::this_thread::get_id();
    }

    void unlock()
    {
        owner = std::thread::id();
        mutex.unlock();
    }

    bool heldHere() const { return owner.load() == std::this_thread::get_id(); }

private:
    std::mutex mutex;
    std::atomic<std::thread::id> owner {};
};

//==============================================================================
// What a host hands a plug-in for its process call. These live on the stack of the call, so
// their references are not counted.
class ParamQueue final : public Vst::IParamValueQueue
{
public:
    explicit ParamQueue (Vst::ParamID idIn) : id (idIn) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return (int32) points.size(); }

    tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.emplace_back (offset, value);
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Vst::IParamValueQueue::iid) || sameIid (iid, FUnknown::iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class ParamChanges final : public Vst::IParameterChanges
{
public:
    int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[(size_t) index].get() : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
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

    void add (Vst::ParamID id, double value)
    {
        int32 index = 0;
        addParameterData (id, index)->addPoint (0, value, index);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Vst::IParameterChanges::iid) || sameIid (iid, FUnknown::iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<std::unique_ptr<ParamQueue>> queues;
};

class Events final : public Vst::IEventList
{
public:
    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return kResultFalse;
        e = events[(size_t) index];
        return kResultTrue;
    }

    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        events.push_back (e);
        return kResultTrue;
    }

    // A MIDI program change, as a VST3 host hands one on.
    void addProgramChange (int program)
    {
        Vst::Event e {};
        e.type = Vst::Event::kLegacyMIDICCOutEvent;
        e.midiCCOut.controlNumber = Vst::kCtrlProgramChange;
        e.midiCCOut.value = (int8) program;
        addEvent (e);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Vst::IEventList::iid) || sameIid (iid, FUnknown::iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Vst::Event> events;
};

//==============================================================================
// The host's main loop on its UI thread. What the plug-in registers is served here, outside any
// call of the host's into the plug-in and without its lock, as hosts serve their event loops.
class RunLoop final : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        handler->addRef();
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto it = handlers.begin(); it != handlers.end();)
        {
            if (it->handler == handler)
            {
                it->handler->release();
                it = handlers.erase (it);
            }
            else
                ++it;
        }
        return kResultTrue;
    }

    // The plug-in's JUCE serves its timers through its descriptors; none is kept here.
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override { return kNotImplemented; }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override { return kNotImplemented; }

    // One turn: waits up to the time for a descriptor to be ready and serves the ready ones.
    void serve (int milliseconds)
    {
        if (handlers.empty())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
            return;
        }

        std::vector<pollfd> polled;
        for (const auto& h : handlers)
            polled.push_back ({ h.fd, POLLIN, 0 });

        if (::poll (polled.data(), (nfds_t) polled.size(), milliseconds) <= 0)
            return;

        // Handlers may (un)register from inside: the ready ones are taken first.
        std::vector<Registered> ready;
        for (size_t i = 0; i < polled.size(); ++i)
        {
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
            {
                handlers[i].handler->addRef();
                ready.push_back (handlers[i]);
            }
        }

        for (const auto& r : ready)
        {
            r.handler->onFDIsSet (r.fd);
            r.handler->release();
        }
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Linux::IRunLoop::iid) || sameIid (iid, FUnknown::iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct Registered
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    std::vector<Registered> handlers;
};

class HostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16_t text[] = u"Locking Host";
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        *obj = sameIid (iid, Vst::IHostApplication::iid) || sameIid (iid, FUnknown::iid) ? this : nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

//==============================================================================
// What reached the host's component handler where it must not have: inside one of the host's
// own calls (the host would wait for itself), or from a thread other than the host's.
struct Faults
{
    std::atomic<int> insideHostCall { 0 }, offHostThread { 0 };
    std::mutex lock;
    juce::StringArray what;

    void add (std::atomic<int>& count, const juce::String& text)
    {
        ++count;
        const std::lock_guard<std::mutex> held (lock);
        what.addIfNotAlreadyThere (text);
    }

    // How many came since the last look, with what came (forgotten once both counts are taken).
    std::pair<int, juce::StringArray> take (std::atomic<int>& count)
    {
        const std::lock_guard<std::mutex> held (lock);
        const auto result = std::make_pair (count.exchange (0), what);
        if (insideHostCall == 0 && offHostThread == 0)
            what.clear();
        return result;
    }
};

// One plug-in instance in the host: its component and edit controller, and the host's side of
// them (its lock, its component handler and the values it keeps).
class Hosted final : public Vst::IComponentHandler, public Vst::IComponentHandler2
{
public:
    // One call (or a few, as one) of the host's into the plug-in, under its lock.
    template <typename Fn>
    auto call (Fn&& fn)
    {
        const std::lock_guard<HostLock> held (lock);
        return fn();
    }

    Hosted (IPluginFactory& factory, const TUID cid, HostApplication& app, Faults& faultsIn)
        : faults (faultsIn), hostThread (std::this_thread::get_id())
    {
        call ([&] {
            void* object = nullptr;
            if (factory.createInstance (cid, Vst::IComponent::iid, &object) != kResultOk || object == nullptr)
                return;
            component = static_cast<Vst::IComponent*> (object);
            component->initialize (&app);

            TUID controllerCid;
            object = nullptr;
            if (component->getControllerClassId (controllerCid) == kResultTrue
                && factory.createInstance (controllerCid, Vst::IEditController::iid, &object) == kResultOk)
                controller = static_cast<Vst::IEditController*> (object);
            if (controller == nullptr)
                return;

            controller->initialize (&app);
            controller->setComponentHandler (this);

            component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
            controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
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
            MemoryStream stream (const_cast<void*> (s.getData()), (TSize) s.getSize());
            controller->setComponentState (&stream);

            for (auto type : { Vst::kAudio, Vst::kEvent })
                for (auto direction : { Vst::kInput, Vst::kOutput })
                    for (int32 i = 0; i < component->getBusCount (type, direction); ++i)
                        component->activateBus (type, direction, i, true);

            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
            processor->setupProcessing (setup);
            component->setActive (true);
            processor->setProcessing (true);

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

    ~Hosted()
    {
        closeEditor();
        call ([&] {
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
                controller->setComponentHandler (nullptr);
                controller->terminate();
                controller->release();
            }
            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
        });
    }

    bool valid() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // Every value as the host reads it: on its thread, under its lock.
    std::vector<double> read()
    {
        return call ([&] { return readHeld(); });
    }

    juce::MemoryBlock state()
    {
        return call ([&] {
            MemoryStream stream;
            component->getState (&stream);
            return juce::MemoryBlock (stream.getData(), (size_t) stream.getSize());
        });
    }

    // The host restores a state (a project reopened, or a preset file it keeps).
    void restore (const juce::MemoryBlock& s)
    {
        call ([&] {
            MemoryStream forComponent (const_cast<void*> (s.getData()), (TSize) s.getSize());
            component->setState (&forComponent);
            MemoryStream forController (const_cast<void*> (s.getData()), (TSize) s.getSize());
            controller->setComponentState (&forController);
        });
    }

    // The host chooses one of the plug-in's programs (its presets), as Ardour does: the program
    // parameter's value goes to the next audio block and to the controller, in one call. On the
    // processing thread when a MIDI program change in the host's track asks for it.
    void chooseProgram (int program, bool onProcessingThread)
    {
        const double value = programValue (program);
        auto choose = [this, value] {
            pendingChanges.add (programId, value);
            controller->setParamNormalized (programId, value);
        };

        if (onProcessingThread)
            block ({}, choose);
        else
            call (choose);
    }

    // The host sets parameters by id (its automation or its generic controls): the controller
    // takes them at once and the next audio block brings them to the processor.
    void setValues (const std::vector<std::pair<Vst::ParamID, double>>& values)
    {
        call ([&] {
            for (const auto& [id, value] : values)
            {
                pendingChanges.add (id, value);
                controller->setParamNormalized (id, value);
            }
        });
    }

    // A project reopened: the values the host kept are written back, as Ardour does, through
    // the next audio block (after the state was restored).
    void writeBack (const std::vector<double>& values)
    {
        call ([&] {
            for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
                pendingChanges.add (ids[i], values[i]);
        });
        block();
    }

    // One audio block on a processing thread of the host's, under its lock, with what the host
    // queued for it; inBlock runs first on that thread, under the lock.
    void block (Events events = {}, const std::function<void()>& inBlock = nullptr)
    {
        std::thread audio ([&] {
            const std::lock_guard<HostLock> held (lock);
            if (inBlock != nullptr)
                inBlock();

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
            data.inputEvents = &events;
            data.outputEvents = &outEvents;
            data.processContext = &context;
            processor->process (data);
            pendingChanges = {};

            // What the processor reports there, the host keeps too.
            for (int32 i = 0; i < outChanges.getParameterCount(); ++i)
            {
                auto* queue = outChanges.getParameterData (i);
                int32 offset = 0;
                double value = 0.0;
                if (queue->getPointCount() > 0 && queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue)
                    keep (queue->getParameterId(), value);
            }
        });
        audio.join();
    }

    // The program parameter's value that names a program.
    double programValue (int program) const { return program / (double) juce::jmax (1, programSteps); }
    Vst::ParamID programParameter() const { return programId; }
    const std::vector<Vst::ParamID>& parameterIds() const { return ids; }

    // The values the host keeps of the plug-in's (what it shows, automates and saves): the
    // defaults at the start, as Ardour takes them, then from edits, from the processor's reports,
    // and read again when the plug-in asks.
    std::vector<double> keptValues() const { return kept; }
    int restartsAsked() const { return restarts; }
    bool editorOpen() const { return view != nullptr; }

    //==============================================================================
    // The editor, in a window of the host's at the top left of the screen.
    bool openEditor (RunLoop& runLoop)
    {
        frame = std::make_unique<Frame> (runLoop);
        view = call ([&] { return controller->createView (Vst::ViewType::kEditor); });
        if (view == nullptr)
            return false;

        ViewRect size;
        call ([&] {
            view->setFrame (frame.get());
            view->getSize (&size);
        });

        if (! frame->showWindow (size))
            return false;

        hostsupport::ignoreXErrors(); // before the plug-in's window reaches the display
        return call ([&] {
            return view->attached ((void*) (uintptr_t) frame->window, kPlatformTypeX11EmbedWindowID) == kResultTrue;
        });
    }

    void closeEditor()
    {
        if (view == nullptr)
            return;

        call ([&] {
            view->removed();
            view->setFrame (nullptr);
            view->release();
        });
        view = nullptr;
        frame.reset();
    }

    //==============================================================================
    tresult PLUGIN_API beginEdit (Vst::ParamID) override
    {
        arrives ("beginEdit");
        return kResultOk;
    }

    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        if (arrives ("performEdit"))
            keep (id, value);
        return kResultOk;
    }

    tresult PLUGIN_API endEdit (Vst::ParamID) override
    {
        arrives ("endEdit");
        return kResultOk;
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if (! arrives ("restartComponent"))
            return kResultOk;

        // The host reads every value again, under the lock it takes here.
        const std::lock_guard<HostLock> held (lock);
        ++restarts;
        if ((flags & Vst::kParamValuesChanged) != 0)
            kept = readHeld();
        return kResultOk;
    }

    tresult PLUGIN_API setDirty (TBool) override
    {
        arrives ("setDirty");
        return kResultOk;
    }

    tresult PLUGIN_API requestOpenEditor (FIDString) override
    {
        arrives ("requestOpenEditor");
        return kResultOk;
    }

    tresult PLUGIN_API startGroupEdit() override
    {
        arrives ("startGroupEdit");
        return kResultOk;
    }

    tresult PLUGIN_API finishGroupEdit() override
    {
        arrives ("finishGroupEdit");
        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (sameIid (iid, Vst::IComponentHandler::iid) || sameIid (iid, FUnknown::iid))
            *obj = static_cast<Vst::IComponentHandler*> (this);
        else if (sameIid (iid, Vst::IComponentHandler2::iid))
            *obj = static_cast<Vst::IComponentHandler2*> (this);
        else
            *obj = nullptr;
        return *obj != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    // IPlugFrame, which also hands the plug-in the host's run loop, and the window it shows.
    struct Frame final : public IPlugFrame
    {
        explicit Frame (RunLoop& r) : runLoop (r) {}

        ~Frame()
        {
            if (display != nullptr)
            {
                XDestroyWindow (display, window);
                XCloseDisplay (display);
            }
        }

        bool showWindow (const ViewRect& size)
        {
            display = XOpenDisplay (nullptr);
            if (display == nullptr)
                return false;
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) juce::jmax (1, size.getWidth()),
                                          (unsigned) juce::jmax (1, size.getHeight()), 0, 0, 0);
            XMapWindow (display, window);
            XSync (display, False);
            return true;
        }

        tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* r) override
        {
            if (v == nullptr || r == nullptr)
                return kInvalidArgument;
            if (display != nullptr)
            {
                XResizeWindow (display, window, (unsigned) juce::jmax (1, r->getWidth()), (unsigned) juce::jmax (1, r->getHeight()));
                XSync (display, False);
            }
            return v->onSize (r);
        }

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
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

    // A call back from the plug-in: true when it came where a host may take it.
    bool arrives (const char* what)
    {
        if (lock.heldHere())
        {
            faults.add (faults.insideHostCall, juce::String (what) + " inside a call of the host's");
            return false;
        }
        if (std::this_thread::get_id() != hostThread)
        {
            faults.add (faults.offHostThread, juce::String (what) + " off the host's thread");
            return false;
        }
        return true;
    }

    std::vector<double> readHeld()
    {
        std::vector<double> v;
        for (auto id : ids)
            v.push_back (controller->getParamNormalized (id));
        return v;
    }

    void keep (Vst::ParamID id, double value)
    {
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == id && i < kept.size())
                kept[i] = value;
    }

    Faults& faults;
    const std::thread::id hostThread;
    HostLock lock;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    std::vector<Vst::ParamID> ids;
    Vst::ParamID programId = Vst::kNoParamId;
    int32 programSteps = 0;
    ParamChanges pendingChanges;
    std::vector<double> kept;
    int restarts = 0;

    std::unique_ptr<Frame> frame;
    IPlugView* view = nullptr;
};

//==============================================================================
// The bundle's module, entered as a host enters it.
struct Module
{
    explicit Module (const juce::File& bundle)
    {
        const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
        if (handle == nullptr)
            return;

        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (*)();
        const auto entry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
        entered = entry != nullptr && entry (handle);
        factory = entered && getFactory != nullptr ? getFactory() : nullptr;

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

    ~Module()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
            if (const auto exit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
                exit();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    void* handle = nullptr;
    bool entered = false, found = false;
    IPluginFactory* factory = nullptr;
    TUID componentCid {};
};

//==============================================================================
class Roads
{
public:
    Roads (Module& moduleIn, bool instrumentIn)
        : module (moduleIn),
          instrument (instrumentIn),
          a (*module.factory, module.componentCid, app, faults),
          oracle (*module.factory, module.componentCid, app, oracleFaults)
    {
    }

    bool ready() const { return a.valid() && oracle.valid() && a.programParameter() != Vst::kNoParamId; }

    // Serves the host's run loop until the condition holds or the time is up.
    bool serveUntil (const std::function<bool()>& condition)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            runLoop.serve (5);
        }
        return true;
    }

    // The plug-in's own values, as the host reads them right after restoring its state into
    // another instance: the controller then takes every value from the processor.
    std::vector<double> own()
    {
        oracle.restore (a.state());
        return oracle.read();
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
                    first.add ("id " + juce::String ((int) a.parameterIds()[i]) + " " + juce::String (read[i], 4) + " for "
                               + juce::String (mine[i], 4));
            }
        }
        return juce::String (n) + " differ: " + first.joinIntoString ("; ");
    }

    // A road: what the host or the plug-in does, then what holds after it. The host is asked to
    // read the values again only where its run loop serves the plug-in (an editor open).
    void road (const juce::String& name, const std::function<void()>& take, const std::function<bool()>& taken = nullptr,
               bool changesValues = true)
    {
        const auto before = a.read();
        const int restartsBefore = a.restartsAsked();
        take();

        if (taken != nullptr && ! serveUntil (taken))
        {
            check (false, name + ": it happened");
            checkFaults (name);
            return;
        }

        const auto mine = own();
        if (changesValues)
            check (before != mine, name + ": values changed");

        // Whatever the plug-in does next on its own goes out through the run loop.
        const bool reads = serveUntil ([&] { return a.read() == mine; });
        check (reads, name + ": the values the host reads are the plug-in's own"
                          + (reads ? juce::String() : " (" + differences (a.read(), mine) + ")"));

        if (a.editorOpen())
        {
            const bool kept = serveUntil ([&] { return a.keptValues() == mine && a.restartsAsked() > restartsBefore; });
            check (kept, name + ": the host was asked to read them again, from its run loop"
                             + (kept ? juce::String() : " (" + differences (a.keptValues(), mine) + ")"));
        }

        checkFaults (name);
    }

    // The host's counts since the last look, of both instances.
    void checkFaults (const juce::String& name)
    {
        auto report = [&] (std::atomic<int>& ofA, std::atomic<int>& ofOracle, const juce::String& what)
        {
            auto [n, which] = faults.take (ofA);
            const auto [m, whichOfOracle] = oracleFaults.take (ofOracle);
            which.addArray (whichOfOracle);
            which.removeDuplicates (false);
            check (n + m == 0, name + ": " + what + " (" + juce::String (n + m)
                                   + (n + m == 0 ? juce::String() : ": " + which.joinIntoString ("; ")) + ")");
        };
        report (faults.insideHostCall, oracleFaults.insideHostCall, "no call back inside a call of the host's");
        report (faults.offHostThread, oracleFaults.offHostThread, "every call back on the host's thread");
    }

    double currentProgramValue()
    {
        const auto values = own();
        const auto& ids = a.parameterIds();
        for (size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == a.programParameter())
                return values[i];
        return -1.0;
    }

    // The roads that change values, with the editor open or not.
    void programRoads (const juce::String& when, int step)
    {
        road ("a preset chosen through the program parameter " + when, [&] { a.chooseProgram (5 + step, false); a.block(); });
        road ("BANK and PROGRAM written " + when, [&] {
            a.setValues ({ { 0, (3 + step) / 15.0 }, { 1, (7 + step) / 15.0 } });
            a.block();
        });

        const auto saved = a.state();
        a.chooseProgram (20 + step, false);
        a.block();
        checkFaults ("another preset chosen " + when);
        road ("a state restored " + when, [&] { a.restore (saved); });

        if (instrument)
            road ("a program received in the host's MIDI " + when, [&] {
                Events events;
                events.addProgramChange (11 + step);
                a.block (events);
            });

        // As Ardour turns a MIDI program change in its track into the program parameter: on its
        // processing thread, inside the audio block.
        const int program = 30 + step;
        road ("a MIDI program change sent to the program parameter on the processing thread " + when,
              [&] { a.chooseProgram (program, true); a.block(); },
              [&] { return currentProgramValue() == a.programValue (program); });
    }

    // The host starts its copy from the defaults, with nothing to tell it otherwise until a run
    // loop serves the plug-in; saved with a project and written back when it is reopened, that
    // copy must change nothing.
    void freshInstanceReopened()
    {
        juce::MemoryBlock saved, after;
        std::vector<double> kept;
        {
            Hosted fresh (*module.factory, module.componentCid, app, faults);
            saved = fresh.state();
            kept = fresh.keptValues();
            const auto read = fresh.read();
            check (kept == read, "a fresh instance: the values the host takes from the defaults are the plug-in's own"
                                     + (kept == read ? juce::String() : " (" + differences (kept, read) + ")"));
        }
        {
            Hosted reopened (*module.factory, module.componentCid, app, faults);
            reopened.restore (saved);
            reopened.writeBack (kept);
            after = reopened.state();
        }
        check (after == saved, "a fresh instance saved and reopened, its values written back: the state is unchanged");
        checkFaults ("a fresh instance saved and reopened");
    }

    void run()
    {
        freshInstanceReopened();
        programRoads ("with no editor open", 0);

        // What waited for a run loop goes out once the editor brings the host's.
        road ("an editor opened", [&] { check (openEditor(), "the editor is on the screen"); }, nullptr, false);
        a.closeEditor();

        // The first editor of an instance shows the about panel, which holds the clicks.
        check (openEditor(), "the editor is on the screen again");
        checkFaults ("the editor opened again");
        programRoads ("with the editor open", 1);
        editorRoads();
        a.closeEditor();
        checkFaults ("the editor closed");
    }

private:
    bool openEditor()
    {
        if (! a.openEditor (runLoop))
            return false;
        return serveUntil ([] { return bankColumnsPainted ({}); });
    }

    void editorRoads()
    {
        using namespace editorPlaces;
        const auto beforeBanks = grabBankColumns ({});
        const bool browser = clickAt (banksButton) && serveUntil ([&] { return bankBrowserShows (beforeBanks, {}); });
        check (browser, "a click on BANKS shows the bank browser");
        if (! browser)
            return;

        // BANK reads 1.0 for every bank from 15 on, the factory banks among them.
        road ("the bank browser chose a factory bank", [&] { clickAt (bankButton (18)); }, [&] { return a.read()[0] == 1.0; });
        const auto program = a.read()[1];
        road ("the bank browser chose a program", [&] { clickAt (gridRow (2)); }, [&] { return a.read()[1] != program; });
    }

    Module& module;
    const bool instrument;
    HostApplication app;
    RunLoop runLoop;
    Faults faults, oracleFaults;
    Hosted a, oracle;
};
} // namespace

void checkLockingHost (const juce::File& bundle, bool isInstrument)
{
    Module module (bundle);
    check (module.found, "the bundle's factory makes its component");
    if (! module.found)
        return;

    Roads roads (module, isInstrument);
    check (roads.ready(), "two instances with a program parameter");
    if (roads.ready())
        roads.run();
}
} // namespace hostcheck
