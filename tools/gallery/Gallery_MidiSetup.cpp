#include "engine/EngineOptions.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiCntrState.h"
#include "kit/HdsLabel.h"
#include "main/MIDI_Setup.h"
#include "main/MIDI_Sync.h"
#include "main/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/VirtualMidiBackend.h"
#include "tools/gallery/GallerySheet.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
struct View
{
    const char* caption;
    int height;
    bool large;
    bool globals;
};

// The MIDI setup over a main window of the given build, one row of tiles per view.
void addViews (GallerySheet& sheet, BuildVariant variant, std::initializer_list<View> views)
{
    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("vemora_gallery_midi", "");
    settings.createDirectory();
    {
        VirtualMidiBackend backend;
        backend.addInputDevice ("Ride 5 USB");
        backend.addInputDevice ("USB MIDI Interface");
        backend.addOutputDevice ("USB MIDI Interface");
        backend.addOutputDevice ("Network Session 1");

        EngineOptions options;
        options.variant = variant;
        backend.connect (options);
        options.settingsFolder = settings;
        options.hostApplicationPath = juce::String ("gallery");
        VemoraAudioProcessor processor (options);
        auto& engine = processor.getEngine();
        engine.portNames.set (0, "Ride 5 USB");
        engine.portNames.set (1, "Ride 5 USB");
        engine.portControl->updateDeviceList (true);
        engine.open_Device (true, 0);
        engine.sampleRateClass = 1;
        {
            const juce::ScopedLock sl (engine.engineLock);
            engine.latencyMode = 400;
            engine.latencyValues = { 0, 120, 0, 0, 0, 0, 0 };
        }

        for (const auto& view : views)
        {
            MainComp main (processor);
            main.Constuct();
            main.hide_About();
            main.setSize (1000, view.height);
            main.show_MIDI();
            if (main.midiSetup == nullptr)
                break;
            main.midiSetup->setBounds (main.getLocalBounds());
            main.midiSetup->statusLabel->setText ("RIDE 5 ON-LINE");
            if (view.large && main.midiSetup->latencyPanel != nullptr)
                main.midiSetup->latencyPanel->choosePreset (MIDI_Sync::largePreset);
            if (view.globals)
                main.midiSetup->show_Globals();

            for (float scale : galleryScales)
                addAtScale (sheet, scale, view.caption, main);
            sheet.newRow();
            main.hide_MIDI();
        }
    }
    settings.deleteRecursively();
}

// The MIDI setup panel on a machine with a few named ports: the synthesizer's input open, its
// output stored but unplugged ("Not found"); the latency panel in USER and in LARGE; the globals
// window in a window only 560 high, raised so that its bottom row stays reachable; and the
// control build's panel, with the computer-keys box alone.
GalleryRegistration midiSetupPanel ("main_MidiSetup", [] (GallerySheet& sheet, GalleryContext&)
{
    addViews (sheet, BuildVariant::Instrument,
              { { "MIDI setup, latency USER", MainComp::maxHeight, false, false },
                { "MIDI setup, latency LARGE", MainComp::maxHeight, true, false },
                { "globals window in a window 560 high", 560, false, true } });
    addViews (sheet, BuildVariant::Control, { { "control build: MIDI setup", MainComp::maxHeight, false, false } });
});
} // namespace
