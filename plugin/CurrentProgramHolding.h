#pragma once

// What the VST3 wrapper asks of the processor about its current program. A new instance holds
// its initial program, which is none of the host's programs, although it names program 0 as
// current: the host's choice of any program, program 0 too, must then load it.
struct CurrentProgramHolding
{
    virtual ~CurrentProgramHolding() = default;

    // False while the instance holds the program it began with, untouched (any thread).
    virtual bool holdsCurrentProgram() const noexcept = 0;

    // Whether a host's write of this parameter (by index) loads a program. Such a parameter
    // refuses a value outside 0 to 1, which names no program (any thread).
    virtual bool choosesProgram (int parameterIndex) const noexcept = 0;

    // The host chose this program through its program parameter: loaded as setCurrentProgram
    // loads it, as a change the host made itself, which it is never told to save (any thread).
    virtual void hostChoosesProgram (int index) = 0;
};
