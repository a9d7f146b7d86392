#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

// The listener list every kit notifier keeps: non-owning, ordered, no duplicates, with its own
// recursive lock for adding and removing. Calls go from the last added to the first, without
// the lock held.
//
// A call works on a copy of the list taken when it starts, and asks the live list again before
// each listener: a listener removed during the call (itself or another) is not called, none is
// called twice, and the walk never runs past the end. When the list itself dies during a call
// (a timer deleted by its own listener), the call stops without touching it again.
template <class ListenerType>
class ListenerList
{
public:
    ListenerList() = default;
    ~ListenerList() { *alive = false; }

    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;
        const juce::ScopedLock sl (lock);
        listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.removeFirstMatchingValue (listener);
    }

    bool contains (ListenerType* listener) const
    {
        const juce::ScopedLock sl (lock);
        return listeners.contains (listener);
    }

    int size() const
    {
        const juce::ScopedLock sl (lock);
        return listeners.size();
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        listeners.clear();
    }

    // fn (ListenerType&) for every listener, last added first.
    template <class Callback>
    void call (Callback&& fn)
    {
        const auto stillAlive = alive;
        juce::Array<ListenerType*> snapshot;
        {
            const juce::ScopedLock sl (lock);
            snapshot = listeners;
        }

        for (int i = snapshot.size(); --i >= 0;)
        {
            if (! *stillAlive)
                return;

            auto* listener = snapshot.getUnchecked (i);
            if (! contains (listener))
                continue;

            fn (*listener);
        }
    }

private:
    juce::Array<ListenerType*> listeners;
    juce::CriticalSection lock;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (ListenerList)
};
