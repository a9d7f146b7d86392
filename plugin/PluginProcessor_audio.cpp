#include "plugin/PluginProcessor.h"

#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/MidiBufferAppender.h"
#include "plugin/SendDelay.h"

#include <cmath>
#include <limits>

// The audio block processes no audio. It bridges MIDI: clock for the synthesizer from the host
// transport, the host's MIDI to the synthesizer and to the editor, and the synthesizer's notes
// back to the host. It runs on the audio thread: nothing here allocates once prepareToPlay has
// sized the buffers or touches a file, every buffer is built in one pass over events in time
// order, and the only waits are for the clock lock (which nothing else takes) and the port
// control's brief send lock. The engine lock is only tried (see processBlock).

namespace
{
// Room for a block's clock plus a few hundred forwarded events.
constexpr int synthBufferBytes = 8192;

// Room for the host's MIDI that waits for the engine lock: several dense blocks.
constexpr int deferredBytes = 16384;

// The most by which a block can reach back before the end of the one sent before it: the
// longest send delay plus a long block.
constexpr double maxOvertakeMs = SendDelay::maxUserDelayMs + 1000.0;

bool isUsableRate (double rate) noexcept { return std::isfinite (rate) && rate >= 1.0; }

// Program changes and the bank select and NRPN controllers stay back: the engine sends the
// program selection itself, and the NRPN controllers would upset its running parameter memory.
bool isHeldBack (const juce::uint8* data, int numBytes) noexcept
{
    const int kind = data[0] & 0xF0;
    if (data[0] < 0xF0 && kind == 0xC0)
        return true;

    if (data[0] < 0xF0 && kind == 0xB0 && numBytes >= 2)
    {
        const int controller = data[1];
        return controller == 6 || controller == 32 || controller == 38 || controller == 98 || controller == 99;
    }

    return false;
}
} // namespace

void VemoraAudioProcessor::prepareToPlay (double rate, int maxBlockSize)
{
    takeSampleRate (rate);
    engine.blockSize = maxBlockSize;
    setLatencySamples (0);

    synthBuffer.ensureSize (synthBufferBytes);
    synthScratch.ensureSize (synthBufferBytes);
    deferredHostMidi.ensureSize (deferredBytes);

    {
        const juce::ScopedLock sl (engine.engineLock);
        lastSendDelayMs = sendDelayMs();
    }

    releaseResources();
}

void VemoraAudioProcessor::releaseResources()
{
    if (midiClock)
        midiClock->tickEnabled = engine.clockSwitch;

    const juce::ScopedLock sl (engine.engineLock);

    // What the last blocks left for the engine is not lost when playback stops.
    interpretHostMidi (deferredHostMidi);
    deferredHostMidi.clear();

    engine.hostNoteBuffer.clear();
}

void VemoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();

    if (buildVariant == BuildVariant::Instrument)
    {
        trackSampleRate (numSamples);

        // The clock of a block is made from where the host says this block starts, so that a
        // host changing its block size neither drops nor doubles clocks.
        copyPlayhead();
        generateClock (numSamples);
        forwardHostMidi (midi, numSamples);

        // The engine lock is shared with the editor and the MIDI input thread, and the block does
        // not wait for it. While another thread holds it, the host's MIDI and the clock still leave
        // on time (with the send delay last read), what the engine makes of the host's MIDI waits,
        // in order, for the next block that gets the lock, and the synthesizer's notes reach the
        // host one block later. Only a block whose MIDI no longer fits beside what already waits
        // takes the lock come what may, so that nothing is lost.
        {
            const juce::ScopedTryLock tryLock (engine.engineLock);

            if (tryLock.isLocked())
            {
                handBlockToEngine (midi, numSamples);
            }
            else if (! deferHostMidi (midi))
            {
                const juce::ScopedLock sl (engine.engineLock);
                handBlockToEngine (midi, numSamples);
            }
            else
            {
                midi.clear();
            }
        }

        sendToSynth (lastSendDelayMs);
    }
    else
    {
        // The host's MIDI is discarded unread; the note hand-over, like the instrument build's,
        // waits for a block that gets the engine lock without waiting.
        midi.clear();
        const juce::ScopedTryLock tryLock (engine.engineLock);
        if (tryLock.isLocked())
            placeSynthNotes (midi, numSamples);
    }

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
}

void VemoraAudioProcessor::takeSampleRate (double rate)
{
    if (isUsableRate (rate))
    {
        engine.sampleRate = std::trunc (rate);
        engine.sampleRateClass = SendDelay::sampleRateClass (rate);
    }
}

void VemoraAudioProcessor::trackSampleRate (int numSamples)
{
    const double rate = getSampleRate();
    if (std::trunc (rate) != engine.sampleRate)
        takeSampleRate (rate);

    engine.blockSize = numSamples;
}

void VemoraAudioProcessor::copyPlayhead()
{
    playheadCopy.resetToDefault();

    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    const auto position = head->getPosition();
    if (! position.hasValue())
        return;

    auto& copy = playheadCopy;
    if (const auto bpm = position->getBpm())
        copy.bpm = *bpm;
    if (const auto signature = position->getTimeSignature())
    {
        copy.timeSigNumerator = signature->numerator;
        copy.timeSigDenominator = signature->denominator;
    }
    if (const auto samples = position->getTimeInSamples())
        copy.timeInSamples = *samples;
    if (const auto seconds = position->getTimeInSeconds())
        copy.timeInSeconds = *seconds;
    if (const auto origin = position->getEditOriginTime())
        copy.editOriginTime = *origin;
    if (const auto ppq = position->getPpqPosition())
        copy.ppqPosition = *ppq;
    if (const auto barStart = position->getPpqPositionOfLastBarStart())
        copy.ppqPositionOfLastBarStart = *barStart;
    if (const auto frameRate = position->getFrameRate())
        copy.frameRate = *frameRate;
    if (const auto loop = position->getLoopPoints())
    {
        copy.ppqLoopStart = loop->ppqStart;
        copy.ppqLoopEnd = loop->ppqEnd;
    }
    copy.isPlaying = position->getIsPlaying();
    copy.isRecording = position->getIsRecording();
    copy.isLooping = position->getIsLooping();
}

void VemoraAudioProcessor::generateClock (int numSamples)
{
    auto* ports = engine.portControl.get();
    if (! midiClock || ports == nullptr || ! ports->outOpen)
        return;

    // The block's clock goes straight into the (still empty) synthesizer buffer. With the switch
    // off the clock keeps its state and what it made is dropped.
    const juce::ScopedLock sl (clockLock);
    midiClock->generate (playheadCopy, engine.sampleRate, numSamples, engine.clockSwitch ? synthBuffer : clockBuffer);
    clockBuffer.clear();
}

void VemoraAudioProcessor::forwardHostMidi (const juce::MidiBuffer& hostMidi, int numSamples)
{
    auto* ports = engine.portControl.get();
    if (! engine.hostToPortThru || ports == nullptr || ! ports->outOpen)
        return;

    // The block's clock is already in synthBuffer. Clock and host events are both in time order,
    // so one pass over the two merges them; at the same sample the clock goes first.
    synthScratch.clear();
    synthScratch.swapWith (synthBuffer);
    MidiBufferAppender out (synthBuffer);

    auto clock = synthScratch.cbegin();
    const auto clockEnd = synthScratch.cend();
    const auto addClockUpTo = [&] (int sample)
    {
        for (; clock != clockEnd && (*clock).samplePosition <= sample; ++clock)
            out.add ((*clock).data, (*clock).numBytes, (*clock).samplePosition);
    };

    const int lastSample = juce::jmax (0, numSamples - 1);

    for (const auto meta : hostMidi)
    {
        if (meta.numBytes < 1 || isHeldBack (meta.data, meta.numBytes))
            continue;

        // Clamping keeps the order: events before or past the block keep theirs at its edges.
        const int at = juce::jlimit (0, lastSample, meta.samplePosition);
        addClockUpTo (at);
        out.add (meta.data, meta.numBytes, at);
    }

    addClockUpTo (std::numeric_limits<int>::max());
    synthScratch.clear();
}

void VemoraAudioProcessor::handBlockToEngine (juce::MidiBuffer& midi, int numSamples)
{
    interpretHostMidi (deferredHostMidi);
    deferredHostMidi.clear();
    interpretHostMidi (midi);

    lastSendDelayMs = sendDelayMs();

    midi.clear();
    placeSynthNotes (midi, numSamples);
}

bool VemoraAudioProcessor::deferHostMidi (const juce::MidiBuffer& hostMidi)
{
    if (deferredHostMidi.data.size() + hostMidi.data.size() > deferredBytes)
        return false;

    // Only channel messages mean anything to the engine. All wait at one sample, in their order.
    MidiBufferAppender waiting (deferredHostMidi);
    for (const auto meta : hostMidi)
        if (meta.numBytes >= 1 && meta.data[0] < 0xF0)
            waiting.add (meta.data, meta.numBytes, 0);

    return true;
}

void VemoraAudioProcessor::interpretHostMidi (const juce::MidiBuffer& hostMidi)
{
    for (const auto meta : hostMidi)
        if (meta.numBytes >= 1)
            interpretHostMessage (meta.data, meta.numBytes);
}

void VemoraAudioProcessor::interpretHostMessage (const juce::uint8* data, int numBytes)
{
    const int status = data[0];
    if (status >= 0xF0)
        return;

    const int kind = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    const int data1 = numBytes > 1 ? data[1] & 0x7F : 0;
    const int data2 = numBytes > 2 ? data[2] & 0x7F : 0;

    switch (kind)
    {
        case 0x90:
            if (data2 > 0)
            {
                engine.Update_GUI (GuiEvent::noteOnEcho (channel, data1, data2));
                break;
            }
            [[fallthrough]];

        case 0x80:
            engine.Internal_NoteOff (channel, data1);
            break;

        case 0xC0:
            // Only the 16 programs of a synth bank can be selected; from the bank a bank select
            // named since the last program change, or else the current one.
            if (data1 < MidiCntrState::programsPerBank)
            {
                const int bank = hostBankSelect >= 0 ? hostBankSelect : engine.currentBank;
                hostBankSelect = -1;

                if (bank != engine.currentBank || data1 != engine.currentProgram)
                {
                    engine.currentBank = bank;
                    engine.currentProgram = data1;
                    engine.PROGRAM_MESSAGE (bank, data1, false);
                    hostValues.pluginChanged();
                }
            }
            break;

        case 0xB0:
            if (data1 == 32)
            {
                // As in MIDI, a bank select takes effect at the next program change. Alone it
                // loads nothing: hosts send a track's bank select when a project is reopened,
                // which must not replace the program the project saved. Only the 32 synth banks
                // can be selected.
                if (data2 < MidiCntrState::numSynthBanks)
                    hostBankSelect = data2;
            }
            else if (data1 != 0)
            {
                engine.Internal_ControlChange (channel, data1, data2);
            }
            break;

        case 0xE0:
            engine.Receive_MIDI_PITCHWHEEL ((unsigned char) channel, (data1 | (data2 << 7)) >> 7);
            break;

        default:
            break;
    }
}

void VemoraAudioProcessor::placeSynthNotes (juce::MidiBuffer& hostMidi, int numSamples)
{
    auto& notes = engine.hostNoteBuffer;
    if (notes.isEmpty())
        return;

    // Event times are millisecond-counter values, at most a few hundred apart. They are taken
    // relative to the first as signed 32-bit differences, so that neither the counter's
    // wrap-around nor its crossing into negative times in the buffer's time field mixes them up.
    const auto reference = (juce::uint32) notes.getFirstEventTime();
    const auto offsetOf = [reference] (int time) { return (double) (juce::int32) ((juce::uint32) time - reference); };

    double earliest = 0.0, latest = 0.0;
    for (const auto meta : notes)
    {
        earliest = juce::jmin (earliest, offsetOf (meta.samplePosition));
        latest = juce::jmax (latest, offsetOf (meta.samplePosition));
    }

    const double samplesPerMs = numSamples / (latest - earliest + 1.0);
    MidiBufferAppender out (hostMidi);

    for (const auto meta : notes)
    {
        const double at = std::nearbyint ((offsetOf (meta.samplePosition) - earliest) * samplesPerMs);
        const int position = numSamples > 0 ? (int) juce::jlimit (0.0, (double) (numSamples - 1), at) : 0;
        out.add (meta.data, meta.numBytes, position);
    }

    notes.clear();
}

void VemoraAudioProcessor::sendToSynth (int delayMs)
{
    auto* ports = engine.portControl.get();
    if (synthBuffer.isEmpty() || ports == nullptr)
    {
        synthBuffer.clear();
        return;
    }

    const double rate = isUsableRate (engine.sampleRate) ? engine.sampleRate.load() : 1000.0;
    const double msPerSample = 1000.0 / rate;

    // Every event leaves at the same delay plus its place in the block. A host that runs blocks
    // faster than real time (or a shorter delay just chosen) could still get the start of this
    // block out before the end of the last one; the block is then moved later as a whole, so
    // nothing overtakes what was sent before. A gap beyond any delay means the clock was reset.
    const double firstDue = engine.now() + delayMs + synthBuffer.getFirstEventTime() * msPerSample;
    if (firstDue < lastSynthDueMs && lastSynthDueMs - firstDue < maxOvertakeMs)
    {
        const int shift = (int) std::ceil ((lastSynthDueMs - firstDue) / msPerSample);
        synthScratch.clear();
        MidiBufferAppender shifted (synthScratch);
        for (const auto meta : synthBuffer)
            shifted.add (meta.data, meta.numBytes, meta.samplePosition + shift);
        synthBuffer.swapWith (synthScratch);
    }

    ports->Send_BUFFER_AFTER (synthBuffer, delayMs, rate);

    // The port control read its clock between the two reads here: this is the latest the last
    // event can be due.
    lastSynthDueMs = engine.now() + delayMs + synthBuffer.getLastEventTime() * msPerSample;
    synthBuffer.clear();
}
