// The processor's own answers, for the host tool to compare with what a host reads through the
// plug-in's edit controller. Builds the processor directly (no VST3 in between) on a settings
// folder of its own and without MIDI devices, applies host values in the order given and prints,
// one line per value, the processor's getParameterText of that parameter afterwards.
//
// usage: vemora_paramref <instrument|control> <settings folder> <index>:<value>...

#include "plugin/PluginProcessor.h"
#include "tests/support/VirtualMidiBackend.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: vemora_paramref <instrument|control> <settings folder> <index>:<value>...\n";
        return 2;
    }

    const juce::String variantName (argv[1]);
    if (variantName != "instrument" && variantName != "control")
    {
        std::cerr << "unknown variant " << variantName << "\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI init;

    VirtualMidiBackend noDevices; // no MIDI device of the machine is opened
    EngineOptions options;
    noDevices.connect (options);
    options.variant = variantName == "instrument" ? BuildVariant::Instrument : BuildVariant::Control;
    options.settingsFolder = juce::File (juce::String (argv[2]));

    {
        VemoraAudioProcessor processor (options);

        for (int i = 3; i < argc; ++i)
        {
            const juce::String pair (argv[i]);
            const int index = pair.upToFirstOccurrenceOf (":", false, false).getIntValue();
            const float value = pair.fromFirstOccurrenceOf (":", false, false).getFloatValue();

            processor.setParameter (index, value);
            std::cout << processor.getParameterText (index) << "\n";
        }
    }

    std::cout.flush();
    return 0;
}
