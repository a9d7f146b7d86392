#pragma once

#include "engine/VemoraJuce.h"

#include <unordered_map>
#include <vector>

// A block of library records: program images of 4096 bytes, back to back, in list order.
// Only byte-for-byte identical records count as duplicates. An index by content answers the
// duplicate test without a scan of the block; every change goes through the operations below,
// which keep the index right.
class Lib_Prog_Obj
{
public:
    static constexpr int recordSize = 4096;
    static constexpr int nameOffset = 195;
    static constexpr int shownNameChars = 16;
    static constexpr int categoryOffset = 215;

    Lib_Prog_Obj();
    ~Lib_Prog_Obj();
    Lib_Prog_Obj (const Lib_Prog_Obj&);
    Lib_Prog_Obj& operator= (const Lib_Prog_Obj&);

    int numRecords() const noexcept { return (int) (block.size() / (size_t) recordSize); }
    bool isEmpty() const noexcept { return numRecords() == 0; }

    // The same records, byte for byte, in the same order.
    bool operator== (const Lib_Prog_Obj& other) const noexcept { return block == other.block; }
    bool operator!= (const Lib_Prog_Obj& other) const noexcept { return ! operator== (other); }

    // Record `index`, or nullptr outside the block.
    const juce::uint8* record (int index) const noexcept;
    juce::uint8 categoryOf (int index) const noexcept;     // byte 215; 0 outside the block
    const juce::uint8* data() const noexcept { return block.data(); }
    size_t sizeInBytes() const noexcept { return block.size(); }

    // Appends the record unless an identical one is held; a record that is not exactly 4096
    // bytes is never added. Returns whether it was appended.
    bool ADD_ITEM (const juce::MemoryBlock& record);
    bool addIfNew (const juce::uint8* record);

    // The first record identical in all 4096 bytes, or -1.
    int indexOf (const juce::uint8* record) const;

    // Name bytes 195-214 and the category byte 215 equal those of the given record.
    bool CompareNAME (int index, const juce::MemoryBlock& record) const;

    // The shown name: bytes 195-210, a byte from 32 to 127 as that character, any other as "A".
    juce::String NAME (int index) const;

    // Appends whole records as they are, duplicates included.
    void append (const void* records, size_t size);

    // The records become `count` records read from `bytes` at `offset`, duplicates included;
    // the bytes are taken over rather than copied (a library file's contents, say).
    void adopt (std::vector<juce::uint8>&& bytes, size_t offset, int count);

    // Appends the records of `other` that this block does not hold yet, in their order.
    // Returns how many were appended.
    int appendNew (const Lib_Prog_Obj& other);

    void removeRecord (int index);
    void clear();

    // Writes bytes into record `index` from `offset`, never past the record.
    void writeBytes (int index, int offset, const juce::uint8* bytes, int numBytes);

    static juce::uint64 contentHash (const juce::uint8* record) noexcept;

private:
    void indexNewRecords() const;
    void forgetIndex() const;
    int findIndexed (juce::uint64 hash, const juce::uint8* record) const;

    std::vector<juce::uint8> block;

    // Filled lazily up to indexedCount records; edits other than appends start it again.
    mutable std::vector<juce::uint64> hashes;
    mutable std::unordered_multimap<juce::uint64, int> byHash;
};
