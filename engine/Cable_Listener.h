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
    // Descriptor indexes of the five values that are no program bytes.
    static constexpr int specialBank = 1000;
    static constexpr int specialProgram = 1001;
    static constexpr int specialSeqPlay = 1002;
    static constexpr int specialSeqRecord = 1003;
    static constexpr int specialVolume = 1004;

    // Host indexes of the performance parameters.
    static constexpr int hostFirstController = 862;
    static constexpr int hostFirstAftertouch = 990;
    static constexpr int hostPitchBend = 1118;
    static constexpr int hostChannelPressure = 1119;

    static constexpr int hostIndexIdBase = 2000;
    static constexpr int hostIndexId (int hostIndex) noexcept { return hostIndexIdBase + hostIndex; }

    // The id under which host index h is passed: itself, or hostIndexId (h) where it would read as a special.
    static constexpr int idOfHostIndex (int hostIndex) noexcept
    {
        return hostIndex >= specialBank && hostIndex <= specialVolume ? hostIndexId (hostIndex) : hostIndex;
    }

    virtual ~Cable_Listener() = default;
    virtual void ParValueChanged (int parIndex, int value) = 0;
    virtual void moonChangedMessage() = 0;
};
