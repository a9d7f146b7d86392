// Missing, damaged and unreadable files in the settings folder, and engines sharing the folder:
// nothing the plug-in can read is ever lost, and nothing it cannot read is ever written over.

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/SettingsFileReaders.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <atomic>
#include <csignal>
#include <map>
#include <limits>
#include <random>
#include <thread>

using namespace vemora::test;
using Bytes = std::vector<juce::uint8>;

namespace
{
// Length of one bank's slice in the bank cache; cacheBank steps by it past the 13 leading bytes,
// so bank 2 starts at byte 13 + 2 × 65536 = 131085.
constexpr size_t bankBytes = 65536;
// Exact length an intact cache must have; isIntactCache rejects any other length before it asks
// the reader.
constexpr size_t cacheSize = MidiCntrState::bankCacheSize;

// Which of the three files in the settings folder a damage case spoils.
enum class Target { record, ports, cache };
// How the file is spoiled; nameOf (Damage) indexes its names array by these values, so both must
// keep the same order.
enum class Damage { empty, half, randomWhole, randomShort, outOfRange, folder, unreadable };
// What the engine must hold after starting on the spoiled file, checked per target in
// FileTimesDamageTable.
enum class Loaded { markers, readablePart, asIs, mended, defaults };
// What the spoiled path must hold after the engine saves and closes.
enum class OnDisk { rewritten, untouched, folderKept };

const char* nameOf (Target t) { return t == Target::record ? "record" : t == Target::ports ? "ports" : "cache"; }

const char* nameOf (Damage d)
{
    const char* names[] = { "size 0", "half", "random bytes of the right size", "random short bytes", "fields out of range",
                            "a folder", "unreadable" };
    return names[(int) d];
}

juce::File fileOf (Target t)
{
    return t == Target::record ? EngineTestBed::settingsRecordFile() : t == Target::ports ? EngineTestBed::portsFile() : EngineTestBed::bankCacheFile();
}

// Noise; for the ports file without its separator bytes, so that nothing in it reads as a name.
Bytes noise (size_t size, unsigned seed, bool withoutPortSeparators = false)
{
    // Seeded, so each damage case gets the same bytes on every run.
    std::mt19937 random (seed);
    Bytes bytes (size);
    // When asked, each byte is drawn again until it falls outside 0x0F–0x12, so no byte in the
    // result lies in that range.
    for (auto& b : bytes)
        do
            b = (juce::uint8) random();
        while (withoutPortSeparators && b >= 0x0F && b <= 0x12);
    return bytes;
}

Bytes bankBytesOf (const Bank_Program& bank) { return { bank.programData.begin(), bank.programData.end() }; }

// Expected contents of any bank the cache did not supply, built from a fresh bank's preloaded
// factory data; callers pass b % 16, so banks 16–31 repeat factory banks 0–15.
Bytes factoryBank (int k)
{
    Bank_Program bank ("", 16);
    bank.PreloadFactoryData_ToBank (k);
    return bankBytesOf (bank);
}

// Slice of bank b in a cache file's bytes; for b = 0 that is bytes 13 to 65548, and the caller
// must pass a file long enough to hold the whole slice.
Bytes cacheBank (const Bytes& file, int b)
{
    return Bytes (file.begin() + 13 + (long) (b * bankBytes), file.begin() + 13 + (long) ((b + 1) * bankBytes));
}

// A torn or short file fails the length test at once; a file of the right length still has to pass
// the reader's own check.
bool isIntactCache (const Bytes& file)
{
    return file.size() == cacheSize && SettingsFileReaders::readBankCache (file.data(), file.size()).intact;
}

Bytes recordOf (const MidiCntrState& engine)
{
    // Taken under the engine lock so the copy is never made halfway through a change to the
    // record.
    const juce::ScopedLock sl (engine.engineLock);
    const auto* p = static_cast<const juce::uint8*> (engine.settingsRecord.getData());
    return { p, p + engine.settingsRecord.getSize() };
}

juce::Array<juce::File> damagedCopies (const juce::File& file)
{
    // Kept copies are named after the file plus ".damaged-" and something more; sorting by name
    // lets DamagedCopiesAreRotated take the last entry as the newest.
    auto copies = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileName() + ".damaged-*");
    copies.sort();
    return copies;
}

juce::String statusOf (MidiCntrState& engine)
{
    const juce::ScopedLock sl (engine.engineLock);
    return engine.fileStatusText;
}

// A record without the fields the engine mends as it starts: the channel and the latency block.
Bytes withoutEngineFields (Bytes record)
{
    // Byte 6 holds the MIDI channel (the planted marker is 5, the default loads as 1); zeroing it
    // and bytes 68–71 and 172–203 in both records makes a comparison ignore what the engine writes
    // there itself at start.
    record[6] = 0;
    std::fill (record.begin() + 68, record.begin() + 72, 0);
    std::fill (record.begin() + 172, record.begin() + 204, 0);
    return record;
}

// The fields read back from the record, which a damaged file gets the defaults for.
struct CheckedField
{
    // Byte offset and width of one field in the record.
    int offset, size;
};

// Every field the reader checks; in a damaged record any of these may hold its default instead of
// the stored bytes, so comparisons that cannot know which zero them all first.
const CheckedField checkedFields[] = {
    { 4, 1 }, { 6, 1 }, { 7, 1 }, { 10, 1 }, { 20, 4 }, { 24, 4 }, { 28, 4 }, { 36, 4 }, { 40, 4 }, { 44, 4 },
    { 48, 4 }, { 52, 4 }, { 56, 4 }, { 68, 4 }, { 172, 4 }, { 176, 4 }, { 180, 4 }, { 184, 4 }, { 188, 4 },
    { 192, 4 }, { 200, 4 }, { 220, 1 },
};

Bytes withoutCheckedFields (Bytes record)
{
    for (const auto& f : checkedFields)
        std::fill (record.begin() + f.offset, record.begin() + f.offset + f.size, 0);
    return record;
}

// Writes the value high byte first: 300 becomes 00 00 01 2C, and -1 becomes FF FF FF FF through
// the unsigned cast.
void putInt (Bytes& record, int offset, int value)
{
    for (int i = 0; i < 4; ++i)
        record[(size_t) (offset + i)] = (juce::uint8) ((juce::uint32) value >> (24 - 8 * i));
}

// A record the reader takes as it is.
bool isSoundRecord (const Bytes& record)
{
    // True only when the reader accepts the bytes and hands back exactly the same bytes, with
    // nothing mended, cut or padded.
    juce::MemoryBlock again;
    return SettingsFileReaders::readRecord (record.data(), record.size(), again)
           && Bytes (static_cast<const juce::uint8*> (again.getData()), static_cast<const juce::uint8*> (again.getData()) + again.getSize()) == record;
}

bool queued (MidiCntrState& engine, juce::uint32 word)
{
    // Takes the engine's queued GUI events, so a later call sees only events queued since; the
    // failed-save test takes them once first for that reason.
    return engine.takeGuiEvents().contains (word);
}

void changeBank (MidiCntrState& engine, int bank, const juce::String& name)
{
    // Renaming slot 2 under the lock changes the bank, which is what makes the cache due at close
    // in the tests that use it.
    const juce::ScopedLock sl (engine.engineLock);
    engine.synthBanks[bank]->set_ProgramName (2, name);
}

// Markers in all three files: MIDI channel 5 in the record, a named program in bank 0 slot 0
// and in bank 31 slot 15, the port names.
struct Markers
{
    // The bytes planted in each file, kept as the originals that damaged() spoils and the checks
    // compare against.
    Bytes record, ports, cache;
};

Markers plantMarkers (EngineTestBed& bed)
{
    {
        // The engine closes at the end of this block and writes the cache with both named
        // programs; that cache is then read back as the marker cache.
        auto engine = bed.makeEngine();
        engine->synthBanks[0]->set_ProgramName (0, "Marker First");
        engine->synthBanks[31]->set_ProgramName (15, "Marker Last");
    }

    Markers m;
    m.cache = readBytes (EngineTestBed::bankCacheFile());
    // Record and ports are written after the engine closed, replacing whatever it saved there: a
    // default record carrying channel 5, and a ports file naming "Marker In" and "Marker Out".
    m.record = defaultSettingsRecord();
    m.record[6] = 5;
    m.ports = portsFileBytes ("Marker In", "Marker Out", "NONE", "1");
    writeBytes (EngineTestBed::settingsRecordFile(), m.record);
    writeBytes (EngineTestBed::portsFile(), m.ports);
    return m;
}

struct DamageCase
{
    Target target;
    Damage damage;
    Loaded loaded;
    OnDisk onDisk;
    // Fixed expectations for one target and damage; FileTimesDamageTable runs every row on a
    // freshly planted folder.
    bool copyKept; // the damaged bytes are kept beside the new file
};

// What each damage of each file gives.
const DamageCase damageCases[] = {
    { Target::record, Damage::empty,       Loaded::defaults,     OnDisk::rewritten,  false },
    { Target::record, Damage::half,        Loaded::readablePart, OnDisk::rewritten,  true },
    { Target::record, Damage::randomWhole, Loaded::asIs,         OnDisk::rewritten,  true }, // judged by its fields
    { Target::record, Damage::randomShort, Loaded::readablePart, OnDisk::rewritten,  true },
    { Target::record, Damage::outOfRange,  Loaded::mended,       OnDisk::rewritten,  true },
    { Target::record, Damage::folder,      Loaded::defaults,     OnDisk::folderKept, false },
    { Target::record, Damage::unreadable,  Loaded::defaults,     OnDisk::untouched,  false },
    { Target::ports,  Damage::empty,       Loaded::defaults,     OnDisk::rewritten,  false },
    { Target::ports,  Damage::half,        Loaded::readablePart, OnDisk::rewritten,  true },
    { Target::ports,  Damage::randomWhole, Loaded::defaults,     OnDisk::rewritten,  true },
    { Target::ports,  Damage::randomShort, Loaded::defaults,     OnDisk::rewritten,  true },
    { Target::ports,  Damage::folder,      Loaded::defaults,     OnDisk::folderKept, false },
    { Target::ports,  Damage::unreadable,  Loaded::defaults,     OnDisk::untouched,  false },
    { Target::cache,  Damage::empty,       Loaded::defaults,     OnDisk::rewritten,  false },
    { Target::cache,  Damage::half,        Loaded::readablePart, OnDisk::rewritten,  true },
    { Target::cache,  Damage::randomWhole, Loaded::defaults,     OnDisk::rewritten,  true },
    { Target::cache,  Damage::randomShort, Loaded::defaults,     OnDisk::rewritten,  true },
    { Target::cache,  Damage::folder,      Loaded::defaults,     OnDisk::folderKept, false },
    { Target::cache,  Damage::unreadable,  Loaded::defaults,     OnDisk::untouched,  false },
};

// Builds the bytes to store for a case; folder and unreadable return the original unchanged,
// because that damage is made by a directory at the path or by the bed's read hook instead.
Bytes damaged (const Bytes& original, Target target, Damage damage)
{
    const bool ports = target == Target::ports;
    switch (damage)
    {
        case Damage::empty:       return {};
        // Half of the 400-byte marker record is its first 200 bytes.
        case Damage::half:        return Bytes (original.begin(), original.begin() + (long) original.size() / 2);
        case Damage::randomWhole: return noise (original.size(), 7, ports);
        // Short noise: 123 bytes for the record, 2 for the ports file and 1000 for the cache.
        case Damage::randomShort: return noise (target == Target::record ? 123 : ports ? 2 : 1000, 11, ports);
        case Damage::outOfRange:
        {
            auto record = original;
            record[6] = 40;            // no MIDI channel
            putInt (record, 28, 5000); // a scale above 1.0
            record[7] = 2;             // a switch neither on nor off
            return record;
        }
        default:                  return original;
    }
}

// Each test gets its own bed and so its own engines; tests that loop clear the settings folder
// themselves between rounds.
class SettingsFolderDamage : public ::testing::Test
{
protected:
    EngineTestBed bed;
};
} // namespace

TEST_F (SettingsFolderDamage, FileTimesDamageTable)
{
    for (const auto& c : damageCases)
    {
        SCOPED_TRACE (juce::String (nameOf (c.target)) + ", " + nameOf (c.damage));
        // Every case starts from an empty folder with no read hook left from the case before.
        EngineTestBed::settingsFolder().deleteRecursively();
        bed.readFails = nullptr;
        const auto markers = plantMarkers (bed);

        const auto file = fileOf (c.target);
        const auto& original = c.target == Target::record ? markers.record : c.target == Target::ports ? markers.ports : markers.cache;
        const auto stored = damaged (original, c.target, c.damage);

        if (c.damage == Damage::folder)
        {
            // The file is replaced by an empty directory of the same name, which the engine can
            // neither read nor write as a file.
            file.deleteFile();
            ASSERT_TRUE (file.createDirectory());
        }
        else
        {
            writeBytes (file, stored);
        }

        if (c.damage == Damage::unreadable)
            bed.readFails = [file] (const juce::File& f) { return f == file; };

        auto engine = bed.makeEngine();

        // What is loaded.
        switch (c.target)
        {
            case Target::record:
            {
                const auto record = recordOf (*engine);
                // Whatever the file held, the loaded record is 400 bytes long and passes the
                // reader unchanged.
                ASSERT_EQ (record.size(), 400u);
                EXPECT_TRUE (isSoundRecord (record));
                if (c.loaded == Loaded::defaults)
                {
                    EXPECT_EQ (engine->midiChannel.load(), 1);
                    // Only the fields the engine sets at start may differ from a default record.
                    EXPECT_EQ (withoutEngineFields (record), withoutEngineFields (defaultSettingsRecord()));
                }
                else if (c.loaded == Loaded::readablePart)
                {
                    // The bytes the file holds, the defaults after them.
                    auto expected = defaultSettingsRecord();
                    // The damaged bytes form the start of the expected record, defaults fill the
                    // rest.
                    std::copy (stored.begin(), stored.end(), expected.begin());
                    EXPECT_EQ (withoutCheckedFields (withoutEngineFields (record)), withoutCheckedFields (withoutEngineFields (expected)));
                    // Byte 222 lies past the 200 or 123 stored bytes, so it comes from the
                    // filled-in defaults and must read 100.
                    EXPECT_EQ (record[222], 100);
                    if (c.damage == Damage::half)
                    {
                        // Half of the marker record is not noise, so even its checked fields are
                        // kept, including channel 5 in byte 6.
                        EXPECT_EQ (withoutEngineFields (record), withoutEngineFields (expected));
                        EXPECT_EQ (engine->midiChannel.load(), 5);
                    }
                }
                else if (c.loaded == Loaded::mended)
                {
                    // Each field out of range has its default; the others are kept.
                    auto expected = original;
                    // The scale of 5000 at byte 28 goes back to 1000 and the switch value 2 at
                    // byte 7 goes back to 0; the channel of 40 is out of range, so the engine runs
                    // on channel 1.
                    putInt (expected, 28, 1000);
                    expected[7] = 0;
                    EXPECT_EQ (withoutEngineFields (record), withoutEngineFields (expected));
                    EXPECT_EQ (engine->midiChannel.load(), 1);
                }
                else
                {
                    auto kept = stored;
                    // Byte 222 of the noise is judged on its own and may have been replaced, so it
                    // is taken from the loaded record.
                    kept[222] = record[222]; // a velocity below 20 loads as 100
                    EXPECT_EQ (withoutCheckedFields (withoutEngineFields (record)), withoutCheckedFields (withoutEngineFields (kept)));
                }
                break;
            }

            case Target::ports:
                // Half of the ports file keeps only the input name; the other three entries get
                // their defaults.
                if (c.loaded == Loaded::readablePart)
                    EXPECT_EQ (engine->portNames, juce::StringArray ({ "Marker In", "NONE", "NONE", "0" }));
                else
                    EXPECT_EQ (engine->portNames, juce::StringArray ({ "NONE", "NONE", "NONE", "0" }));
                break;

            case Target::cache:
                // Half of the cache holds banks 0–15 whole, so only that case keeps the bank 0
                // marker; bank 31 lies in the lost half in every case.
                EXPECT_EQ (engine->synthBanks[0]->get_ProgramName (0) == "Marker First", c.loaded == Loaded::readablePart);
                EXPECT_NE (engine->synthBanks[31]->get_ProgramName (15), "Marker Last");
                if (c.loaded == Loaded::readablePart)
                {
                    for (int b = 0; b < 16; ++b)
                        EXPECT_EQ (bankBytesOf (*engine->synthBanks[b]), cacheBank (original, b)) << b;
                }
                // Banks the cache did not supply fall back to factory data; with a readable half
                // that is banks 16–31, otherwise all 32.
                for (int b = c.loaded == Loaded::readablePart ? 16 : 0; b < 32; ++b)
                    EXPECT_EQ (bankBytesOf (*engine->synthBanks[b]), factoryBank (b % 16)) << b;
                break;
        }

        // The other files' markers are there.
        if (c.target != Target::record)
        {
            EXPECT_EQ (engine->midiChannel.load(), 5);
        }
        if (c.target != Target::ports)
        {
            EXPECT_EQ (engine->portNames[0], "Marker In");
        }
        if (c.target != Target::cache)
        {
            EXPECT_EQ (engine->synthBanks[31]->get_ProgramName (15), "Marker Last");
        }

        if (c.onDisk != OnDisk::rewritten)
        {
            // Every case that leaves the file in place reports it in the status text by its file
            // name.
            EXPECT_TRUE (statusOf (*engine).contains (file.getFileName())) << statusOf (*engine);
        }

        // Every file is saved (an edit in bank 5 makes the cache due too), then the engine closes.
        engine->ReadWriteIni (1);
        // Record and ports are saved explicitly, and the bank 5 edit makes the cache due at close,
        // so all three files are written; the record and port names are snapshotted first to
        // compare with the disk afterwards.
        engine->ReadWritePorts (1);
        changeBank (*engine, 5, "Changed");
        const auto recordAtClose = recordOf (*engine);
        const auto portsAtClose = engine->portNames;
        engine.reset();

        // What is on the disk.
        const auto now = readBytes (file);
        switch (c.onDisk)
        {
            // An unreadable file keeps its damaged bytes exactly; it is never overwritten.
            case OnDisk::untouched:  EXPECT_TRUE (now == stored); break;
            case OnDisk::folderKept: EXPECT_TRUE (file.isDirectory()); break;
            case OnDisk::rewritten:
                // A rewritten record or ports file must hold exactly what the engine had at close.
                if (c.target == Target::record)
                    EXPECT_EQ (now, recordAtClose);
                else if (c.target == Target::ports)
                    EXPECT_EQ (now, portsFileBytes (portsAtClose[0].toStdString(), portsAtClose[1].toStdString(), portsAtClose[2].toStdString(), portsAtClose[3].toStdString()));
                else
                {
                    ASSERT_TRUE (isIntactCache (now));
                    // A new engine reads the rewritten cache: the bank 5 edit must be in it, and
                    // the bank 0 marker only where half of the cache was readable.
                    auto reread = bed.makeEngine();
                    EXPECT_EQ (reread->synthBanks[5]->get_ProgramName (2), "Changed");
                    EXPECT_EQ (reread->synthBanks[0]->get_ProgramName (0) == "Marker First", c.loaded == Loaded::readablePart);
                }
                break;
        }

        const auto copies = damagedCopies (file);
        // Where a copy is kept there is exactly one, holding the damaged bytes unchanged; cases
        // with nothing worth keeping leave none.
        if (c.copyKept)
        {
            ASSERT_EQ (copies.size(), 1);
            EXPECT_TRUE (readBytes (copies[0]) == stored);
        }
        else
        {
            EXPECT_EQ (copies.size(), 0);
        }
    }
}

// Each field read back holds what the system writes there, or the file is taken as damaged and
// that field alone gets its default.
TEST (SettingsRecordFields, EachFieldReadBackIsJudgedByItsValues)
{
    // For one field: values the reader must accept as they are, and values that make it report
    // damage and give that field alone its default.
    struct Case { int offset, size; std::vector<int> sound, damaged; };
    const std::vector<int> switchSound { 0, 1 }, switchDamaged { 2, 255 };
    // Sizes from 0 to 32767 are sound; -1, 32768 and the lowest int are not.
    const std::vector<int> sizeSound { 0, 540, 2760, 32767 }, sizeDamaged { -1, 32768, std::numeric_limits<int>::min() };
    const std::vector<int> delaySound { 0, 1000 }, delayDamaged { -1, 1001 };
    const Case cases[] = {
        { 4, 1, switchSound, switchDamaged }, { 7, 1, switchSound, switchDamaged },
        { 10, 1, switchSound, switchDamaged }, { 220, 1, switchSound, switchDamaged },
        { 6, 1, { 0, 1, 16 }, { 17, 255 } },
        { 20, 4, sizeSound, sizeDamaged }, { 24, 4, sizeSound, sizeDamaged }, { 36, 4, sizeSound, sizeDamaged },
        { 40, 4, sizeSound, sizeDamaged }, { 44, 4, sizeSound, sizeDamaged }, { 48, 4, sizeSound, sizeDamaged },
        { 52, 4, sizeSound, sizeDamaged }, { 56, 4, sizeSound, sizeDamaged },
        { 28, 4, { 0, 100, 750, 1000 }, { 1001, -750 } },
        { 68, 4, { 0, 333 }, { 1, 332, 334, 0x014D0000 } },
        { 172, 4, delaySound, delayDamaged }, { 176, 4, delaySound, delayDamaged }, { 180, 4, delaySound, delayDamaged },
        { 184, 4, delaySound, delayDamaged }, { 188, 4, delaySound, delayDamaged }, { 192, 4, delaySound, delayDamaged },
        { 200, 4, delaySound, delayDamaged },
        // The latency preset; a damaged one becomes a new record's 402 (below).
        { 196, 4, { 0, 400, 401, 402, 403 }, { -1, 1, 399, 404, 99999 } },
        // Read by nothing: any value is kept.
        { 0, 1, { 0, 17, 255 }, {} }, { 60, 4, { -5, 123456 }, {} }, { 64, 4, { -1, 401, 99999 }, {} },
        { 221, 1, { 0, 72, 200 }, {} },
    };

    const auto defaults = defaultSettingsRecord();
    for (const auto& c : cases)
    {
        for (const bool expectSound : { true, false })
        {
            for (const int value : expectSound ? c.sound : c.damaged)
            {
                SCOPED_TRACE (juce::String (c.offset) + " holding " + juce::String (value));
                auto stored = defaults;
                // A record longer than 400 bytes, padded with 7s, is judged the same way; the
                // preset field is tried at 500 bytes.
                stored.resize (c.offset == 196 ? 500 : 400, 7); // a longer record is judged the same
                if (c.size == 1)
                    stored[(size_t) c.offset] = (juce::uint8) value;
                else
                    putInt (stored, c.offset, value);

                juce::MemoryBlock record;
                // The reader reports whether the record was sound and fills the block either way.
                EXPECT_EQ (SettingsFileReaders::readRecord (stored.data(), stored.size(), record), expectSound);
                const Bytes loaded (static_cast<const juce::uint8*> (record.getData()),
                                    static_cast<const juce::uint8*> (record.getData()) + record.getSize());
                auto expected = stored;
                // A damaged preset loads as 402; any other damaged field takes the default
                // record's bytes, and every other byte must be kept.
                if (! expectSound && c.offset == 196)
                    putInt (expected, c.offset, 402);
                else if (! expectSound)
                    std::copy (defaults.begin() + c.offset, defaults.begin() + c.offset + c.size, expected.begin() + c.offset);
                EXPECT_EQ (loaded, expected);
            }
        }
    }
}

TEST_F (SettingsFolderDamage, DamagedCopiesAreRotated)
{
    // Each round stores a different 30-byte short record, so each start keeps a copy and writes a
    // full 400-byte record in its place.
    for (int round = 0; round < MidiCntrState::maxDamagedCopies + 3; ++round)
    {
        const Bytes stored (30, (juce::uint8) ('a' + round)); // a short record
        writeBytes (EngineTestBed::settingsRecordFile(), stored);
        bed.makeEngine();
        EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()).size(), 400u) << round;
    }

    const auto copies = damagedCopies (EngineTestBed::settingsRecordFile());
    // After maxDamagedCopies + 3 damaged starts only maxDamagedCopies copies remain, and the last
    // by name holds the final round's bytes ('a' + maxDamagedCopies + 2).
    ASSERT_EQ (copies.size(), MidiCntrState::maxDamagedCopies);
    EXPECT_EQ (readBytes (copies.getLast()), Bytes (30, (juce::uint8) ('a' + MidiCntrState::maxDamagedCopies + 2))); // the newest kept
}

TEST_F (SettingsFolderDamage, CacheWithBadEndMarkerKeepsItsBanksAndIsMended)
{
    plantMarkers (bed);
    auto cache = readBytes (EngineTestBed::bankCacheFile());
    // Spoiling the last byte leaves every bank intact.
    cache.back() = 'X';
    writeBytes (EngineTestBed::bankCacheFile(), cache);

    bed.makeEngine();

    const auto mended = readBytes (EngineTestBed::bankCacheFile());
    EXPECT_TRUE (isIntactCache (mended));
    // The 13 bytes at each end may be rewritten; every bank byte in between must be kept, with one
    // copy of the spoiled file beside it.
    EXPECT_TRUE (Bytes (mended.begin() + 13, mended.end() - 13) == Bytes (cache.begin() + 13, cache.end() - 13));
    ASSERT_EQ (damagedCopies (EngineTestBed::bankCacheFile()).size(), 1);
}

//==============================================================================
TEST_F (SettingsFolderDamage, FailedSaveIsReportedLeavesTheOldFileAndIsTriedAgain)
{
    auto engine = bed.makeEngine();
    engine->ReadWriteIni (1);
    engine->takeGuiEvents();
    const auto before = readBytes (EngineTestBed::settingsRecordFile());
    // The record now differs from the saved file, so a save has something new to write.
    engine->setSettingsInt (20, 777);

    // A file-size limit makes the write stop after 100 bytes, like a full disk.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // 100 bytes is less than a 400-byte record, so every save under this limit fails partway.
    limited.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    juce::MemoryBlock block (400, true);
    const bool saved = engine->SaveFiles (block, EngineTestBed::settingsRecordFile());
    engine->ReadWriteIni (1);
    // The limit and the signal handler are restored before any assertion that could leave the test
    // early.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    // The failed saves leave the earlier file byte for byte, with the failure queued as a
    // file-status event and named in the status text.
    EXPECT_EQ (readBytes (EngineTestBed::settingsRecordFile()), before);
    EXPECT_TRUE (queued (*engine, GuiEvent::fileStatus));
    EXPECT_EQ (statusOf (*engine), "Could not save RIDE5_plugst.dat");

    // The next save tries again, and says so when it works.
    engine->ReadWriteIni (1);
    EXPECT_EQ (recordOf (*engine), readBytes (EngineTestBed::settingsRecordFile()));
    EXPECT_EQ (statusOf (*engine), "Saved RIDE5_plugst.dat");
    EXPECT_TRUE (queued (*engine, GuiEvent::fileStatus));

    // A folder in the way cannot be written.
    juce::MemoryBlock small ("ab", 2);
    // A directory at the target path cannot be saved over, while a new file inside it can.
    EXPECT_FALSE (engine->SaveFiles (small, EngineTestBed::settingsFolder()));
    EXPECT_TRUE (engine->SaveFiles (small, EngineTestBed::settingsFolder().getChildFile ("x.fxp")));
}

TEST_F (SettingsFolderDamage, FailedCacheSaveAtCloseLeavesTheOldCache)
{
    plantMarkers (bed);
    const auto before = readBytes (EngineTestBed::bankCacheFile());
    auto engine = bed.makeEngine();
    changeBank (*engine, 4, "Lost");

    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // 4096 bytes is far below the cache's length, so the cache write at close must fail.
    limited.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    engine.reset();
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    // The old cache survives the failed write byte for byte, losing only the bank 4 edit.
    EXPECT_TRUE (readBytes (EngineTestBed::bankCacheFile()) == before);
}

//==============================================================================
// Closing writes only what this instance changed, and reads the bank cache only to merge into it.
TEST_F (SettingsFolderDamage, ARunThatChangesNothingLeavesEveryFileAsItWas)
{
    plantMarkers (bed);
    // A first start adds the channel and latency fields to the planted record; that is settled
    // here so the timed run below has nothing of its own to add.
    bed.makeEngine(); // settles what a first start adds (the channel, the latency block)

    const auto folder = EngineTestBed::settingsFolder();
    // Each file's time is set far back so that any rewrite at close shows in its modification
    // time.
    const auto past = juce::Time (2001, 0, 1, 12, 0);
    std::map<juce::String, Bytes> before;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
    {
        ASSERT_TRUE (f.setLastModificationTime (past));
        before[f.getFileName()] = readBytes (f);
    }
    ASSERT_EQ (before.size(), 3u);

    std::map<juce::String, int> reads;
    // The hook only counts reads by file name and lets them succeed; the counts are cleared after
    // the engine has started, so only reads made while closing remain.
    bed.readFails = [&reads] (const juce::File& f) { ++reads[f.getFileName()]; return false; };
    auto engine = bed.makeEngine();
    reads.clear();
    engine.reset();

    EXPECT_TRUE (reads.empty()) << "the bank cache was read at close";
    std::map<juce::String, Bytes> after;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
    {
        after[f.getFileName()] = readBytes (f);
        // Neither contents nor modification times may change when the run changed nothing.
        EXPECT_EQ (f.getLastModificationTime(), past) << f.getFileName();
    }
    EXPECT_TRUE (after == before);
}

TEST_F (SettingsFolderDamage, AnEngineThatChangedNothingKeepsTheOthersChangeWhenItClosesLast)
{
    plantMarkers (bed);
    auto changed = bed.makeEngine();
    auto unchanged = bed.makeEngine();

    // A channel from the front panel's popup, a window size.
    changed->setSettingsByte (MidiCntrState::settingsChannelByte, 9);
    changed->setSettingsInt (20, 1234);
    changed.reset();
    unchanged.reset();

    const auto record = readBytes (EngineTestBed::settingsRecordFile());
    ASSERT_EQ (record.size(), 400u);
    EXPECT_EQ (record[6], 9);
    EXPECT_EQ (bed.makeEngine()->getSettingsInt (20), 1234);
}

//==============================================================================
// Two engines on one settings folder, as two plug-in instances in one project.
TEST_F (SettingsFolderDamage, ChangesInOneEngineSurviveTheOtherClosingInEitherOrder)
{
    // Every mix of an existing or absent cache and either close order.
    for (const bool cacheAtStart : { true, false })
    {
        for (const bool changedClosesFirst : { true, false })
        {
            SCOPED_TRACE (juce::String (cacheAtStart ? "cache there" : "no cache") + (changedClosesFirst ? ", changed first" : ", unchanged first"));
            EngineTestBed::settingsFolder().deleteRecursively();
            if (cacheAtStart)
                plantMarkers (bed);

            auto changed = bed.makeEngine();
            auto unchanged = bed.makeEngine();
            changeBank (*changed, 3, "Received");

            // Resetting an empty unique_ptr does nothing, so these three lines close the two
            // engines in the chosen order.
            if (changedClosesFirst)
                changed.reset();
            unchanged.reset();
            changed.reset();

            const auto cache = readBytes (EngineTestBed::bankCacheFile());
            // The last engine to close must leave an intact cache holding the other's bank 3 edit,
            // and the planted marker where one was planted.
            ASSERT_TRUE (isIntactCache (cache));
            auto next = bed.makeEngine();
            EXPECT_EQ (next->synthBanks[3]->get_ProgramName (2), "Received");
            if (cacheAtStart)
            {
                EXPECT_EQ (next->synthBanks[31]->get_ProgramName (15), "Marker Last");
            }
        }
    }
}

TEST_F (SettingsFolderDamage, ChangesInDifferentBanksOfTwoEnginesBothSurvive)
{
    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst);
        EngineTestBed::settingsFolder().deleteRecursively();
        plantMarkers (bed);

        auto first = bed.makeEngine();
        auto second = bed.makeEngine();
        // Edits to different banks by two engines must both be merged into the cache, whichever
        // engine closes first.
        changeBank (*first, 2, "First");
        changeBank (*second, 20, "Second");

        if (firstClosesFirst)
            first.reset();
        second.reset();
        first.reset();

        auto next = bed.makeEngine();
        EXPECT_EQ (next->synthBanks[2]->get_ProgramName (2), "First");
        EXPECT_EQ (next->synthBanks[20]->get_ProgramName (2), "Second");
        EXPECT_EQ (next->synthBanks[0]->get_ProgramName (0), "Marker First");
    }
}

TEST_F (SettingsFolderDamage, EnginesClosingAtOnceNeverLeaveAHalfWrittenCache)
{
    plantMarkers (bed);

    std::atomic<bool> closing { true };
    std::atomic<int> reads { 0 }, torn { 0 };
    // Reads the cache over and over while engines close and counts every read that is not an
    // intact cache.
    std::thread reader ([&] {
        while (closing)
        {
            const auto bytes = readBytes (EngineTestBed::bankCacheFile());
            if (! isIntactCache (bytes))
                ++torn;
            ++reads;
        }
    });

    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<MidiCntrState> engines[] = { bed.makeEngine(), bed.makeEngine(), bed.makeEngine() };
        // Each engine edits its own bank (6, 7 or 8), so every round has three merges to make at
        // once.
        for (int i = 0; i < 3; ++i)
            changeBank (*engines[i], 6 + i, "Round " + juce::String (round));

        std::vector<std::thread> closers;
        // The three engines close on separate threads at the same time; each thread resets its own
        // element, and the array outlives the joins.
        for (auto& e : engines)
            closers.emplace_back ([&e] { e.reset(); });
        for (auto& t : closers)
            t.join();

        auto next = bed.makeEngine();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (next->synthBanks[6 + i]->get_ProgramName (2), "Round " + juce::String (round)) << i;
    }

    // Waits up to 5 seconds for at least 10 reads, so that zero torn reads rests on real samples.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (reads < 10 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
    closing = false;
    reader.join();

    EXPECT_GE (reads.load(), 10);
    EXPECT_EQ (torn.load(), 0);
}
