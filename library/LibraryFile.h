#pragma once

#include "engine/VemoraJuce.h"

// The library file: "PX______Libr>", the records back to back (4096 bytes each), "<PX______Libr".
// This is the one reader of such files, for the default library file and for LOAD alike; it
// works on bytes already read, so tests and the fuzzer can hand it anything.
class LibraryFile
{
public:
    static constexpr int markerSize = 13;
    static constexpr int recordSize = 4096;
    static constexpr int emptyFileSize = 2 * markerSize;               // a library without records
    static constexpr juce::int64 largestFileSize = 256 * 1024 * 1024;   // refused by its size, unread

    static const char startMarker[markerSize + 1];
    static const char endMarker[markerSize + 1];

    enum class Kind
    {
        sound,       // start marker, whole records, the end marker closing the file
        damaged,     // start marker, but cut short (inside the marker too) or with bytes after the records
        notLibrary   // no start marker
    };

    struct Contents
    {
        Kind kind = Kind::notLibrary;
        int numRecords = 0; // whole records from recordsOffset on
        static constexpr int recordsOffset = markerSize;
    };

    // What a file's bytes hold. A damaged file keeps its whole records up to an end marker
    // that stands on a record boundary.
    static Contents read (const void* data, size_t size);

    // The file for the records (whole records only; a trailing part record is left out).
    static juce::MemoryBlock bytesOf (const void* records, size_t size);

    LibraryFile() = delete;
};
