#pragma once

// Raised by TextInputCont's buttons 1201 (OK), 1200 (NO) and 1202 (Cancel); id and extra are
// the values the dialog was shown with.
class textmsgListener
{
public:
    virtual ~textmsgListener() = default;
    virtual void Msg_Action_OK (int id, int extra) = 0;
    virtual void Msg_Action_NO (int id, int extra) = 0;
    virtual void Msg_Action_CANCEL (int id, int extra) = 0;
};
