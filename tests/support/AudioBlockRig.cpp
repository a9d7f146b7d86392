/*
 * Builds a VemoraAudioProcessor on a virtual MIDI backend whose clock only moves when told, with
 * its own temporary settings folder and, optionally, the synthesizer output opened. Tests then
 * push audio blocks through it and collect the MIDI the backend delivered. takeSent sends a marker
 * behind all pending output and waits for it, so it knows everything earlier has arrived. The
 * settings record is written and the backend connected before the processor is built, because the
 * processor takes those options at construction.
 */
#include "tests/support/AudioBlockRig.h"

#include "engine/MIDI_PORTS_Control.h"
#include "tests/support/TestSupport.h"

namespace vemora::test
{
namespace
{
// A SysEx-framed message (F0 … F7) that takeSent recognises only by its exact bytes.
const juce::uint8 marker[] = { 0xF0, 0x7D, 0x55, 0xF7 };
} // namespace

AudioBlockRig::AudioBlockRig (BuildVariant variant, bool openOutput, const std::vector<juce::uint8>& settingsRecord)
{
    settingsFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (vemora::test::uniqueName ("vemora-rig-"));
    settingsFolder.createDirectory();
    // With an empty record no file is written, so the processor starts without a settings record.
    if (! settingsRecord.empty())
        settingsFolder.getChildFile ("RIDE5_plugst.dat").replaceWithData (settingsRecord.data(), settingsRecord.size());

    synth = backend.addOutputDevice ("Ride 5 Out");
    synth->reserve (1 << 16);
    // With the clock held still, scheduled output leaves only when advanceClock moves it.
    backend.setManualClock (100000.0);

    EngineOptions options;
    options.variant = variant;
    options.settingsFolder = settingsFolder;
    options.hostApplicationPath = juce::String();
    backend.connect (options);
    processor = std::make_unique<VemoraAudioProcessor> (options);

    if (openOutput)
    {
        // The device list is refreshed before opening output 0, the only output device this rig
        // adds to the backend.
        engine().portControl->updateDeviceList (false);
        engine().open_Device (false, 0);
    }

    engine().clockSwitch = true;
    engine().hostToPortThru = true;
    processor->setPlayHead (&playHead);
}

AudioBlockRig::~AudioBlockRig()
{
    // The processor is destroyed before its settings folder is removed.
    processor.reset();
    settingsFolder.deleteRecursively();
}

void AudioBlockRig::prepare (double sampleRate, int maxBlockSize)
{
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    processor->prepareToPlay (sampleRate, maxBlockSize);
    // Always at least one sample, even for a zero block size.
    audio.setSize (2, juce::jmax (1, maxBlockSize));
}

void AudioBlockRig::run (int numSamples, juce::MidiBuffer& midi)
{
    // The buffer grows when needed but never shrinks.
    if (audio.getNumSamples() < numSamples)
        audio.setSize (2, numSamples);

    // Wraps the existing channel pointers with exactly numSamples samples, so the processor sees
    // the requested block length.
    juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples);
    processor->processBlock (block, midi);
}

void AudioBlockRig::run (int numSamples)
{
    juce::MidiBuffer midi;
    run (numSamples, midi);
}

std::vector<AudioBlockRig::Sent> AudioBlockRig::takeSent()
{
    // Everything waiting falls due; a marker sent after it then leaves last.
    backend.advanceClock (60000.0);

    juce::MidiBuffer b;
    b.addEvent (marker, (int) sizeof (marker), 0);
    engine().portControl->SEND_MIDI (b);

    // Matches whole messages byte for byte, not prefixes.
    const auto isMarker = [] (const Sent& m) { return m.bytes() == std::vector<juce::uint8> (std::begin (marker), std::end (marker)); };
    // A five-second deadline, in milliseconds.
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    for (;;)
    {
        auto sent = synth->getSent();
        const auto found = std::find_if (sent.begin(), sent.end(), isMarker);

        if (found != sent.end())
        {
            // Drops the marker and anything after it, leaving only the output that was queued
            // before it.
            sent.erase (found, sent.end());
            synth->clearSent();
            return sent;
        }

        // On timeout everything received is returned uncut, marker or not.
        if (juce::Time::getMillisecondCounter() > end)
        {
            synth->clearSent();
            return sent;
        }

        // Waits up to 50 ms for at least one more message before looking again.
        synth->waitForSent (sent.size() + 1, 50);
    }
}
} // namespace vemora::test
