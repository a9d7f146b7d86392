// Arbitrary file contents into the single-program and program-bank readers, and on through what
// a read file meets next: its programs into a bank's slots, their names read back, and the
// program written out again. Never a crash, never a read or write out of bounds, a bank read
// keeps only whole 4695-byte frames, and a program read, written and read again is unchanged.
// Seeds: a program file and a bank file as the plug-in writes them (tools/fuzz_programfiles/seeds).

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "library/FileMan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never shut down: the fuzzer exits through exit(), after JUCE's own statics are gone.
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);

    const juce::Array<juce::uint8> bytes (data, (int) size);

    FileMan single;
    if (single.ReadProgramSingle (bytes))
    {
        const auto& image = single.program->programData;
        if (image.size() != DUV_Program::imageSize)
            std::abort();

        Bank_Program bank ("User 1", 16);
        bank.WriteSlot (5, image.getRawDataPointer(), image.size());
        bank.get_ProgramName (5);

        FileMan again;
        if (! again.ReadProgramSingle (FileMan::ProgramFileBytes (image.getRawDataPointer(), image.size()))
            || again.program->programData != image)
            std::abort();
    }

    FileMan bank;
    if (bank.ReadProgramBank (bytes))
    {
        if (bank.program->programData.size() != bank.program->dumpCount * DUV_Program::programDumpSize)
            std::abort();
        Bank_Program target ("User 1", 16);
        target.AddPBankPackedData (bank.program->programData);
        if (target.GetDataM (15).getSize() != (size_t) DUV_Program::imageSize)
            std::abort();
        for (int slot = 0; slot < target.numPrograms; ++slot)
            target.get_ProgramName (slot);
    }
    return 0;
}
