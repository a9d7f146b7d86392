#pragma once

// Raised by the preset slot list Plugin_File: Action_PlugClick (65, 0) when a row becomes
// selected, (90, 0) or (88, 0) after a context click left or right of x 180; Action_PlugDblClick
// (0, 0) on a double click.
class PlugFileListener
{
public:
    virtual ~PlugFileListener() = default;
    virtual void Action_PlugClick (int code, int unused) = 0;
    virtual void Action_PlugDblClick (int, int) = 0;
};
