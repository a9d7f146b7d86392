#pragma once

// Raised by the key ruler: a drag asks for a top row, the wheel for a move by some rows.
class sVer_Listener
{
public:
    virtual ~sVer_Listener() = default;
    virtual void SetControlTop (int top) = 0;
    virtual void SetControlTop_by (int delta) = 0;
};
