#pragma once

// Receiver of the GUI event queue's announcements. Update_GUI_asyn may be called on any
// thread, also with the engine lock held, so it must only schedule work and return.
class stateListener
{
public:
    virtual ~stateListener() = default;
    virtual void Update_GUI_asyn() = 0;
};
