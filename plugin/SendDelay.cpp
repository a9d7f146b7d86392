/*
 * Sorts a sample rate into one of six classes, then picks a MIDI send delay in milliseconds for a
 * latency mode. The delay is either a user delay stored per class or an entry of one of three
 * fixed tables indexed by class.
 */
#include "plugin/SendDelay.h"

namespace SendDelay
{
int sampleRateClass (double sampleRate) noexcept
{
    // The negated test also rejects NaN, so the cast below only ever sees a finite value in range.
    if (! (sampleRate >= 0.0 && sampleRate < 1.0e9))
        return 0;

    // The cast truncates, so 48000.7 still gives class 1.
    switch ((int) sampleRate)
    {
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

int delayMs (int latencyMode, int rateClass, const juce::Array<int>& latencyValues) noexcept
{
    static constexpr int smallDelays[] = { 66, 62, 34, 32, 22, 20 };
    static constexpr int mediumDelays[] = { 67, 64, 34, 31, 23, 20 };
    static constexpr int largeDelays[] = { 138, 128, 70, 64, 45, 40 };

    const auto user = [&latencyValues] (int index)
    {
        return juce::isPositiveAndBelow (index, latencyValues.size())
                   ? juce::jlimit (0, maxUserDelayMs, latencyValues.getUnchecked (index))
                   : 0;
    };

    const auto preset = [rateClass] (const int (&delays)[6])
    {
        // A class outside 0-5 gives 0 rather than reading past the table.
        return juce::isPositiveAndBelow (rateClass, 6) ? delays[rateClass] : 0;
    };

    // USER takes the delay the latency panel edits: the one of the current rate.
    if (latencyMode <= userPerRateLimit || latencyMode == userPreset)
        return user (rateClass);

    // Negative modes already went to the user branch above. Example: mode 402 at class 3 returns
    // mediumDelays[3], and modes 100-399 or above 403 return 0.
    switch (latencyMode)
    {
        case smallPreset:  return preset (smallDelays);
        case mediumPreset: return preset (mediumDelays);
        case largePreset:  return preset (largeDelays);
        default:           return 0;
    }
}
} // namespace SendDelay
