#pragma once

// Raised by SimpleCheckClass with its new state after every click.
class SimpleCheckListener
{
public:
    virtual ~SimpleCheckListener() = default;
    virtual void Action_SimpleCheck (bool state) = 0;
};
