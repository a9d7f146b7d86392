// Arbitrary file contents into the single-program and program-bank readers, and on through what
// a read file meets next: a program into the edit buffer, where the host reads every parameter
// and the editor shows it, and written out again; a bank's programs into a synthesizer bank,
// their names read back and shown.
// Never a crash, never a read or write out of bounds, a bank read keeps only whole 4695-byte
// frames, and a program read, written and read again is unchanged.
// Seeds: a program file and a bank file as the plug-in writes them (tools/fuzz_programfiles/seeds).

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/GuiEvent.h"
#include "library/FileMan.h"
#include "tools/fuzzsupport/FuzzSupport.h"

#include <cstdlib>

namespace
{
constexpr int fileBank = 3;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = *fuzzsupport::instance().processor;
    auto& engine = p.engine;
    const juce::Array<juce::uint8> bytes (data, (int) size);

    FileMan single;
    if (single.ReadProgramSingle (bytes))
    {
        const auto& image = single.program->programData;
        if (image.size() != DUV_Program::imageSize)
            std::abort();

        // As the editor's "Load" does: into the edit buffer (and on to the synthesizer).
        engine.SEND_PROGRAM (false, false, 0, 0, image);
        fuzzsupport::readAsAHost (p);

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

        {
            const juce::ScopedLock sl (engine.engineLock);
            auto& target = *engine.synthBanks[fileBank];
            target.AddPBankPackedData (bank.program->programData);
            if (target.GetDataM (15).getSize() != (size_t) DUV_Program::imageSize)
                std::abort();
            for (int slot = 0; slot < target.numPrograms; ++slot)
                target.get_ProgramName (slot);
        }
        engine.Update_GUI (GuiEvent::refreshBankGrid);
    }

    // The editor shows the program, and the bank's names in its grid.
    fuzzsupport::runMessages();

    engine.takeGuiEvents();
    return 0;
}
