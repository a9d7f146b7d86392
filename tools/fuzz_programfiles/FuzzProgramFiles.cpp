// Arbitrary file contents into the single-program and program-bank readers, and what a bank
// read keeps into a bank: never a crash, never a read or write out of bounds, and a bank read
// keeps only whole 4695-byte frames.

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
    if (single.ReadProgramSingle (bytes) && single.program->programData.size() != DUV_Program::imageSize)
        std::abort();

    FileMan bank;
    if (bank.ReadProgramBank (bytes))
    {
        if (bank.program->programData.size() != bank.program->dumpCount * DUV_Program::programDumpSize)
            std::abort();
        Bank_Program target ("User 1", 16);
        target.AddPBankPackedData (bank.program->programData);
        if (target.GetDataM (15).getSize() != (size_t) DUV_Program::imageSize)
            std::abort();
    }
    return 0;
}
