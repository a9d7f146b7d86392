// Arbitrary bytes into the library file reader, and arbitrary edits of library records against
// a plain model: never a crash, never a read past the file, only whole records kept, and the
// duplicate test by the content index always agrees with a scan of every record.

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "library/FileMan.h"
#include "library/LibraryFile.h"
#include "library/Lib_Prog_Obj.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t recordSize = (size_t) LibraryFile::recordSize;
constexpr size_t markerSize = (size_t) LibraryFile::markerSize;

using Bytes = std::vector<uint8_t>;

void check (bool ok)
{
    if (! ok)
        std::abort();
}

// What LOAD and the default file do with a file's bytes.
void readFile (const Bytes& file)
{
    const auto contents = LibraryFile::read (file.data(), file.size());
    check (contents.numRecords >= 0);
    check (markerSize + (size_t) contents.numRecords * recordSize <= juce::jmax (file.size(), markerSize));
    if (contents.kind == LibraryFile::Kind::sound)
        check (file.size() == (size_t) LibraryFile::emptyFileSize + (size_t) contents.numRecords * recordSize);
    if (contents.kind == LibraryFile::Kind::notLibrary)
        check (contents.numRecords == 0);

    Lib_Prog_Obj staged;
    for (int i = 0; i < contents.numRecords; ++i)
        staged.addIfNew (file.data() + markerSize + (size_t) i * recordSize);
    for (int i = 0; i < staged.numRecords(); ++i)
    {
        check (staged.indexOf (staged.record (i)) == i); // no record twice
        check (staged.NAME (i).length() == Lib_Prog_Obj::shownNameChars);
    }

    // A sound file of these records reads back as them.
    const auto written = LibraryFile::bytesOf (staged.data(), staged.sizeInBytes());
    const auto again = LibraryFile::read (written.getData(), written.getSize());
    check (again.kind == LibraryFile::Kind::sound && again.numRecords == staged.numRecords());

    if (contents.kind == LibraryFile::Kind::notLibrary)
    {
        // LOAD reads a file without the marker as a program bank file.
        FileMan reader;
        if (reader.ReadProgramBank (juce::Array<juce::uint8> (file.data(), (int) file.size())))
        {
            const int count = reader.program->dumpCount;
            check (count > 0 && (size_t) count * (size_t) DUV_Program::programDumpSize <= file.size());
            Bank_Program bank ({}, count);
            bank.AddPBankPackedData (reader.program->programData);
            Lib_Prog_Obj programs;
            for (int i = 0; i < count; ++i)
                programs.ADD_ITEM (bank.GetDataM (i));
            check (programs.numRecords() >= 1 && programs.numRecords() <= count);
        }
    }
}

// A library file built from the input: the start marker, records tiled from the input (so
// records repeat), then an end marker that may be cut, missing or followed by more bytes.
Bytes builtFile (const Bytes& input)
{
    Bytes file (LibraryFile::startMarker, LibraryFile::startMarker + markerSize);
    if (input.empty())
        return file;

    const int records = input[0] % 5;
    for (int r = 0; r < records; ++r)
    {
        Bytes record (recordSize);
        const size_t piece = 1 + (input.size() > 1 ? input[1 + r % (input.size() - 1)] % 8 : 0);
        for (size_t i = 0; i < recordSize; ++i)
            record[i] = input[(i / piece + (size_t) r * (input[0] >> 5)) % input.size()];
        file.insert (file.end(), record.begin(), record.end());
    }

    const int ending = input.size() > 1 ? input[1] % 4 : 0;
    if (ending != 1)
        file.insert (file.end(), LibraryFile::endMarker, LibraryFile::endMarker + (ending == 2 ? markerSize / 2 : markerSize));
    if (ending == 3)
        file.insert (file.end(), input.begin(), input.end());
    return file;
}

// A program bank file built from the input: program dumps whose packed bytes are tiled from
// it, with bytes of it between them, so that LOAD's bank reading is reached.
Bytes bankFile (const Bytes& input)
{
    Bytes file;
    if (input.empty())
        return file;

    const int frames = 1 + input[0] % 4;
    for (int f = 0; f < frames; ++f)
    {
        const Bytes header { 0xF0, 0x01, 0x35, 0x02, 0x00, (uint8_t) f };
        file.insert (file.end(), header.begin(), header.end());
        for (int i = 0; i < DUV_Program::packedSize; ++i)
            file.push_back (input[(size_t) (i + f) % input.size()] & 0x7F);
        file.push_back (0xF7);
        const size_t gap = input.size() > 1 ? input[1 + (size_t) f % (input.size() - 1)] % 3 : 0;
        file.insert (file.end(), input.begin(), input.begin() + (long) juce::jmin (gap, input.size()));
    }
    return file;
}

// Edits driven by the input, each checked against a plain list of records.
void editRecords (const Bytes& input)
{
    Lib_Prog_Obj records;
    std::vector<Bytes> model;

    // Few distinct records, so that duplicates come often.
    const auto recordFor = [] (uint8_t seed) {
        Bytes r (recordSize, (uint8_t) (seed & 0x07));
        r[(size_t) ((seed >> 3) * 97) % recordSize] = seed;
        return r;
    };
    const auto modelIndexOf = [&model] (const Bytes& r) {
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i] == r)
                return (int) i;
        return -1;
    };

    for (size_t i = 0; i + 1 < input.size() && model.size() < 64; i += 2)
    {
        const uint8_t op = input[i] % 6, arg = input[i + 1];
        const auto r = recordFor (arg);
        switch (op)
        {
            case 0:
            {
                const bool added = records.addIfNew (r.data());
                check (added == (modelIndexOf (r) < 0));
                if (added)
                    model.push_back (r);
                break;
            }
            case 1: // as the default file: duplicates kept
                records.append (r.data(), r.size());
                model.push_back (r);
                break;
            case 2:
                if (! model.empty())
                {
                    const int index = arg % (int) model.size();
                    records.removeRecord (index);
                    model.erase (model.begin() + index);
                }
                break;
            case 3: // a rename
                if (! model.empty())
                {
                    const int index = arg % (int) model.size();
                    const uint8_t name[3] = { arg, (uint8_t) (arg + 1), 0 };
                    records.writeBytes (index, Lib_Prog_Obj::nameOffset, name, 3);
                    std::memcpy (model[(size_t) index].data() + Lib_Prog_Obj::nameOffset, name, 3);
                }
                break;
            case 4:
            {
                Lib_Prog_Obj other;
                other.addIfNew (r.data());
                other.addIfNew (recordFor ((uint8_t) (arg + 1)).data());
                records.appendNew (other);
                for (int k = 0; k < other.numRecords(); ++k)
                {
                    const Bytes o (other.record (k), other.record (k) + recordSize);
                    if (modelIndexOf (o) < 0)
                        model.push_back (o);
                }
                break;
            }
            default:
                check (records.indexOf (r.data()) == modelIndexOf (r));
                break;
        }

        check (records.numRecords() == (int) model.size());
    }

    for (size_t i = 0; i < model.size(); ++i)
        check (std::memcmp (records.record ((int) i), model[i].data(), recordSize) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never shut down: the fuzzer exits through exit(), after JUCE's own statics are gone.
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);

    if (size == 0)
        return 0;

    const Bytes input (data + 1, data + size); // exactly the file's bytes, so overreads show
    switch (data[0] % 4)
    {
        case 0:  readFile (input); break;
        case 1:  readFile (builtFile (input)); break;
        case 2:  readFile (bankFile (input)); break;
        default: editRecords (input); break;
    }
    return 0;
}
