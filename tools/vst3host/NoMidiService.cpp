// The host tools run the bundles as on a machine without a MIDI sequencer, so that no test or
// benchmark run opens the machine's sequencer device. The bundles reach the sequencer through
// ALSA's snd_seq_open; this executable exports its own, which the loaded bundles bind to, and
// which fails the way a missing sequencer does. JUCE then lists no MIDI devices.

#include <cerrno>

extern "C" __attribute__ ((visibility ("default"))) int snd_seq_open (void** handle, const char*, int, int)
{
    if (handle != nullptr)
        *handle = nullptr;

    return -ENOENT;
}
