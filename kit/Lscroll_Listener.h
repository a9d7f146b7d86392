#pragma once

class iScrollClass;

// Raised by iScrollClass after a step, after a position set with notification, and on every
// mouse release.
class Lscroll_Listener
{
public:
    virtual ~Lscroll_Listener() = default;
    virtual void Lscroll_ValueChanged (iScrollClass* bar, int value) = 0;
};
