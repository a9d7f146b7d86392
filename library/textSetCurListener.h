#pragma once

// Raised by the set-current dialog TextSetCurCont: OK with the slot to store into, or CANCEL.
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;
    virtual void SetCur_Action_OK (int slot) = 0;
    virtual void SetCur_Action_CANCEL() = 0;
};
