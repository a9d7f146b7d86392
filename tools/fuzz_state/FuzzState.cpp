// Saved states into setStateInformation and setCurrentProgramStateInformation, and on through
// what a restored state meets next: program changes, the host reading every parameter's value
// and text, and an editor showing the programs. Never a crash, never a read or write out of
// bounds, a restored chunk saves back unchanged, and the values stay in their ranges.
//
// Input: a mode byte, the index of the current program, programs to switch to, then program
// bytes. Most modes build a chunk the readers accept (right header, right size) whose preset
// slots and current image are the program bytes, repeated: the fuzzer works on program values,
// not on the checks in front of them.

#include "engine/Bank_Program.h"
#include "engine/StateChunk.h"
#include "tools/fuzzsupport/FuzzSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int numSwitches = 2;
constexpr size_t leadBytes = 2 + numSwitches; // mode, current index, the programs switched to
constexpr int numPrograms = VemoraAudioProcessor::numPrograms;

// The chunk a reader accepts: its header, then the program bytes repeated over what follows.
// One buffer a size, kept between runs: the fuzzer's time goes to the code, not to the copying.
std::vector<juce::uint8>& acceptedChunk (const juce::String& header, int chunkSize, const juce::uint8* fill, size_t fillSize)
{
    static std::vector<juce::uint8> bankChunk, programChunk;
    auto& chunk = chunkSize == StateChunk::bankChunkWithPlaceSize() ? bankChunk : programChunk;
    chunk.assign ((size_t) chunkSize, 0);

    const auto headerSize = (size_t) header.length();
    for (size_t i = 0; i < headerSize; ++i)
        chunk[i] = (juce::uint8) header[(int) i];

    if (fillSize > 0)
    {
        // The pattern once, then the filled part doubled until the chunk is full.
        size_t filled = std::min (fillSize, chunk.size() - headerSize);
        std::memcpy (chunk.data() + headerSize, fill, filled);
        while (headerSize + filled < chunk.size())
        {
            const size_t n = std::min (filled, chunk.size() - headerSize - filled);
            std::memcpy (chunk.data() + headerSize + filled, chunk.data() + headerSize, n);
            filled += n;
        }
    }
    return chunk;
}

bool sameBytes (const juce::MemoryBlock& saved, const std::vector<juce::uint8>& chunk)
{
    return saved.getSize() == chunk.size() && std::memcmp (saved.getData(), chunk.data(), chunk.size()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& instance = fuzzsupport::instance();
    auto& p = *instance.processor;

    if (size < leadBytes)
        return 0;

    const int mode = data[0] % 4;
    const juce::uint8* fill = data + leadBytes;
    const size_t fillSize = size - leadBytes;

    if (mode <= 1)
    {
        // A bank chunk with its place: mode 1 keeps the current index and the place as the
        // program bytes left them, so refused ones come too.
        auto& chunk = acceptedChunk (StateChunk::Header_Bank(), StateChunk::bankChunkWithPlaceSize(), fill, fillSize);
        auto* index = chunk.data() + StateChunk::bankChunkSize() - 1;
        auto* place = index + 1;
        if (mode == 0)
        {
            *index = (juce::uint8) (data[1] % numPrograms);
            place[0] %= 32;
            place[1] %= 16;
            place[2] &= 0x7F;
        }
        else
        {
            *index = data[1];
        }
        p.setStateInformation (chunk.data(), (int) chunk.size());

        const auto read = StateChunk::placeOf (chunk.data(), (juce::int64) chunk.size());
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        if ((int) saved.getSize() != StateChunk::bankChunkWithPlaceSize()
            || (*index < numPrograms && read && read->isValid() && ! sameBytes (saved, chunk)))
            std::abort();
    }
    else if (mode == 2)
    {
        const auto& chunk = acceptedChunk (StateChunk::Header_Patch(), StateChunk::programChunkSize(), fill, fillSize);
        p.setCurrentProgramStateInformation (chunk.data(), (int) chunk.size());

        juce::MemoryBlock saved;
        p.getCurrentProgramStateInformation (saved);
        if (! sameBytes (saved, chunk))
            std::abort();
    }
    else
    {
        // Anything at all: the readers refuse it or take it whole.
        p.setStateInformation (data + 1, (int) size - 1);
        p.setCurrentProgramStateInformation (data + 1, (int) size - 1);
    }

    fuzzsupport::runMessages();
    fuzzsupport::readAsAHost (p);

    for (int k = 0; k < numSwitches; ++k)
    {
        const int program = data[2 + k] % numPrograms;
        p.setCurrentProgram (program);
        if (p.getCurrentProgram() != program)
            std::abort();
    }

    fuzzsupport::runMessages();
    instance.editor->getMainComp()->Display_Program();
    fuzzsupport::readAsAHost (p);

    juce::Array<int> ids, values;
    p.engine.takeParamChanges (ids, values);
    p.engine.takeGuiEvents();
    return 0;
}
