// The library with 10,000 records. Each figure is measured beside its reference in the same run:
//   x_plain_read:  reading a library file of 10,000 distinct records and appending it to 10,000
//                  other records (duplicate tests and the rebuild included), against a plain
//                  read of the same file; target below 10.
//   x_repaint:     a category change (rebuild, counts, repaint) against a repaint alone; below 3.
//   x_15_records:  a repaint of a list of 10,000 records against one of 15; below 1.5.

#include "bench/support/LibraryRecords.h"
#include "library/CatContainer.h"
#include "library/HdsFile.h"
#include "library/LibraryFile.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using vemora::bench::makeRecords;
using Clock = std::chrono::steady_clock;
// Each library side holds this many records, so after a read-and-append the list must hold 2 ×
// 10,000 = 20,000.
constexpr int numRecords = 10000;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// A list of library records, sized like the LIBRARY page's list, that paints into its own image so
// that each benchmark can time a paint without a window.
struct ListRig
{
    ListRig() : list (processor)
    {
        list.rowWidth = 302;
        list.setBounds (0, 0, 334, 510);
    }

    // Populate_Lib rebuilds the list's rows after the records are swapped in, so the next paint
    // shows them.
    void load (const Lib_Prog_Obj& records)
    {
        list.libraryRecords = records;
        list.Populate_Lib (0);
    }

    void paint()
    {
        juce::Graphics g (target);
        list.paintEntireComponent (g, true);
    }

    // Members are built in the order declared: the temporary home and the processor come before
    // the list, which is given the processor, and are destroyed after it.
    vemora::test::ScopedTempHome home;
    vemora::test::FakeProcessor processor;
    HdsFile list;
    // The image matches the list's bounds of 334 by 510, so one paint covers the whole list.
    juce::Image target { juce::Image::ARGB, 334, 510, true };
};

void BM_ReadAndAppendLibrary (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    ListRig rig;

    const auto fileRecords = makeRecords (numRecords, 1);
    auto library = makeRecords (numRecords, 2);
    library.indexOf (fileRecords.record (0)); // the library's index is there before the load

    const auto file = vemora::test::ScopedTempHome::current().getChildFile ("big.ride5_lib");
    const auto bytes = LibraryFile::bytesOf (fileRecords.data(), fileRecords.sizeInBytes());
    file.replaceWithData (bytes.getData(), bytes.getSize());

    double loadSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state)
    {
        // The library goes back to its 10,000 records before every round; without this each append
        // would add to the last one's result and the 20,000 check below would fail.
        rig.list.libraryRecords = library;

        auto start = Clock::now();
        juce::MemoryBlock plain;
        file.loadFileAsData (plain);
        benchmark::DoNotOptimize (plain.getData());
        plainSeconds += secondsSince (start);

        start = Clock::now();
        rig.list.Stage_Library_File (file);
        rig.list.from_m_Lib_to_LIB (true);
        const double seconds = secondsSince (start);
        loadSeconds += seconds;
        // Only the staged read and append make up the reported time; the plain read is kept apart
        // for the ratio.
        state.SetIterationTime (seconds);

        if (rig.list.numRecords() != 2 * numRecords)
        {
            state.SkipWithError ("the records were not appended");
            break;
        }
    }
    // The floor of 1e-12 keeps the ratio finite when no round ran and the plain total is still
    // zero.
    state.counters["x_plain_read"] = loadSeconds / juce::jmax (1e-12, plainSeconds);
}

void BM_CategoryChange (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    ListRig rig;
    CatContainer selector;
    rig.load (makeRecords (numRecords, 3));

    double changeSeconds = 0.0, paintSeconds = 0.0;
    int category = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        // The reference paint runs in the same round as the change, so both meet the same machine
        // state.
        rig.paint();
        paintSeconds += secondsSince (start);

        start = Clock::now();
        // The filter cycles through categories 0 to 25: round 27 sets 26 % 26 = 0 again.
        rig.list.categoryFilter = category++ % 26;
        rig.list.Populate_Lib (1);
        // The category selector's counts are refreshed from the rebuilt list, as in a real
        // category change.
        selector.showCounts (rig.list.categoryCounts, rig.list.numRecords());
        rig.paint();
        const double seconds = secondsSince (start);
        changeSeconds += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["x_repaint"] = changeSeconds / juce::jmax (1e-12, paintSeconds);
}

void BM_RepaintLargeLibrary (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    ListRig large, small;
    large.load (makeRecords (numRecords, 4));
    small.load (makeRecords (15, 4));
    large.list.Value_Changed (numRecords / 2);
    small.list.Value_Changed (7);

    double largeSeconds = 0.0, smallSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        // The 15-record list is painted first and timed apart; only the 10,000-record paint goes
        // to the reported time.
        small.paint();
        smallSeconds += secondsSince (start);

        start = Clock::now();
        large.paint();
        const double seconds = secondsSince (start);
        largeSeconds += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["x_15_records"] = largeSeconds / juce::jmax (1e-12, smallSeconds);
}
} // namespace

// With manual time, the 2 s minimum counts only the time passed to SetIterationTime, not the setup
// or the plain reads.
BENCHMARK (BM_ReadAndAppendLibrary)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_CategoryChange)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RepaintLargeLibrary)->UseManualTime()->Unit (benchmark::kMillisecond);
