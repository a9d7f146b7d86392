/*
 * Builds the whole plug-in on a virtual backend with two input and two output devices, added
 * before the processor exists so that its device lists include them. sent flushes the open output
 * with a one-byte marker and filters every marker out of what it returns; clearSent relies on that
 * flush.
 */
#include "tests/support/PluginRig.h"

namespace vemora::test
{
namespace
{
constexpr juce::uint8 sentinel = 0xFE; // active sensing: never sent by the plug-in
}

PluginRig::PluginRig (BuildVariant variant, std::function<bool (const juce::File&)> readFails)
{
    inputs[0] = backend.addInputDevice ("Synth In");
    inputs[1] = backend.addInputDevice ("Other In");
    outputs[0] = backend.addOutputDevice ("Synth Out");
    outputs[1] = backend.addOutputDevice ("Other Out");

    EngineOptions options;
    options.variant = variant;
    // connect is handed the options before the remaining fields are set and the processor is built
    // from them.
    backend.connect (options);
    options.hostApplicationPath = "/usr/bin/testhost";
    options.readFails = std::move (readFails);
    processor = std::make_unique<VemoraAudioProcessor> (options);
}

PluginRig::~PluginRig()
{
    // The processor goes first, while the backend and the devices it used still exist.
    processor.reset();
}

void PluginRig::openOutput (int index)
{
    // The device list is refreshed first so that index refers to the backend's current devices.
    engine().portControl->updateDeviceList (false);
    engine().open_Device (false, index);
}

void PluginRig::openInput (int index)
{
    engine().portControl->updateDeviceList (true);
    engine().open_Device (true, index);
}

std::vector<PluginRig::Bytes> PluginRig::sent (int index)
{
    auto& device = *outputs[index];
    auto& ports = *engine().portControl;

    if (ports.outOpen && ports.outIndex == index)
    {
        // Sent last, so once it has left everything sent before it has too.
        const auto before = device.getNumSent();
        juce::MidiBuffer marker;
        marker.addEvent (&sentinel, 1, 0);
        ports.SEND_MIDI (marker);

        const auto deadline = juce::Time::getMillisecondCounter() + 5000;
        // Polls in waits of up to 10 ms for at most 5 seconds; if the marker never shows, the loop
        // just stops and what has been sent so far is returned.
        for (bool seen = false; ! seen && juce::Time::getMillisecondCounter() < deadline;)
        {
            const auto all = device.getSent();
            for (size_t i = before; i < all.size() && ! seen; ++i)
                seen = all[i].size() == 1 && all[i].data()[0] == sentinel;
            if (! seen)
                device.waitForSent (all.size() + 1, 10);
        }
    }

    std::vector<Bytes> result;
    for (const auto& m : device.getSent())
        if (! (m.size() == 1 && m.data()[0] == sentinel))
            result.push_back (m.bytes());
    return result;
}

void PluginRig::clearSent()
{
    for (int i = 0; i < 2; ++i)
    {
        // Flushing first lets sends still in flight arrive before the clear, so they cannot show
        // up afterwards.
        sent (i);
        outputs[i]->clearSent();
    }
}
} // namespace vemora::test
