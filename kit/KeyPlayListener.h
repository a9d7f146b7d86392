#pragma once

#include "engine/VemoraJuce.h"

// Raised by KeyPlayClass. KeyPlayCommand gets the catcher's key context as id and returns true
// when the listener handled the key; mouse positions are in the catcher's parent's coordinates.
// KeyPressed is part of the interface but nothing calls it.
class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;
    virtual void KeyPressed (const juce::KeyPress& key, int id) = 0;
    virtual bool KeyPlayCommand (int id, unsigned char code, bool shift, bool alt, bool command, bool ctrl) = 0;
    virtual void KPMouseDown (int x, int y) = 0;
    virtual void KPMouseUp (int x, int y) = 0;
    virtual void KPMouseDrag (int x, int y) = 0;
};
