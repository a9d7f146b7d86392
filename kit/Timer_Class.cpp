#include "kit/Timer_Class.h"

Timer_Class::Timer_Class (int timerId, int intervalMs, bool isRepeating)
    : id (timerId), interval (intervalMs), repeating (isRepeating)
{
    if (interval > 0)
        startTimer (interval);
}

Timer_Class::~Timer_Class()
{
    listeners.clear();
    stopTimer();
}

void Timer_Class::Start_Repeat (int timerId, int intervalMs)
{
    repeating = true;
    interval = intervalMs;
    id = timerId;
    startTimer (interval);
}

void Timer_Class::Stop_Timer()
{
    id = stoppedId;
    stopTimer();
}

void Timer_Class::Kill_Timer (Timer_Listener* listener)
{
    id = killedId;
    stopTimer();
    listeners.remove (listener);
}

void Timer_Class::timerCallback()
{
    if (! repeating)
        stopTimer();

    // The id is read again for each listener, since an earlier one may change it; once the
    // timer is deleted by a listener, the list's call stops before touching it.
    listeners.call ([this] (Timer_Listener& l) { l.Action_Timer (this, id); });
}
