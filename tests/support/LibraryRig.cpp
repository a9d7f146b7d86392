/*
 * Builds library records and library files from seeded pseudo-random images, and LibraryRig, which
 * sets up an HdsFile on a FakeProcessor with a LibReportRecorder as its listener. Records go
 * through recordsOf either into a library file or, through load, into the list's own records, and
 * statusText and statusQueued read the engine's file-status state.
 */
#include "tests/support/LibraryRig.h"

#include "engine/GuiEvent.h"
#include "library/LibraryFile.h"
#include "tests/support/ProgramImages.h"

namespace vemora::test
{
Bytes libraryRecord (std::uint32_t seed, const juce::String& name, int category)
{
    const auto image = randomImage (seed);
    Bytes record (image.begin(), image.end());
    // All 20 name bytes become spaces first, so a name shorter than 16 characters, such as "Prog
    // 7", leaves spaces after its 6 characters; each character is cast to one byte.
    std::fill (record.begin() + Lib_Prog_Obj::nameOffset, record.begin() + Lib_Prog_Obj::nameOffset + 20, (juce::uint8) ' ');
    for (int i = 0; i < juce::jmin (16, name.length()); ++i)
        record[(size_t) (Lib_Prog_Obj::nameOffset + i)] = (juce::uint8) name[i];
    record[Lib_Prog_Obj::categoryOffset] = (juce::uint8) category;
    return record;
}

std::vector<Bytes> numberedRecords (int n, const juce::String& prefix, int category, std::uint32_t firstSeed)
{
    std::vector<Bytes> records;
    for (int i = 0; i < n; ++i)
        records.push_back (libraryRecord (firstSeed + (std::uint32_t) i, prefix + juce::String (i), category));
    return records;
}

Bytes recordsOf (const std::vector<Bytes>& records)
{
    Bytes all;
    for (const auto& r : records)
        all.insert (all.end(), r.begin(), r.end());
    return all;
}

Bytes libraryFileOf (const std::vector<Bytes>& records)
{
    const auto all = recordsOf (records);
    return bytesOf (LibraryFile::bytesOf (all.data(), all.size()));
}

juce::MemoryBlock blockOf (const Bytes& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*> (block.getData());
    return Bytes (p, p + block.getSize());
}

Bytes recordAt (const Lib_Prog_Obj& records, int index)
{
    const auto* r = records.record (index);
    // An index with no record yields an empty vector instead of a read through a null pointer.
    return r != nullptr ? Bytes (r, r + Lib_Prog_Obj::recordSize) : Bytes();
}

//==============================================================================
LibraryRig::LibraryRig (std::function<bool (const juce::File&)> readFails)
    : processor (std::make_unique<FakeProcessor> (std::move (readFails))),
      list (std::make_unique<HdsFile> (*processor))
{
    list->rowWidth = 302;
    list->setBounds (20, 10, 334, 15 * 34);
    list->addListener (&recorder);
    // Drains the GUI events queued while the list was built, so statusQueued reports only what
    // happens afterwards.
    processor->getEngine().takeGuiEvents();
}

LibraryRig::~LibraryRig()
{
    // The recorder member is destroyed before the list, so it has to leave the list's listeners
    // here, in the body, before any member goes.
    list->removeListener (&recorder);
}

void LibraryRig::load (const std::vector<Bytes>& records)
{
    list->libraryRecords.clear();
    const auto all = recordsOf (records);
    list->libraryRecords.append (all.data(), all.size());
    list->Populate_Lib (0);
    // Cleared so a test sees only the reports that follow the load.
    recorder.reports.clear();
}

juce::String LibraryRig::statusText()
{
    auto& engine = processor->getEngine();
    const juce::ScopedLock sl (engine.engineLock);
    return engine.fileStatusText;
}

bool LibraryRig::statusQueued()
{
    // takeGuiEvents empties the queue, so a second call returns false unless the status is queued
    // again.
    return processor->getEngine().takeGuiEvents().contains (GuiEvent::fileStatus);
}
} // namespace vemora::test
