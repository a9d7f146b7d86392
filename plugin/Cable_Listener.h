#pragma once

// How the controls and the processor's own queue drain report a parameter edit; the processor
// is the one implementer.
//
// Ids: 0-861 descriptor indexes, 1000-1004 the five specials, and the performance parameters by
// host index (862-989 controllers, 990-1117 polyphonic aftertouch, 1118 pitch bend, 1119 channel
// pressure). Host indexes 1000-1004 (aftertouch of notes 10-14) would read as specials, so a host
// index may always be given as hostIndexId (index) instead, a form nothing else uses.
class Cable_Listener
{
public:
    static constexpr int hostIndexIdBase = 2000;
    static constexpr int hostIndexId (int hostIndex) noexcept { return hostIndexIdBase + hostIndex; }

    // The id under which host index h is passed: itself, or hostIndexId (h) where it would read as a special.
    static constexpr int idOfHostIndex (int hostIndex) noexcept
    {
        return hostIndex >= 1000 && hostIndex <= 1004 ? hostIndexId (hostIndex) : hostIndex;
    }

    virtual ~Cable_Listener() = default;
    virtual void ParValueChanged (int parIndex, int value) = 0;
    virtual void moonChangedMessage() = 0;
};
