#include "engine/SettingsFileReaders.h"

#include <cstring>
#include <limits>
#include <optional>

const char SettingsFileReaders::startMarker[markerSize + 1] = "RIDE5   Data>";
const char SettingsFileReaders::endMarker[markerSize + 1] = "<RIDE5   Data";

namespace
{
constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

// The record has no marker or checksum, so it is judged by the fields read back from it: each
// holds one of the values this system writes there (a new record's included), or the file was
// damaged.
struct RecordField
{
    int offset;
    int size;       // 1: one byte; 4: a 32-bit big-endian int
    int low, high;
    int alsoSound;  // one more sound value, or low again
    std::optional<int> fallback {}; // what a damaged field gets, when not the default record's bytes
};

constexpr int largestSize = 32767;   // pixels, for any window or panel edge
constexpr int largestScale = 1000;   // thousandths
constexpr int latencyMark = 333;
constexpr int largestDelay = 1000;   // milliseconds

constexpr RecordField recordFields[] = {
    { 4, 1, 0, 1, 0 }, { 7, 1, 0, 1, 0 }, { 10, 1, 0, 1, 0 }, { 220, 1, 0, 1, 0 }, // switches
    { 6, 1, 0, 16, 0 },                                  // MIDI channel; 0 until the engine first sets it
    { 20, 4, 0, largestSize, 0 }, { 24, 4, 0, largestSize, 0 },  // the editor
    { 28, 4, 0, largestScale, 0 },                       // the editor scale
    { 36, 4, 0, largestSize, 0 }, { 40, 4, 0, largestSize, 0 },  // the front panel
    { 44, 4, 0, largestSize, 0 }, { 48, 4, 0, largestSize, 0 },  // the keyboard panel
    { 52, 4, 0, largestSize, 0 }, { 56, 4, 0, largestSize, 0 },
    { 68, 4, 0, 0, latencyMark },                         // latency block mark
    { 172, 4, 0, largestDelay, 0 }, { 176, 4, 0, largestDelay, 0 }, { 180, 4, 0, largestDelay, 0 },
    { 184, 4, 0, largestDelay, 0 }, { 188, 4, 0, largestDelay, 0 }, { 192, 4, 0, largestDelay, 0 },
    { 200, 4, 0, largestDelay, 0 },
    // The latency preset: 0 (the per-rate user delay) or one of the panel's 400-403. A new
    // record holds 402, which is also what a damaged one gets.
    { SettingsFileReaders::latencyPresetOffset, 4, 400, 403, 0, SettingsFileReaders::newLatencyPreset },
};

// A text of the ports file: bytes [from, to) of the file, up to the first zero byte. Names
// are UTF-8; a file whose name bytes are not valid UTF-8 was written one byte per character.
juce::String portText (const char* bytes, size_t size, int from, int to)
{
    from = juce::jmax (0, from);
    to = (int) juce::jmin ((size_t) juce::jmax (0, to), size);

    if (to <= from)
        return {};

    int length = 0;
    while (from + length < to && bytes[from + length] != 0)
        ++length;

    if (juce::CharPointer_UTF8::isValidString (bytes + from, length))
        return juce::String::fromUTF8 (bytes + from, length);

    juce::String latin1;
    for (int i = 0; i < length; ++i)
        latin1 += (juce::juce_wchar) (juce::uint8) bytes[from + i];
    return latin1;
}

// Leading blanks, an optional sign and the digits after it; anything else ends the number.
int parseDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin<juce::int64> (value * 10 + (p.getAndAdvance() - '0'),
                                         (juce::int64) std::numeric_limits<int>::max() + 1);
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}
} // namespace

//==============================================================================
juce::MemoryBlock SettingsFileReaders::defaultRecord()
{
    juce::MemoryBlock record ((size_t) recordSize, true);
    auto* b = static_cast<juce::uint8*> (record.getData());
    b[0] = b[1] = b[2] = 255;
    b[3] = 100;
    b[30] = 0x03; // 1000 at 28-31: the editor scale in thousandths
    b[31] = 0xE8;
    b[63] = 1;    // 1 at 60-63
    b[keyVelocityByte] = 100;
    return record;
}

bool SettingsFileReaders::readRecord (const void* data, size_t size, juce::MemoryBlock& record)
{
    const bool whole = size >= (size_t) recordSize;
    bool sound = whole;

    if (whole)
        record.replaceAll (data, size);
    else
    {
        record = defaultRecord();
        if (size > 0)
            record.copyFrom (data, 0, size);
    }

    auto* b = static_cast<juce::uint8*> (record.getData());
    const auto defaults = defaultRecord();
    for (const auto& field : recordFields)
    {
        auto* at = b + field.offset;
        const int value = field.size == 1 ? (int) *at : (int) juce::ByteOrder::bigEndianInt (at);
        if ((value < field.low || value > field.high) && value != field.alsoSound)
        {
            if (field.fallback.has_value())
                for (int i = 0; i < field.size; ++i)
                    at[i] = (juce::uint8) ((juce::uint32) *field.fallback >> (8 * (field.size - 1 - i)));
            else
                std::memcpy (at, static_cast<const juce::uint8*> (defaults.getData()) + field.offset, (size_t) field.size);
            sound = false;
        }
    }

    if ((juce::int8) b[keyVelocityByte] <= 19)
        b[keyVelocityByte] = 100;

    return sound;
}

//==============================================================================
bool SettingsFileReaders::readPorts (const void* data, size_t size, juce::StringArray& names, int& chunkChoice)
{
    const auto* bytes = static_cast<const char*> (data);
    chunkChoice = 0;

    while (names.size() < 4)
        names.add ("NONE");

    // The last occurrence of each separator; position 0 also stands for a missing one.
    int pos[4] = { 0, 0, 0, 0 };
    int count[4] = { 0, 0, 0, 0 };
    for (size_t i = 0; i < size; ++i)
    {
        for (int s = 0; s < 4; ++s)
        {
            if ((juce::uint8) bytes[i] == portSeparators[s])
            {
                pos[s] = (int) i;
                ++count[s];
            }
        }
    }

    // A text whose opening separator is missing, or whose separators stand in the wrong
    // order, reads as empty.
    auto textAfter = [&] (int opening, int closing) {
        return count[opening] > 0 ? portText (bytes, size, pos[opening] + 1, pos[closing]) : juce::String();
    };

    if (pos[0] != 0)
        names.set (0, portText (bytes, size, 0, pos[0]));

    if (pos[2] != 0)
    {
        names.set (1, textAfter (0, 1));
        names.set (2, textAfter (1, 2));
    }

    names.set (3, "0");

    if (pos[3] != 0)
    {
        chunkChoice = parseDecimal (textAfter (2, 3));
        names.set (3, juce::String (chunkChoice));
    }

    return count[0] == 1 && count[1] == 1 && count[2] == 1 && count[3] == 1
           && pos[0] < pos[1] && pos[1] < pos[2] && pos[2] < pos[3] && (size_t) pos[3] + 1 == size;
}

//==============================================================================
SettingsFileReaders::BankCache SettingsFileReaders::readBankCache (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    BankCache result;

    if (size < (size_t) markerSize || std::memcmp (bytes, startMarker, (size_t) markerSize) != 0)
        return result;

    result.wholeBanks = (int) juce::jmin ((size_t) numBanks, (size - (size_t) markerSize) / (size_t) bankBytes);
    result.intact = size >= (size_t) cacheSize && size <= (size_t) largestCacheSize
                    && std::memcmp (bytes + endMarkerOffset, endMarker, (size_t) markerSize) == 0;
    return result;
}
