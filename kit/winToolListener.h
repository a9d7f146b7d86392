#pragma once

class WinMovCan;

// Raised by a window-button strip: 120 minimise, 121 full screen, 122 close; its window's
// owner also passes 123 while the window is dragged.
class winToolListener
{
public:
    virtual ~winToolListener() = default;
    virtual void WIN_Action (WinMovCan* strip, int code) = 0;
};
