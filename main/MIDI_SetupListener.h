#pragma once

// Raised by the MIDI setup panel: its switches (value 1 on, 0 off), its OK button and its
// port menus (value the chosen entry, 0 being "NONE").
class MIDI_SetupListener
{
public:
    virtual ~MIDI_SetupListener() = default;
    virtual void Config_MIDI (int code, int value) = 0;
};
