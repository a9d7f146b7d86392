// Draws every skin image named in the skin list and writes them as PNG files, plus a contact
// sheet of the whole set. Runs at build time; needs no display.
//
//   vemora_skinart --list <skin_images.txt> --out <folder> --sheet <contact sheet .png>

#include "tools/skinart/ContactSheet.h"
#include "tools/skinart/SkinImageList.h"
#include "tools/skinart/SkinPainter.h"

#include <iostream>

namespace
{
// Encodes the image to PNG in memory first; it returns false if encoding fails or the file cannot
// be written. The parent folder is created beforehand, and its result is not checked, so a failure
// there shows up as a failed write.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, bytes))
        return false;
    // Leave an unchanged file alone, so what depends on it is not rebuilt.
    if (file.existsAsFile() && file.getSize() == (juce::int64) bytes.getDataSize())
    {
        juce::MemoryBlock old;
        if (file.loadFileAsData (old) && old == bytes.getMemoryBlock())
            return true;
    }
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

int fail (const juce::String& message)
{
    std::cerr << "skinart: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's GUI classes for the whole of main, since painting and fonts rely on them.
    juce::ScopedJuceInitialiser_GUI juceLibrary;

    juce::String listPath, outPath, sheetPath;
    // Arguments are read in pairs, and a trailing argument without a value is ignored. Any unknown
    // option stops the tool with exit code 1.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--list") listPath = value;
        else if (key == "--out") outPath = value;
        else if (key == "--sheet") sheetPath = value;
        else return fail ("unknown option " + key);
    }
    // The contact sheet is optional; the list and the output folder are required.
    if (listPath.isEmpty() || outPath.isEmpty())
        return fail ("usage: vemora_skinart --list <file> --out <folder> [--sheet <file.png>]");

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Relative paths are resolved against the working directory, while absolute ones are used as
    // given.
    const auto listFile = cwd.getChildFile (listPath);
    const auto outFolder = cwd.getChildFile (outPath);
    if (! listFile.existsAsFile())
        return fail ("no skin list at " + listPath);

    juce::StringArray errors;
    const auto specs = SkinImageList::parse (listFile.loadFileAsString(), errors);
    // Because parse returns no specs once it has found an error, the painter check only runs on a
    // list that parsed cleanly. Its errors are reported together, in the same format.
    for (const auto& spec : specs)
        if (! SkinPainter::knows (spec.painter))
            errors.add (spec.symbol + ": unknown painter " + spec.painter);
    if (! errors.isEmpty())
        return fail (listPath + ":\n  " + errors.joinIntoString ("\n  "));

    std::vector<juce::Image> images;
    for (const auto& spec : specs)
    {
        auto image = SkinPainter::paint (spec);
        // A painter that returns the wrong size stops the run at once; images already written stay
        // on disk.
        if (image.getWidth() != spec.width || image.getHeight() != spec.height)
            return fail (spec.symbol + " came out at the wrong size");
        if (! writePng (image, outFolder.getChildFile (spec.fileName())))
            return fail ("cannot write " + spec.fileName());
        images.push_back (image);
    }

    // The sheet is made only after every image has been painted and written successfully.
    if (sheetPath.isNotEmpty() && ! writePng (ContactSheet::make (specs, images), cwd.getChildFile (sheetPath)))
        return fail ("cannot write the contact sheet " + sheetPath);

    return 0;
}
