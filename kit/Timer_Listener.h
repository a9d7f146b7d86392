#pragma once

class Timer_Class;

// Raised by Timer_Class on every tick, with the timer's current id.
class Timer_Listener
{
public:
    virtual ~Timer_Listener() = default;
    virtual void Action_Timer (Timer_Class* timer, int id) = 0;
};
