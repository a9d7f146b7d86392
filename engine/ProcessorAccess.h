#pragma once

#include "engine/VemoraJuce.h"
#include "engine/BuildVariant.h"
#include "engine/Cable_Listener.h"
#include "engine/PARV_TYPE.h"

class MidiCntrState;

// What the controls and windows reach of the plug-in's processor. They sit below the processor,
// so they hold this interface instead of the processor itself; the processor is the one
// implementer. Message thread, unless a method says otherwise.
class ProcessorAccess : public Cable_Listener
{
public:
    ~ProcessorAccess() override = default;

    virtual MidiCntrState& getEngine() noexcept = 0;
    virtual const PARV_TYPE& getDescriptors() const noexcept = 0;

    // A descriptor's value from the edit buffer (2, 3 and 27 read two bytes), and the five
    // specials 1000-1004; both read under the engine's lock.
    virtual int getProgramValue (int p) const = 0;
    virtual int getSpecialValue (int p) const = 0;

    // A descriptor's maximum and short name as they stand now: 47-49 follow the effect type
    // of the program shown last; every other descriptor reads the table. Any thread.
    virtual float descriptorMax (int p) const noexcept = 0;
    virtual juce::String descriptorShortName (int p) const = 0;

    // The effect-type row that descriptors 47-49 follow; a type outside 0-12 keeps the row.
    virtual void selectEffectRow (int effectType) noexcept = 0;
    virtual int getEffectRow() const noexcept = 0;

    // Descriptor index -> position of its control in its front-panel section; the panel fills it.
    virtual juce::Array<int>& getControlIndex() noexcept = 0;

    virtual BuildVariant getBuildVariant() const noexcept = 0;

    // The processor itself, for the windows that are its editors.
    virtual juce::AudioProcessor& getAudioProcessor() noexcept = 0;

    // The front panel's width: the panel writes it, the editor shell places the bottom banner by it.
    virtual void setPanelWidth (int width) noexcept = 0;
    virtual int getPanelWidth() const noexcept = 0;
};
