#pragma once

#include "engine/VemoraJuce.h"

namespace vemora::test
{
// A play head that reports whatever the test puts into `info` (or no position at all).
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available)
            return juce::nullopt;
        return info;
    }

    // Playing (or stopped) at a sample position counted from the song start, at a fixed tempo.
    void setTransport (juce::int64 sample, double sampleRate, double bpm, bool playing);

    PositionInfo info;
    bool available = true;
};
} // namespace vemora::test
