// Arbitrary bytes into setStateInformation and setCurrentProgramStateInformation: never a crash,
// never a read or write out of bounds, and the processor stays consistent afterwards.

#include "plugin/PluginProcessor.h"

#include "engine/Bank_Program.h"

#include <cstdlib>
#include <vector>

namespace
{
VemoraAudioProcessor& processor()
{
    static VemoraAudioProcessor* instance = []
    {
        // Keep the fuzzer away from the user's settings folder.
        char home[] = "/tmp/vemora-fuzz-home-XXXXXX";
        if (::mkdtemp (home) != nullptr)
            ::setenv ("HOME", home, 1);

        // Never shut down: the fuzzer leaves through exit(), after JUCE's own statics are gone.
        static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (juceInit);
        return new VemoraAudioProcessor (BuildVariant::Instrument);
    }();

    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    auto& p = processor();

    if (size == 0)
        return 0;

    // The first byte picks the reader, and whether the rest follows a correct header at the
    // correct size, so the fuzzer also reaches the paths behind the checks.
    const int mode = data[0] & 3;
    const bool bankReader = (mode & 1) != 0;
    const bool framed = (mode & 2) != 0;
    std::vector<juce::uint8> input (data + 1, data + size);

    if (framed)
    {
        juce::MemoryBlock block;
        VemoraAudioProcessor::addHeader (bankReader ? VemoraAudioProcessor::Header_Bank() : VemoraAudioProcessor::Header_Patch(), block);
        block.append (input.data(), input.size());
        block.setSize ((size_t) (bankReader ? VemoraAudioProcessor::bankChunkSize() : VemoraAudioProcessor::programChunkSize()), true);
        input.assign ((const juce::uint8*) block.getData(), (const juce::uint8*) block.getData() + block.getSize());
    }

    if (bankReader)
        p.setStateInformation (input.data(), (int) input.size());
    else
        p.setCurrentProgramStateInformation (input.data(), (int) input.size());

    const int current = p.getCurrentProgram();
    if (current < 0 || current >= VemoraAudioProcessor::numPrograms)
        std::abort();

    juce::MemoryBlock state;
    p.getStateInformation (state);
    if ((int) state.getSize() != VemoraAudioProcessor::bankChunkSize())
        std::abort();

    {
        const juce::ScopedLock sl (p.engine.engineLock);
        p.engine.guiEventQueue.clearQuick(); // nothing drains it here
    }

    return 0;
}
