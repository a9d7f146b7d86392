/*
 * Setup helpers for engine and processor tests. They supply options that use a virtual MIDI
 * backend and a settings folder inside the test's temporary home. They also give the paths of the
 * files an engine keeps in its default settings folder, raw byte reads and writes, and byte images
 * of a default settings record and a ports file.
 */
#include "tests/support/EngineTestSupport.h"

#include "library/FileMan.h"
#include "tests/support/TestSupport.h"

namespace vemora::test
{
EngineOptions testEngineOptions (BuildVariant variant)
{
    // Shared by every such processor of the run; it has no devices, so they never meet.
    static VirtualMidiBackend noDevices;

    EngineOptions options;
    options.variant = variant;
    // The folder is created before use, inside the current test's temporary home.
    options.settingsFolder = ScopedTempHome::current().getChildFile ("settings");
    options.settingsFolder.createDirectory();
    // Every call connects the same static backend.
    noDevices.connect (options);
    return options;
}

std::unique_ptr<MidiCntrState> EngineTestBed::makeEngine (const juce::String& hostPath, BuildVariant variant)
{
    EngineOptions options;
    options.variant = variant;
    options.settingsFolder = settingsFolder(); // the default folder's place, inside the test's own HOME
    options.hostApplicationPath = hostPath;
    backend.connect (options);
    // Every engine this bed makes gets the same readFails callback.
    options.readFails = readFails;
    return std::make_unique<MidiCntrState> (options);
}

juce::File EngineTestBed::settingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("VemoraSettings");
}

juce::File EngineTestBed::settingsRecordFile() { return settingsFolder().getChildFile ("RIDE5_plugst.dat"); }
juce::File EngineTestBed::portsFile() { return settingsFolder().getChildFile ("Ride5plports.dat"); }
juce::File EngineTestBed::bankCacheFile() { return settingsFolder().getChildFile ("RIDE5_data.dat"); }

std::vector<juce::uint8> readBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    const auto* p = static_cast<const juce::uint8*> (data.getData());
    return { p, p + data.getSize() };
}

void writeBytes (const juce::File& file, const std::vector<juce::uint8>& bytes)
{
    file.getParentDirectory().createDirectory();
    // Deleting first means the file ends up holding exactly these bytes, even when there are none.
    file.deleteFile();
    file.create(); // replaceWithData would delete a file meant to be empty
    file.appendData (bytes.data(), bytes.size());
}

std::vector<juce::uint8> defaultSettingsRecord()
{
    std::vector<juce::uint8> record (400, 0);
    // 400 zero bytes with a handful of fields set.
    record[0] = record[1] = record[2] = 255;
    record[3] = 100;
    record[30] = 0x03; // 1000
    // Bytes 30 and 31 hold 1000 high byte first (0x03E8).
    record[31] = 0xE8;
    record[63] = 1;
    record[222] = 100;
    return record;
}

std::vector<juce::uint8> portsFileBytes (const std::string& in, const std::string& out, const std::string& third,
                                         const std::string& chunk)
{
    std::vector<juce::uint8> bytes;
    const std::string* texts[] = { &in, &out, &third, &chunk };
    // The separators are 0x0F, 0x10, 0x11 and 0x12 in turn. For example, in "A" and out "B" begin
    // 'A', 0x0F, 'B', 0x10.
    for (int i = 0; i < 4; ++i)
    {
        bytes.insert (bytes.end(), texts[i]->begin(), texts[i]->end());
        bytes.push_back ((juce::uint8) (0x0F + i));
    }
    return bytes;
}
} // namespace vemora::test
