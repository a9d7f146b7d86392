/*
 * Sorts a buffer of bytes into a sound library file, a damaged one or no library at all, and
 * counts the whole records it holds; it also builds the bytes of a file for a run of records. read
 * checks the start marker first, then an exact frame of records closed by the end marker, and
 * otherwise walks record by record. bytesOf writes the frame that read accepts as sound.
 */
#include "library/LibraryFile.h"

#include <cstring>

const char LibraryFile::startMarker[markerSize + 1] = "PX______Libr>";
const char LibraryFile::endMarker[markerSize + 1] = "<PX______Libr";

LibraryFile::Contents LibraryFile::read (const void* data, size_t size)
{
    Contents contents;
    const auto* bytes = static_cast<const char*> (data);

    // Cut inside the start marker (or empty): a damaged file without records.
    if (size < (size_t) markerSize)
    {
        // A short buffer that matches the start marker as far as it goes counts as damaged with no
        // records, and so does an empty one; any other short buffer stays notLibrary.
        if (size == 0 || std::memcmp (bytes, startMarker, size) == 0)
            contents.kind = Kind::damaged;
        return contents;
    }

    if (std::memcmp (bytes, startMarker, (size_t) markerSize) != 0)
        return contents;

    const size_t body = size - (size_t) markerSize;
    // Sound needs the body to be whole records plus the end marker exactly: 8231 bytes give a body
    // of 8218, less 13 is 8192, which is 2 records.
    if (body >= (size_t) markerSize && (body - (size_t) markerSize) % (size_t) recordSize == 0
        && std::memcmp (bytes + size - (size_t) markerSize, endMarker, (size_t) markerSize) == 0)
    {
        contents.kind = Kind::sound;
        contents.numRecords = (int) ((body - (size_t) markerSize) / (size_t) recordSize);
        return contents;
    }

    // Damaged: the whole records up to the end, or up to an end marker where a record would start.
    contents.kind = Kind::damaged;
    size_t offset = (size_t) markerSize;
    // A marker check here always has its 13 bytes, since a whole record still fits. For example,
    // 13 + 4096 + 5 bytes give damaged with 1 record.
    while (offset + (size_t) recordSize <= size)
    {
        if (std::memcmp (bytes + offset, endMarker, (size_t) markerSize) == 0)
            break;
        offset += (size_t) recordSize;
        ++contents.numRecords;
    }
    return contents;
}

juce::MemoryBlock LibraryFile::bytesOf (const void* records, size_t size)
{
    // Only whole records are kept: a size of 5000 becomes 4096, and the file is 4122 bytes.
    size -= size % (size_t) recordSize;
    juce::MemoryBlock file (size + (size_t) emptyFileSize, false);
    auto* out = static_cast<char*> (file.getData());
    std::memcpy (out, startMarker, (size_t) markerSize);
    // With no records the copy is skipped, so records is never touched.
    if (size > 0)
        std::memcpy (out + markerSize, records, size);
    std::memcpy (out + markerSize + size, endMarker, (size_t) markerSize);
    return file;
}
