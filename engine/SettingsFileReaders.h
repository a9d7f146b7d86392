#pragma once

#include "engine/VemoraJuce.h"

// The readers of the settings folder's three files, working on bytes already read. They touch
// no file, so tests and the fuzzer can hand them anything.
class SettingsFileReaders
{
public:
    static constexpr int recordSize = 400;
    static constexpr int keyVelocityByte = 222;
    static constexpr int latencyPresetOffset = 196;  // 32-bit big-endian, like the rest of the latency block
    static constexpr int newLatencyPreset = 402;     // MEDIUM
    static constexpr int markerSize = 13;
    static constexpr int numBanks = 32;
    static constexpr int bankBytes = 16 * 4096;
    static constexpr int endMarkerOffset = markerSize + numBanks * bankBytes;
    static constexpr int cacheSize = endMarkerOffset + markerSize;
    static constexpr int largestCacheSize = 2 * 1024 * 1024 + 0xFFF; // older builds accepted up to here

    static const char startMarker[markerSize + 1];
    static const char endMarker[markerSize + 1];

    // The 400-byte record a first start gets.
    static juce::MemoryBlock defaultRecord();

    // The settings record from a file's bytes: 400 bytes or more are taken whole; fewer keep the
    // bytes there are over the defaults. A field read back (the switches, the MIDI channel, the
    // sizes and scale, the latency block) holding a value this system never writes there gets
    // its default; the latency preset gets the one a new record holds. A keyboard velocity
    // (byte 222) of 19 or below, read as a signed byte, becomes 100. Returns whether the file
    // held a whole record with every such field sound.
    static bool readRecord (const void* data, size_t size, juce::MemoryBlock& record);

    // The ports file's texts into names (made four entries long first); an entry whose
    // separators are missing keeps its text. chunkChoice gets the SysEx chunk choice the file
    // names, or 0 when it names none. Returns whether the file has the layout the writer gives:
    // the four separators once each, in order, the last one ending the file.
    static bool readPorts (const void* data, size_t size, juce::StringArray& names, int& chunkChoice);

    struct BankCache
    {
        int wholeBanks = 0;  // banks 0 .. wholeBanks-1 are in the file whole, after a right start marker
        bool intact = false; // both markers at their places and a size that the cache is written with
    };

    // Which banks of a bank cache file can be used; bank b starts at bankOffset (b).
    static BankCache readBankCache (const void* data, size_t size);
    static constexpr size_t bankOffset (int bank) { return (size_t) markerSize + (size_t) bank * bankBytes; }
};
