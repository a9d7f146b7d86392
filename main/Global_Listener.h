#pragma once

// Raised by the globals window: code 2222, value 0, when its close box is clicked.
class Global_Listener
{
public:
    virtual ~Global_Listener() = default;
    virtual void Config_Glb (int code, int value) = 0;
};
