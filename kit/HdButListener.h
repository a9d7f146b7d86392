#pragma once

// Raised by HdBut: code 1215 on press, 1216 on a release inside; id is the button's id.
class HdButListener
{
public:
    virtual ~HdButListener() = default;
    virtual void Action_HdBut (int code, int id) = 0;
};
