#pragma once

class LibBut;

// Raised by LibBut on press, mouse enter and mouse exit.
class LibButListener
{
public:
    virtual ~LibButListener() = default;
    virtual void LibBut_Clicked (LibBut* button, int id) = 0;
    virtual void LibBut_Enter (LibBut* button, int id) = 0;
    virtual void LibBut_Exit (LibBut* button, int id) = 0;
};
