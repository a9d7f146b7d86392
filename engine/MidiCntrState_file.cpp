#include "engine/MidiCntrState.h"

#include "engine/MIDI_PORTS_Control.h"
#include "engine/GuiEvent.h"
#include "engine/SettingsFileReaders.h"
#include "engine/StateChunk.h"
#include "engine/Bank_Program.h"
#include "library/FileMan.h"

#include <algorithm>
#include <utility>

namespace
{
const char* const settingsRecordName = "RIDE5_plugst.dat";

constexpr int latencyMarkOffset = 68;
constexpr int latencyMark = 333;
constexpr int userLatencyOffsets[] = { 172, 176, 180, 184, 188, 192, 200 };

constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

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
    const juce::ScopedLock sl (engineLock);

    if (offset < 0 || (size_t) offset + 4 > settingsRecord.getSize())
        return 0;

    const auto* b = static_cast<const juce::uint8*> (settingsRecord.getData()) + offset;
    return (int) (((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3]);
}

void MidiCntrState::setSettingsInt (int offset, int value)
{
    const juce::ScopedLock sl (engineLock);

    if (offset < 0 || (size_t) offset + 4 > settingsRecord.getSize())
        return;

    auto* b = static_cast<juce::uint8*> (settingsRecord.getData()) + offset;
    const auto v = (juce::uint32) value;
    b[0] = (juce::uint8) (v >> 24);
    b[1] = (juce::uint8) (v >> 16);
    b[2] = (juce::uint8) (v >> 8);
    b[3] = (juce::uint8) v;
}

juce::uint8 MidiCntrState::settingsByte (int offset) const
{
    const juce::ScopedLock sl (engineLock);
    return offset >= 0 && (size_t) offset < settingsRecord.getSize() ? static_cast<const juce::uint8*> (settingsRecord.getData())[offset]
                                                                   : (juce::uint8) 0;
}

void MidiCntrState::setSettingsByte (int offset, juce::uint8 value)
{
    const juce::ScopedLock sl (engineLock);
    if (offset >= 0 && (size_t) offset < settingsRecord.getSize())
        static_cast<juce::uint8*> (settingsRecord.getData())[offset] = value;
}

//==============================================================================
void MidiCntrState::INI_Defaults()
{
    auto record = SettingsFileReaders::defaultRecord();
    const juce::ScopedLock sl (engineLock);
    settingsRecord.swapWith (record);
}

void MidiCntrState::ReadWriteIni (int mode)
{
    FileMan files (settingsFolder);
    const auto file = files.SettingsFile (settingsRecordName);

    juce::MemoryBlock data;
    const auto state = readSettingsFile (file, data);

    if (state == FileState::missing)
    {
        // A first start gets the defaults; a save keeps what the user set in memory.
        bool shortRecord;
        {
            const juce::ScopedLock sl (engineLock);
            shortRecord = settingsRecord.getSize() < (size_t) settingsRecordSize;
        }
        if (mode != 1 || shortRecord)
            INI_Defaults();

        recordFile.damaged = false;
        saveSettingsRecord (file);
        return;
    }

    if (state == FileState::unreadable)
    {
        // Left alone for the rest of the session; the plug-in runs on what it has in memory.
        if (mode == 0)
            INI_Defaults();
        refuseUnreadable (recordFile, file);
        return;
    }

    if (mode == 1)
    {
        saveSettingsRecord (file);
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock record;
    recordFile.damaged = ! SettingsFileReaders::readRecord (data.getData(), data.getSize(), record);
    settingsBaseline = data;
    const juce::ScopedLock sl (engineLock);
    settingsRecord.swapWith (record);
}

void MidiCntrState::saveSettingsRecord (const juce::File& file)
{
    juce::MemoryBlock copy;
    {
        const juce::ScopedLock sl (engineLock);
        copy = settingsRecord;
    }
    if (saveSettingsFolderFile (recordFile, copy, file))
        settingsBaseline = copy;
}

bool MidiCntrState::settingsRecordUnsaved() const
{
    if (recordFile.unreadable)
        return false; // never written in this session
    if (recordFile.damaged || ! FileMan (settingsFolder).SettingsFile (settingsRecordName).existsAsFile())
        return true;
    const juce::ScopedLock sl (engineLock);
    return settingsRecord != settingsBaseline;
}

void MidiCntrState::setUpLatencyBlock()
{
    if (getSettingsInt (latencyMarkOffset) != latencyMark)
    {
        setSettingsInt (latencyMarkOffset, latencyMark);
        for (int i = 0; i < 6; ++i)
            setSettingsInt (userLatencyOffsets[i], 0);
        setSettingsInt (SettingsFileReaders::latencyPresetOffset, SettingsFileReaders::newLatencyPreset);
        setSettingsInt (userLatencyOffsets[6], 0);
    }

    const juce::ScopedLock sl (engineLock);
    latencyValues.clearQuick();
    for (auto offset : userLatencyOffsets)
        latencyValues.add (getSettingsInt (offset));

    // The preset chosen last, so that the clock and the latency panel start where they were
    // left. The reader has made it one the panel offers (or 0). The control build sends at once
    // and keeps none.
    latencyMode = buildVariant == BuildVariant::Instrument ? getSettingsInt (SettingsFileReaders::latencyPresetOffset) : 0;
}

//==============================================================================
void MidiCntrState::ReadWritePorts (int mode)
{
    FileMan files (settingsFolder);
    const auto file = files.MidiPortsFile();

    juce::MemoryBlock data;
    const auto state = readSettingsFile (file, data);

    if (state == FileState::unreadable)
    {
        refuseUnreadable (portsFile, file);
        return;
    }

    if (state == FileState::missing || mode == 1)
    {
        SavePortStrings();
        return;
    }

    if (mode != 0)
        return;

    if (data.getSize() < 3)
    {
        portsFile.damaged = true;
        SavePortStrings();
        return;
    }

    int chunkChoice = 0;
    portsFile.damaged = ! SettingsFileReaders::readPorts (data.getData(), data.getSize(), portNames, chunkChoice);

    if (chunkChoice != 0 && portControl != nullptr)
        portControl->sysexChunkChoice = chunkChoice;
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
    saveSettingsFolderFile (portsFile, block, files.MidiPortsFile());
}

//==============================================================================
MidiCntrState::FileState MidiCntrState::readSettingsBytes (const juce::File& file, juce::int64 largestSize,
                                                           const std::function<void* (size_t)>& room) const
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return FileState::missing;

    if (file.isDirectory() || (readFails && readFails (file)))
        return FileState::unreadable;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return FileState::unreadable;

    const auto expected = in.getTotalLength();
    if (largestSize > 0 && expected > largestSize)
        return FileState::tooLarge;

    // Straight into the caller's room, in one pass. An I/O error shows as fewer bytes than the
    // file holds.
    auto* dest = expected > 0 ? static_cast<char*> (room ((size_t) expected)) : nullptr;
    for (juce::int64 done = 0; done < expected;)
    {
        const int got = in.read (dest + done, (int) juce::jmin<juce::int64> (expected - done, 1 << 30));
        if (got <= 0 || in.getStatus().failed())
            return FileState::unreadable;
        done += got;
    }
    return FileState::readable;
}

MidiCntrState::FileState MidiCntrState::readSettingsFile (const juce::File& file, juce::MemoryBlock& data,
                                                          juce::int64 largestSize) const
{
    data.reset();
    const auto state = readSettingsBytes (file, largestSize, [&data] (size_t size)
    {
        data.setSize (size);
        return data.getData();
    });
    if (state != FileState::readable)
        data.reset();
    return state;
}

MidiCntrState::FileState MidiCntrState::readSettingsFile (const juce::File& file, std::vector<juce::uint8>& data,
                                                          juce::int64 largestSize) const
{
    data.clear();
    const auto state = readSettingsBytes (file, largestSize, [&data] (size_t size)
    {
        data.resize (size);
        return static_cast<void*> (data.data());
    });
    if (state != FileState::readable)
        std::vector<juce::uint8>().swap (data);
    return state;
}

juce::MemoryBlock MidiCntrState::OpenFileM (juce::File file)
{
    juce::MemoryBlock data;
    if (readSettingsFile (file, data) != FileState::readable)
        data.reset();
    return data;
}

bool MidiCntrState::loadPresetSlots (const void* bankChunk, juce::int64 sizeInBytes)
{
    if (! StateChunk::isBankChunk (bankChunk, sizeInBytes) || presetBank == nullptr)
        return false;

    // Laid out here, swapped in under the lock; the old slots are freed after it.
    auto incoming = StateChunk::bankSlots (bankChunk);
    const juce::ScopedLock sl (engineLock);
    presetBank->ReplaceSlots (incoming);
    return true;
}

bool MidiCntrState::SaveFiles (juce::MemoryBlock& block, const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || file.isDirectory())
        return false;

    file.getParentDirectory().createDirectory();

    // Written beside the file and renamed over it, so a failed write never leaves the old
    // file deleted or half written. The name is new every time, so that writers of the same
    // file in other instances never share one.
    const auto temp = file.getParentDirectory().getNonexistentChildFile (
        "." + file.getFileNameWithoutExtension() + "_tmp-" + juce::Uuid().toString().substring (0, 12), file.getFileExtension(), false);

    bool written = false;
    {
        juce::FileOutputStream out (temp, 8192);
        if (out.openedOk())
        {
            written = block.isEmpty() || out.write (block.getData(), block.getSize());
            out.flush(); // also syncs the file to the disk, so the rename never shows an empty file
            written = written && out.getStatus().wasOk();
        }
    }

    // A write cut short by a full disk can still report success; the size tells.
    written = written && temp.getSize() == (juce::int64) block.getSize();

    if (written && temp.replaceFileIn (file))
        return true;

    temp.deleteFile();
    return false;
}

//==============================================================================
bool MidiCntrState::saveSettingsFolderFile (SettingsFileStatus& status, juce::MemoryBlock& block, const juce::File& file)
{
    if (status.unreadable)
    {
        // Never written over in this session: what it holds may be all the user has.
        reportFileProblem ("Settings file " + file.getFileName() + " cannot be read; left untouched");
        return false;
    }

    if (status.damaged && file.existsAsFile() && file.getSize() > 0 && ! keepDamagedCopy (file))
    {
        reportFileProblem ("Could not keep a copy of the damaged " + file.getFileName() + "; not saved");
        return false;
    }

    if (! SaveFiles (block, file))
    {
        status.savePending = true; // the next save tries again
        reportFileProblem ("Could not save " + file.getFileName());
        return false;
    }

    status.damaged = false;
    if (std::exchange (status.savePending, false))
        reportFileProblem ("Saved " + file.getFileName());
    return true;
}

void MidiCntrState::refuseUnreadable (SettingsFileStatus& status, const juce::File& file)
{
    if (! std::exchange (status.unreadable, true))
        reportFileProblem ("Settings file " + file.getFileName() + " cannot be read; left untouched");
}

bool MidiCntrState::keepDamagedCopy (const juce::File& file)
{
    // Named by date and a count within the second, so that the names sort by age.
    const auto prefix = file.getFileName() + ".damaged-";
    const auto stamp = prefix + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    auto copies = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*");

    // Past every copy made this second: a name freed by the rotation must not be taken again,
    // or the newest copy would sort first and be the next one deleted.
    juce::String newest;
    for (const auto& c : copies)
        if (c.getFileName().startsWith (stamp) && c.getFileName() > newest)
            newest = c.getFileName();

    auto copy = file.getSiblingFile (stamp);
    for (int n = 1; (copy.exists() || (newest.isNotEmpty() && copy.getFileName() <= newest)) && n < 1000; ++n)
        copy = file.getSiblingFile (stamp + juce::String::formatted ("-%03d", n));

    if (! file.copyFileTo (copy))
        return false;

    // The oldest go first, so that the copies cannot pile up. Their names sort by date.
    copies = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, prefix + "*");
    std::sort (copies.begin(), copies.end(), [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    for (int i = 0; i + maxDamagedCopies < copies.size(); ++i)
        copies.getReference (i).deleteFile();

    return true;
}

void MidiCntrState::reportFileProblem (const juce::String& text)
{
    {
        const juce::ScopedLock sl (engineLock);
        fileStatusText = text;
    }
    Update_GUI (GuiEvent::fileStatus);
}
