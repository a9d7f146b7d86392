#pragma once

// Raised by the library list HdsFile: Action_LibClick (201, record) when a row becomes
// selected, (202, 100) after the rows were rebuilt; Action_LibDblClick (0, 0) on a double click.
class HdsFileListener
{
public:
    virtual ~HdsFileListener() = default;
    virtual void Action_LibClick (int code, int value) = 0;
    virtual void Action_LibDblClick (int, int) = 0;
};
