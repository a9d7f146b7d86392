#pragma once

#include "library/HdsFile.h"
#include "tests/support/KitRig.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace vemora::test
{
using Bytes = std::vector<juce::uint8>;

// A library record: pseudo-random bytes from the seed, with a name and a category byte.
Bytes libraryRecord (std::uint32_t seed, const juce::String& name = "Record", int category = 1);

// n distinct records named prefix + their number, from consecutive seeds.
std::vector<Bytes> numberedRecords (int n, const juce::String& prefix = "Prog ", int category = 1, std::uint32_t firstSeed = 500);

// The records back to back; a library file of them (both markers).
Bytes recordsOf (const std::vector<Bytes>& records);
Bytes libraryFileOf (const std::vector<Bytes>& records);

juce::MemoryBlock blockOf (const Bytes& bytes);
Bytes bytesOf (const juce::MemoryBlock& block);
Bytes recordAt (const Lib_Prog_Obj& records, int index);

// What an HdsFile reported, in order.
struct LibReport
{
    enum Kind { click, doubleClick } kind;
    int code, value;
    bool operator== (const LibReport& o) const noexcept { return kind == o.kind && code == o.code && value == o.value; }
    friend std::ostream& operator<< (std::ostream& os, const LibReport& r)
    {
        return os << (r.kind == click ? "{click " : "{double ") << r.code << ", " << r.value << "}";
    }
};

struct LibReportRecorder : HdsFileListener
{
    void Action_LibClick (int code, int value) override { reports.push_back ({ LibReport::click, code, value }); }
    void Action_LibDblClick (int a, int b) override { reports.push_back ({ LibReport::doubleClick, a, b }); }
    std::vector<LibReport> reports;
};

// The library list as the library page sets it up (row width 302, 334 x 510), on a stand-in
// processor whose settings folder is the test's own, recording every report.
struct LibraryRig
{
    explicit LibraryRig (std::function<bool (const juce::File&)> readFails = nullptr);
    ~LibraryRig();

    // Replaces the library by the records (as the default file loads them) and rebuilds the rows.
    void load (const std::vector<Bytes>& records);

    // The engine's file-status text and whether the file-status word was queued since the last look.
    juce::String statusText();
    bool statusQueued();

    std::unique_ptr<FakeProcessor> processor;
    std::unique_ptr<HdsFile> list;
    LibReportRecorder recorder;
};
} // namespace vemora::test
