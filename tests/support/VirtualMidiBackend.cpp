/*
 * Simulates MIDI hardware for tests behind the MidiBackend interface. Tests add and remove virtual
 * devices, and the engine opens ports on them. One shared Clock, either real or manual, times
 * everything. Moving the manual clock wakes every registered port so that it re-checks what is
 * due. Output ports send immediate messages straight to their device and timed blocks through a
 * TimedMidiQueue thread. The device logs each SentMessage and hands it to an optional receiver.
 * Input devices copy each sent message into every started port's time-ordered queue. Each port's
 * own thread then feeds the JUCE callback once an item is due. waitUntilDelivered and waitForSent
 * let tests wait for delivery to finish.
 */
#include "tests/support/VirtualMidiBackend.h"

#include "engine/TimedMidiQueue.h"

// JUCE's own byte-stream splitter, the one its ALSA input uses; header-only and not part of the
// module headers.
#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

#include <algorithm>
#include <chrono>
#include <thread>

//==============================================================================
struct VirtualMidiBackend::Clock
{
    // Something whose wait must be cut short when manual time moves. Both port kinds implement
    // this to wake their delivery thread.
    class Sleeper
    {
    public:
        virtual ~Sleeper() = default;
        virtual void wake() = 0;
    };

    double now() const
    {
        // manualNow is read only while manual is set. Until then the real high-resolution
        // millisecond counter is used.
        return manual.load() ? manualNow.load() : juce::Time::getMillisecondCounterHiRes();
    }

    bool isManual() const { return manual.load(); }

    void add (Sleeper* s)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        sleepers.push_back (s);
    }

    // Removal holds the same mutex as wakeAll. Once it returns, no wake can reach the removed
    // sleeper, so it may then be destroyed.
    void remove (Sleeper* s)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        sleepers.erase (std::remove (sleepers.begin(), sleepers.end(), s), sleepers.end());
    }

    void wakeAll()
    {
        const std::lock_guard<std::mutex> sl (mutex);

        // Wakes are called under the lock, so a port's removal waits until any wake in progress
        // has finished.
        for (auto* s : sleepers)
            s->wake();
    }

    // Sleeps until woken, or until the next message is due on the real clock (re-checked every
    // 50 ms at most). The caller re-tests its condition afterwards.
    void waitForWork (std::unique_lock<std::mutex>& lock, std::condition_variable& cv, bool haveWork, double nextDueMs) const
    {
        // With nothing queued, or on a manual clock, real time passing makes nothing due. The wait
        // lasts until a notify: a new item, a clock move or quitting.
        if (! haveWork || isManual())
        {
            cv.wait (lock);
            return;
        }

        // The wait is clamped so that a far-off message is re-checked every 50 ms. An overdue one
        // (negative difference) waits only 0.05 ms. For example, a message due 200 ms ahead waits
        // 50 ms, then is checked again.
        const auto ms = juce::jlimit (0.05, 50.0, nextDueMs - now());
        cv.wait_for (lock, std::chrono::duration<double, std::milli> (ms));
    }

    std::atomic<bool> manual { false };
    std::atomic<double> manualNow { 0.0 };

    std::mutex mutex;
    std::vector<Sleeper*> sleepers;
};

namespace
{
// Each device lists the ports opened on it.
template <typename Port>
void addPort (std::mutex& mutex, std::vector<Port*>& ports, Port* port)
{
    const std::lock_guard<std::mutex> sl (mutex);
    ports.push_back (port);
}

template <typename Port>
void removePort (std::mutex& mutex, std::vector<Port*>& ports, Port* port)
{
    const std::lock_guard<std::mutex> sl (mutex);
    ports.erase (std::remove (ports.begin(), ports.end(), port), ports.end());
}
} // namespace

//==============================================================================
VirtualMidiBackend::SentMessage::SentMessage (const juce::uint8* bytes, int size, double due, double sent, bool now)
    : dueMs (due), sentMs (sent), immediate (now), numBytes (juce::jmax (0, size))
{
    // A negative size was already clamped to zero. Bytes that fit in shortBytes stay inline, and
    // longer messages go to the heap vector.
    if (numBytes <= (int) shortBytes.size())
        std::copy (bytes, bytes + numBytes, shortBytes.begin());
    else
        longBytes.assign (bytes, bytes + numBytes);
}

//==============================================================================
class VirtualMidiBackend::OutputPortImpl final : public MidiBackend::OutputPort,
                                                 private Clock::Sleeper
{
public:
    // The queue's delivery callback stamps sentMs with this port's clock at delivery and marks the
    // message as not immediate. dueMs stays as the queue scheduled it.
    OutputPortImpl (std::shared_ptr<Clock> c, MillisecondClock portClock, std::shared_ptr<OutputDevice> d)
        : clock (std::move (c)), now (std::move (portClock)), device (std::move (d)),
          queue (TimedMidiQueue::portCapacity,
                 [this] (const TimedMidiQueue::Message& m) { device->deliver (SentMessage (m.data(), m.size(), m.dueMs, now(), false)); },
                 now)
    {
        clock->add (this);
        addPort (device->portsMutex, device->ports, this);
    }

    ~OutputPortImpl() override
    {
        // Unlisting first stops the device's getNumPending from reading this queue. Stopping the
        // thread next ends timed deliveries before the sleeper is unregistered.
        removePort (device->portsMutex, device->ports, this);
        queue.stopThread();
        clock->remove (this);
    }

    void sendMessageNow (const juce::uint8* data, int numBytes) override
    {
        // Null or empty data is ignored.
        if (data == nullptr || numBytes <= 0)
            return;

        // The message is delivered on the caller's thread, with due and sent both set to the same
        // current time and marked immediate.
        const auto t = now();
        device->deliver (SentMessage (data, numBytes, t, t, true));
    }

    void sendBlockOfMessages (const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override
    {
        queue.addBlock (buffer, startMs, samplesPerSecond);
    }

    void clearAllPendingMessages() override { queue.clear(); }
    void startBackgroundThread() override { queue.startThread(); }
    void stopBackgroundThread() override { queue.stopThread(); }

    bool sendsLongSysexWhole() const override { return device->getSendsLongSysexWhole(); }

    // Messages still waiting in the timed queue, summed by OutputDevice::getNumPending.
    int getNumPending() const { return queue.getNumWaiting(); }

private:
    // Lets the timed queue re-check due times after a manual clock move.
    void wake() override { queue.wake(); }

    const std::shared_ptr<Clock> clock; // wakes the queue when a manual clock moves
    const MillisecondClock now;
    const std::shared_ptr<OutputDevice> device;
    TimedMidiQueue queue; // last: its thread uses the clock and the device
};

//==============================================================================
class VirtualMidiBackend::InputPortImpl final : public MidiBackend::InputPort,
                                                private Clock::Sleeper
{
public:
    // Either a parsed message or raw bytes, chosen by isRaw. Raw bytes go through the concatenator
    // at delivery.
    struct Item
    {
        juce::MidiMessage message;
        std::vector<juce::uint8> raw;
        bool isRaw = false;
        double dueMs = 0.0;
    };

    // A port starts out stopped, so InputDevice::enqueue skips it until start() is called. The
    // thread is running before the port is listed.
    InputPortImpl (std::shared_ptr<Clock> c, std::shared_ptr<InputDevice> d, juce::MidiInputCallback* cb)
        : clock (std::move (c)), device (std::move (d)), callback (cb)
    {
        clock->add (this);
        thread = std::thread ([this] { run(); });
        addPort (device->portsMutex, device->ports, this);
    }

    ~InputPortImpl() override
    {
        // Unlisting first means the device can no longer enqueue here while the port shuts down.
        removePort (device->portsMutex, device->ports, this);

        // stop() takes callbackMutex, so it waits for a callback running on the delivery thread.
        // It also drops whatever is still queued.
        stop();

        {
            // quit is set under the queue mutex so that run cannot test it and then start waiting
            // after the notify.
            const std::lock_guard<std::mutex> sl (mutex);
            quit = true;
        }

        wakeUp.notify_all();

        // If a callback destroys its own port, the delivery thread cannot join itself, so it is
        // detached instead.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();

        clock->remove (this);
    }

    void start() override
    {
        const std::lock_guard<std::recursive_mutex> sl (callbackMutex);
        started = true;
    }

    // callbackMutex is recursive, so a callback can stop its own port from the delivery thread.
    // Locks are taken as callbackMutex then mutex. deliver holds only callbackMutex, so the two
    // never lock in opposite order.
    void stop() override
    {
        const std::lock_guard<std::recursive_mutex> sl (callbackMutex);
        started = false;
        concatenator.reset();

        const std::lock_guard<std::mutex> ql (mutex);
        queue.clear();
        idle.notify_all();
    }

    bool isStarted() const noexcept { return started.load(); }

    void enqueue (Item item)
    {
        {
            const std::lock_guard<std::mutex> sl (mutex);
            // upper_bound inserts after items with an equal due time, so messages due together
            // keep their sending order. For example, with dues 5, 10 and 10, a new 10 goes after
            // both.
            const auto at = std::upper_bound (queue.begin(), queue.end(), item.dueMs,
                                              [] (double t, const Item& i) { return t < i.dueMs; });
            queue.insert (at, std::move (item));
        }

        wakeUp.notify_all();
    }

    bool isIdle()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        // busy covers an item already taken off the queue whose callback is still running.
        return queue.empty() && ! busy;
    }

private:
    void wake() override
    {
        // Notifying under the lock keeps the wake from falling between run's check and its wait.
        const std::lock_guard<std::mutex> sl (mutex);
        wakeUp.notify_all();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        while (! quit)
        {
            const auto now = clock->now();

            if (! queue.empty() && queue.front().dueMs <= now)
            {
                // Taking the earliest due item off the queue before unlocking means stop() cannot
                // clear it during delivery. deliver's started check decides instead.
                auto item = std::move (queue.front());
                queue.erase (queue.begin());
                busy = true;

                // The lock is released during the callback so enqueue, isIdle and stop are not
                // blocked. The callback may even send more to this port.
                lock.unlock();
                deliver (item, now);
                lock.lock();

                busy = false;
                idle.notify_all();
                continue;
            }

            // Nothing due yet, so sleep until woken or the front item's real due time. The loop
            // then re-tests quit and the queue.
            clock->waitForWork (lock, wakeUp, ! queue.empty(), queue.empty() ? 0.0 : queue.front().dueMs);
        }
    }

    void deliver (Item& item, double nowMs)
    {
        const std::lock_guard<std::recursive_mutex> sl (callbackMutex);

        // Checked under callbackMutex, so once stop() has returned no callback fires, even for an
        // item taken earlier.
        if (! started)
            return;

        const auto time = nowMs * 0.001; // seconds, as JUCE's inputs stamp them

        if (item.isRaw)
        {
            // Raw bytes are split into messages by the concatenator, which keeps incomplete data
            // between pushes until a message is whole. The source device passed on is null.
            concatenator.pushMidiData (item.raw.data(), (int) item.raw.size(), time,
                                       static_cast<juce::MidiInput*> (nullptr), *callback);
        }
        else
        {
            item.message.setTimeStamp (time);
            callback->handleIncomingMidiMessage (nullptr, item.message);
        }
    }

    const std::shared_ptr<Clock> clock;
    const std::shared_ptr<InputDevice> device;
    juce::MidiInputCallback* const callback;

    std::recursive_mutex callbackMutex; // held during every callback and by stop()
    std::atomic<bool> started { false };
    juce::MidiDataConcatenator concatenator { 4096 };

    std::mutex mutex;
    std::condition_variable wakeUp, idle;
    std::vector<Item> queue; // in due order
    bool busy = false, quit = false;
    std::thread thread;
};

//==============================================================================
VirtualMidiBackend::InputDevice::InputDevice (juce::MidiDeviceInfo i, std::shared_ptr<Clock> c)
    : info (std::move (i)), clock (std::move (c))
{
}

void VirtualMidiBackend::InputDevice::send (const juce::MidiMessage& message, double delayMs)
{
    enqueue (&message, nullptr, 0, delayMs);
}

void VirtualMidiBackend::InputDevice::sendBytes (const void* data, int numBytes, double delayMs)
{
    if (data != nullptr && numBytes > 0)
        enqueue (nullptr, data, numBytes, delayMs);
}

// The due time is fixed once, so every started port gets the same one. The timestamp the callback
// sees is the delivery time.
void VirtualMidiBackend::InputDevice::enqueue (const juce::MidiMessage* message, const void* raw, int numRaw, double delayMs)
{
    const auto due = clock->now() + delayMs;
    const std::lock_guard<std::mutex> sl (portsMutex);

    for (auto* port : ports)
    {
        if (! port->isStarted())
            continue; // like a real input: nothing is kept for a port that is not listening

        InputPortImpl::Item item;
        item.dueMs = due;

        if (message != nullptr)
        {
            item.message = *message;
        }
        else
        {
            const auto* bytes = static_cast<const juce::uint8*> (raw);
            item.raw.assign (bytes, bytes + numRaw);
            item.isRaw = true;
        }

        port->enqueue (std::move (item));
    }
}

// Polls every 200 microseconds until no open port has queued or in-flight items. With no open
// ports it returns true at once.
bool VirtualMidiBackend::InputDevice::waitUntilDelivered (int timeoutMs) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    for (;;)
    {
        {
            const std::lock_guard<std::mutex> sl (portsMutex);

            // Lock order is portsMutex then each port's mutex, the same order as enqueue.
            if (std::all_of (ports.begin(), ports.end(), [] (InputPortImpl* p) { return p->isIdle(); }))
                return true;
        }

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
}

int VirtualMidiBackend::InputDevice::getNumOpenPorts() const
{
    const std::lock_guard<std::mutex> sl (portsMutex);
    return (int) ports.size();
}

int VirtualMidiBackend::InputDevice::getNumStartedPorts() const
{
    const std::lock_guard<std::mutex> sl (portsMutex);
    // Only started ports receive anything from send and sendBytes.
    return (int) std::count_if (ports.begin(), ports.end(), [] (InputPortImpl* p) { return p->isStarted(); });
}

//==============================================================================
VirtualMidiBackend::OutputDevice::OutputDevice (juce::MidiDeviceInfo i) : info (std::move (i))
{
    sent.reserve (4096);
}

// numDelivering counts messages now inside the receiver, so waitForSent does not return mid-reply.
// receiverMutex is recursive, so a receiver that sends back through this device on the same thread
// can re-enter.
void VirtualMidiBackend::OutputDevice::deliver (const SentMessage& message)
{
    // Recorded first (a receiver that answers must find what it answers in the log), but
    // waiters wake only once the receiver is done with it.
    {
        const std::lock_guard<std::mutex> sl (logMutex);
        sent.push_back (message);
        ++numDelivering;
    }

    {
        const std::lock_guard<std::recursive_mutex> rl (receiverMutex);

        if (receiver)
            receiver (message);
    }

    {
        const std::lock_guard<std::mutex> sl (logMutex);
        --numDelivering;
    }

    // Notified after the count drops, so waiters see both the log and the finished delivery.
    logChanged.notify_all();
}

std::vector<VirtualMidiBackend::SentMessage> VirtualMidiBackend::OutputDevice::getSent() const
{
    const std::lock_guard<std::mutex> sl (logMutex);
    // Returns a copy taken under the lock, so the caller can read it while delivery goes on.
    return sent;
}

size_t VirtualMidiBackend::OutputDevice::getNumSent() const
{
    const std::lock_guard<std::mutex> sl (logMutex);
    return sent.size();
}

void VirtualMidiBackend::OutputDevice::clearSent()
{
    const std::lock_guard<std::mutex> sl (logMutex);
    // Only the log is emptied. A delivery in flight still counts in numDelivering.
    sent.clear();
}

void VirtualMidiBackend::OutputDevice::reserve (size_t numMessages)
{
    const std::lock_guard<std::mutex> sl (logMutex);
    sent.reserve (numMessages);
}

bool VirtualMidiBackend::OutputDevice::waitForSent (size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (logMutex);
    // count is compared with the whole log size since the last clearSent, not with messages sent
    // after this call.
    return logChanged.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                [&] { return sent.size() >= count && numDelivering == 0; });
}

// Messages queued for timed delivery on all open ports and not yet delivered.
int VirtualMidiBackend::OutputDevice::getNumPending() const
{
    const std::lock_guard<std::mutex> sl (portsMutex);
    int n = 0;

    for (auto* port : ports)
        n += port->getNumPending();

    return n;
}

int VirtualMidiBackend::OutputDevice::getNumOpenPorts() const
{
    const std::lock_guard<std::mutex> sl (portsMutex);
    return (int) ports.size();
}

void VirtualMidiBackend::OutputDevice::setReceiver (std::function<void (const SentMessage&)> r)
{
    // Swapped under receiverMutex, so a delivery on another thread never sees the receiver half
    // replaced.
    const std::lock_guard<std::recursive_mutex> rl (receiverMutex);
    receiver.swap (r);
}

//==============================================================================
VirtualMidiBackend::VirtualMidiBackend() : clock (std::make_shared<Clock>()) {}

VirtualMidiBackend::~VirtualMidiBackend() = default;

// The counter is shared by inputs and outputs, so an auto input and an auto output never get the
// same number. Callers hold devicesMutex.
juce::String VirtualMidiBackend::makeIdentifier (bool isInput, const juce::String& requested)
{
    if (requested.isNotEmpty())
        return requested;

    return juce::String (isInput ? "virtual-in-" : "virtual-out-") + juce::String (nextIdentifier++);
}

namespace
{
template <typename DeviceList>
bool isListed (const DeviceList& list, const juce::String& identifier)
{
    return std::any_of (list.begin(), list.end(), [&] (const auto& d) { return d->getInfo().identifier == identifier; });
}

template <typename DeviceList, typename Device>
void insertAt (DeviceList& list, Device device, int position)
{
    // A negative or out-of-range position appends. Position 0 puts the device first in the
    // listing.
    if (position < 0 || position >= (int) list.size())
        list.push_back (std::move (device));
    else
        list.insert (list.begin() + position, std::move (device));
}

template <typename DeviceList>
auto findListed (const DeviceList& list, const juce::String& identifier)
{
    // A default (null) pointer is returned when nothing matches. With duplicates refused on add,
    // at most one device matches.
    typename DeviceList::value_type found;

    for (const auto& d : list)
        if (d->getInfo().identifier == identifier)
            found = d;

    return found;
}
} // namespace

std::shared_ptr<VirtualMidiBackend::InputDevice> VirtualMidiBackend::addInputDevice (const juce::String& name,
                                                                                     const juce::String& identifier,
                                                                                     int position)
{
    const std::lock_guard<std::mutex> sl (devicesMutex);
    const auto id = makeIdentifier (true, identifier);

    // A duplicate identifier yields a null pointer and leaves the list unchanged.
    if (isListed (inputs, id))
        return {};

    auto device = std::make_shared<InputDevice> (juce::MidiDeviceInfo (name, id), clock);
    insertAt (inputs, device, position);
    return device;
}

std::shared_ptr<VirtualMidiBackend::OutputDevice> VirtualMidiBackend::addOutputDevice (const juce::String& name,
                                                                                       const juce::String& identifier,
                                                                                       int position)
{
    const std::lock_guard<std::mutex> sl (devicesMutex);
    const auto id = makeIdentifier (false, identifier);

    if (isListed (outputs, id))
        return {};

    auto device = std::make_shared<OutputDevice> (juce::MidiDeviceInfo (name, id));
    insertAt (outputs, device, position);
    return device;
}

// Only the listing changes. Open ports share ownership of their device and keep working after
// removal. An unknown identifier does nothing.
void VirtualMidiBackend::removeDevice (bool isInput, const juce::String& identifier)
{
    const std::lock_guard<std::mutex> sl (devicesMutex);
    const auto matches = [&] (const auto& d) { return d->getInfo().identifier == identifier; };

    if (isInput)
        inputs.erase (std::remove_if (inputs.begin(), inputs.end(), matches), inputs.end());
    else
        outputs.erase (std::remove_if (outputs.begin(), outputs.end(), matches), outputs.end());
}

void VirtualMidiBackend::setManualClock (double nowMs)
{
    // The time is stored before the flag, so any reader that sees manual set also sees the new
    // time.
    clock->manualNow = nowMs;
    clock->manual = true;
    clock->wakeAll();
}

void VirtualMidiBackend::advanceClock (double milliseconds)
{
    // Before setManualClock, now() still reads real time, so this only shifts the value used once
    // manual mode starts.
    clock->manualNow = clock->manualNow.load() + milliseconds;
    clock->wakeAll();
}

juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getAvailableDevices (bool isInput)
{
    const std::lock_guard<std::mutex> sl (devicesMutex);
    juce::Array<juce::MidiDeviceInfo> result;

    if (isInput)
        for (const auto& d : inputs)
            result.add (d->getInfo());
    else
        for (const auto& d : outputs)
            result.add (d->getInfo());

    return result;
}

std::unique_ptr<MidiBackend::InputPort> VirtualMidiBackend::openInput (const juce::String& identifier,
                                                                      juce::MidiInputCallback* callback)
{
    // A null pointer is returned for an empty identifier, a missing callback, an unlisted device
    // or a device set to refuse.
    if (identifier.isEmpty() || callback == nullptr)
        return {};

    std::shared_ptr<InputDevice> device;

    {
        // devicesMutex is held only for the lookup. The port then keeps the device alive even if
        // it is removed later.
        const std::lock_guard<std::mutex> sl (devicesMutex);
        device = findListed (inputs, identifier);
    }

    if (device == nullptr || device->refusesToOpen())
        return {};

    return std::make_unique<InputPortImpl> (clock, std::move (device), callback);
}

std::unique_ptr<MidiBackend::OutputPort> VirtualMidiBackend::openOutput (const juce::String& identifier, MillisecondClock portClock)
{
    if (identifier.isEmpty())
        return {};

    std::shared_ptr<OutputDevice> device;

    {
        const std::lock_guard<std::mutex> sl (devicesMutex);
        device = findListed (outputs, identifier);
    }

    if (device == nullptr || device->refusesToOpen())
        return {};

    // Without a clock from the caller, the port uses the backend's shared clock, so it follows
    // manual time.
    return std::make_unique<OutputPortImpl> (clock, portClock ? std::move (portClock) : getClock(), std::move (device));
}

double VirtualMidiBackend::now() const
{
    return clock->now();
}

MillisecondClock VirtualMidiBackend::getClock() const
{
    // The lambda shares ownership of the clock, so holders keep a working clock after the backend
    // is gone.
    return [c = clock] { return c->now(); };
}

void VirtualMidiBackend::connect (EngineOptions& options)
{
    // Points the engine at this backend and its clock, so engine timing follows a manual clock
    // too.
    options.midiBackend = this;
    options.clock = getClock();
}
