#pragma once

// Raised by Cap_Class when it is pressed.
class Cap_Listener
{
public:
    virtual ~Cap_Listener() = default;
    virtual void CapChanged (int id) = 0;
};
