/*
 * Checks SendDelay's two static functions against tables. sampleRateClass turns a rate into a
 * class from 0 to 5, and delayMs turns a latency mode, that class and a list of per-class user
 * delays into milliseconds. The cases cover the presets, modes with no delay, classes and user
 * lists out of range, and user values beyond the setting range.
 */
#include "plugin/SendDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST (SendDelay, SampleRateClassTable)
{
    // Fractions are dropped before matching, so 48000.9 is class 1 and 47999.9 is class 0.
    // Unlisted, zero, negative, NaN and infinite rates fall to class 0, the same class as 44100.
    struct Case { double rate; int rateClass; };
    const Case cases[] = {
        { 44100.0, 0 },  { 48000.0, 1 },  { 88200.0, 2 },   { 96000.0, 3 },   { 176400.0, 4 },
        { 192000.0, 5 }, { 48000.9, 1 },  { 47999.9, 0 },   { 22050.0, 0 },   { 384000.0, 0 },
        { 0.0, 0 },      { -48000.0, 0 }, { std::nan (""), 0 }, { std::numeric_limits<double>::infinity(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SendDelay::sampleRateClass (c.rate), c.rateClass) << "rate " << c.rate;
}

// Every latency preset against every sample-rate class.
TEST (SendDelay, PresetByRateClassTable)
{
    // Distinct values show which index delayMs read for each row.
    const juce::Array<int> user { 11, 12, 13, 14, 15, 16, 17 };

    struct Row { int mode; int delays[6]; };
    // The rows show modes below 100, and 400 itself, reading the user list; 401 to 403 reading
    // fixed presets; and 100 to 399 and 404 giving 0.
    const Row rows[] = {
        { 0,   { 11, 12, 13, 14, 15, 16 } },   // per-rate user delays
        { 57,  { 11, 12, 13, 14, 15, 16 } },
        { 99,  { 11, 12, 13, 14, 15, 16 } },
        { -3,  { 11, 12, 13, 14, 15, 16 } },
        { 400, { 11, 12, 13, 14, 15, 16 } },   // USER: the delay of the rate, as the latency panel edits it
        { 401, { 66, 62, 34, 32, 22, 20 } },   // SMALL
        { 402, { 67, 64, 34, 31, 23, 20 } },   // MEDIUM
        { 403, { 138, 128, 70, 64, 45, 40 } }, // LARGE
        { 100, { 0, 0, 0, 0, 0, 0 } },
        { 300, { 0, 0, 0, 0, 0, 0 } },
        { 399, { 0, 0, 0, 0, 0, 0 } },
        { 404, { 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& row : rows)
        for (int rateClass = 0; rateClass < 6; ++rateClass)
            EXPECT_EQ (SendDelay::delayMs (row.mode, rateClass, user), row.delays[rateClass])
                << "mode " << row.mode << ", rate class " << rateClass;
}

TEST (SendDelay, ExamplesAtRealRates)
{
    const juce::Array<int> user { 0, 0, 0, 0, 0, 0, 0 };
    // 96000 is class 3 and 44100 is class 0, so these read MEDIUM's columns 3 and 0. The zero user
    // list plays no part for a preset.
    EXPECT_EQ (SendDelay::delayMs (402, SendDelay::sampleRateClass (96000.0), user), 31);
    EXPECT_EQ (SendDelay::delayMs (402, SendDelay::sampleRateClass (44100.0), user), 67);
    EXPECT_EQ (SendDelay::delayMs (401, SendDelay::sampleRateClass (96000.0), user), 32);
    EXPECT_EQ (SendDelay::delayMs (300, SendDelay::sampleRateClass (96000.0), user), 0);
}

TEST (SendDelay, MissingUserValuesGiveZero)
{
    // An index past the end of the user list gives 0.
    const juce::Array<int> six { 5, 6, 7, 8, 9, 10 };
    EXPECT_EQ (SendDelay::delayMs (400, 5, six), 10); // USER needs no seventh value
    EXPECT_EQ (SendDelay::delayMs (0, 5, six), 10);

    const juce::Array<int> three { 5, 6, 7 };
    EXPECT_EQ (SendDelay::delayMs (0, 2, three), 7);
    EXPECT_EQ (SendDelay::delayMs (0, 3, three), 0);
    EXPECT_EQ (SendDelay::delayMs (400, 3, three), 0);
    EXPECT_EQ (SendDelay::delayMs (0, 0, {}), 0);
    EXPECT_EQ (SendDelay::delayMs (400, 0, {}), 0);
}

TEST (SendDelay, RateClassOutsideTheTableGivesZero)
{
    const juce::Array<int> user { 11, 12, 13, 14, 15, 16, 17 };
    for (const int mode : { 0, 400, 401, 402, 403 })
    {
        // Class 6 exists only in the user list: modes 0 and 400 read its seventh value, 17, and
        // the presets give 0. Negative and large classes give 0 in every mode.
        EXPECT_EQ (SendDelay::delayMs (mode, 6, user), mode <= 400 ? 17 : 0) << "mode " << mode;
        EXPECT_EQ (SendDelay::delayMs (mode, -1, user), 0) << "mode " << mode;
        EXPECT_EQ (SendDelay::delayMs (mode, 1000, user), 0) << "mode " << mode;
    }
}

// A damaged settings file can hold any number; the delay stays within what the MIDI setup offers.
TEST (SendDelay, UserValuesAreKeptWithinTheSettingRange)
{
    // Each user value is clamped to 0..1000: −20 and INT_MIN give 0, and 1001 and INT_MAX give
    // 1000.
    const juce::Array<int> user { -20, 1000, 1001, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0, 5000 };
    EXPECT_EQ (SendDelay::delayMs (0, 0, user), 0);
    EXPECT_EQ (SendDelay::delayMs (0, 1, user), 1000);
    EXPECT_EQ (SendDelay::delayMs (0, 2, user), 1000);
    EXPECT_EQ (SendDelay::delayMs (0, 3, user), 1000);
    EXPECT_EQ (SendDelay::delayMs (0, 4, user), 0);
    EXPECT_EQ (SendDelay::delayMs (400, 0, user), 0);
    EXPECT_EQ (SendDelay::delayMs (400, 2, user), 1000);
}
} // namespace
