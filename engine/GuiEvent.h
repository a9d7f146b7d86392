#pragma once

#include "engine/VemoraJuce.h"

// The words of the GUI event queue. A word below echoLimit echoes a channel message to the
// on-screen wheels: its bits 20-27 are the message's status byte. Any other word carries a
// 12-bit code in its top bits and details in its low 20 bits.
struct GuiEvent
{
    static constexpr juce::uint32 echoLimit = 0x0FF00000;

    // Codes (the word shifted right by 20).
    static constexpr juce::uint32 codeParamChanged     = 0x100; // descriptor index in the low 12 bits
    static constexpr juce::uint32 codeRefreshSequencer = 0x200; // refresh an open sequencer window
    static constexpr juce::uint32 codeShowProgram      = 0x400;
    static constexpr juce::uint32 codeOffLine          = 0x410;
    static constexpr juce::uint32 codeOnLine           = 0x411;
    static constexpr juce::uint32 codeKeyVelocity      = 0x421;
    static constexpr juce::uint32 codeKeyOctave        = 0x422;
    static constexpr juce::uint32 codeOpenSearch       = 0x423;
    static constexpr juce::uint32 codeOpenSearchAlt    = 0x424;
    static constexpr juce::uint32 codeTransferEnded    = 0x430; // 0x430-0x43F
    static constexpr juce::uint32 codeTransferProgress = 0x440; // 0x440-0x44F, bank in bits 8-15, program in bits 0-7
    static constexpr juce::uint32 codeRefreshBankGrid  = 0x460;
    static constexpr juce::uint32 codeFileStatus       = 0x470; // the engine's fileStatusText changed
    static constexpr juce::uint32 codeChannelChanged   = 0x480;
    static constexpr juce::uint32 codePresetSelected   = 0x500;

    static constexpr juce::uint32 wordOf (juce::uint32 code) noexcept   { return code << 20; }
    static constexpr juce::uint32 codeOf (juce::uint32 word) noexcept   { return word >> 20; }
    static constexpr bool isEcho (juce::uint32 word) noexcept           { return word < echoLimit; }

    // The fixed words.
    static constexpr juce::uint32 showProgram     = 0x40000000;
    static constexpr juce::uint32 offLine         = 0x41000000;
    static constexpr juce::uint32 onLine          = 0x41100000;
    static constexpr juce::uint32 keyVelocity     = 0x42100000;
    static constexpr juce::uint32 keyOctave       = 0x42200000;
    static constexpr juce::uint32 transferEnded   = 0x43000000;
    static constexpr juce::uint32 refreshBankGrid = 0x46000000;
    static constexpr juce::uint32 fileStatus      = 0x47000000;
    static constexpr juce::uint32 channelChanged  = 0x48000000;
    static constexpr juce::uint32 presetSelected  = 0x50000000;

    static constexpr juce::uint32 paramChanged (int descriptorIndex) noexcept
    {
        return 0x10000000u + ((juce::uint32) descriptorIndex & 0xFFFu);
    }

    static constexpr juce::uint32 transferProgress (int bank, int program) noexcept
    {
        return 0x44000000u + (((juce::uint32) bank & 0xFFu) << 8) + ((juce::uint32) program & 0xFFu);
    }

    // Echo words; channel is 1-16.
    static constexpr juce::uint32 noteOffEcho (int channel, int note) noexcept
    {
        return 0x08000000u + channelBits (channel) + ((juce::uint32) note & 0x7Fu);
    }

    static constexpr juce::uint32 noteOnEcho (int channel, int note, int velocity) noexcept
    {
        return 0x09000000u + channelBits (channel) + (((juce::uint32) note & 0x7Fu) << 7) + ((juce::uint32) velocity & 0x7Fu);
    }

    static constexpr juce::uint32 modWheelEcho (int channel, int value) noexcept
    {
        return 0x0B000080u + channelBits (channel) + ((juce::uint32) value & 0x7Fu);
    }

    // highBits: the top seven bits of the 14-bit bend value.
    static constexpr juce::uint32 pitchBendEcho (int channel, int highBits) noexcept
    {
        return 0x0E000000u + channelBits (channel) + ((juce::uint32) highBits & 0x7Fu);
    }

    static constexpr juce::uint32 channelBits (int channel) noexcept
    {
        return ((juce::uint32) (channel - 1) & 0xFu) << 20;
    }
};
