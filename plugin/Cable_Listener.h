#pragma once

// How the controls and the processor's own queue drain report a parameter edit; the processor
// is the one implementer.
class Cable_Listener
{
public:
    virtual ~Cable_Listener() = default;
    virtual void ParValueChanged (int parIndex, int value) = 0;
    virtual void moonChangedMessage() = 0;
};
