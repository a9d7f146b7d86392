// The LIBRARY page. Each figure is measured beside its reference in the same run:
//   x_empty_and_read: building the page with a default library of 10,000 records (read, rebuild,
//                     first paint) against building it with none plus a plain read of that
//                     file; target below 1.5.
//   x_display:        a row click on the page beside a whole main window, until the window has
//                     shown the program, against the window's Display_Program alone; below 1.5.

#include "bench/support/LibraryRecords.h"
#include "bench/support/MainWindowRig.h"
#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "tests/support/GuiRig.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int numRecords = 10000;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// A library file of distinct records with readable names and categories 0-25.
juce::MemoryBlock libraryFile (int count)
{
    const auto records = vemora::bench::makeRecords (count, 42);
    return LibraryFile::bytesOf (records.data(), records.sizeInBytes());
}

// Builds the page and paints it once; the library is emptied before the page goes, so that
// the default file is not written over.
double buildAndPaint (ProcessorAccess& processor, juce::Image& target, int expectedRecords, benchmark::State& state)
{
    const auto start = Clock::now();
    auto page = std::make_unique<LibClass> (processor);
    page->setSize (1000, 528);
    {
        juce::Graphics g (target);
        page->paintEntireComponent (g, true);
    }
    const double seconds = secondsSince (start);

    if (page->list->numRecords() != expectedRecords)
        state.SkipWithError ("the default library was not read");
    page->list->libraryRecords.clear();
    page->list->modified = false;
    return seconds;
}

void BM_BuildPageWithLargeDefaultLibrary (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    vemora::test::ScopedTempHome home;
    vemora::test::FakeProcessor processor;
    juce::Image target (juce::Image::ARGB, 1000, 528, true);

    const auto file = processor.getEngine().getSettingsFolder().getChildFile ("default_Lib.ride5_lib");
    const auto aside = file.getSiblingFile ("aside.ride5_lib");
    file.getParentDirectory().createDirectory();
    const auto bytes = libraryFile (numRecords);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    double largeSeconds = 0.0, referenceSeconds = 0.0;
    for (auto _ : state)
    {
        const double seconds = buildAndPaint (processor, target, numRecords, state);
        largeSeconds += seconds;
        state.SetIterationTime (seconds);

        file.moveFileTo (aside);
        double reference = buildAndPaint (processor, target, 0, state);
        aside.moveFileTo (file);

        const auto start = Clock::now();
        juce::MemoryBlock plain;
        file.loadFileAsData (plain);
        benchmark::DoNotOptimize (plain.getData());
        reference += secondsSince (start);
        referenceSeconds += reference;
    }
    state.counters["x_empty_and_read"] = largeSeconds / juce::jmax (1e-12, referenceSeconds);
}

void BM_RowClickUntilShown (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInit;
    vemora::test::ScopedTempHome home;
    vemora::bench::MainWindowRig rig;
    auto* main = rig.main;

    auto page = std::make_unique<LibClass> (*rig.processor);
    page->setSize (1000, 528);
    page->list->libraryRecords = vemora::bench::makeRecords (16, 42);
    page->list->Populate_Lib (0);
    rig.drain();

    double clickSeconds = 0.0, displaySeconds = 0.0;
    int row = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        main->Display_Program();
        displaySeconds += secondsSince (start);

        row = (row + 1) % 15; // the rows in view
        start = Clock::now();
        vemora::test::clickAt (*page->list, { 60.0f, (float) row * 34.0f + 15.0f });
        rig.drain();
        const double seconds = secondsSince (start);
        clickSeconds += seconds;
        state.SetIterationTime (seconds);
    }
    state.counters["x_display"] = clickSeconds / juce::jmax (1e-12, displaySeconds);

    page->list->libraryRecords.clear();
    page->list->modified = false;
    page.reset();
}
} // namespace

BENCHMARK (BM_BuildPageWithLargeDefaultLibrary)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (BM_RowClickUntilShown)->UseManualTime()->Unit (benchmark::kMillisecond);
