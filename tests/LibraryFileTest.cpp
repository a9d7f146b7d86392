// The library file: its format, the one reader (sound, damaged, refused files), the default
// library file by the settings folder's rules, and saving with the modified flag.

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "library/FileMan.h"
#include "library/LibraryFile.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/LibraryRig.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vemora::test;

namespace
{
using Kind = LibraryFile::Kind;
using FileRead = HdsFile::FileRead;

// Three distinct 4096-byte library records, numbered 1 to 3, shared by the reader, round-trip and
// flag tests.
const Bytes r1 = libraryRecord (1, "First", 1);
const Bytes r2 = libraryRecord (2, "Second", 2);
const Bytes r3 = libraryRecord (3, "Third", 3);

// Joins byte blocks in order. Cases use it to build files from markers and records with pieces cut
// or added.
Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

// The bytes of a C string without its terminator, for the file markers and trailing junk.
Bytes text (const char* s) { return Bytes (s, s + std::strlen (s)); }

// Each marker is 13 bytes. A sound file is the start marker, whole 4096-byte records, then the end
// marker, so an empty library is 26 bytes.
const Bytes startMarker = text (LibraryFile::startMarker);
const Bytes endMarker = text (LibraryFile::endMarker);

// Three program dumps back to back: a program bank file.
Bytes bankFile()
{
    Bytes file;
    for (int p = 0; p < 3; ++p)
    {
        // Each record is copied as exactly 4096 bytes into a program dump for slot p. Its number
        // is 40 + p, so the staged records can be checked against freshly built ones.
        const auto dump = programDump (juce::Array<juce::uint8> (libraryRecord ((std::uint32_t) (40 + p), "Bank " + juce::String (p), 4).data(), 4096), 0, p);
        file.insert (file.end(), dump.begin(), dump.end());
    }
    return file;
}

Bytes withFirstByte (Bytes b, juce::uint8 value)
{
    b[0] = value;
    return b;
}

// How plant deviates from simply writing the bytes. overCap makes a file one byte over the size
// cap; unreadable plants a sound file that the rig then refuses to open.
enum class Special { none, overCap, unreadable };

// One row of the reader table. It gives what LibraryFile::read makes of the bytes and what LOAD
// and the default-file read answer for the same file. kind and records are checked only when bytes
// are read directly, which excludes overCap.
struct ReaderCase
{
    const char* name;
    Bytes bytes;
    Special special;
    Kind kind;           // what the bytes read as
    int records;         // whole records kept
    FileRead load;       // LOAD's answer
    int staged;          // records LOAD stages
    FileRead atDefault;  // the default file's answer
};

// Sizes in the names are traced from the layout. 4109 is 13 + 4096, one start marker and one whole
// record. 4108 cuts the record by a byte, so no whole record remains. A damaged file keeps only
// the whole records after the start marker. A bank file is refused as a library but staged by LOAD
// as three programs, while the default-file read refuses it.
std::vector<ReaderCase> readerCases()
{
    const auto sound2 = libraryFileOf ({ r1, r2 });
    const auto bank = bankFile();
    const auto oneRecord = concat ({ startMarker, r1 });
    return {
        { "sound, two records", sound2, Special::none, Kind::sound, 2, FileRead::library, 2, FileRead::library },
        { "sound, empty", libraryFileOf ({}), Special::none, Kind::sound, 0, FileRead::library, 0, FileRead::library },
        { "4109 bytes: one record", oneRecord, Special::none, Kind::damaged, 1, FileRead::damagedLibrary, 1, FileRead::damagedLibrary },
        { "4108 bytes: none", Bytes (oneRecord.begin(), oneRecord.end() - 1), Special::none, Kind::damaged, 0, FileRead::damagedLibrary, 0, FileRead::damagedLibrary },
        { "end marker missing", concat ({ startMarker, r1, r2 }), Special::none, Kind::damaged, 2, FileRead::damagedLibrary, 2, FileRead::damagedLibrary },
        { "end marker cut", concat ({ startMarker, r1, r2, Bytes (endMarker.begin(), endMarker.begin() + 5) }), Special::none, Kind::damaged, 2, FileRead::damagedLibrary, 2, FileRead::damagedLibrary },
        { "bytes after the end marker", concat ({ sound2, text ("xyz") }), Special::none, Kind::damaged, 2, FileRead::damagedLibrary, 2, FileRead::damagedLibrary },
        { "end marker on a boundary, then more", concat ({ startMarker, r1, endMarker, r2 }), Special::none, Kind::damaged, 1, FileRead::damagedLibrary, 1, FileRead::damagedLibrary },
        { "size 0", {}, Special::none, Kind::damaged, 0, FileRead::damagedLibrary, 0, FileRead::damagedLibrary },
        { "start marker cut", Bytes (startMarker.begin(), startMarker.begin() + 6), Special::none, Kind::damaged, 0, FileRead::damagedLibrary, 0, FileRead::damagedLibrary },
        { "wrong start marker", withFirstByte (sound2, 'Q'), Special::none, Kind::notLibrary, 0, FileRead::notLibrary, 0, FileRead::notLibrary },
        { "4096 bytes without markers", r1, Special::none, Kind::notLibrary, 0, FileRead::notLibrary, 0, FileRead::notLibrary },
        { "a program bank file", bank, Special::none, Kind::notLibrary, 0, FileRead::bankFile, 3, FileRead::notLibrary },
        { "over 256 MiB", {}, Special::overCap, Kind::notLibrary, 0, FileRead::tooLarge, 0, FileRead::tooLarge },
        { "unreadable", sound2, Special::unreadable, Kind::sound, 2, FileRead::unreadable, 0, FileRead::unreadable },
    };
}

// Answers that must queue a status message. A library, a bank file and a missing file stay silent;
// every other answer is a problem.
bool isProblem (FileRead r)
{
    return r != FileRead::library && r != FileRead::bankFile && r != FileRead::missing;
}

// Puts the case's file at `file`; an over-cap file is sparse, so it takes no room.
void plant (const ReaderCase& c, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    if (c.special == Special::overCap)
    {
        writeBytes (file, { 1 });
        // Extending a one-byte file with truncate makes it sparse. The size check is then
        // exercised without writing the cap's worth of bytes.
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) LibraryFile::largestFileSize + 1), 0);
        return;
    }
    writeBytes (file, c.bytes);
}

// The rig's open-failure predicate. It matches on the file name alone, and an empty name matches
// no real file.
std::function<bool (const juce::File&)> failsFor (const juce::String& fileName)
{
    return [fileName] (const juce::File& f) { return f.getFileName() == fileName; };
}
} // namespace

//==============================================================================
TEST (LibraryFileFormat, RoundTripsKeepEveryRecord)
{
    const std::vector<std::vector<Bytes>> libraries { {}, { r1 }, { r1, r2 } };
    // 26 is the two 13-byte markers. Each record adds 4096, giving 4122 for one record and 8218
    // for two.
    const size_t sizes[] = { 26, 4122, 8218 };

    for (size_t i = 0; i < libraries.size(); ++i)
    {
        const auto file = libraryFileOf (libraries[i]);
        ASSERT_EQ (file.size(), sizes[i]);
        EXPECT_EQ (Bytes (file.begin(), file.begin() + 13), startMarker);
        EXPECT_EQ (Bytes (file.end() - 13, file.end()), endMarker);

        const auto contents = LibraryFile::read (file.data(), file.size());
        EXPECT_EQ (contents.kind, Kind::sound);
        ASSERT_EQ (contents.numRecords, (int) libraries[i].size());
        EXPECT_EQ (Bytes (file.begin() + 13, file.end() - 13), recordsOf (libraries[i]));
    }
}

TEST (LibraryFileFormat, SavedAndLoadedThroughTheList)
{
    for (const auto& records : std::vector<std::vector<Bytes>> { { r1 }, { r1, r2 }, { r2, r1, r3 } })
    {
        LibraryRig rig;
        rig.load (records);
        // The flag is set by hand so the test can see that a successful save clears it.
        rig.list->modified = true;
        const auto file = ScopedTempHome::current().getChildFile (uniqueName ("saved") + ".ride5_lib");
        ASSERT_TRUE (rig.list->Save_Library_File (file));
        EXPECT_FALSE (rig.list->modified);
        EXPECT_EQ (readBytes (file), libraryFileOf (records));

        LibraryRig other;
        // The file written by the first list is staged by a fresh one. The records must come back
        // in the order they were saved, including r2 before r1.
        EXPECT_EQ (other.list->Stage_Library_File (file), FileRead::library);
        ASSERT_EQ (other.list->stagingRecords.numRecords(), (int) records.size());
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ (recordAt (other.list->stagingRecords, (int) i), records[i]);
    }
}

TEST (LibraryFileReader, ReadsEachKindOfFile)
{
    for (const auto& c : readerCases())
    {
        SCOPED_TRACE (c.name);
        if (c.special == Special::none || c.special == Special::unreadable)
        {
            const auto contents = LibraryFile::read (c.bytes.data(), c.bytes.size());
            EXPECT_EQ (contents.kind, c.kind);
            EXPECT_EQ (contents.numRecords, c.records);
        }

        // LOAD: into a library that holds something; the library never changes by the read.
        LibraryRig rig (failsFor (c.special == Special::unreadable ? "chosen.ride5_lib" : juce::String()));
        rig.load ({ r3 });
        const auto file = ScopedTempHome::current().getChildFile (uniqueName ("case")).getChildFile ("chosen.ride5_lib");
        plant (c, file);
        // r3 is staged in advance. The staged count must equal c.staged afterwards, so LOAD
        // replaces the staging area rather than adding to it. Even a refused or unreadable file
        // leaves it holding c.staged records, which is 0.
        rig.list->stagingRecords.addIfNew (r3.data()); // something staged before

        EXPECT_EQ (rig.list->Stage_Library_File (file), c.load);
        EXPECT_EQ (rig.list->stagingRecords.numRecords(), c.staged);
        // The library itself still holds only the r3 loaded above, whatever LOAD found.
        EXPECT_EQ (rig.list->numRecords(), 1);
        EXPECT_EQ (rig.statusQueued(), isProblem (c.load));
        if (c.load == FileRead::library || c.load == FileRead::damagedLibrary)
        {
            for (int i = 0; i < c.staged; ++i)
                EXPECT_EQ (recordAt (rig.list->stagingRecords, i), Bytes (c.bytes.begin() + 13 + i * 4096, c.bytes.begin() + 13 + (i + 1) * 4096));
        }
    }
}

TEST (LibraryFileReader, BankFileProgramsAreStagedAsPrograms)
{
    LibraryRig rig;
    const auto file = ScopedTempHome::current().getChildFile ("bank.ride5_bank");
    writeBytes (file, bankFile());

    ASSERT_EQ (rig.list->Stage_Library_File (file), FileRead::bankFile);
    ASSERT_EQ (rig.list->stagingRecords.numRecords(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ (recordAt (rig.list->stagingRecords, p), libraryRecord ((std::uint32_t) (40 + p), "Bank " + juce::String (p), 4));
}

TEST (LibraryFileReader, MissingFileStagesNothingAndSaysNothing)
{
    LibraryRig rig;
    // A record is already staged, yet a missing file must empty the staging area. It must also
    // stay silent.
    rig.list->stagingRecords.addIfNew (r1.data());
    EXPECT_EQ (rig.list->Stage_Library_File (ScopedTempHome::current().getChildFile ("gone.ride5_lib")), FileRead::missing);
    EXPECT_TRUE (rig.list->stagingRecords.isEmpty());
    EXPECT_FALSE (rig.statusQueued());
}

//==============================================================================
// The default file: read when the page is built, written when it is destroyed.
TEST (DefaultLibraryFile, EachKindReadAndWrittenBySettingsFolderRules)
{
    for (const auto& c : readerCases())
    {
        SCOPED_TRACE (c.name);
        const auto folder = FileMan::DefaultSettingsFolder();
        // The settings folder is wiped for each case, so leftover damaged copies or files from
        // earlier cases cannot be counted.
        folder.deleteRecursively();
        const auto file = FileMan (folder).DefaultObjectLib();
        plant (c, file);
        const auto sizeBefore = file.getSize();
        const auto timeBefore = file.getLastModificationTime();
        bool written = false;

        {
            LibraryRig rig (failsFor (c.special == Special::unreadable ? file.getFileName() : juce::String()));
            EXPECT_EQ (rig.list->Read_Default_Library_File(), c.atDefault);
            EXPECT_EQ (rig.statusQueued(), isProblem (c.atDefault));

            const bool readable = c.atDefault == FileRead::library || c.atDefault == FileRead::damagedLibrary;
            // Unreadable, refused and too-large defaults leave the library empty. Sound and
            // damaged files fill it with their whole records.
            EXPECT_EQ (rig.list->numRecords(), readable ? c.records : 0);
            // Reading the default file never marks the library modified, not even a damaged one
            // that will be rewritten.
            EXPECT_FALSE (rig.list->modified);
            for (int i = 0; readable && i < c.records; ++i)
                EXPECT_EQ (recordAt (rig.list->libraryRecords, i), Bytes (c.bytes.begin() + 13 + i * 4096, c.bytes.begin() + 13 + (i + 1) * 4096));

            // The page writes the default file whenever it is destroyed.
            written = rig.list->Save_Default_Library_File();
            // The save writes only when the file was readable and held at least one record. A
            // sound file is written back unchanged, which is why its time may move while its bytes
            // and size stay.
            EXPECT_EQ (written, readable && c.records > 0);
        }

        const auto copies = folder.findChildFiles (juce::File::findFiles, false, file.getFileName() + ".damaged-*");
        // A damaged file with records is the only case that gets rewritten in new form. Its
        // original bytes are kept in a single ".damaged-*" copy, and the file becomes a sound
        // library of 26 + records * 4096 bytes.
        if (c.atDefault == FileRead::damagedLibrary && c.records > 0)
        {
            // Copied aside as it was, then written sound with the records it held.
            ASSERT_EQ (copies.size(), 1);
            EXPECT_EQ (readBytes (copies[0]), c.bytes);
            EXPECT_EQ (LibraryFile::read (readBytes (file).data(), (size_t) file.getSize()).kind, Kind::sound);
            EXPECT_EQ (readBytes (file).size(), (size_t) (26 + c.records * 4096));
        }
        else
        {
            EXPECT_TRUE (copies.isEmpty());
            EXPECT_EQ (file.getSize(), sizeBefore);
            // A file written again with the same bytes gets a new time once a second has passed.
            if (! written)
            {
                EXPECT_EQ (file.getLastModificationTime(), timeBefore);
            }
            // The over-cap file is not read back, since it is larger than the cap; its size check
            // above is enough.
            if (c.special != Special::overCap)
            {
                EXPECT_EQ (readBytes (file), c.bytes);
            }
        }
        file.deleteFile();
    }
}

TEST (DefaultLibraryFile, EmptiedLibraryIsWrittenEmpty)
{
    // Same default-file location as the page uses, written here with two records before the rig is
    // built.
    const auto file = FileMan (FileMan::DefaultSettingsFolder()).DefaultObjectLib();
    file.getParentDirectory().createDirectory();
    writeBytes (file, libraryFileOf ({ r1, r2 }));

    {
        LibraryRig rig;
        ASSERT_EQ (rig.list->Read_Default_Library_File(), FileRead::library);
        // CLEAR ALL: the page empties the records, sets the flag and rebuilds.
        rig.list->libraryRecords.clear();
        rig.list->modified = true;
        // The rebuild follows CLEAR ALL as the page does it. The save must then still write,
        // because the flag is set even though no records remain.
        rig.list->Populate_Lib (0);
        EXPECT_TRUE (rig.list->Save_Default_Library_File());
    }
    // An emptied library is written as the bare 26-byte pair of markers.
    EXPECT_EQ (readBytes (file), libraryFileOf ({}));

    // The next session finds the library empty, and leaves the file as it is.
    const auto time = file.getLastModificationTime();
    LibraryRig rig;
    EXPECT_EQ (rig.list->Read_Default_Library_File(), FileRead::library);
    EXPECT_EQ (rig.list->numRecords(), 0);
    // An empty, unchanged library does not write. The file's time and its 26 bytes stay as they
    // were.
    EXPECT_FALSE (rig.list->Save_Default_Library_File());
    EXPECT_EQ (file.getLastModificationTime(), time);
    EXPECT_EQ (file.getSize(), 26);
}

TEST (DefaultLibraryFile, NeverChangedEmptyLibraryWritesNothing)
{
    LibraryRig rig;
    // With no default file, the read answers missing. Since nothing changed, the save does not
    // create the file.
    EXPECT_EQ (rig.list->Read_Default_Library_File(), FileRead::missing);
    EXPECT_FALSE (rig.list->Save_Default_Library_File());
    EXPECT_FALSE (rig.list->defaultLibraryFile().exists());
    EXPECT_FALSE (rig.statusQueued());
}

TEST (DefaultLibraryFile, DuplicatesInTheFileAreKept)
{
    const auto file = FileMan (FileMan::DefaultSettingsFolder()).DefaultObjectLib();
    file.getParentDirectory().createDirectory();
    // r1 appears twice in this file. The default-file read keeps both copies, unlike LOAD, which
    // stages each record only once.
    writeBytes (file, libraryFileOf ({ r1, r1, r2 }));

    LibraryRig rig;
    ASSERT_EQ (rig.list->Read_Default_Library_File(), FileRead::library);
    EXPECT_EQ (rig.list->numRecords(), 3);
    // After the read, the last report is the list-rebuilt click (202, 100).
    EXPECT_EQ (rig.recorder.reports.back(), (LibReport { LibReport::click, 202, 100 }));
}

//==============================================================================
TEST (LibraryModifiedFlag, EachOperationSetsOrClearsIt)
{
    // Steps run in order on one rig, so each expected flag depends on the steps before it.
    struct Step
    {
        const char* name;
        std::function<void (HdsFile&)> run;
        bool flag;
    };
    const auto target = ScopedTempHome::current().getChildFile ("mine.ride5_lib");
    const Step steps[] = {
        { "built", [] (HdsFile&) {}, false },
        { "addItem", [] (HdsFile& l) { l.addItem ("Added", blockOf (r1)); }, true },
        { "saved", [target] (HdsFile& l) { EXPECT_TRUE (l.Save_Library_File (target)); }, false },
        { "addItem of a duplicate", [] (HdsFile& l) { l.addItem ("Added", blockOf (r1)); }, true },
        { "replaced by staged records", [] (HdsFile& l) { l.m_DistributeData (blockOf (recordsOf ({ r2 })), 0); l.from_m_Lib_to_LIB (false); }, false },
        { "appended", [] (HdsFile& l) { l.m_DistributeData (blockOf (recordsOf ({ r3 })), 0); l.from_m_Lib_to_LIB (true); }, true },
        { "nothing staged: no change", [] (HdsFile& l) { l.m_DistributeData ({}, 13); l.from_m_Lib_to_LIB (false); }, true },
    };

    LibraryRig rig;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.run (*rig.list);
        EXPECT_EQ (rig.list->modified, s.flag);
    }
}

TEST (LibraryModifiedFlag, FailedSaveKeepsFlagAndOldFile)
{
    LibraryRig rig;
    rig.load ({ r1 });
    const auto saved = ScopedTempHome::current().getChildFile ("kept.ride5_lib");
    ASSERT_TRUE (rig.list->Save_Library_File (saved));
    const auto old = readBytes (saved);

    rig.list->addItem ("New", blockOf (r2));
    ASSERT_TRUE (rig.list->modified);
    // Called before the failing save, so that the expectation after the save concerns the failed
    // save itself.
    rig.statusQueued();

    // A folder stands where the file would go.
    const auto folder = ScopedTempHome::current().getChildFile ("folder.ride5_lib");
    ASSERT_TRUE (folder.createDirectory());
    // A folder sits at the target path, so the save fails. The flag stays set, a status names the
    // file, and the earlier save at another path is untouched.
    EXPECT_FALSE (rig.list->Save_Library_File (folder));
    EXPECT_TRUE (rig.list->modified);
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (rig.statusQueued());
    EXPECT_EQ (rig.statusText(), "Could not save folder.ride5_lib");
    EXPECT_EQ (readBytes (saved), old);

    // An unreadable default file is never written over, whatever the library holds.
    const auto file = rig.list->defaultLibraryFile();
    file.getParentDirectory().createDirectory();
    writeBytes (file, old);
    // A second rig whose opens of the default file's name fail. Its read answers unreadable, so
    // even after a change the save refuses to overwrite the file and reports a status.
    LibraryRig refusing (failsFor (file.getFileName()));
    EXPECT_EQ (refusing.list->Read_Default_Library_File(), FileRead::unreadable);
    refusing.list->addItem ("New", blockOf (r2));
    EXPECT_FALSE (refusing.list->Save_Default_Library_File());
    EXPECT_TRUE (refusing.list->modified);
    EXPECT_TRUE (refusing.statusQueued());
    EXPECT_EQ (readBytes (file), old);
}

//==============================================================================
TEST (LibraryFileDialogs, SaveAsAnswersSavedCancelledOrFailed)
{
    using Result = HdsFile::SaveResult;
    ScriptedUi ui;
    LibraryRig rig;
    rig.load ({ r1, r2 });
    rig.list->modified = true;
    const auto settings = rig.processor->getEngine().getSettingsFolder();

    std::vector<Result> answers;
    const auto record = [&answers] (Result r) { answers.push_back (r); };

    // The chosen name has no extension. The save adds ".ride5_lib" and records the result as the
    // current library file.
    ui.chooseFile (settings.getChildFile ("Mine"));
    rig.list->Save_As_Library_File (record);
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 1; }));
    EXPECT_EQ (answers[0], Result::saved);
    // The dialog starts at "Untitled" in the engine's settings folder and offers only library
    // files.
    EXPECT_EQ (ui.fileDialogs().back().initialFile, settings.getChildFile ("Untitled"));
    EXPECT_EQ (ui.fileDialogs().back().patterns, "*.ride5_lib");
    EXPECT_EQ (rig.list->currentLibraryFile, settings.getChildFile ("Mine.ride5_lib"));
    EXPECT_EQ (readBytes (settings.getChildFile ("Mine.ride5_lib")), libraryFileOf ({ r1, r2 }));
    EXPECT_FALSE (rig.list->modified);

    rig.list->modified = true;
    // A cancelled dialog answers cancelled and leaves the flag set, because nothing was written.
    ui.cancelFileDialog();
    rig.list->Save_As_Library_File (record);
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 2; }));
    EXPECT_EQ (answers[1], Result::cancelled);
    EXPECT_TRUE (rig.list->modified);

    const auto folder = settings.getChildFile ("Folder.ride5_lib");
    folder.createDirectory();
    // Choosing a folder makes the write fail. The answer is failed, the flag stays set and a
    // status is queued.
    ui.chooseFile (folder);
    rig.list->Save_As_Library_File (record);
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 3; }));
    EXPECT_EQ (answers[2], Result::failed);
    EXPECT_TRUE (rig.list->modified);
    EXPECT_TRUE (rig.statusQueued());
}

TEST (LibraryFileDialogs, LoadStagesTheChosenFileOrNothing)
{
    using FileRead = HdsFile::FileRead;
    ScriptedUi ui;
    LibraryRig rig;
    const auto file = ScopedTempHome::current().getChildFile ("chosen.ride5_lib");
    // r1 appears twice in the chosen file, yet only two records are staged, because staging skips
    // duplicates.
    writeBytes (file, libraryFileOf ({ r1, r2, r1 }));

    std::vector<FileRead> answers;
    const auto record = [&answers] (FileRead r) { answers.push_back (r); };

    ui.chooseFile (file);
    rig.list->Load_Library_File (record);
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 1; }));
    EXPECT_EQ (answers[0], FileRead::library);
    EXPECT_EQ (rig.list->stagingRecords.numRecords(), 2);
    // LOAD offers both library and bank files in an open dialog, unlike Save As, which offers only
    // library files.
    EXPECT_EQ (ui.fileDialogs().back().patterns, "*.ride5_lib;*.ride5_bank");
    EXPECT_FALSE (ui.fileDialogs().back().isSave());

    ui.cancelFileDialog();
    rig.list->Load_Library_File (record);
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 2; }));
    // A cancelled LOAD still answers, with cancelled, and leaves nothing staged.
    EXPECT_EQ (answers[1], FileRead::cancelled);
    EXPECT_TRUE (rig.list->stagingRecords.isEmpty());
}

TEST (LibraryFileDialogs, ListGoneBeforeTheAnswer)
{
    ScriptedUi ui;
    int answers = 0;
    {
        LibraryRig rig;
        // Both dialogs are opened, then the rig is destroyed before either answers.
        rig.list->Save_As_Library_File ([&answers] (HdsFile::SaveResult) { ++answers; });
        rig.list->Load_Library_File ([&answers] (HdsFile::FileRead) { ++answers; });
        ASSERT_EQ (ui.openFileDialogs(), 2u);
    }
    ui.chooseFile (ScopedTempHome::current().getChildFile ("late.ride5_lib"));
    ui.chooseFile (ScopedTempHome::current().getChildFile ("late.ride5_lib"));
    // The dialogs are answered after the list is gone. Neither callback may run, so the count
    // stays 0.
    pumpMessages (50);
    EXPECT_EQ (answers, 0);
}

//==============================================================================
// A default library file written by an earlier build, kept in tests/fixtures.
TEST (LibraryFileFixture, ReadsAndWritesTheKeptFile)
{
    const auto fixture = readBytes (juce::File (VEMORA_FIXTURES_DIR).getChildFile ("default_Lib.ride5_lib"));
    // The kept file must hold exactly four records between its markers.
    ASSERT_EQ (fixture.size(), 26u + 4u * 4096u);

    const auto file = FileMan (FileMan::DefaultSettingsFolder()).DefaultObjectLib();
    file.getParentDirectory().createDirectory();
    writeBytes (file, fixture);

    LibraryRig rig;
    ASSERT_EQ (rig.list->Read_Default_Library_File(), FileRead::library);
    ASSERT_EQ (rig.list->numRecords(), 4);

    // The first three factory programs as they are, the fourth renamed.
    Bank_Program factory ("", 16);
    // Factory programs from bank 0 give the expected bytes for the first three records.
    factory.PreloadFactoryData_ToBank (0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (recordAt (rig.list->libraryRecords, i), bytesOf (factory.GetDataM (i))) << i;
    EXPECT_EQ (rig.list->libraryRecords.NAME (3), "Fixture Library ");
    auto fourth = bytesOf (factory.GetDataM (3));
    // The fourth record is factory program 3 with bytes 195 to 214 taken from the fixture. Those
    // bytes carry the new name that NAME(3) reports.
    std::copy (fixture.begin() + 13 + 3 * 4096 + 195, fixture.begin() + 13 + 3 * 4096 + 215, fourth.begin() + 195);
    EXPECT_EQ (recordAt (rig.list->libraryRecords, 3), fourth);

    // Written again, byte for byte.
    rig.list->modified = true;
    const auto copy = ScopedTempHome::current().getChildFile ("copy.ride5_lib");
    ASSERT_TRUE (rig.list->Save_Library_File (copy));
    EXPECT_EQ (readBytes (copy), fixture);
}
