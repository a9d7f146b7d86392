/*
 * Fills the library list from raw record buffers, synth banks and program dump frames, and applies
 * the list's record edits. Every source first goes into stagingRecords through stageRecords.
 * from_m_Lib_to_LIB then appends that set to libraryRecords or replaces them, and Populate_Lib
 * rebuilds the visible index list and the category counts. Each edit calls aboutToChange first, so
 * the records as they were before the session's first change stay available to changedSinceRead
 * and mergedRecords. generation goes up on replace, remove and clear, the edits that can give a
 * record another index; append and rename leave it as it is.
 */
#include "library/HdsFile.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/ProcessorAccess.h"

#include <utility>

// Replaces the whole staging set with the count records at records, each recordSize bytes long;
// addIfNew keeps repeated records out.
void HdsFile::stageRecords (const juce::uint8* records, int count)
{
    stagingRecords.clear();
    for (int i = 0; i < count; ++i)
        stagingRecords.addIfNew (records + (size_t) i * Lib_Prog_Obj::recordSize);
}

void HdsFile::m_DistributeData (const juce::MemoryBlock& data, int start)
{
    const auto size = (juce::int64) data.getSize();
    // Only whole records after start are staged and a trailing partial record is dropped; with
    // 4096-byte records, a 10000-byte block and start 1808 give (10000 - 1808) / 4096 = 2. A
    // negative start or one past the end gives 0.
    const int count = start >= 0 && start <= size ? (int) ((size - start) / Lib_Prog_Obj::recordSize) : 0;
    stageRecords (static_cast<const juce::uint8*> (data.getData()) + juce::jmax (0, start), count);
}

juce::MemoryBlock HdsFile::imagesOf (const Bank_Program& bank, int count)
{
    // The block is zero-filled, so an image shorter than recordSize leaves zeros at the end of its
    // slot, and a longer one is cut at recordSize. A negative count gives an empty block.
    juce::MemoryBlock images ((size_t) juce::jmax (0, count) * Lib_Prog_Obj::recordSize, true);
    for (int i = 0; i < count; ++i)
    {
        const auto image = bank.GetDataM (i);
        images.copyFrom (image.getData(), i * Lib_Prog_Obj::recordSize, juce::jmin (image.getSize(), (size_t) Lib_Prog_Obj::recordSize));
    }
    return images;
}

void HdsFile::Add_From_Bank (Bank_Program* bank, int count)
{
    // A null bank or a count below 1 returns before the staging set is touched.
    if (bank == nullptr || count < 1)
        return;

    // The synth banks are written on the MIDI input thread: copy them in one short hold and
    // test for duplicates after it.
    juce::MemoryBlock images;
    {
        const juce::ScopedLock sl (engine().engineLock);
        images = imagesOf (*bank, count);
    }
    stageRecords (static_cast<const juce::uint8*> (images.getData()), count);
}

int HdsFile::Stage_Program_Dumps (const juce::Array<juce::uint8>& frames)
{
    // Each frame is decoded on its own: one that is no program dump of ours is left out rather
    // than read as an empty slot.
    constexpr int frameSize = DUV_Program::programDumpSize;
    const int numFrames = frames.size() / frameSize;
    juce::MemoryBlock images ((size_t) numFrames * Lib_Prog_Obj::recordSize, true);
    int decoded = 0;

    for (int i = 0; i < numFrames; ++i)
    {
        DUV_Program program;
        // DataFilter decides whether the frame is a program dump; frames it rejects take no slot,
        // because decoded only counts the ones accepted.
        if (! program.DataFilter (juce::Array<juce::uint8> (frames.getRawDataPointer() + i * frameSize, frameSize)))
            continue;
        images.copyFrom (program.programData.getRawDataPointer(), decoded * Lib_Prog_Obj::recordSize,
                         (size_t) juce::jmin (program.programData.size(), Lib_Prog_Obj::recordSize));
        ++decoded;
    }

    stageRecords (static_cast<const juce::uint8*> (images.getData()), decoded);
    // This can be less than decoded, since stageRecords drops repeated records.
    return stagingRecords.numRecords();
}

void HdsFile::from_m_Lib_to_LIB (bool append)
{
    // An empty staging set changes nothing, not even the modified flag.
    if (stagingRecords.isEmpty())
        return;

    aboutToChange();
    if (append)
    {
        modified = true;
        libraryRecords.appendNew (stagingRecords);
    }
    else
    {
        // A replace makes the staged records the library, clears modified, and bumps generation
        // because indexes held elsewhere now point at different records.
        libraryRecords = stagingRecords;
        modified = false;
        ++generation;
    }
    Populate_Lib (0);
}

void HdsFile::Populate_Lib (int mode)
{
    filterMode = mode;
    selectedRow = -1;
    selectedRecord = -1;
    scrollValue = 0;
    lastAppliedScroll = 0;
    firstVisibleRow = 0;

    const int n = libraryRecords.numRecords();
    indexList.clearQuick();
    indexList.ensureStorageAllocated (n);
    categoryCounts.clearQuick();
    categoryCounts.insertMultiple (0, 0, numCountEntries);

    for (int i = 0; i < n; ++i)
    {
        const int category = libraryRecords.categoryOf (i);
        // Mode 1 shows only categoryFilter; any other mode shows every record. The counts are
        // taken over all records, whatever the filter.
        if (mode != 1 || category == categoryFilter)
            indexList.add (i);

        if (category < numCountEntries)
            categoryCounts.getReference (category)++;
        else
            categoryCounts.add (1);
    }

    visibleRowCount = indexList.size();
    repaint();
    // Listeners hear codeRebuilt after every rebuild; the selection was reset above, so nothing is
    // selected at this point.
    listeners.call ([] (HdsFileListener& l) { l.Action_LibClick (codeRebuilt, rebuiltValue); });
}

void HdsFile::addItem (const juce::String& name, const juce::MemoryBlock& program)
{
    // Only an image of exactly imageSize bytes is taken; any other size returns with nothing
    // changed.
    if (program.getSize() != (size_t) DUV_Program::imageSize)
        return;

    DUV_Program renamed;
    renamed.CopyFromM (program);
    renamed.Rename (name);
    const auto* image = renamed.programData.getRawDataPointer();

    // A program the library holds already is not added again; its record is the one to select.
    aboutToChange();
    // An identical record already in the library is reused. If addIfNew refuses the image, record
    // stays -1 and nothing gets selected.
    int record = libraryRecords.indexOf (image);
    if (record < 0 && libraryRecords.addIfNew (image))
        record = libraryRecords.numRecords() - 1;

    modified = true;
    Populate_Lib (filterMode);

    // The record is selected only if it passes the current filter.
    const int row = indexList.indexOf (record);
    if (row >= 0)
        selectAndShow (row);
}

void HdsFile::removeRecord (int record)
{
    if (! juce::isPositiveAndBelow (record, numRecords()))
        return;

    aboutToChange();
    libraryRecords.removeRecord (record);
    modified = true;
    // Later records move down one index, so generation goes up; the caller rebuilds the rows.
    ++generation;
}

void HdsFile::renameRecord (int record, const std::array<juce::uint8, 16>& nameBytes, juce::uint8 category)
{
    if (! juce::isPositiveAndBelow (record, numRecords()))
        return;

    aboutToChange();
    // The name goes in as the 16 bytes given and the category as one byte; indexes do not change,
    // so generation stays the same.
    libraryRecords.writeBytes (record, Lib_Prog_Obj::nameOffset, nameBytes.data(), (int) nameBytes.size());
    libraryRecords.writeBytes (record, Lib_Prog_Obj::categoryOffset, &category, 1);
    modified = true;
}

void HdsFile::clearRecords()
{
    aboutToChange();
    libraryRecords.clear();
    modified = true;
    ++generation;
}

//==============================================================================
void HdsFile::aboutToChange()
{
    // Only the first change of the session takes the snapshot, so recordsAsRead keeps the state
    // the records were in before that change. The call must come before the edit.
    if (! std::exchange (changedThisSession, true))
        recordsAsRead = libraryRecords;
}

bool HdsFile::changedSinceRead() const
{
    // An edit that is later undone, such as adding a record and then deleting it, does not count
    // as a change.
    return changedThisSession && libraryRecords != recordsAsRead;
}

// Merges three states: ours is our current records, asRead is our snapshot and now is what the
// other writer left. Example: asRead {A,B}, ours {A,B,C}, now {B,D}. A is dropped because the
// other writer deleted it; B and C stay; D is added. The result is {B,C,D}. A record we deleted
// that the other writer kept stays deleted, since it is in asRead.
Lib_Prog_Obj HdsFile::mergedRecords (const Lib_Prog_Obj& ours, const Lib_Prog_Obj& asRead, const Lib_Prog_Obj& now)
{
    Lib_Prog_Obj merged;

    // Ours, in our order, less what another writer deleted since we read the file.
    for (int i = 0; i < ours.numRecords(); ++i)
    {
        const auto* r = ours.record (i);
        if (asRead.indexOf (r) >= 0 && now.indexOf (r) < 0)
            continue;
        merged.append (r, (size_t) Lib_Prog_Obj::recordSize);
    }

    // Then what it added, in its order, unless we hold it already.
    for (int i = 0; i < now.numRecords(); ++i)
    {
        const auto* r = now.record (i);
        if (asRead.indexOf (r) < 0)
            merged.addIfNew (r);
    }
    return merged;
}
