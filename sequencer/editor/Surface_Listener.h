#pragma once

class SqS_Surface_Control;

// Raised by the note grid surface while it is dragged (invokeTimer) and double-clicked
// (SetControlTop); the editor raises the position change on the surface's list itself.
// invokeTimer codes: 0 stop, 1 top row + 1, 2 top row - 1, 3 first step + 1, 4 first step - 1.
class Surface_Listener
{
public:
    virtual ~Surface_Listener() = default;
    virtual void SqS_Surface_Control_PositionChanged (SqS_Surface_Control* surface, int left, int top) = 0;
    virtual void SetControlTop (int top) = 0;
    virtual void SetControlLeft (int left) = 0;
    virtual void invokeTimer (int code, int period) = 0;
};
