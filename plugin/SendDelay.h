#pragma once

#include "engine/VemoraJuce.h"

// How much later MIDI for the synthesizer leaves the plug-in, so that it meets the host's
// audio at the synthesizer: the MIDI clock, the host's MIDI passed through and host automation
// all use the same delay.
namespace SendDelay
{
// Latency presets of the MIDI setup; 0-99 and USER select the user delay of the current rate.
constexpr int userPerRateLimit = 99;
constexpr int userPreset = 400;   // "USER"
constexpr int smallPreset = 401;  // "SMALL"
constexpr int mediumPreset = 402; // "MEDIUM"
constexpr int largePreset = 403;  // "LARGE"

// User delays can be set from 0 to this many milliseconds.
constexpr int maxUserDelayMs = 1000;

// 1 for 48000, 2 for 88200, 3 for 96000, 4 for 176400, 5 for 192000 samples per second,
// 0 for any other rate (44100 among them); the rate is truncated to whole hertz first.
int sampleRateClass (double sampleRate) noexcept;

// The delay in milliseconds for a latency preset and sample-rate class. A user delay that
// is missing gives 0; one outside 0..maxUserDelayMs (a damaged settings file) is brought
// into that range.
int delayMs (int latencyMode, int rateClass, const juce::Array<int>& latencyValues) noexcept;
} // namespace SendDelay
