#include "engine/MidiCntrState.h"

#include "engine/MIDI_PORTS_Control.h"
#include "library/FileMan.h"

#include <limits>

namespace
{
const char* const settingsRecordName = "RIDE5_plugst.dat";

constexpr int latencyMarkOffset = 68;
constexpr int latencyMark = 333;
constexpr int userLatencyOffsets[] = { 172, 176, 180, 184, 188, 192, 200 };
constexpr int latencyModeOffset = 196;
constexpr int defaultLatencyMode = 402;

constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

// A text of the ports file: bytes [from, to) of the file, up to the first zero byte. Names
// are UTF-8; a file whose name bytes are not valid UTF-8 was written one byte per character.
juce::String portText (const juce::MemoryBlock& file, int from, int to)
{
    const auto* bytes = static_cast<const char*> (file.getData());
    from = juce::jmax (0, from);
    to = juce::jmin (to, (int) file.getSize());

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

// A separator or a zero byte inside a name would break the file's layout.
juce::String withoutSeparators (const juce::String& text)
{
    return text.removeCharacters (juce::String::charToString (0x0F) + juce::String::charToString (0x10)
                                  + juce::String::charToString (0x11) + juce::String::charToString (0x12));
}
} // namespace

//==============================================================================
int MidiCntrState::getSettingsInt (int offset) const
{
    if (offset < 0 || (size_t) offset + 4 > settingsRecord.getSize())
        return 0;

    const auto* b = static_cast<const juce::uint8*> (settingsRecord.getData()) + offset;
    return (int) (((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3]);
}

void MidiCntrState::setSettingsInt (int offset, int value)
{
    if (offset < 0 || (size_t) offset + 4 > settingsRecord.getSize())
        return;

    auto* b = static_cast<juce::uint8*> (settingsRecord.getData()) + offset;
    const auto v = (juce::uint32) value;
    b[0] = (juce::uint8) (v >> 24);
    b[1] = (juce::uint8) (v >> 16);
    b[2] = (juce::uint8) (v >> 8);
    b[3] = (juce::uint8) v;
}

//==============================================================================
void MidiCntrState::INI_Defaults()
{
    juce::MemoryBlock record ((size_t) settingsRecordSize, true);
    settingsRecord.swapWith (record);

    auto* b = static_cast<juce::uint8*> (settingsRecord.getData());
    b[0] = b[1] = b[2] = 255;
    b[3] = 100;
    setSettingsInt (28, 1000);
    setSettingsInt (60, 1);
    b[settingsKeyVelocityByte] = 100;
}

void MidiCntrState::ReadWriteIni (int mode)
{
    FileMan files (settingsFolder);
    const auto file = files.SettingsFile (settingsRecordName);

    if (! file.existsAsFile())
    {
        // A first start gets the defaults; a save keeps what the user set in memory.
        if (mode != 1 || settingsRecord.getSize() < (size_t) settingsRecordSize)
            INI_Defaults();

        SaveFiles (settingsRecord, file);
        return;
    }

    if (mode == 1)
    {
        SaveFiles (settingsRecord, file);
        return;
    }

    if (mode != 0)
        return;

    auto loaded = OpenFileM (file);
    settingsRecord.swapWith (loaded);

    if (settingsRecord.getSize() < (size_t) settingsRecordSize)
    {
        INI_Defaults();
        return;
    }

    auto* b = static_cast<juce::uint8*> (settingsRecord.getData());
    if ((juce::int8) b[settingsKeyVelocityByte] <= 19)
        b[settingsKeyVelocityByte] = 100;
}

void MidiCntrState::setUpLatencyBlock()
{
    if (getSettingsInt (latencyMarkOffset) != latencyMark)
    {
        setSettingsInt (latencyMarkOffset, latencyMark);
        for (int i = 0; i < 6; ++i)
            setSettingsInt (userLatencyOffsets[i], 0);
        setSettingsInt (latencyModeOffset, defaultLatencyMode);
        setSettingsInt (userLatencyOffsets[6], 0);
    }

    latencyValues.clearQuick();
    for (auto offset : userLatencyOffsets)
        latencyValues.add (getSettingsInt (offset));

    latencyMode = 0;
}

//==============================================================================
void MidiCntrState::ReadWritePorts (int mode)
{
    FileMan files (settingsFolder);
    const auto file = files.MidiPortsFile();

    if (! file.existsAsFile() || mode == 1)
    {
        SavePortStrings();
        return;
    }

    if (mode != 0)
        return;

    const auto data = OpenFileM (file);
    if (data.getSize() < 3)
    {
        SavePortStrings();
        return;
    }

    while (portNames.size() < 4)
        portNames.add ("NONE");

    // The last occurrence of each separator; position 0 also stands for a missing one.
    int pos[4] = { 0, 0, 0, 0 };
    bool found[4] = { false, false, false, false };
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    for (int i = 0; i < (int) data.getSize(); ++i)
    {
        for (int s = 0; s < 4; ++s)
        {
            if (bytes[i] == portSeparators[s])
            {
                pos[s] = i;
                found[s] = true;
            }
        }
    }

    // A text whose opening separator is missing, or whose separators stand in the wrong
    // order, reads as empty.
    auto textAfter = [&] (int opening, int closing) {
        return found[opening] ? portText (data, pos[opening] + 1, pos[closing]) : juce::String();
    };

    if (pos[0] != 0)
        portNames.set (0, portText (data, 0, pos[0]));

    if (pos[2] != 0)
    {
        portNames.set (1, textAfter (0, 1));
        portNames.set (2, textAfter (1, 2));
    }

    portNames.set (3, "0");

    if (pos[3] != 0)
    {
        const int chunkChoice = parseDecimal (textAfter (2, 3));
        portNames.set (3, juce::String (chunkChoice));

        if (chunkChoice != 0 && portControl != nullptr)
            portControl->sysexChunkChoice = chunkChoice;
    }
}

void MidiCntrState::SavePortStrings()
{
    while (portNames.size() < 4)
        portNames.add (portNames.size() == 3 ? "0" : "NONE");

    if (portControl != nullptr)
        portNames.set (3, juce::String (portControl->sysexChunkChoice));

    juce::String text;
    for (int i = 0; i < 4; ++i)
        text << withoutSeparators (portNames[i]) << juce::String::charToString ((juce::juce_wchar) portSeparators[i]);

    // UTF-8: ASCII names keep one byte per character.
    const auto utf8 = text.toUTF8();
    juce::MemoryBlock block (utf8.getAddress(), utf8.sizeInBytes() - 1);

    FileMan files (settingsFolder);
    SaveFiles (block, files.MidiPortsFile());
}

//==============================================================================
juce::MemoryBlock MidiCntrState::OpenFileM (juce::File file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.isEmpty())
        return {};

    return data;
}

void MidiCntrState::SaveFiles (juce::MemoryBlock& block, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return;

    file.getParentDirectory().createDirectory();

    // Written beside the file and renamed over it, so a failed write never leaves the old
    // file deleted or half written.
    const auto temp = file.getParentDirectory().getNonexistentChildFile (
        "." + file.getFileNameWithoutExtension() + "_tmp", file.getFileExtension(), false);

    bool written = false;
    {
        juce::FileOutputStream out (temp, 8192);
        if (out.openedOk())
        {
            written = block.isEmpty() || out.write (block.getData(), block.getSize());
            out.flush();
            written = written && out.getStatus().wasOk();
        }
    }

    // A write cut short by a full disk can still report success; the size tells.
    written = written && temp.getSize() == (juce::int64) block.getSize();

    if (! (written && temp.replaceFileIn (file)))
        temp.deleteFile();
}
