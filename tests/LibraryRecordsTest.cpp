// Library records: the duplicate rule, names, staging and joining, rebuilding the rows and
// adding the current program.

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "tests/support/LibraryRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Three distinct records made by the rig; the third argument is the category, so r1, r2 and r3
// hold categories 1, 2 and 3. The cases below rely on each being 4096 bytes long.
const Bytes r1 = libraryRecord (1, "First", 1);
const Bytes r2 = libraryRecord (2, "Second", 2);
const Bytes r3 = libraryRecord (3, "Third", 3);

// Flips the lowest bit of one byte in a copy, so the result differs from the input at exactly that
// offset. The offset must lie inside the record: changed (r1, 0) differs from r1 in byte 0 only.
Bytes changed (Bytes record, int offset)
{
    record[(size_t) offset] ^= 0x01;
    return record;
}

// Gathers every record of a block in index order, so a block's whole contents can be compared in
// one expectation.
std::vector<Bytes> recordsIn (const Lib_Prog_Obj& block)
{
    std::vector<Bytes> all;
    for (int i = 0; i < block.numRecords(); ++i)
        all.push_back (recordAt (block, i));
    return all;
}

// These are the reports the list is expected to send. rebuilt follows each rebuild of the rows,
// and selected (n) follows the selection of record n, carrying n as its last field.
const LibReport rebuilt { LibReport::click, 202, 100 };
LibReport selected (int record) { return { LibReport::click, 201, record }; }
} // namespace

//==============================================================================
TEST (LibraryRecords, OnlyIdenticalRecordsAreDuplicates)
{
    struct Case
    {
        const char* name;
        Bytes record;
        bool added;
    };
    // A single flipped bit anywhere in the 4096 bytes makes a record new: name bytes 195 and 198,
    // category byte 215 and the last byte all count. A candidate one byte short or one byte long
    // is refused outright and leaves the count at 1.
    const Case cases[] = {
        { "identical", r1, false },
        { "differs in byte 0", changed (r1, 0), true },
        { "differs in the name (195)", changed (r1, 195), true },
        { "differs in name byte 198", changed (r1, 198), true },
        { "differs in the category (215)", changed (r1, 215), true },
        { "differs only in the last byte", changed (r1, 4095), true },
        { "a byte short", Bytes (r1.begin(), r1.end() - 1), false },
        { "a byte long", [] { auto b = r1; b.push_back (0); return b; }(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Lib_Prog_Obj block;
        // The block holds r1 alone, so the second ADD_ITEM is checked against exactly one held
        // record.
        ASSERT_TRUE (block.ADD_ITEM (blockOf (r1)));
        EXPECT_EQ (block.ADD_ITEM (blockOf (c.record)), c.added);
        EXPECT_EQ (block.numRecords(), c.added ? 2 : 1);
        if (c.added)
        {
            // An accepted record is stored at the end, byte for byte as given.
            EXPECT_EQ (recordAt (block, 1), c.record);
        }
    }
}

TEST (LibraryRecords, EditsKeepTheDuplicateTestRight)
{
    Lib_Prog_Obj block;
    // append skips the duplicate test, so r1 is held twice, at 0 and 2. indexOf reports the first
    // of the two, 0.
    block.append (recordsOf ({ r1, r2, r1 }).data(), 3 * 4096); // as the default file may hold them
    EXPECT_EQ (block.indexOf (r1.data()), 0);
    EXPECT_EQ (block.indexOf (r3.data()), -1);

    // Renaming record 1 into a copy of r3 makes r3 a duplicate and r2 new.
    block.writeBytes (1, 0, r3.data(), 4096);
    // writeBytes overwrote record 1 in place, and indexOf now finds r3 there, so the lookup
    // follows edits. r2 is no longer held, so it is accepted and goes to index 3, giving r1, r3,
    // r1, r2.
    EXPECT_EQ (block.indexOf (r3.data()), 1);
    EXPECT_FALSE (block.ADD_ITEM (blockOf (r3)));
    EXPECT_TRUE (block.ADD_ITEM (blockOf (r2)));
    EXPECT_EQ (block.numRecords(), 4);

    // Removing record 0 shifts later indices down by one, giving r3, r1, r2. Removing index 1 then
    // leaves r3, r2, so r1 is no longer found and can be added again.
    block.removeRecord (0);
    EXPECT_EQ (block.indexOf (r1.data()), 1);
    EXPECT_EQ (block.indexOf (r2.data()), 2);
    block.removeRecord (1);
    EXPECT_EQ (block.indexOf (r1.data()), -1);
    EXPECT_TRUE (block.ADD_ITEM (blockOf (r1)));

    // clear empties the records and their index together, so r3 can be added again and the count
    // restarts at 1.
    block.clear();
    EXPECT_EQ (block.indexOf (r3.data()), -1);
    EXPECT_TRUE (block.ADD_ITEM (blockOf (r3)));
    EXPECT_EQ (block.numRecords(), 1);
}

TEST (LibraryRecords, AdoptedBytesBecomeTheRecordsFromTheirOffset)
{
    struct Case
    {
        const char* name;
        // offset is where the records start in the adopted buffer, count is how many records are
        // asked for, and tail is how many filler bytes follow the three records.
        size_t offset;
        int count;
        size_t tail;
        std::vector<Bytes> expected;
    };
    // The buffer is 13 marker bytes, three records and then the tail, and adopt keeps only whole
    // records from the offset, up to count. With count 5 and a 100-byte tail, the bytes past the
    // third record are fewer than 4096, so three records result.
    const Case cases[] = {
        { "between two markers", 13, 3, 13, { r1, r2, r1 } },
        { "fewer asked than held", 13, 2, 13, { r1, r2 } },
        { "more asked than held: whole records only", 13, 5, 100, { r1, r2, r1 } },
        { "none asked", 13, 0, 13, {} },
        { "the offset past the end", 99999, 3, 13, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Lib_Prog_Obj block;
        // r3 is held first, to show that adopt replaces the earlier records and their index
        // entries rather than adding to them.
        block.append (r3.data(), r3.size());
        ASSERT_EQ (block.indexOf (r3.data()), 0);

        Bytes bytes (13, 'M');
        const auto records = recordsOf ({ r1, r2, r1 });
        bytes.insert (bytes.end(), records.begin(), records.end());
        bytes.insert (bytes.end(), c.tail, 'T');

        block.adopt (std::move (bytes), c.offset, c.count);
        EXPECT_EQ (recordsIn (block), c.expected);
        EXPECT_EQ (block.indexOf (r3.data()), -1) << "the records held before are gone from the index too";
        // r2 is the second record adopted, so it sits at index 1 whenever at least two records
        // were kept.
        EXPECT_EQ (block.indexOf (r2.data()), c.expected.size() >= 2 ? 1 : -1);
    }
}

TEST (LibraryRecords, NameShowsPrintableBytesAndAElsewhere)
{
    struct Case
    {
        juce::uint8 byte;
        juce::juce_wchar shown;
    };
    // Bytes 32 through 127 are shown as themselves, 127 included; every byte below 32 or above 127
    // shows as 'A'.
    const Case cases[] = { { 0, 'A' }, { 31, 'A' }, { 32, ' ' }, { 65, 'A' }, { 126, '~' }, { 127, 127 }, { 128, 'A' }, { 255, 'A' } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.byte);
        auto record = libraryRecord (5, "xxxxxxxxxxxxxxxxxxxx");
        // Bytes 195 and 210 are the first and last of the 16 shown characters, so both ends of the
        // name window are checked.
        record[195] = c.byte;
        record[210] = c.byte;
        record[211] = 'Z'; // past the 16 shown characters
        Lib_Prog_Obj block;
        block.ADD_ITEM (blockOf (record));
        const auto name = block.NAME (0);
        ASSERT_EQ (name.length(), 16);
        EXPECT_EQ (name[0], c.shown);
        EXPECT_EQ (name[15], c.shown);
        EXPECT_EQ (name.substring (1, 15), "xxxxxxxxxxxxxx");
    }

    auto zeros = r1;
    // The whole 20-byte name field and the category byte are zeroed, so every shown character
    // becomes 'A'. Asking for a record past the end gives an empty name.
    std::fill (zeros.begin() + 195, zeros.begin() + 215, (juce::uint8) 0);
    Lib_Prog_Obj block;
    block.ADD_ITEM (blockOf (zeros));
    EXPECT_EQ (block.NAME (0), "AAAAAAAAAAAAAAAA");
    EXPECT_EQ (block.NAME (1), "");
}

TEST (LibraryRecords, CompareNameLooksAtNameAndCategory)
{
    Lib_Prog_Obj block;
    block.ADD_ITEM (blockOf (r1));
    // CompareNAME is true when bytes 195 to 215 of the held record match the block's. Changes at 0
    // or 216 fall outside that span and still compare equal; changes at 214 or 215 do not. A
    // record index that is not held gives false.
    EXPECT_TRUE (block.CompareNAME (0, blockOf (changed (r1, 0))));
    EXPECT_TRUE (block.CompareNAME (0, blockOf (changed (r1, 216))));
    EXPECT_FALSE (block.CompareNAME (0, blockOf (changed (r1, 214))));
    EXPECT_FALSE (block.CompareNAME (0, blockOf (changed (r1, 215))));
    EXPECT_FALSE (block.CompareNAME (1, blockOf (r1)));
}

//==============================================================================
TEST (LibraryStaging, DistributeDataDropsDuplicatesInsideTheData)
{
    LibraryRig rig;
    const auto file = libraryFileOf ({ r1, r2, r1, r3, r2 });
    // Records are read from the given start, here 13, past the file's header bytes. Each distinct
    // record is staged once in first-seen order, so r1, r2, r1, r3, r2 stages r1, r2, r3.
    rig.list->m_DistributeData (blockOf (file), 13);
    EXPECT_EQ (recordsIn (rig.list->stagingRecords), (std::vector<Bytes> { r1, r2, r3 }));

    // Nothing whole after the start: nothing staged, and the join changes nothing.
    rig.load ({ r3 });
    // 13 + 4095 bytes leaves one byte short of a whole record after the start, so nothing is
    // staged. Joining an empty staging set without appending keeps the library as it was and sends
    // no report.
    rig.list->m_DistributeData (blockOf (Bytes (file.begin(), file.begin() + 13 + 4095)), 13);
    EXPECT_TRUE (rig.list->stagingRecords.isEmpty());
    rig.list->from_m_Lib_to_LIB (false);
    EXPECT_EQ (recordsIn (rig.list->libraryRecords), (std::vector<Bytes> { r3 }));
    EXPECT_TRUE (rig.recorder.reports.empty());

    // A start past the end or below zero also stages nothing.
    rig.list->m_DistributeData (blockOf (file), (int) file.size() + 10);
    EXPECT_TRUE (rig.list->stagingRecords.isEmpty());
    rig.list->m_DistributeData (blockOf (file), -1);
    EXPECT_TRUE (rig.list->stagingRecords.isEmpty());
}

TEST (LibraryStaging, AppendingAddsOnlyRecordsNotHeld)
{
    LibraryRig rig;
    // load bypasses the duplicate test, which is why r1 is held twice.
    rig.load ({ r1, r1, r2 }); // the default file's duplicates stay
    rig.list->m_DistributeData (blockOf (recordsOf ({ r2, r3, r1 })), 0);

    // Appending adds only the staging records not already held, in staging order. r2 and r1 are
    // held, so only r3 is added, modified is set, and one rebuilt report is sent.
    rig.list->from_m_Lib_to_LIB (true);
    EXPECT_EQ (recordsIn (rig.list->libraryRecords), (std::vector<Bytes> { r1, r1, r2, r3 }));
    EXPECT_TRUE (rig.list->modified);
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { rebuilt }));
    EXPECT_EQ (rig.list->stagingRecords.numRecords(), 3) << "the staging records are left as they are";

    // The same load again adds nothing more.
    rig.list->from_m_Lib_to_LIB (true);
    EXPECT_EQ (rig.list->numRecords(), 4);

    // Without append, the library becomes a copy of the staging records, their order included, and
    // modified is cleared.
    rig.list->from_m_Lib_to_LIB (false);
    EXPECT_EQ (recordsIn (rig.list->libraryRecords), (std::vector<Bytes> { r2, r3, r1 }));
    EXPECT_FALSE (rig.list->modified);
}

TEST (LibraryStaging, BankProgramsStagedOnceEach)
{
    LibraryRig rig;
    Bank_Program bank ("test", 16);
    // All 16 slots hold the same program after initialisation. Writing r1 into two slots and r2
    // into one leaves three distinct records, staged in slot order: the basic program, then r1,
    // then r2.
    bank.InitializeBank (false); // 16 basic programs, all alike
    bank.WriteSlot (3, r1.data(), 4096);
    bank.WriteSlot (9, r2.data(), 4096);
    bank.WriteSlot (12, r1.data(), 4096);

    rig.list->Add_From_Bank (&bank, 16);
    const auto staged = recordsIn (rig.list->stagingRecords);
    ASSERT_EQ (staged.size(), 3u);
    EXPECT_EQ (staged[0], bytesOf (bank.GetDataM (0)));
    EXPECT_EQ (staged[1], r1);
    EXPECT_EQ (staged[2], r2);

    // A slot beyond the bank reads as zeros.
    rig.list->Add_From_Bank (&bank, 18);
    // Asking for 18 slots reads slots 16 and 17 as all-zero records. The two are identical, so
    // only one record is staged and the count goes from 3 to 4.
    EXPECT_EQ (recordAt (rig.list->stagingRecords, 3), Bytes (4096, 0));
    rig.list->Add_From_Bank (&bank, 0);
    EXPECT_EQ (rig.list->stagingRecords.numRecords(), 4) << "a count below 1 changes nothing";
}

//==============================================================================
TEST (LibraryRows, PopulateFiltersCountsAndReports)
{
    LibraryRig rig;
    // The categories of rows 0 to 5 are 5, 26, 5, 30, 0 and 30.
    rig.load ({ libraryRecord (1, "a", 5), libraryRecord (2, "b", 26), libraryRecord (3, "c", 5), libraryRecord (4, "d", 30),
                libraryRecord (5, "e", 0), libraryRecord (6, "f", 30) });
    auto& list = *rig.list;

    list.categoryFilter = 5;
    // Mode 1 shows only the records whose category equals categoryFilter, here records 0 and 2.
    // indexList maps each visible row to its record index, and a rebuilt report follows.
    list.Populate_Lib (1);
    EXPECT_EQ (list.indexList, (juce::Array<int> { 0, 2 }));
    EXPECT_EQ (list.visibleRowCount, 2);
    EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { rebuilt }));

    list.Populate_Lib (7); // any other mode shows every record
    EXPECT_EQ (list.visibleRowCount, 6);

    // A byte of 30 or more gets an entry of its own past the 30; rebuilds never pile them up.
    for (int rebuild = 0; rebuild < 3; ++rebuild)
    {
        // Entries 0 to 29 count the categories with those values. Each of the two records with
        // category 30 adds an entry of 1 past them, giving 32 entries. Repeating the rebuild three
        // times shows that the size stays 32.
        list.Populate_Lib (0);
        ASSERT_EQ (list.categoryCounts.size(), 32);
        EXPECT_EQ (list.categoryCounts[5], 2);
        EXPECT_EQ (list.categoryCounts[26], 1);
        EXPECT_EQ (list.categoryCounts[0], 1);
        EXPECT_EQ (list.categoryCounts[29], 0);
        EXPECT_EQ (list.categoryCounts[30], 1);
        EXPECT_EQ (list.categoryCounts[31], 1);
    }
}

TEST (LibraryRows, PopulateClearsSelectionAndScroll)
{
    LibraryRig rig;
    rig.load (numberedRecords (40, "R", 1, 100));
    // Record 30 is selected and the list scrolled before the rebuild, so the reset that follows
    // can be seen.
    rig.list->Value_Changed (30);
    rig.list->scrollTo (20);
    ASSERT_NE (rig.list->firstVisibleRow, 0);

    rig.list->Populate_Lib (0);
    EXPECT_EQ (rig.list->selectedRow, -1);
    EXPECT_EQ (rig.list->selectedRecord, -1);
    EXPECT_EQ (rig.list->scrollValue, 0);
    EXPECT_EQ (rig.list->lastAppliedScroll, 0);
    EXPECT_EQ (rig.list->firstVisibleRow, 0);
}

//==============================================================================
TEST (LibraryAddItem, RenamesAppendsAndSelects)
{
    struct Case
    {
        const char* name;
        int filterMode, categoryFilter;
        Bytes program;
        int records;        // afterwards
        int selectedRecord; // -1: nothing selected, no 201
    };
    // The library holds r1 (category 1), r2 (2), r3 (3); the renamed r2 is the duplicate.
    auto renamedR2 = r2;
    // The name field is filled with spaces and then starts with the six letters of "Second". This
    // is the record addItem makes from r2 under the name "Second", and it matches r2, which is
    // held at index 1.
    std::fill (renamedR2.begin() + 195, renamedR2.begin() + 215, (juce::uint8) ' ');
    for (int i = 0; i < 6; ++i)
        renamedR2[(size_t) (195 + i)] = (juce::uint8) "Second"[i];
    const auto fresh = libraryRecord (9, "Fresh", 2);

    // A new program goes to index 3, and a duplicate selects the held copy at index 1. The row is
    // selected only when the filter shows the program's category (mode 0 shows all). Otherwise
    // nothing is selected and only the rebuilt report is sent.
    const Case cases[] = {
        { "new, all shown", 0, 0, fresh, 4, 3 },
        { "new, its category shown", 1, 2, fresh, 4, 3 },
        { "new, another category shown", 1, 3, fresh, 4, -1 },
        { "duplicate, all shown", 0, 0, renamedR2, 3, 1 },
        { "duplicate, its category shown", 1, 2, renamedR2, 3, 1 },
        { "duplicate, another category shown", 1, 1, renamedR2, 3, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LibraryRig rig;
        rig.load ({ r1, r2, r3 });
        rig.list->categoryFilter = c.categoryFilter;
        rig.list->Populate_Lib (c.filterMode);
        // Reports and modified are cleared after the first rebuild, so only what addItem does is
        // checked.
        rig.recorder.reports.clear();
        rig.list->modified = false;

        const bool duplicate = c.program == renamedR2;
        rig.list->addItem (duplicate ? "Second" : "Renamed Program Long", blockOf (c.program));

        EXPECT_EQ (rig.list->numRecords(), c.records);
        EXPECT_TRUE (rig.list->modified);
        // addItem rebuilds the rows but keeps the filter mode that was set.
        EXPECT_EQ (rig.list->filterMode, c.filterMode);
        EXPECT_EQ (rig.list->selectedRecord, c.selectedRecord);
        if (c.selectedRecord >= 0)
        {
            EXPECT_EQ (rig.list->recordOfRow (rig.list->selectedRow), c.selectedRecord);
            EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { rebuilt, selected (c.selectedRecord) }));
        }
        else
        {
            EXPECT_EQ (rig.list->selectedRow, -1);
            EXPECT_EQ (rig.recorder.reports, (std::vector<LibReport> { rebuilt }));
        }

        if (! duplicate)
        {
            // Renamed to 16 characters and four spaces; every other byte is the program's.
            auto expected = c.program;
            // "Renamed Program Long" keeps its first 16 characters, and four spaces fill the rest
            // of the 20 bytes starting at 195.
            const char* name = "Renamed Program     ";
            std::copy (name, name + 20, expected.begin() + 195);
            EXPECT_EQ (recordAt (rig.list->libraryRecords, 3), expected);
        }
    }
}

TEST (LibraryAddItem, AddedRowIsShown)
{
    LibraryRig rig;
    const auto records = numberedRecords (40, "R", 1, 200);
    rig.load (records);

    // The new record lands at row 40, past the rows first visible, and the view scrolls to bring
    // it into sight: first visible row and scroll value both become 26.
    rig.list->addItem ("New", blockOf (r3));
    EXPECT_EQ (rig.list->selectedRow, 40);
    EXPECT_EQ (rig.list->firstVisibleRow, 26);
    EXPECT_EQ (rig.list->scrollValue, 26);

    // Renamed to "Again", records[2] differs from every held record and becomes record 41. Renamed
    // to "R2", it matches records[2] byte for byte, so the held record 2 is selected and the view
    // scrolls back to the top.
    rig.list->addItem ("Again", blockOf (records[2]));
    EXPECT_EQ (rig.list->selectedRecord, 41) << "a copy under another name is new";
    rig.list->addItem ("R2", blockOf (records[2]));
    EXPECT_EQ (rig.list->selectedRecord, 2);
    EXPECT_EQ (rig.list->firstVisibleRow, 0);
}

TEST (LibraryAddItem, ProgramOfAnotherSizeAddsNothing)
{
    LibraryRig rig;
    // A program of 4095 bytes is not a record, so nothing is added, modified stays false and no
    // report is sent.
    rig.list->addItem ("Short", blockOf (Bytes (4095, 1)));
    EXPECT_EQ (rig.list->numRecords(), 0);
    EXPECT_FALSE (rig.list->modified);
    EXPECT_TRUE (rig.recorder.reports.empty());
}
