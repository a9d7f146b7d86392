/*
 * Builds a library of count benchmark records from one seeded generator, so the same count and
 * seed always give the same bytes. Each record then gets a space-padded name and a category.
 */
#pragma once

#include "library/Lib_Prog_Obj.h"

#include <cstdint>
#include <random>
#include <vector>

namespace vemora::bench
{
// Distinct records: random bytes from the seed, a readable name and a category 0-25.
inline Lib_Prog_Obj makeRecords (int count, std::uint32_t seed)
{
    std::mt19937 random (seed);
    std::vector<juce::uint8> all ((size_t) count * Lib_Prog_Obj::recordSize);
    for (auto& b : all)
        b = (juce::uint8) random();
    for (int i = 0; i < count; ++i)
    {
        auto* r = all.data() + (size_t) i * Lib_Prog_Obj::recordSize;
        const auto name = juce::String ("Program ") + juce::String (i);
        // Names are cut or padded to 20 bytes: "Program 7" fills 9 of them and leaves 11 spaces.
        for (int c = 0; c < 20; ++c)
            r[Lib_Prog_Obj::nameOffset + c] = (juce::uint8) (c < name.length() ? name[c] : ' ');
        r[Lib_Prog_Obj::categoryOffset] = (juce::uint8) (i % 26);
    }
    Lib_Prog_Obj records;
    records.append (all.data(), all.size());
    return records;
}
} // namespace vemora::bench
