/*
 * Turns a sample count into a transport position at a fixed tempo: 96000 samples at 48000 Hz and
 * 120 bpm give 2 seconds and 4 quarter notes.
 */
#include "tests/support/TestPlayHead.h"

namespace vemora::test
{
void TestPlayHead::setTransport (juce::int64 sample, double sampleRate, double bpm, bool playing)
{
    info.setTimeInSamples (sample);
    info.setTimeInSeconds ((double) sample / sampleRate);
    info.setBpm (bpm);
    info.setPpqPosition ((double) sample / sampleRate * bpm / 60.0);
    info.setIsPlaying (playing);
}
} // namespace vemora::test
