// Writes the seed corpora of the fuzzers: real files and real traffic, so that the fuzzers start
// from what the readers accept and work on the values behind the checks. The program images
// come from the saved-state fixtures (tests/fixtures); files above 64 KB are written gzipped
// (scripts/fuzz.sh unpacks them).
//
// usage: vemora_fuzzseeds <repository folder>

#include "engine/DUV_Program.h"
#include "engine/NrpnMap.h"
#include "engine/StateChunk.h"
#include "library/FileMan.h"
#include "tests/support/SimulatedRide5.h"

#include <iostream>
#include <vector>

namespace
{
using Bytes = std::vector<juce::uint8>;

constexpr int imageSize = DUV_Program::imageSize;
constexpr size_t gzipAbove = 64 * 1024;

bool ok = true;

void write (const juce::File& folder, const juce::String& name, const Bytes& bytes)
{
    folder.createDirectory();
    juce::MemoryOutputStream content;
    auto file = folder.getChildFile (name);

    if (bytes.size() > gzipAbove)
    {
        file = folder.getChildFile (name + ".gz");
        juce::GZIPCompressorOutputStream zip (content, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.write (bytes.data(), bytes.size());
    }
    else
    {
        content.write (bytes.data(), bytes.size());
    }

    const bool written = file.replaceWithData (content.getData(), content.getDataSize());
    ok = ok && written;
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << " (" << (int) bytes.size() << " bytes)\n";
}

Bytes readFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        std::cerr << "cannot read " << file.getFullPathName() << "\n";
        ok = false;
    }
    return Bytes ((const juce::uint8*) data.getData(), (const juce::uint8*) data.getData() + data.getSize());
}

Bytes readGzipped (const juce::File& file)
{
    const auto packed = readFile (file);
    juce::MemoryInputStream in (packed.data(), packed.size(), false);
    juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock data;
    unzip.readIntoMemoryBlock (data);
    return Bytes ((const juce::uint8*) data.getData(), (const juce::uint8*) data.getData() + data.getSize());
}

Bytes join (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

Bytes slice (const Bytes& bytes, size_t offset, size_t size)
{
    if (offset + size > bytes.size())
    {
        std::cerr << "a fixture is shorter than expected\n";
        ok = false;
        return Bytes (size);
    }
    return Bytes (bytes.begin() + (long) offset, bytes.begin() + (long) (offset + size));
}

Bytes fromArray (const juce::Array<juce::uint8>& a) { return Bytes (a.begin(), a.end()); }

// A bank chunk's preset slot (0-127) or, for 128, its current image.
Bytes chunkImage (const Bytes& bankChunk, int slot)
{
    return slice (bankChunk, (size_t) StateChunk::Header_Bank().length() + (size_t) slot * imageSize, imageSize);
}

void controller (Bytes& out, int number, int value)
{
    out.insert (out.end(), { 0xB0, (juce::uint8) (number & 0x7F), (juce::uint8) (value & 0x7F) });
}

// What the synthesizer sends while its panel is played: parameter changes as NRPN (number, then
// value, both in two bytes), a bank and program change, notes, the wheels, aftertouch and clock.
Bytes parameterStream()
{
    juce::int16 paramToNrpn[NrpnMap::numParams], nrpnToParam[NrpnMap::numNrpns];
    NrpnMap::fill (paramToNrpn, nrpnToParam);

    Bytes out;
    for (int p = 0; p < NrpnMap::numParams; p += 5)
    {
        const int nrpn = paramToNrpn[p];
        if (nrpn < 0)
            continue;
        const int value = (p * 37) % 128 + ((p % 3 == 0) ? 128 * (p % 5) : 0);
        controller (out, 99, nrpn / 128);
        controller (out, 98, nrpn % 128);
        controller (out, 6, value / 128);
        controller (out, 38, value % 128);
    }

    controller (out, 0, 0);
    controller (out, 32, 3);
    out.insert (out.end(), { 0xC0, 5 });
    out.insert (out.end(), { 0x90, 60, 100, 0x90, 64, 90, 0x80, 60, 0, 0x90, 64, 0 });
    out.insert (out.end(), { 0xE0, 0x00, 0x50, 0xB0, 1, 64, 0xD0, 70, 0xA0, 64, 30 });
    out.insert (out.end(), { 0xFA, 0xF8, 0xF8, 0xF8, 0xFC });
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vemora_fuzzseeds <repository folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI init;

    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    const auto fixtures = root.getChildFile ("tests/fixtures");
    const auto tools = root.getChildFile ("tools");

    const auto bankChunk = readFile (fixtures.getChildFile ("bank.chunk"));
    const auto programChunk = readFile (fixtures.getChildFile ("program.chunk"));
    const auto record = readFile (fixtures.getChildFile ("RIDE5_plugst.dat"));
    const auto ports = readFile (fixtures.getChildFile ("Ride5plports.dat"));
    const auto cache = readGzipped (fixtures.getChildFile ("RIDE5_data.dat.gz"));
    const auto library = readFile (fixtures.getChildFile ("default_Lib.ride5_lib"));
    if (! ok)
        return 1;

    const auto programImage = slice (programChunk, (size_t) StateChunk::Header_Patch().length(), imageSize);
    juce::Array<juce::MemoryBlock> bankImages;
    for (int slot = 0; slot < 16; ++slot)
    {
        const auto image = chunkImage (bankChunk, slot);
        bankImages.add (juce::MemoryBlock (image.data(), image.size()));
    }

    // vemora_fuzz_state: mode, current index, two programs to switch to, then program bytes.
    {
        const auto folder = tools.getChildFile ("fuzz_state/seeds");
        write (folder, "bank-current-image", join ({ { 0, 7, 7, 100 }, chunkImage (bankChunk, 128) }));
        write (folder, "bank-two-slots", join ({ { 0, 100, 100, 7 }, chunkImage (bankChunk, 7), chunkImage (bankChunk, 100) }));
        write (folder, "bank-refused-index", join ({ { 1, 200, 0, 1 }, chunkImage (bankChunk, 0) }));
        write (folder, "program-chunk", join ({ { 2, 0, 7, 0 }, programImage }));
        write (folder, "raw-program-chunk", join ({ { 3 }, programChunk }));
    }

    // vemora_fuzz_settingsfiles: the reader's number, then the file.
    {
        const auto folder = tools.getChildFile ("fuzz_settingsfiles/seeds");
        write (folder, "record", join ({ { 0 }, record }));
        write (folder, "ports", join ({ { 1 }, ports }));
        write (folder, "bank-cache", join ({ { 2 }, cache }));
        write (folder, "bank-cache-marked", join ({ { 3 }, cache }));
    }

    // vemora_fuzz_programfiles: the files as the plug-in writes them.
    {
        const auto folder = tools.getChildFile ("fuzz_programfiles/seeds");
        write (folder, "program.syx", fromArray (FileMan::ProgramFileBytes (programImage.data(), (int) programImage.size())));
        write (folder, "bank.syx", fromArray (FileMan::BankFileBytes (3, bankImages)));
    }

    // vemora_fuzz_library: the reader's way in (0: the file as it is), then the file: the default
    // library, and a program bank file, which LOAD also reads.
    {
        const auto folder = tools.getChildFile ("fuzz_library/seeds");
        write (folder, "default-library", join ({ { 0 }, library }));
        write (folder, "bank-file", join ({ { 0 }, fromArray (FileMan::BankFileBytes (3, bankImages)) }));
    }

    // vemora_fuzz_input: the transfer state, then what the synthesizer sends, split as a driver does.
    {
        VirtualMidiBackend backend;
        vemora::test::SimulatedRide5 synth (backend);
        for (int slot = 0; slot < 16; ++slot)
            synth.setProgram (3, slot, chunkImage (bankChunk, slot));
        synth.setProgram (0, 0, programImage);
        synth.setEditBuffer (chunkImage (bankChunk, 128));

        const juce::uint8 driver = 8, bankReceive = 1 | 2, raw = 0;
        Bytes bank { (juce::uint8) (driver | bankReceive) };
        for (int slot = 0; slot < 16; ++slot)
        {
            const auto dump = synth.programDump (3, slot);
            bank.insert (bank.end(), dump.begin(), dump.end());
        }

        const auto folder = tools.getChildFile ("fuzz_input/seeds");
        write (folder, "dumps", join ({ { driver }, synth.programDump (0, 0), synth.editBufferDump(), synth.globalsDump() }));
        write (folder, "bank-receive", bank);
        write (folder, "parameters", join ({ { driver }, parameterStream() }));
        write (folder, "raw-edit-buffer", join ({ { raw }, synth.editBufferDump() }));
    }

    return ok ? 0 : 1;
}
