/*
 * Tests the engine's two settings files: the 400-byte settings record and the ports file holding
 * four names. Each test gets a fresh EngineTestBed whose settings folder starts empty under the
 * test's home. makeEngine starts an engine, which loads both files or creates them, and resetting
 * the engine closes it, which saves the record only when it differs from the file. Tests plant
 * files with writeBytes, then compare the in-memory record, read through recordByte or
 * getSettingsInt, and the bytes on disk after each load or save.
 */
#include "engine/MIDI_PORTS_Control.h"
#include "library/FileMan.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

using namespace vemora::test;
using Bytes = std::vector<juce::uint8>;

namespace
{
// Each test gets its own bed, so files and engines never carry over between tests; the static
// helpers only touch the record or the files.
class EngineSettingsFiles : public ::testing::Test
{
protected:
    // Reads a raw byte of the in-memory record with no bounds check, so index must be below the
    // record's size, which is 400 or more.
    static juce::uint8 recordByte (const MidiCntrState& engine, int index)
    {
        return static_cast<const juce::uint8*> (engine.settingsRecord.getData())[index];
    }

    // Writes memory directly and bypasses setSettingsInt, so the change reaches disk only at the
    // next ReadWriteIni (1) or when the engine closes.
    static void setRecordByte (MidiCntrState& engine, int index, juce::uint8 value)
    {
        static_cast<juce::uint8*> (engine.settingsRecord.getData())[index] = value;
    }

    // A stored settings record: the defaults with some bytes changed.
    static void storeRecord (std::initializer_list<std::pair<int, juce::uint8>> changes, size_t size = 400)
    {
        // Starting from the defaults means the stored file differs from a new record only at the
        // listed bytes.
        auto record = defaultSettingsRecord();
        // Pads with zeros or truncates to size; the default of 400 is the record's normal length.
        record.resize (size, 0);
        // Indices are not checked, so each must be below size.
        for (auto [index, value] : changes)
            record[(size_t) index] = value;
        // Written before makeEngine, so the next engine loads it at start.
        writeBytes (EngineTestBed::settingsRecordFile(), record);
    }

    // Stores value big-endian, most significant byte at offset: 333 becomes 00 00 01 4D. The cast
    // to uint32 makes the shifts well defined for negatives, so -2 becomes FF FF FF FE.
    static void putInt (Bytes& record, int offset, int value)
    {
        for (int i = 0; i < 4; ++i)
            record[(size_t) (offset + i)] = (juce::uint8) ((juce::uint32) value >> (24 - 8 * i));
    }

    // Owns the test home and settings folder; makeEngine builds each engine on it.
    EngineTestBed bed;
};
} // namespace

TEST_F (EngineSettingsFiles, PathsLieInVemoraSettingsBesideTheApplicationDataFolder)
{
    // The expected folder is a sibling named VemoraSettings of the user application data folder,
    // not a child of it.
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getSiblingFile ("VemoraSettings");
    EXPECT_EQ (folder, EngineTestBed::settingsFolder()); // under the test's HOME

    // A default-constructed FileMan resolves its three file names inside that folder.
    FileMan files;
    EXPECT_EQ (files.MidiPortsFile(), folder.getChildFile ("Ride5plports.dat"));
    EXPECT_EQ (files.DataFile(), folder.getChildFile ("RIDE5_data.dat"));
    EXPECT_EQ (files.DefaultObjectLib(), folder.getChildFile ("default_Lib.ride5_lib"));
    EXPECT_FALSE (folder.exists()); // naming a file creates nothing

    // A FileMan given a folder puts its files there instead.
    const auto elsewhere = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("other");
    EXPECT_EQ (FileMan (elsewhere).DataFile(), elsewhere.getChildFile ("RIDE5_data.dat"));
}

TEST_F (EngineSettingsFiles, FirstStartCreatesTheFolderAndBothFilesWithTheDefaults)
{
    // Precondition: nothing exists yet, so this is truly a first start.
    ASSERT_FALSE (EngineTestBed::settingsFolder().exists());
    auto engine = bed.makeEngine();

    EXPECT_TRUE (EngineTestBed::settingsFolder().isDirectory());
    // The file equals the plain defaults, so the in-memory additions checked below are not yet on
    // disk.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), defaultSettingsRecord());
    // Three "NONE" names and "0" make 13 characters, and each of the four fields is followed by a
    // separator byte, giving 17.
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("NONE", "NONE", "NONE", "0"));
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()).size(), 17u);

    // In memory the channel is made 1 and the latency block is set up; the file follows at the next save.
    EXPECT_EQ (engine->midiChannel, 1);
    // Byte 6 of the record is set to 1 together with midiChannel.
    EXPECT_EQ (recordByte (*engine, 6), 1);
    // 333 at offset 68 marks the latency block as set up; the default mode 402 goes to offset 196.
    EXPECT_EQ (engine->getSettingsInt (68), 333);
    EXPECT_EQ (engine->getSettingsInt (196), 402);
    // All seven latency values start at zero.
    EXPECT_EQ (engine->latencyValues, juce::Array<int> ({ 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (engine->latencyMode, 402);
    EXPECT_EQ (engine->portNames, juce::StringArray ({ "NONE", "NONE", "NONE", "0" }));

    // What every start adds is no change: closing writes nothing.
    engine.reset();
    // Only the start's own additions differ from the file, and they alone do not trigger a write.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), defaultSettingsRecord());

    // A change of the instance's own is written with what the start added.
    engine = bed.makeEngine();
    // 0x0345 is stored big-endian at bytes 20 to 23, so only bytes 22 and 23 change; the save then
    // also carries the start's additions at 6, 68 and 196.
    engine->setSettingsInt (20, 0x0345);
    engine.reset();
    // Builds the expected file by hand, byte by byte, from the defaults.
    auto saved = defaultSettingsRecord();
    saved[22] = 0x03;
    saved[23] = 0x45;
    saved[6] = 1;
    saved[68 + 2] = 0x01; // 333 = 00 00 01 4D
    saved[68 + 3] = 0x4D;
    saved[196 + 2] = 0x01; // 402 = 00 00 01 92
    saved[196 + 3] = 0x92;
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), saved);
}

TEST_F (EngineSettingsFiles, BigEndianFields)
{
    auto engine = bed.makeEngine();
    struct Case { int value; Bytes bytes; };
    // Each value with its four bytes, high byte first; -2 checks two's complement.
    const Case cases[] = { { 1000, { 0, 0, 0x03, 0xE8 } }, { 333, { 0, 0, 0x01, 0x4D } }, { 402, { 0, 0, 0x01, 0x92 } },
                           { -2, { 0xFF, 0xFF, 0xFF, 0xFE } } };

    for (const auto& c : cases)
    {
        engine->setSettingsInt (20, c.value);
        // Reading raw memory checks the layout on its own, apart from getSettingsInt.
        const auto* b = static_cast<const juce::uint8*> (engine->settingsRecord.getData()) + 20;
        EXPECT_EQ (Bytes (b, b + 4), c.bytes) << c.value;
        EXPECT_EQ (engine->getSettingsInt (20), c.value);
    }

    // Outside the record: reads 0, writes nothing.
    EXPECT_EQ (engine->getSettingsInt (398), 0);
    // Offset 397 would need bytes 397 to 400, one past the 400-byte end, so the whole write is
    // refused and byte 397 stays 0.
    engine->setSettingsInt (397, -1);
    EXPECT_EQ (recordByte (*engine, 397), 0);
}

TEST_F (EngineSettingsFiles, RecordSizes)
{
    struct Case { size_t stored; bool loaded; size_t savedSize; };
    // A stored file under 400 bytes is not used as the record: the engine takes the defaults with
    // the file's bytes laid over them. A file of 400 or more loads as it is, size included, so 500
    // is saved back as 500.
    const Case cases[] = { { 0, false, 400 }, { 3, false, 400 }, { 399, false, 400 }, { 400, true, 400 }, { 500, true, 500 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        Bytes stored (c.stored, 0);
        // The pattern i*7+1 makes stored bytes traceable and mostly different from the defaults.
        for (size_t i = 0; i < c.stored; ++i)
            stored[i] = (juce::uint8) (i * 7 + 1);
        // The pattern alone gives 222*7+1 = 1555, which is 19 after truncation; that is below 20
        // and would load as 100, so 90 is planted to show the file's byte survives.
        if (c.stored > 222)
            stored[222] = 90;
        writeBytes (EngineTestBed::settingsRecordFile(), stored);

        auto engine = bed.makeEngine();
        if (c.loaded)
        {
            // A loaded record keeps the stored size exactly.
            ASSERT_EQ (engine->settingsRecord.getSize(), c.stored);
            EXPECT_EQ (recordByte (*engine, 3), stored[3]);
            EXPECT_EQ (recordByte (*engine, 222), 90);
        }
        else
        {
            // The bytes there are, over the defaults.
            ASSERT_EQ (engine->settingsRecord.getSize(), 400u);
            // The defaults behind a short file are 255 at byte 2, 100 at byte 3, 0 at byte 398 and
            // 100 at byte 222. A 3-byte file supplies bytes 0 to 2, so byte 2 comes from the file
            // and byte 3 from the defaults.
            EXPECT_EQ (recordByte (*engine, 2), c.stored > 2 ? stored[2] : 255);
            EXPECT_EQ (recordByte (*engine, 3), c.stored > 3 ? stored[3] : 100);
            EXPECT_EQ (recordByte (*engine, 398), c.stored > 398 ? stored[398] : 0);
            EXPECT_EQ (recordByte (*engine, 222), c.stored > 222 ? 90 : 100);
            // The short file stays as it was until the next save.
            EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), stored);
        }

        // Closing saves the record, so a short file is replaced by a full 400-byte one.
        engine.reset();
        const auto saved = readBytes (EngineTestBed::settingsRecordFile());
        ASSERT_EQ (saved.size(), c.savedSize);
        if (c.stored == 500)
        {
            EXPECT_TRUE (std::equal (saved.begin() + 400, saved.end(), stored.begin() + 400)); // the tail is kept
        }
    }
}

TEST_F (EngineSettingsFiles, KeyboardVelocityBelow20IsLoadedAs100)
{
    struct Case { juce::uint8 stored, loaded; };
    // Only 20 to 127 are kept; 0 to 19 and 128 to 255 all load as 100.
    const Case cases[] = { { 19, 100 }, { 20, 20 }, { 0, 100 }, { 5, 100 }, { 127, 127 }, { 128, 100 }, { 200, 100 }, { 255, 100 } };

    for (const auto& c : cases)
    {
        // Plants only the velocity byte over the defaults.
        storeRecord ({ { 222, c.stored } });
        auto engine = bed.makeEngine();
        EXPECT_EQ (recordByte (*engine, 222), c.loaded) << int (c.stored);
    }
}

TEST_F (EngineSettingsFiles, LatencyMarkKeepsOrResetsTheLatencyBlock)
{
    // Only exactly 333 keeps the block; 0x014D0000 is 333 shifted left 16 bits, so all four bytes
    // of the mark are compared, not just the low ones.
    for (int mark : { 333, 332, 0, 0x014D0000 })
    {
        SCOPED_TRACE (mark);
        auto record = defaultSettingsRecord();
        putInt (record, 68, mark);
        // Six fields 4 bytes apart from 172 to 192, then 200; 196 between them holds the mode.
        const int offsets[] = { 172, 176, 180, 184, 188, 192, 200 };
        for (int i = 0; i < 7; ++i)
            putInt (record, offsets[i], 10 * (i + 1));
        // A mode of 401 in the record, which is kept only when the mark is valid.
        putInt (record, 196, 401);
        writeBytes (EngineTestBed::settingsRecordFile(), record);

        auto engine = bed.makeEngine();
        EXPECT_EQ (engine->latencyMode, mark == 333 ? 401 : 402);
        // The mark is left at 333 whether the block was kept or reset.
        EXPECT_EQ (engine->getSettingsInt (68), 333);

        if (mark == 333)
        {
            EXPECT_EQ (engine->latencyValues, juce::Array<int> ({ 10, 20, 30, 40, 50, 60, 70 }));
            EXPECT_EQ (engine->getSettingsInt (196), 401);
        }
        else
        {
            EXPECT_EQ (engine->latencyValues, juce::Array<int> ({ 0, 0, 0, 0, 0, 0, 0 }));
            EXPECT_EQ (engine->getSettingsInt (196), 402);
            // A reset zeroes each stored latency field in memory too, not just latencyValues.
            for (int offset : offsets)
                EXPECT_EQ (engine->getSettingsInt (offset), 0);
        }
    }
}

// The latency preset chosen last is where the next start begins. One the panel never offers is
// damage: the start takes a new record's 402, and the closing keeps a copy of the file before
// it mends it. A sound one is no change, so the closing writes nothing. The control build,
// which sends at once, keeps no preset but judges the record alike.
TEST_F (EngineSettingsFiles, TheLatencyPresetIsReadBackAtStart)
{
    // Fields: the int stored at 196, the latencyMode expected after start, and the value left at
    // 196.
    struct Case { BuildVariant variant; int stored; int mode; int kept; };
    const auto instrument = BuildVariant::Instrument, control = BuildVariant::Control;
    // For the instrument, 0 and 400 to 403 are taken as they are; 1, 399, 404, -1 and a shifted
    // 403 become 402. The control build keeps latencyMode at 0 but still turns 404 into 402.
    const Case cases[] = {
        { instrument, 0, 0, 0 }, { instrument, 400, 400, 400 }, { instrument, 401, 401, 401 },
        { instrument, 402, 402, 402 }, { instrument, 403, 403, 403 },
        { instrument, 1, 402, 402 }, { instrument, 399, 402, 402 }, { instrument, 404, 402, 402 },
        { instrument, -1, 402, 402 }, { instrument, 0x01930000, 402, 402 },
        { control, 403, 0, 403 }, { control, 404, 0, 402 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.variant == control ? "control " : "instrument ") + juce::String (c.stored));
        // An empty folder per case keeps damaged copies from earlier cases out of the count.
        EngineTestBed::settingsFolder().deleteRecursively();
        auto record = defaultSettingsRecord();
        record[6] = 1; // what a start adds besides
        // With the mark valid the block is kept, so latencyValues[0] reads the 30 at 172.
        putInt (record, 68, 333);
        putInt (record, 172, 30);
        putInt (record, 196, c.stored);
        writeBytes (EngineTestBed::settingsRecordFile(), record);

        // The second argument picks the build variant; the first is the host path.
        auto engine = bed.makeEngine ("/usr/bin/testhost", c.variant);
        {
            // latencyMode and latencyValues are read under engineLock, as other threads may write
            // them.
            const juce::ScopedLock sl (engine->engineLock);
            EXPECT_EQ (engine->latencyMode, c.mode);
            EXPECT_EQ (engine->latencyValues[0], 30);
        }
        EXPECT_EQ (engine->getSettingsInt (196), c.kept);
        engine.reset();

        // The record only differs at 196, so the file is rewritten only when the value there was
        // mended.
        const bool mended = c.kept != c.stored;
        auto expected = record;
        putInt (expected, 196, c.kept);
        // Since the planted record already carries the start's additions, the saved file differs
        // from it at most at 196.
        EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), expected);
        // The copy's name has a suffix after "damaged-", so it is matched by pattern.
        const auto copies = EngineTestBed::settingsFolder().findChildFiles (juce::File::findFiles, false, "RIDE5_plugst.dat.damaged-*");
        ASSERT_EQ (copies.size(), mended ? 1 : 0);
        if (mended)
        {
            EXPECT_EQ (readBytes (copies.getFirst()), record);
        }
    }
}

TEST_F (EngineSettingsFiles, SavingWhenTheFileIsMissingKeepsTheSettingsInMemory)
{
    auto engine = bed.makeEngine();
    // One change made directly in memory, one through the setter.
    setRecordByte (*engine, 7, 1);
    engine->setSettingsInt (20, 1234);
    ASSERT_TRUE (EngineTestBed::settingsRecordFile().deleteFile());

    // Mode 1 saves; with the file gone it writes a new one from memory rather than failing.
    engine->ReadWriteIni (1);

    const auto saved = readBytes (EngineTestBed::settingsRecordFile());
    ASSERT_EQ (saved.size(), 400u);
    EXPECT_EQ (saved[7], 1);
    // 1234 is 0x04D2, so byte 23 holds 0xD2.
    EXPECT_EQ (saved[23], 1234 & 0xFF);
    EXPECT_EQ (recordByte (*engine, 7), 1);

    // Loading with the file missing still starts from the defaults.
    ASSERT_TRUE (EngineTestBed::settingsRecordFile().deleteFile());
    // Mode 0 loads; with the file missing it writes the defaults and also resets memory, so byte 7
    // is lost.
    engine->ReadWriteIni (0);
    EXPECT_EQ (recordByte (*engine, 7), 0);
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), defaultSettingsRecord());
}

TEST_F (EngineSettingsFiles, ModesOtherThanLoadAndSaveOnlyCreateAMissingFile)
{
    auto engine = bed.makeEngine();

    // Any mode other than 0 and 1; 2 and -1 stand for both sides.
    for (int mode : { 2, -1 })
    {
        SCOPED_TRACE (mode);
        // A save first, so the file on disk matches memory before the mode is tried.
        engine->ReadWriteIni (1);
        const auto stored = readBytes (EngineTestBed::settingsRecordFile());

        // The file exists: nothing is read or written.
        setRecordByte (*engine, 7, 1);
        // With the file present, neither memory nor the file changes.
        engine->ReadWriteIni (mode);
        EXPECT_EQ (recordByte (*engine, 7), 1);
        EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), stored);

        // The file is missing: it is created with the defaults, which the record takes too.
        ASSERT_TRUE (EngineTestBed::settingsRecordFile().deleteFile());
        // With the file missing, the defaults are written and memory takes them too.
        engine->ReadWriteIni (mode);
        EXPECT_EQ (recordByte (*engine, 7), 0);
        EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), defaultSettingsRecord());
    }
}

TEST_F (EngineSettingsFiles, SettingsPathThatIsAFolderGivesTheDefaults)
{
    // A directory sits where the record file should be.
    ASSERT_TRUE (EngineTestBed::settingsRecordFile().createDirectory());
    auto engine = bed.makeEngine();
    EXPECT_EQ (engine->settingsRecord.getSize(), 400u);
    // Defaults in memory: byte 3 is 100, channel 1.
    EXPECT_EQ (recordByte (*engine, 3), 100);
    EXPECT_EQ (engine->midiChannel, 1);
    engine.reset();
    // Closing neither deletes nor replaces the directory.
    EXPECT_TRUE (EngineTestBed::settingsRecordFile().isDirectory());
}

TEST_F (EngineSettingsFiles, SavingTwiceGivesIdenticalBytes)
{
    // A ports file with real names and a fourth field of "1".
    writeBytes (EngineTestBed::portsFile(), portsFileBytes ("Ride In", "Ride Out", "X", "1"));
    auto engine = bed.makeEngine();
    // A first save of both files gives the reference bytes.
    engine->ReadWriteIni (1);
    engine->ReadWritePorts (1);
    const auto record = readBytes (EngineTestBed::settingsRecordFile());
    const auto ports = readBytes (EngineTestBed::portsFile());

    // A second save must reproduce them byte for byte.
    engine->ReadWriteIni (1);
    engine->ReadWritePorts (1);
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), record);
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), ports);
    // The ports file is written back exactly as it was read.
    EXPECT_EQ (ports, portsFileBytes ("Ride In", "Ride Out", "X", "1"));

    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ (EngineTestBed::settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
}

TEST_F (EngineSettingsFiles, SaveThatFailsPartWayLeavesTheOldFileIntact)
{
    auto engine = bed.makeEngine();
    // Fixes the file's contents before the failing save.
    engine->ReadWriteIni (1);
    const auto before = readBytes (EngineTestBed::settingsRecordFile());
    // A change held only in memory, waiting to be saved.
    setRecordByte (*engine, 7, 1);

    // A file-size limit makes the write stop after 100 bytes, like a full disk.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored just above, so going past the limit makes the write fail instead of
    // ending the process; the old limit is kept to restore it.
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // 100 bytes is below the 400-byte record, so the write stops part way.
    limited.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    engine->ReadWriteIni (1);
    // SaveFiles aims the 400-byte record at the ports file path, which also cannot fit under the
    // limit.
    engine->SaveFiles (engine->settingsRecord, EngineTestBed::portsFile());
    // Restored before the checks, so later writes in this test and others are not limited.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    // The old contents survive the failed write of both files.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), before);
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("NONE", "NONE", "NONE", "0"));
    // Still two entries, so a failed save leaves no partial temporary file behind.
    EXPECT_EQ (EngineTestBed::settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);

    if (geteuid() != 0) // a read-only folder stops only ordinary users
    {
        // In a read-only folder new files cannot be created, so both saves fail.
        ASSERT_TRUE (EngineTestBed::settingsFolder().setReadOnly (true));
        engine->ReadWriteIni (1);
        engine->ReadWritePorts (1);
        // Made writable again before the checks, so the rest of the test and the fixture's cleanup
        // can write.
        EngineTestBed::settingsFolder().setReadOnly (false);
        EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), before);
        EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("NONE", "NONE", "NONE", "0"));
    }

    // Once writes succeed, the pending byte 7 reaches disk.
    engine->ReadWriteIni (1);
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile())[7], 1);
}

TEST_F (EngineSettingsFiles, OpenFileMAndSaveFiles)
{
    auto engine = bed.makeEngine();
    const auto folder = EngineTestBed::settingsFolder();

    // An empty block for no file, a missing file, a directory and a zero-length file alike.
    EXPECT_TRUE (engine->OpenFileM (juce::File()).isEmpty());
    EXPECT_TRUE (engine->OpenFileM (folder.getChildFile ("missing")).isEmpty());
    EXPECT_TRUE (engine->OpenFileM (folder).isEmpty());
    writeBytes (folder.getChildFile ("empty"), {});
    EXPECT_TRUE (engine->OpenFileM (folder.getChildFile ("empty")).isEmpty());

    // Missing parent folders are created; an existing file is replaced whole.
    const auto target = folder.getChildFile ("a/b/preset.fxp");
    // Six bytes of text, copied into the block.
    juce::MemoryBlock block ("abcdef", 6);
    engine->SaveFiles (block, target);
    EXPECT_EQ (engine->OpenFileM (target), block);
    juce::MemoryBlock shorter ("xy", 2);
    // The shorter data replaces the file whole; no tail of the earlier "cdef" remains.
    engine->SaveFiles (shorter, target);
    EXPECT_EQ (engine->OpenFileM (target), shorter);
    juce::MemoryBlock nothing;
    // An empty block still leaves a zero-length file rather than removing it.
    engine->SaveFiles (nothing, target);
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);

    // A folder in the way is left alone.
    engine->SaveFiles (block, folder.getChildFile ("a"));
    // The directory "a", holding "b", survives a save aimed at it.
    EXPECT_TRUE (folder.getChildFile ("a").isDirectory());
}

//==============================================================================
namespace
{
struct PortsCase
{
    // Shown by SCOPED_TRACE to tell the cases apart.
    const char* name;
    // Written as they are, with no terminator added.
    Bytes file;
    juce::StringArray expected; // after loading over { "A0", "A1", "A2", "A3" }
    int chunkChoice;            // the port control's choice afterwards (9 before)
};

// Joins the parts' bytes with no terminators, so embedded separator bytes and a std::string
// holding NUL pass through.
Bytes bytesOf (std::initializer_list<std::string> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

// Names end at the bytes 0x0F, 0x10, 0x11 and 0x12 in turn. The fourth field is read as a number:
// leading blanks skipped, digits up to the first non-digit, clamped to 2147483647, and 0 when
// absent. A 0 leaves the chunk choice at 9. An empty first name keeps the old one, a NUL ends a
// name, and a name that is not UTF-8 is read one byte a character.
std::vector<PortsCase> portsCases()
{
    return {
        { "complete", portsFileBytes ("IN", "OUT", "X", "1"), { "IN", "OUT", "X", "1" }, 1 },
        { "real names", portsFileBytes ("Ride 5 MIDI In", "Ride 5 MIDI Out", "NONE", "0"), { "Ride 5 MIDI In", "Ride 5 MIDI Out", "NONE", "0" }, 9 },
        { "leading zeros", portsFileBytes ("IN", "OUT", "X", "007"), { "IN", "OUT", "X", "7" }, 7 },
        { "negative", portsFileBytes ("IN", "OUT", "X", "-3"), { "IN", "OUT", "X", "-3" }, -3 },
        { "not a number", portsFileBytes ("IN", "OUT", "X", "abc"), { "IN", "OUT", "X", "0" }, 9 },
        { "blanks and tail", portsFileBytes ("IN", "OUT", "X", "  12x4"), { "IN", "OUT", "X", "12" }, 12 },
        { "huge number", portsFileBytes ("IN", "OUT", "X", "99999999999999"), { "IN", "OUT", "X", "2147483647" }, 2147483647 },
        { "empty names", portsFileBytes ("", "", "", "1"), { "A0", "", "", "1" }, 1 },
        { "no 0x0F", bytesOf ({ "ABC", "\x10", "DEF", "\x11", "5", "\x12" }), { "A0", "", "DEF", "5" }, 5 },
        { "no 0x10", bytesOf ({ "IN", "\x0F", "OUT", "\x11", "5", "\x12" }), { "IN", "", "", "5" }, 5 },
        { "no 0x11", bytesOf ({ "IN", "\x0F", "OUT", "\x10", "X", "5", "\x12" }), { "IN", "A1", "A2", "0" }, 9 },
        { "no 0x12", bytesOf ({ "IN", "\x0F", "OUT", "\x10", "X", "\x11", "5" }), { "IN", "OUT", "X", "0" }, 9 },
        { "no separators", bytesOf ({ "garbage" }), { "A0", "A1", "A2", "0" }, 9 },
        { "reversed", bytesOf ({ "5", "\x12", "X", "\x11", "OUT", "\x10", "IN", "\x0F" }), { "5\x12X\x11OUT\x10IN", "", "", "0" }, 9 },
        { "0x10 before 0x0F", bytesOf ({ "OUT", "\x10", "IN", "\x0F", "X", "\x11", "4", "\x12" }), { "OUT\x10IN", "", "IN\x0FX", "4" }, 4 },
        { "zero byte ends a name", bytesOf ({ std::string ("IN\0junk", 7), "\x0F", "OUT", "\x10", "X", "\x11", "1", "\x12" }), { "IN", "OUT", "X", "1" }, 1 },
        { "separator twice", bytesOf ({ "I", "\x0F", "N", "\x0F", "OUT", "\x10", "X", "\x11", "1", "\x12" }), { "I\x0FN", "OUT", "X", "1" }, 1 },
        { "UTF-8 name", portsFileBytes ("Caf\xC3\xA9 MIDI", "\xE3\x83\x9F\xE3\x83\x87\xE3\x82\xA3", "X", "0"),
          { juce::String::fromUTF8 ("Caf\xC3\xA9 MIDI"), juce::String::fromUTF8 ("\xE3\x83\x9F\xE3\x83\x87\xE3\x82\xA3"), "X", "0" }, 9 },
        { "one byte a character", portsFileBytes ("Caf\xE9", "OUT", "X", "0"), { juce::String::fromUTF8 ("Caf\xC3\xA9"), "OUT", "X", "0" }, 9 },
    };
}
} // namespace

TEST_F (EngineSettingsFiles, PortsFileTable)
{
    auto engine = bed.makeEngine();

    for (const auto& c : portsCases())
    {
        SCOPED_TRACE (c.name);
        // Reset per case, so what one case left is not mistaken for what the next one loaded.
        engine->portNames = { "A0", "A1", "A2", "A3" };
        engine->portControl->sysexChunkChoice = 9;

        // Exactly the file's bytes, so a read past the end shows under AddressSanitizer.
        writeBytes (EngineTestBed::portsFile(), c.file);
        // Mode 0 loads the ports file.
        engine->ReadWritePorts (0);

        EXPECT_EQ (engine->portNames, c.expected);
        EXPECT_EQ (engine->portControl->sysexChunkChoice.load(), c.chunkChoice);
        EXPECT_EQ (readBytes (EngineTestBed::portsFile()), c.file); // loading never rewrites a readable file
    }
}

TEST_F (EngineSettingsFiles, ShortOrMissingPortsFileIsWrittenFromTheList)
{
    auto engine = bed.makeEngine();
    engine->portNames = { "In Port", "Out Port", "NONE", "0" };
    engine->portControl->sysexChunkChoice = 1;

    // Three files too short to hold four names, each replaced from portNames.
    for (const Bytes& file : { Bytes {}, Bytes { 'a' }, Bytes { 'a', 0x0F } })
    {
        writeBytes (EngineTestBed::portsFile(), file);
        engine->ReadWritePorts (0);
        // The fourth field is written from sysexChunkChoice (1), not from portNames[3] ("0").
        EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("In Port", "Out Port", "NONE", "1"));
    }

    // A missing file is written the same way.
    ASSERT_TRUE (EngineTestBed::portsFile().deleteFile());
    engine->ReadWritePorts (0);
    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("In Port", "Out Port", "NONE", "1"));
}

TEST_F (EngineSettingsFiles, PortNamesAreWrittenAsUtf8AndReadBack)
{
    const auto name = juce::String::fromUTF8 ("Caf\xC3\xA9 \xE2\x86\x92 Ride");
    auto engine = bed.makeEngine();
    engine->portNames.set (0, name);
    engine->portNames.set (1, juce::String ("Out") + juce::String::charToString (0x11) + "Port"); // a separator cannot get in
    // A negative choice shows the sign survives the save.
    engine->portControl->sysexChunkChoice = -3;
    // The 0x11 is dropped from the second name, and portNames[3] is set from the choice.
    engine->SavePortStrings();

    EXPECT_EQ (readBytes (EngineTestBed::portsFile()), portsFileBytes ("Caf\xC3\xA9 \xE2\x86\x92 Ride", "OutPort", "NONE", "-3"));
    EXPECT_EQ (engine->portNames[3], "-3");

    // Cleared, so the reload must supply every name from the file.
    engine->portNames = { "", "", "", "" };
    engine->ReadWritePorts (0);
    EXPECT_EQ (engine->portNames, juce::StringArray (name, "OutPort", "NONE", "-3"));
}
