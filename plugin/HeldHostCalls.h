#pragma once

#include "engine/VemoraJuce.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <memory>

// The edit controller's calls back to its host: restartComponent, setDirty and the edits.
//
// Some hosts hold a lock across their calls into a plug-in and take it again in their component
// handler, so a call back made inside one of their calls waits for itself. So the calls back are
// held, in order, and made later:
// - from the host's run loop, on its thread and outside its calls: a timer on the run loop that
//   the host context offers, or else the component handler (some hosts offer it there once a
//   window was made); or, while an editor's frame lends its run loop to JUCE's messages, a
//   message that run loop dispatches;
// - where the host offers none, from a thread of the plug-in's own, a moment after the host's
//   call that caused them. That thread holds no lock while it calls the host, so a host whose
//   handler waits for its own lock waits for its own call to return, never for the plug-in.
//   A host that lends a run loop is never called from that thread: a run loop that turns late
//   is a busy host thread, and some hosts answer a call back on the thread it came on (reading
//   and writing back the plug-in's state), which must not race their own thread. What is held
//   waits for the run loop's next turn, however late; a host that never turns it is not told.
// A host hears of every change promptly, with or without an editor: the owner brings what the
// host reads up to date at each turn of the run loop, or on that thread when none serves.
class HeldHostCalls
{
public:
    // The edit controller.
    struct Owner
    {
        virtual ~Owner() = default;

        // Brings the values the host reads up to date with the plug-in's own and holds a restart
        // when any differed. On the host's thread, or on the plug-in's own thread where no run
        // loop of the host's serves (isLookingOffHostThread); never while the owner is terminated.
        virtual void catchUp() = 0;
    };

    // Milliseconds from a fixed start, any thread.
    using Clock = double (*)();
    static double millisecondClock();

    // ownerObject is kept alive (addRef) while the host is called from the plug-in's own thread.
    HeldHostCalls (Owner& owner, Steinberg::FUnknown& ownerObject, Clock clock = millisecondClock);
    ~HeldHostCalls();

    //==============================================================================
    // The host's calls into the owner, on the host's thread.

    // initialize: the host's thread is this one; a run loop the context offers serves from now on.
    void initialize (Steinberg::FUnknown* hostContext);
    // setComponentHandler (null takes it away): the calls back go to it.
    void setComponentHandler (Steinberg::Vst::IComponentHandler* handler);
    // The owner's processor is set up: the looks from the plug-in's own thread may begin.
    void ownerReady();
    // An editor's frame was attached (true) or removed (false); the frame itself, which may lend
    // its run loop to JUCE's messages. The component handler is asked again for a run loop.
    void editorFrame (Steinberg::FUnknown* frame, bool attached);
    // terminate: nothing more is called, held or looked at; a call under way is not waited for.
    void terminate();

    //==============================================================================
    // The owner's calls back, from any thread. They are held and never made from in here.
    void restart (Steinberg::int32 flags, bool markDirty);
    Steinberg::tresult beginEdit (Steinberg::Vst::ParamID id);
    Steinberg::tresult performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);
    Steinberg::tresult endEdit (Steinberg::Vst::ParamID id);

    // On the thread the host makes its calls on (the one initialize came on).
    bool onHostThread() const noexcept;

    //==============================================================================
    // While the host's run loop dispatches into the plug-in on the host's thread (its descriptors,
    // a timer): the one place outside the host's calls, from which the plug-in may call it back.
    struct ServingHostRunLoop
    {
        ServingHostRunLoop();
        ~ServingHostRunLoop();
        JUCE_DECLARE_NON_COPYABLE (ServingHostRunLoop)
    private:
        const bool was;
    };

    static bool isServingHostRunLoop() noexcept;

    // While the owner brings the host's values up to date from the plug-in's own thread.
    static bool isLookingOffHostThread() noexcept;

    // How often a run loop's timer turns, the plug-in's own thread looks, and how long that thread
    // lets a host's call settle before it calls the host.
    static constexpr int tickMs = 50;
    static constexpr int lookMs = 50;
    static constexpr int settleMs = 20;

    struct Slot;

private:
    class Timer;
    class FrameRoad;

    void held();                  // something was held: the road that serves it is told
    void serve();                 // on the host's thread, serving its run loop: makes what is held
    void tick();                  // the run loop's timer
    void useRunLoop (Steinberg::Linux::IRunLoop* runLoop);
    void lookForRunLoop (Steinberg::Vst::IComponentHandler* handler);
    Steinberg::tresult edit (int kind, Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    Owner& owner;
    std::shared_ptr<Slot> slot;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<FrameRoad> frameRoad;
    std::atomic<juce::Thread::ThreadID> hostThread { nullptr };
    Steinberg::Linux::IRunLoop* runLoop = nullptr;   // the host's thread only
    bool runLoopFromContext = false;
    int framesAttached = 0;                          // this instance's, the host's thread only

    JUCE_DECLARE_NON_COPYABLE (HeldHostCalls)
};
