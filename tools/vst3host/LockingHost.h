#pragma once

// A host of its own on the VST3 SDK's interfaces that behaves as some real hosts do (Ardour 7
// among them): it holds a lock of its own across each of its calls into a plug-in and takes the
// same lock in each method of its component handler, so a call back made inside one of its calls
// would have it wait for itself. It counts such calls instead of waiting. JUCE's hosting holds no
// such lock, hence a host of its own.

#include <juce_graphics/juce_graphics.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace hostcheck::locking
{
// How long the host waits for what it expects, and its audio block.
constexpr int waitMs = 10000;
constexpr int blockSize = 512;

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
// What a host hands a plug-in for its process call. These live with the call, so their
// references are not counted.
class ParamQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParamQueue (Steinberg::Vst::ParamID idIn) : id (idIn) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

class ParamChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    // A point at the block's start.
    void add (Steinberg::Vst::ParamID id, double value);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<std::unique_ptr<ParamQueue>> queues;
};

class Events final : public Steinberg::Vst::IEventList
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& e) override;

    // A MIDI program change, as a VST3 host hands one on.
    static Steinberg::Vst::Event programChange (int program);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> events;
};

//==============================================================================
// How a host's run loop serves the timers registered with it.
enum class TimerTurns
{
    asAsked,   // at the interval each asked for
    never,     // accepted and never served, as by a host run without its window (a headless tool)
    late,      // at ten times the interval asked
};

// The host's main loop on its UI thread, one for all its instances. What the plug-in registers
// (descriptors, timers) is served here, outside any call of the host's into the plug-in and
// without its lock, as hosts serve their event loops. The host's thread only, but where said.
class RunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    explicit RunLoop (TimerTurns turnsIn = TimerTurns::asAsked) : turns (turnsIn) {}
    ~RunLoop();

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    // One turn: waits up to the time for a descriptor to be ready or a timer to be due, and
    // serves the ready descriptors and the due timers.
    void serve (int milliseconds);

    // What is registered: descriptors and timers.
    size_t registered() const { return handlers.size() + timers.size(); }

    // Timers served so far.
    int timerTurns() const { return turned.load(); }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    using Clock = std::chrono::steady_clock;

    // Each registration has a serial of its own, so that one taken back while others were served
    // is not served, nor one made again in its place.
    struct Handler
    {
        std::uint64_t serial;
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct Timer
    {
        std::uint64_t serial;
        Steinberg::Linux::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };

    Clock::duration delay (Clock::duration interval) const { return turns == TimerTurns::late ? interval * 10 : interval; }

    const TimerTurns turns;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    std::uint64_t serials = 0;

    std::atomic<int> turned { 0 };
};

//==============================================================================
// Where a host offers a plug-in its run loop, besides the frame of an editor that is open.
enum class RunLoopOffer
{
    editorFrameOnly,   // nowhere else: with no editor open, its handler takes calls from any thread
    hostContext,       // the context it initialises the plug-in with (Qtractor)
    componentHandler,  // its component handler (Ardour, once it made a window; this host at once)
};

class HostApplication final : public Steinberg::Vst::IHostApplication
{
public:
    // runLoop: offered to whoever asks the context, or null.
    explicit HostApplication (Steinberg::Linux::IRunLoop* runLoopIn) : runLoop (runLoopIn) {}

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Linux::IRunLoop* runLoop;
};

//==============================================================================
// What reached the host's component handler where it must not have: inside one of the host's
// own calls (the host would wait for itself), or from a thread other than the host's where the
// host offered a run loop, at any time.
struct Faults
{
    std::atomic<int> insideHostCall { 0 }, offHostThread { 0 };
    std::mutex lock;
    juce::StringArray what;

    void add (std::atomic<int>& count, const juce::String& text);

    // How many came since the last look, with what came (forgotten once both counts are taken).
    std::pair<int, juce::StringArray> take (std::atomic<int>& count);
};

//==============================================================================
// The bundle's module, entered as a host enters it.
struct Module
{
    explicit Module (const juce::File& bundle);
    ~Module();

    void* handle = nullptr;
    bool entered = false, found = false;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::TUID componentCid {};
};

//==============================================================================
class Hosted;

// The host's own reference to an instance: closes it and lets go when it goes. The plug-in may
// hold the handler a while longer.
struct CloseAndRelease
{
    void operator() (Hosted* hosted) const;
};

using HostedPtr = std::unique_ptr<Hosted, CloseAndRelease>;

// How a host's component handler answers a plug-in that asks it to read the values again.
enum class RestartAnswer
{
    readValues,       // it reads them
    stateRoundTrip,   // it also reads the plug-in's state and writes it back, in two calls, on the
                      // thread the call came on (Qtractor)
};

// One host: its run loop, shared by all its instances, and where it offers it.
class Host
{
public:
    explicit Host (RunLoopOffer offerIn, TimerTurns turns = TimerTurns::asAsked,
                   RestartAnswer answer = RestartAnswer::readValues);

    // An instance of the module's component (check valid()). Its handler counts in faults what
    // came where it must not, until the instance is closed.
    HostedPtr instantiate (Module& module, Faults& faults);

    // Serves the run loop until the condition holds or the time is up; returns the condition.
    bool serveUntil (const std::function<bool()>& condition, int milliseconds = waitMs);

    // Serves the run loop until its timers turned this many times more, so that what the
    // plug-in's timers held has gone out (or the time is up).
    void serveTimerTurns (int turns);

    const RunLoopOffer offer;
    const RestartAnswer restartAnswer;
    const std::thread::id thread;
    RunLoop runLoop;
    HostApplication application;
};

// One plug-in instance in the host: its component and edit controller, and the host's side of
// them (its lock, its component handler and the values it keeps). Counted: the plug-in holds
// the handler, and may call it from a thread of its own while the host closes the instance.
class Hosted final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IComponentHandler2
{
public:
    // One call (or a few, as one) of the host's into the plug-in, under its lock.
    template <typename Fn>
    auto call (Fn&& fn)
    {
        const std::lock_guard<HostLock> held (lock);
        return fn();
    }

    bool valid() const { return component != nullptr && controller != nullptr && processor != nullptr; }

    // The host lets go of the instance: the editor closed, the processing stopped, the plug-in
    // terminated and released, under the lock. Calls back that come later touch nothing.
    void close();

    // A preset chosen and the instance closed in one call of the host's, the teardown begun once
    // the plug-in's call back for the preset waits for the host's lock (or the time is up): the
    // host closes the instance while that call is on its way. True when one waited.
    bool chooseProgramAndClose (int program);

    // Every value as the host reads it: on its thread, under its lock.
    std::vector<double> read();

    // The component's state.
    juce::MemoryBlock state();

    // The host restores a state (a project reopened, or a preset file it keeps).
    void restore (const juce::MemoryBlock& s);

    // A state restored by a host slow between the component's state and the controller's: the
    // controller's is handed over once a call back of the plug-in's waits for the host's lock (or
    // the time is up). True when one waited.
    bool restoreSlowly (const juce::MemoryBlock& s);

    // A project reopened while the host's thread is busy opening it and turns no run loop for
    // busyMs: the state is restored in that time, right after a round trip of the handler's
    // (stateRoundTrip) read the instance's state from another thread, else half way through.
    void restoreWhileBusy (const juce::MemoryBlock& s, int busyMs);

    // A project reopened: the state restored and the host's copy of the values taken as it was
    // saved, to be written back later (writeBack), as Ardour does.
    void reopen (const juce::MemoryBlock& s, const std::vector<double>& keptIn);

    // The host chooses one of the plug-in's programs (its presets), as Ardour does: the program
    // parameter's value goes to the next audio block and to the controller, in one call. On the
    // processing thread when a MIDI program change in the host's track asks for it.
    void chooseProgram (int program, bool onProcessingThread);

    // A project reopened as Ardour 9.8 does, on the host's thread busy opening it, its run loop
    // still: the values the host kept queued for the audio block and a block run, a value read
    // for its window, the state restored (the component's, then the controller's), and only then
    // the kept values told to the controller.
    void reopenValuesFirst (const juce::MemoryBlock& s, const std::vector<double>& keptIn);

    // The host sets parameters by id (its automation or its generic controls): the controller
    // takes them at once and the next audio block brings them to the processor.
    void setValues (const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& values);

    // The controller alone hears of values the host already handed to an audio block, as Ardour
    // tells it from its window's thread after the block has them; the host keeps them too.
    void tellController (const std::vector<std::pair<Steinberg::Vst::ParamID, double>>& values);

    // For the next audio block only: a parameter's point, an event.
    void queue (Steinberg::Vst::ParamID id, double value);
    void queue (const Steinberg::Vst::Event& event);

    // The values the host kept written back through the next audio block, as Ardour does after
    // restoring a project's state.
    void writeBack (const std::vector<double>& values);

    // One audio block on a processing thread of the host's, under its lock, with what the host
    // queued for it; inBlock runs first on that thread, under the lock.
    void block (const std::function<void()>& inBlock = nullptr);

    // The program parameter's value that names a program.
    double programValue (int program) const;
    Steinberg::Vst::ParamID programParameter() const { return programId; }
    // The parameter a MIDI controller of the first event bus's channel maps to (IMidiMapping).
    Steinberg::Vst::ParamID midiControllerParameter (int controller, int channel = 0);
    // The parameters the host reads and keeps: every one but the MIDI controller stand-ins.
    const std::vector<Steinberg::Vst::ParamID>& parameterIds() const { return ids; }

    // The values the host keeps of the plug-in's (what it shows, automates and saves): the
    // defaults at the start, as Ardour takes them, then from edits, from the processor's
    // reports, and read again when the plug-in asks.
    std::vector<double> keptValues();
    // How often the plug-in told the host that its state changed, to be saved again (setDirty),
    // and to read the values again (restartComponent).
    int timesToldDirty();
    int timesToldToRead();

    //==============================================================================
    // The editor, in a window of the host's at a point of the screen (the top left unless given);
    // its frame lends the host's run loop.
    bool openEditor (juce::Point<int> at = {});
    void closeEditor();
    bool editorOpen() const { return view != nullptr; }

    //==============================================================================
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;
    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    friend class Host;
    struct Frame;

    Hosted (Host& host, Module& module, Faults& faultsIn);
    ~Hosted();

    void closeAfter (const std::function<void()>& first);

    // A call back from the plug-in: what the handler does, under the host's lock, where a host
    // may take it.
    Steinberg::tresult arrives (const char* what, const std::function<void()>& take = nullptr);

    std::vector<double> readHeld();
    void keep (Steinberg::Vst::ParamID id, double value);
    void roundTripState();

    // Under the lock: the component's state, and a state handed to the component or the controller.
    juce::MemoryBlock stateHeld();
    void componentTakes (const juce::MemoryBlock& s);
    void controllerTakes (const juce::MemoryBlock& s);

    std::atomic<Steinberg::uint32> references { 1 };
    Faults& faults;
    RunLoop& runLoop;
    const std::thread::id hostThread;
    const bool handlerOffersRunLoop, callsOffHostThreadTaken, roundTripsState;
    HostLock lock;
    bool closed = false;   // under the lock
    std::mutex waitingLock;
    std::condition_variable callBackWaits;
    int callBacksWaiting = 0;
    int roundTripsRead = 0, busyRestores = 0;   // under waitingLock, told by callBackWaits

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    std::vector<Steinberg::Vst::ParamID> ids;
    Steinberg::Vst::ParamID programId = Steinberg::Vst::kNoParamId;
    Steinberg::int32 programSteps = 0;
    ParamChanges pendingChanges;   // under the lock
    Events pendingEvents;          // under the lock
    std::vector<double> kept;      // under the lock
    int dirtyTold = 0;             // under the lock
    int readTold = 0;              // under the lock

    std::unique_ptr<Frame> frame;
    Steinberg::IPlugView* view = nullptr;
};
} // namespace hostcheck::locking
