#pragma once

class HdsBut;

// Raised by HdsBut when the mouse is released inside it; id is the button's id.
class hdsbutListener
{
public:
    virtual ~hdsbutListener() = default;
    virtual void Action_HdsButton (HdsBut* button, int id) = 0;
};
