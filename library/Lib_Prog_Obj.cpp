/*
 * Keeps 4096-byte records back to back in one byte vector and finds duplicates through a content
 * index. hashes holds one hash per record in order, and byHash maps a hash to record indices. Bulk
 * loads (append, adopt) leave new records unindexed, and in-place edits and removals drop the
 * index. indexNewRecords then hashes the uncovered records before each lookup, while addIfNew and
 * appendNew index what they add at once. A hash match is always confirmed with memcmp, since
 * different records can share a hash.
 */
#include "library/Lib_Prog_Obj.h"

#include <cstring>

Lib_Prog_Obj::Lib_Prog_Obj() = default;
Lib_Prog_Obj::~Lib_Prog_Obj() = default;
// The copy also copies the mutable index, which stays valid because the block is copied with it.
Lib_Prog_Obj::Lib_Prog_Obj (const Lib_Prog_Obj&) = default;
Lib_Prog_Obj& Lib_Prog_Obj::operator= (const Lib_Prog_Obj&) = default;

const juce::uint8* Lib_Prog_Obj::record (int index) const noexcept
{
    // Valid indices run from 0 to numRecords()-1. Record 2 starts at byte 8192.
    return juce::isPositiveAndBelow (index, numRecords())
               ? block.data() + (size_t) index * recordSize
               : nullptr;
}

juce::uint8 Lib_Prog_Obj::categoryOf (int index) const noexcept
{
    const auto* r = record (index);
    // A record whose byte 215 is 0 reads the same as an index outside the block.
    return r != nullptr ? r[categoryOffset] : (juce::uint8) 0;
}

//==============================================================================
juce::uint64 Lib_Prog_Obj::contentHash (const juce::uint8* r) noexcept
{
    // Four independent lanes over 64-bit words, so the multiplies overlap.
    constexpr juce::uint64 k = 0xff51afd7ed558ccdull;
    juce::uint64 lane[4] = { 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull };
    // 128 rounds of four 8-byte words cover the whole record. memcpy reads each word without an
    // alignment requirement.
    for (int i = 0; i < recordSize; i += 32)
    {
        for (int l = 0; l < 4; ++l)
        {
            juce::uint64 w;
            std::memcpy (&w, r + i + l * 8, sizeof (w));
            lane[l] = (lane[l] ^ w) * k;
            lane[l] ^= lane[l] >> 29;
        }
    }
    // The differing weights stop equal lane values from cancelling out in the xor. The shifts and
    // multiply then spread the bits.
    juce::uint64 h = lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

void Lib_Prog_Obj::indexNewRecords() const
{
    const int n = numRecords();
    // An index longer than the block no longer matches it, so it is rebuilt from record 0.
    if ((int) hashes.size() > n)
        forgetIndex();

    // Only records past the indexed count are hashed. With 10 indexed and 12 held, records 10 and
    // 11 are added.
    for (int i = (int) hashes.size(); i < n; ++i)
    {
        const auto h = contentHash (record (i));
        hashes.push_back (h);
        byHash.emplace (h, i);
    }
}

void Lib_Prog_Obj::forgetIndex() const
{
    hashes.clear();
    byHash.clear();
}

int Lib_Prog_Obj::findIndexed (juce::uint64 hash, const juce::uint8* r) const
{
    // The multimap's order is unspecified, and duplicates can exist after append or adopt. The
    // loop therefore keeps the smallest matching index.
    int first = -1;
    const auto range = byHash.equal_range (hash);
    for (auto it = range.first; it != range.second; ++it)
        if ((first < 0 || it->second < first) && std::memcmp (record (it->second), r, (size_t) recordSize) == 0)
            first = it->second;
    return first;
}

int Lib_Prog_Obj::indexOf (const juce::uint8* r) const
{
    if (r == nullptr)
        return -1;
    // The method is const but fills the mutable index.
    indexNewRecords();
    return findIndexed (contentHash (r), r);
}

//==============================================================================
bool Lib_Prog_Obj::ADD_ITEM (const juce::MemoryBlock& r)
{
    // A block of the wrong size returns false without being read.
    return r.getSize() == (size_t) recordSize && addIfNew (static_cast<const juce::uint8*> (r.getData()));
}

bool Lib_Prog_Obj::addIfNew (const juce::uint8* r)
{
    if (r == nullptr)
        return false;
    // The index must cover every record, or a duplicate loaded by append would go unseen.
    indexNewRecords();
    const auto h = contentHash (r);
    if (findIndexed (h, r) >= 0)
        return false;

    block.insert (block.end(), r, r + recordSize);
    hashes.push_back (h);
    // All earlier records are indexed, so the new record's index is numRecords()-1 and hashes
    // stays in step.
    byHash.emplace (h, numRecords() - 1);
    return true;
}

int Lib_Prog_Obj::appendNew (const Lib_Prog_Obj& other)
{
    // Appending a block to itself adds nothing, since it already holds each of its records.
    if (&other == this)
        return 0;

    indexNewRecords();
    // other.hashes is read directly below, so other must be fully indexed first.
    other.indexNewRecords();

    int added = 0;
    for (int i = 0; i < other.numRecords(); ++i)
    {
        const auto* r = other.record (i);
        const auto h = other.hashes[(size_t) i];
        // Records appended earlier in this loop are found too, so duplicates within other are
        // added once.
        if (findIndexed (h, r) >= 0)
            continue;
        block.insert (block.end(), r, r + recordSize);
        hashes.push_back (h);
        byHash.emplace (h, numRecords() - 1);
        ++added;
    }
    return added;
}

bool Lib_Prog_Obj::CompareNAME (int index, const juce::MemoryBlock& r) const
{
    const auto* held = record (index);
    // span = 215 + 1 − 195 = 21 bytes, covering bytes 195 to 215.
    constexpr int span = categoryOffset + 1 - nameOffset;
    // A given record shorter than 216 bytes compares unequal.
    return held != nullptr && r.getSize() >= (size_t) categoryOffset + 1
           && std::memcmp (held + nameOffset, static_cast<const juce::uint8*> (r.getData()) + nameOffset, (size_t) span) == 0;
}

juce::String Lib_Prog_Obj::NAME (int index) const
{
    const auto* r = record (index);
    if (r == nullptr)
        return {};

    // The array holds 16 characters plus a zero terminator.
    juce::juce_wchar chars[shownNameChars + 1] = {};
    for (int i = 0; i < shownNameChars; ++i)
    {
        const auto b = r[nameOffset + i];
        // Any other byte, such as a 0 pad byte, shows as 'A'.
        chars[i] = b >= 32 && b <= 127 ? (juce::juce_wchar) b : (juce::juce_wchar) 'A';
    }
    return juce::String (juce::CharPointer_UTF32 (chars));
}

//==============================================================================
void Lib_Prog_Obj::append (const void* records, size_t size)
{
    // A trailing partial record is dropped: 10000 bytes keep 8192, which is two records.
    size -= size % (size_t) recordSize;
    if (size > 0)
    {
        const auto* bytes = static_cast<const juce::uint8*> (records);
        block.insert (block.end(), bytes, bytes + size); // indexed when next asked
    }
}

void Lib_Prog_Obj::adopt (std::vector<juce::uint8>&& bytes, size_t offset, int count)
{
    // Example: with 9000 bytes, offset 100 and count 5, whole is 2 and 8192 bytes are kept.
    offset = juce::jmin (offset, bytes.size());
    const auto whole = (bytes.size() - offset) / (size_t) recordSize;
    // A negative count gives an empty block.
    const auto size = juce::jmin (whole, (size_t) juce::jmax (0, count)) * (size_t) recordSize;

    bytes.erase (bytes.begin(), bytes.begin() + (std::ptrdiff_t) offset);
    bytes.resize (size);
    block = std::move (bytes);
    // The new content shares nothing with the old hashes.
    forgetIndex();
}

void Lib_Prog_Obj::removeRecord (int index)
{
    if (! juce::isPositiveAndBelow (index, numRecords()))
        return;
    const auto start = block.begin() + (std::ptrdiff_t) index * recordSize;
    block.erase (start, start + recordSize);
    // Later records shift down one index, so the whole index is dropped.
    forgetIndex();
}

void Lib_Prog_Obj::clear()
{
    block.clear();
    // shrink_to_fit releases the vector's capacity as well as its contents.
    block.shrink_to_fit();
    forgetIndex();
}

void Lib_Prog_Obj::writeBytes (int index, int offset, const juce::uint8* bytes, int numBytes)
{
    if (! juce::isPositiveAndBelow (index, numRecords()) || bytes == nullptr || offset < 0 || offset >= recordSize)
        return;
    // The write is clipped at the record's end: offset 4090 with 10 bytes writes 6.
    numBytes = juce::jmin (numBytes, recordSize - offset);
    if (numBytes <= 0)
        return;
    std::memcpy (block.data() + (size_t) index * recordSize + (size_t) offset, bytes, (size_t) numBytes);
    // The edited record's hash is stale, so the index is rebuilt at the next lookup.
    forgetIndex();
}
