#pragma once

#include "kit/ListenerList.h"
#include "kit/Timer_Listener.h"

// A timer with an id, for deferred actions and auto-repeat. The object that creates it deletes
// it; a listener may kill and delete the timer inside its own Action_Timer.
class Timer_Class : public juce::Timer
{
public:
    static constexpr int stoppedId = 400; // stopped by its owner
    static constexpr int killedId = 401;  // stopped through Kill_Timer

    // Starts at once when the interval is above 0.
    Timer_Class (int timerId, int intervalMs, bool isRepeating);
    ~Timer_Class() override;

    void addListener (Timer_Listener* listener) { listeners.add (listener); }
    void removeListener (Timer_Listener* listener) { listeners.remove (listener); }

    // Repeats with the given id and period; a running timer restarts its count.
    void Start_Repeat (int timerId, int intervalMs);

    // Marks the timer as stopped by its owner (id 400), then stops it.
    void Stop_Timer();

    // Id 401, stop, and take the listener off the list. The object itself stays.
    void Kill_Timer (Timer_Listener* listener);

    void timerCallback() override;

    int id = 0;
    int interval = 0;
    bool repeating = false;

private:
    ListenerList<Timer_Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Timer_Class)
};
