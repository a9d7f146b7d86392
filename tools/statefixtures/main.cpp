// Writes one program chunk, two bank chunks (without and with the place) and one set of
// settings-folder files, each with some content of its own, into the folder given. The tests
// check the committed copies.
//
// usage: vemora_statefixtures <output folder>

#include "engine/Bank_Program.h"
#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/VirtualMidiBackend.h"
#include "library/FileMan.h"
#include "library/HdsFile.h"
#include "plugin/PluginProcessor.h"

#include <iostream>

namespace
{
bool write (const juce::File& file, const juce::MemoryBlock& data)
{
    const bool ok = file.replaceWithData (data.getData(), data.getSize());
    std::cout << (ok ? "wrote " : "could not write ") << file.getFullPathName() << " (" << (int) data.getSize() << " bytes)\n";
    return ok;
}

bool gzip (const juce::File& source, const juce::File& dest)
{
    juce::MemoryBlock data;
    juce::MemoryOutputStream packed;
    if (! source.loadFileAsData (data))
        return false;
    {
        juce::GZIPCompressorOutputStream zip (packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip.write (data.getData(), data.getSize());
    }
    return write (dest, packed.getMemoryBlock());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vemora_statefixtures <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI init;

    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1])));
    out.createDirectory();
    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vemora_fixtures", "");
    settings.createDirectory();

    bool ok = true;
    {
        VirtualMidiBackend backend;
        EngineOptions options;
        options.variant = BuildVariant::Instrument;
        options.settingsFolder = settings;
        options.hostApplicationPath = juce::String();
        backend.connect (options);

        VemoraAudioProcessor processor (options);

        // Presets: two renamed slots, program 7 chosen and edited without storing.
        processor.changeProgramName (100, "Slot Hundred");
        processor.changeProgramName (7, "Fixture Seven");
        processor.setCurrentProgram (7);
        processor.setParameter (35, 0.75f);  // OSC 1 PITCH
        processor.setParameter (20, 1.0f);   // FX ON
        processor.setParameter (136, 0.25f); // Sequencer Length
        for (int index : { 35, 20, 136 })
            std::cout << "parameter " << index << " \"" << processor.getParameterName (index) << "\": \""
                      << processor.getParameterText (index) << "\"\n";

        juce::MemoryBlock bank, program;
        processor.getStateInformation (bank);               // the edits only in the current image
        processor.getCurrentProgramStateInformation (program); // stores the edits into slot 7
        ok = write (out.getChildFile ("bank.chunk"), bank) && ok;
        ok = write (out.getChildFile ("program.chunk"), program) && ok;

        // The place: program 4 of factory bank 4 chosen as the bank browser does, MASTER VOLUME
        // at 73 and OSC 1 PITCH edited; this bank chunk carries the place after the first layout.
        processor.engine.PROGRAM_MESSAGE (19, 3, false);
        processor.setParameter (2, 73.0f / 127.0f); // VOLUME
        processor.setParameter (35, 0.75f);         // OSC 1 PITCH
        juce::MemoryBlock placed;
        processor.getStateInformation (placed);
        ok = write (out.getChildFile ("bank_place.chunk"), placed) && ok;

        // Settings: MIDI channel 5, clock on, key velocity 90; ports by name with the small
        // SysEx pieces; one synthesizer program renamed in the bank cache.
        auto& engine = processor.engine;
        auto* record = static_cast<juce::uint8*> (engine.settingsRecord.getData());
        record[MidiCntrState::settingsChannelByte] = 5;
        record[7] = 1;
        record[MidiCntrState::settingsKeyVelocityByte] = 90;

        engine.portNames = juce::StringArray ({ "Fixture In", "Fixture Out", "NONE", "0" });
        engine.portControl->sysexChunkChoice = 1;
        engine.SavePortStrings();

        engine.synthBanks[3]->set_ProgramName (5, "Fixture Cache 5");

        // Library: the first three factory programs, then the fourth added under a new name.
        {
            HdsFile library (processor);
            library.Add_From_Bank (engine.synthBanks[16], 3);
            library.from_m_Lib_to_LIB (false);
            library.addItem ("Fixture Library", engine.synthBanks[16]->GetDataM (3));
            ok = library.Save_Default_Library_File() && ok;
        }
    } // the engine writes the settings record and the bank cache as it goes

    const FileMan files (settings);
    for (const auto& name : { "RIDE5_plugst.dat", "Ride5plports.dat", "default_Lib.ride5_lib" })
        ok = files.SettingsFile (name).copyFileTo (out.getChildFile (name)) && ok;
    ok = gzip (files.DataFile(), out.getChildFile ("RIDE5_data.dat.gz")) && ok;

    settings.deleteRecursively();
    return ok ? 0 : 1;
}
