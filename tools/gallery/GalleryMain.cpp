// Renders every registered sheet of components with the real skin into PNG files, one per
// area, for looking at the controls as a user would. Runs at build time; needs no display.
//
//   vemora_gallery --out <folder> [--only <sheet name>]

#include "engine/EngineOptions.h"
#include "tests/support/VirtualMidiBackend.h"
#include "plugin/PluginProcessor.h"
#include "tools/gallery/GallerySheet.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, bytes))
        return false;
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceLibrary;

    juce::String outPath, only;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--out") outPath = value;
        else if (key == "--only") only = value;
    }
    if (outPath.isEmpty())
    {
        std::cerr << "usage: vemora_gallery --out <folder> [--only <sheet>]" << std::endl;
        return 1;
    }
    const auto outFolder = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    outFolder.createDirectory();

    // A settings folder of its own, so the user's files are never read or written.
    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("vemora_gallery", "");
    settings.createDirectory();

    int failures = 0;
    {
        VirtualMidiBackend noDevices; // no MIDI device of the machine is opened
        EngineOptions options;
        noDevices.connect (options);
        options.settingsFolder = settings;
        options.hostApplicationPath = juce::String ("gallery");
        VemoraAudioProcessor processor (options);
        GalleryContext context { processor };

        for (auto& entry : galleryEntries())
        {
            if (only.isNotEmpty() && entry.name != only)
                continue;
            GallerySheet sheet (entry.name);
            entry.build (sheet, context);
            const auto file = outFolder.getChildFile (entry.name + ".png");
            if (! writePng (sheet.compose(), file))
            {
                std::cerr << "gallery: cannot write " << file.getFullPathName() << std::endl;
                ++failures;
            }
        }
    }
    settings.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
