#include "plugin/PluginProcessor.h"

#include "engine/Bank_Program.h"
#include "engine/GuiEvent.h"
#include "engine/MIDI_PORTS_Control.h"
#include "engine/paramClass.h"
#include "plugin/SendDelay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Host indexes 0-135 and 857-861 by hand; the modulation slots and the sequencer follow rules.
constexpr juce::uint16 firstHostRows[] = {
    1000, 1001, 1004, 34, 1002, 1003,                       // bank, program, volume, program volume, play, record
    218, 173, 222,                                          // arpeggiator on, tempo, clock divide
    23, 24, 25, 26, 177, 31, 27, 29, 30, 44, 43,            // mixer, FM, key tracking, filter, overdrive, vintage
    45, 46, 48, 47, 49, 50, 51,                             // effect
    54, 56, 57, 58, 59, 60,                                 // reverb
    0, 1, 2, 3, 6, 7, 12, 10, 11, 8, 9, 19, 20,             // oscillators and glide
    100, 107, 89, 92, 95, 98, 178, 83, 86, 90, 93, 96, 99, 179, 84, 87, // envelopes
    63, 65, 67, 69, 71, 75, 64, 66, 68, 70, 72, 76,         // LFO 1, LFO 2
    223, 219, 220, 221                                      // arpeggiator relatch, mode, octave, repeat
};
constexpr int modulationFirstHost = 78;       // 16 slots of source, amount, destination
constexpr juce::uint16 afterModulationRows[] = {
    35, 174, 175, 36, 37,                                   // unison
    228, 229, 230,                                          // keyboard octave shifts and split
    21, 22,                                                 // pitch-bend ranges
    231                                                     // sequence length
};
constexpr int flagsFirstHost = 137;           // rest and tie flags 233-312
constexpr int stepsFirstHost = 217;           // step s of every track, ten host indexes a step
constexpr juce::uint16 lastHostRows[] = { 77, 78, 181, 182, 73 }; // host 857-861

static_assert (std::size (firstHostRows) == modulationFirstHost);
static_assert (modulationFirstHost + 3 * 16 + std::size (afterModulationRows) == flagsFirstHost);
static_assert (flagsFirstHost + 80 == stepsFirstHost);
static_assert (stepsFirstHost + 10 * 64 + std::size (lastHostRows) == VemoraAudioProcessor::numDescriptorHostIndexes);
} // namespace

void VemoraAudioProcessor::writeHostMaps()
{
    std::fill (std::begin (parameterToHost), std::end (parameterToHost), noHostIndex);
    std::fill (std::begin (hostToParameter), std::end (hostToParameter), noHostIndex);

    int h = 0;
    auto add = [this, &h] (int p)
    {
        hostToParameter[h] = (juce::uint16) p;
        parameterToHost[p] = (juce::uint16) h;
        ++h;
    };

    for (auto p : firstHostRows)
        add (p);

    for (int k = 1; k <= 16; ++k)
    {
        add (108 + k);
        add (124 + k);
        add (156 + k);
    }

    for (auto p : afterModulationRows)
        add (p);

    for (int p = 233; p <= 312; ++p)
        add (p);

    for (int s = 1; s <= 64; ++s)
        for (int k = 0; k < 10; ++k)
            add (313 + 64 * k + (s - 1));

    for (auto p : lastHostRows)
        add (p);

    jassert (h == numDescriptorHostIndexes);
}


//==============================================================================
namespace
{
// The nearest integer, halves to the even neighbour (the default rounding mode).
int roundHalfEven (float x)
{
    return (int) std::nearbyint (x);
}

bool isPerformanceIndex (int h) noexcept
{
    return h >= VemoraAudioProcessor::hostFirstController && h < VemoraAudioProcessor::numHostParameters;
}

int performanceMaximum (int h) noexcept
{
    return h == VemoraAudioProcessor::hostPitchBend ? 16383 : 127;
}
} // namespace

bool VemoraAudioProcessor::isProgramDescriptor (int p) noexcept
{
    return p >= 0 && p <= lastSequencerDescriptor;
}

int VemoraAudioProcessor::getProgramValue (int p) const
{
    jassert (isProgramDescriptor (p));
    const auto* image = engine.presetBank->editBuffer;

    const juce::ScopedLock sl (engine.engineLock);

    if (p == 2 || p == 3)
        return image[p] + 256 * image[p + 2];
    if (p == 27)
        return image[27] + 256 * image[28];

    return image[p];
}

void VemoraAudioProcessor::writeProgramValue (int p, int value)
{
    jassert (isProgramDescriptor (p));
    auto* image = engine.presetBank->editBuffer;

    const juce::ScopedLock sl (engine.engineLock);

    image[p] = (juce::uint8) (value & 0xFF);

    if (p == 2 || p == 3)
        image[p + 2] = (juce::uint8) ((value / 256) & 0xFF);
    else if (p == 27)
        image[28] = (juce::uint8) ((value / 256) & 0xFF);
}

int VemoraAudioProcessor::clampToDescriptor (int p, int value) const noexcept
{
    return juce::jlimit (PARV.minValue[p], juce::jmax (PARV.minValue[p], (int) descriptorMax (p)), value);
}

float VemoraAudioProcessor::normalise (int value, float maximum) noexcept
{
    return maximum > 0.0f ? juce::jlimit (0.0f, 1.0f, (float) value / maximum) : 0.0f;
}

int VemoraAudioProcessor::getSpecialValue (int p) const
{
    // Written under the lock on the audio thread by automation and on the message thread.
    const juce::ScopedLock sl (engine.engineLock);

    switch (p)
    {
        case specialBank:      return engine.currentBank;
        case specialProgram:   return engine.currentProgram;
        case specialSeqPlay:   return engine.seqPlay;
        case specialSeqRecord: return engine.seqRecord;
        case specialVolume:    return engine.volume;
        default:               return 0;
    }
}

//==============================================================================
int VemoraAudioProcessor::getNumParameters() { return numHostParameters; }

const juce::String VemoraAudioProcessor::getParameterName (int index)
{
    if (index >= 0 && index < numDescriptorHostIndexes)
    {
        const int p = hostToParameter[index];
        return PARV.longName[p].isNotEmpty() ? PARV.longName[p] : PARV.shortName[p];
    }

    if (index == hostFirstController + 1)
        return "MOD WHEEL";
    if (index == hostFirstController + 7)
        return "VOLUME";
    if (index >= hostFirstController && index < hostFirstAftertouch)
        return "CC# " + juce::String (index - hostFirstController);
    if (index >= hostFirstAftertouch && index < hostPitchBend)
        return "AT# " + juce::String (index - hostFirstAftertouch);
    if (index == hostPitchBend)
        return "PITCHBEND";
    if (index == hostChannelPressure)
        return "CHANNELPRESS";

    return {};
}

float VemoraAudioProcessor::getParameter (int index)
{
    if (index >= 0 && index < numDescriptorHostIndexes)
    {
        const int p = hostToParameter[index];

        if (isProgramDescriptor (p))
            return normalise (getProgramValue (p), descriptorMax (p));

        // Play and record are 0 or 1 already; the others are scaled by their maximum.
        return normalise (getSpecialValue (p), descriptorMax (p));
    }

    if (isPerformanceIndex (index))
        return normalise (controllerValues[(size_t) index].load(), (float) performanceMaximum (index));

    return 0.0f;
}

// Hosts may start their own copy of the values from the defaults, without reading the values
// (Ardour does, and saves that copy with a project): the defaults are what a fresh instance holds.
float VemoraAudioProcessor::getParameterDefaultValue (int index)
{
    return juce::isPositiveAndBelow (index, numHostParameters) ? freshValues[(size_t) index] : 0.0f;
}

const juce::String VemoraAudioProcessor::getParameterText (int index)
{
    if (index >= 0 && index < numDescriptorHostIndexes)
    {
        const int p = hostToParameter[index];

        if (isProgramDescriptor (p))
            return paramClass::ParamCaption (PARV.captionType[p], getProgramValue (p));

        switch (p)
        {
            case specialBank:
                return MidiCntrState::BankName (getSpecialValue (p), false, false) + ": ";

            case specialProgram:
            {
                const juce::ScopedLock sl (engine.engineLock);
                const int program = engine.currentProgram;
                const auto* bank = engine.synthBanks[engine.currentBank];
                return juce::String (program).paddedLeft ('0', 2) + " "
                       + (bank != nullptr ? bank->get_ProgramName (program) : juce::String());
            }

            case specialSeqPlay:
            case specialSeqRecord:
                return paramClass::ParamCaption (12, getSpecialValue (p));

            case specialVolume:
                return juce::String (getSpecialValue (p));

            default:
                return {};
        }
    }

    if (isPerformanceIndex (index))
        return juce::String (controllerValues[(size_t) index].load());

    return {};
}

bool VemoraAudioProcessor::choosesProgram (int index) const noexcept
{
    if (index < 0 || index >= numDescriptorHostIndexes)
        return false;

    const int p = hostToParameter[index];
    return p == specialBank || p == specialProgram;
}

void VemoraAudioProcessor::setParameter (int index, float value)
{
    if (! std::isfinite (value) || index < 0 || index >= numHostParameters)
        return;

    // Past either end, a value names no bank or program (a host's fault, such as a program number
    // written unscaled): it loads nothing. Other values take the nearest end.
    if ((value < 0.0f || value > 1.0f) && choosesProgram (index))
        return;

    value = juce::jlimit (0.0f, 1.0f, value);
    hostValues.hostHolds (index, value);

    // The processor's own report carries the exact raw value; reconverting it could round it
    // or, for a factory bank, clip it.
    const bool ownReport = juce::MessageManager::existsAndIsCurrentThread() && index == reportingHostIndex;

    const int raw = ownReport ? reportingRaw : hostRawValue (index, value);

    if (isPerformanceIndex (index))
    {
        if (controllerValues[(size_t) index].exchange (raw) != raw)
            sendPerformanceValue (index, raw);

        return;
    }

    const int p = hostToParameter[index];

    // A host value that names what the host reads already is no change, also where the plug-in's
    // value lies past the host's range: a sequencer byte above 127, or a factory bank, which the
    // host reads as bank 15. A host writing back the values it saved then changes nothing.
    auto unchanged = [&] (int raw, int current)
    {
        return ownReport ? raw == current : raw == clampToDescriptor (p, current);
    };

    if (isProgramDescriptor (p))
    {
        if (! unchanged (raw, getProgramValue (p)))
            HOST_PARAMETER_CHANGE (p, raw);

        return;
    }

    switch (p)
    {
        case specialBank:
        case specialProgram:
            // A change only; the engine then loads and shows the stored program. What the load
            // changes is the host's doing; a report of the plug-in's own is marked so already.
            if (! unchanged (raw, getSpecialValue (p)))
            {
                const HostValueSync::HostChange hostsOwn (hostValues);
                HOST_PARAMETER_CHANGE (p, raw);
            }
            break;

        case specialSeqPlay:
        case specialSeqRecord:
        case specialVolume:
            HOST_PARAMETER_CHANGE (p, raw);
            break;

        default:
            break;
    }
}

void VemoraAudioProcessor::readHostValues (float* values)
{
    const juce::ScopedLock sl (engine.engineLock);

    for (int i = 0; i < numHostParameters; ++i)
        values[i] = getParameter (i);
}

float VemoraAudioProcessor::hostMaximum (int index) const noexcept
{
    if (index >= 0 && index < numDescriptorHostIndexes)
        return descriptorMax (hostToParameter[index]);

    return isPerformanceIndex (index) ? (float) performanceMaximum (index) : 0.0f;
}

int VemoraAudioProcessor::hostRawValue (int index, float value) const noexcept
{
    const int raw = roundHalfEven (value * hostMaximum (index));

    if (index >= 0 && index < numDescriptorHostIndexes && isProgramDescriptor (hostToParameter[index]))
        return clampToDescriptor (hostToParameter[index], raw);

    return raw;
}

void VemoraAudioProcessor::sendPerformanceValue (int h, int raw)
{
    const int channel = engine.midiChannel;

    if (h < hostFirstAftertouch)
    {
        const int controller = h - hostFirstController;
        if (engine.portControl != nullptr)
            engine.portControl->Send_CC (channel, controller, raw);
        if (controller == 1)
            engine.Internal_ControlChange (channel, 1, raw);
        return;
    }

    if (h == hostPitchBend)
    {
        if (engine.portControl != nullptr)
            engine.portControl->Send_PitchBend (channel, raw);
        engine.Receive_MIDI_PITCHWHEEL ((unsigned char) channel, raw / 128);
        return;
    }

    if (auto* ports = engine.portControl.get())
    {
        if (h == hostChannelPressure)
            ports->Send_ChannelPressure (channel, raw);
        else
            ports->Send_PolyPressure (channel, h - hostFirstAftertouch, raw);
    }
}

//==============================================================================
void VemoraAudioProcessor::HOST_PARAMETER_CHANGE (int parIndex, int value)
{
    if (isProgramDescriptor (parIndex))
    {
        const juce::ScopedLock sl (engine.engineLock);

        writeProgramValue (parIndex, value);

        // The control build sends at once; the instrument build keeps its MIDI-output latency,
        // except for the sequencer editor's edits.
        const bool atOnce = buildVariant == BuildVariant::Control
                            || (juce::MessageManager::existsAndIsCurrentThread() && reportingSequencerEdit);
        engine.Send_PARAM (parIndex, value, atOnce ? 0 : sendDelayMs(), engine.sampleRate);
        engine.Update_GUI (GuiEvent::paramChanged (parIndex));
        return;
    }

    switch (parIndex)
    {
        case specialBank:    engine.PROGRAM_MESSAGE (value, getSpecialValue (specialProgram), false); break;
        case specialProgram: engine.PROGRAM_MESSAGE (getSpecialValue (specialBank), value, false); break;

        case specialSeqPlay:
        case specialSeqRecord:
        case specialVolume:
            setSpecialValue (parIndex, value);
            engine.Update_GUI (GuiEvent::paramChanged (parIndex));
            break;

        default:
            break;
    }
}

int VemoraAudioProcessor::sendDelayMs() const noexcept
{
    return SendDelay::delayMs (engine.latencyMode, engine.sampleRateClass, engine.latencyValues);
}

void VemoraAudioProcessor::setSpecialValue (int p, int value)
{
    const juce::ScopedLock sl (engine.engineLock);

    switch (p)
    {
        case specialBank:      engine.currentBank = juce::jlimit (0, MidiCntrState::numSynthBanks - 1, value); break;
        case specialProgram:   engine.currentProgram = juce::jlimit (0, MidiCntrState::programsPerBank - 1, value); break;
        case specialSeqPlay:   engine.seqPlay = juce::jlimit (0, 1, value); break;
        case specialSeqRecord: engine.seqRecord = juce::jlimit (0, 1, value); break;
        case specialVolume:    engine.volume = juce::jlimit (0, 127, value); break;
        default:               break;
    }
}

//==============================================================================
// An edit in the editor, or what the synthesizer or the MIDI input changed: the plug-in's own,
// but for the performance values, which the state does not keep.
void VemoraAudioProcessor::ParValueChanged (int parIndex, int value)
{
    if (parIndex >= 0 && parIndex < numDescriptorHostIndexes)
    {
        hostValues.pluginChanged();
        reportDescriptor (parIndex, value);
    }
    else if (parIndex >= specialBank && parIndex <= specialVolume)
    {
        hostValues.pluginChanged();
        // Banks 16-31 are the factory banks; the host value of the bank is still bank / 15.
        const int maximum = parIndex == specialBank ? MidiCntrState::numSynthBanks - 1 : (int) descriptorMax (parIndex);
        const int raw = juce::jlimit (0, maximum, value);
        reportToHost (parameterToHost[parIndex], raw, normalise (raw, descriptorMax (parIndex)), false);
    }
    else
    {
        const int h = parIndex >= Cable_Listener::hostIndexIdBase ? parIndex - Cable_Listener::hostIndexIdBase : parIndex;

        // 1000-1004 in the plain form are the specials above, never aftertouch.
        if (! isPerformanceIndex (h) || (h == parIndex && h >= specialBank && h <= specialVolume))
            return;

        const int raw = juce::jlimit (0, performanceMaximum (h), value);
        controllerValues[(size_t) h] = raw; // stored first, so the host's echo sends nothing back
        reportToHost (h, raw, normalise (raw, (float) performanceMaximum (h)), false);
    }
}

void VemoraAudioProcessor::reportDescriptor (int p, int value, bool exactByte)
{
    const int h = parameterToHost[p];

    if (h == noHostIndex)
        return;

    const int raw = clampToDescriptor (p, value);
    reportToHost (h, exactByte ? juce::jlimit (0, 255, value) : raw, normalise (raw, descriptorMax (p)), true);
}

void VemoraAudioProcessor::reportToHost (int h, int raw, float normalised, bool keepGestureOpen)
{
    if (gestureOpen[(size_t) h] == 0)
    {
        gestureOpen[(size_t) h] = 1;
        beginParameterChangeGesture (h);
    }

    reportingHostIndex = h;
    reportingRaw = raw;
    setParameterNotifyingHost (h, normalised);
    reportingHostIndex = -1;

    if (gestureOpen[(size_t) h] == 0)
        return;

    if (keepGestureOpen)
    {
        // One gesture for a knob turned continuously: it ends 200 ms after the last report.
        pendingGestures.add ((juce::uint16) h);
        startTimer (gestureTimeoutMs);
    }
    else
    {
        gestureOpen[(size_t) h] = 0;
        endParameterChangeGesture (h);
    }
}

void VemoraAudioProcessor::timerCallback()
{
    for (auto h : pendingGestures)
    {
        if (gestureOpen[(size_t) h] != 0)
        {
            gestureOpen[(size_t) h] = 0;
            endParameterChangeGesture (h);
        }
    }

    pendingGestures.clearQuick();
}

void VemoraAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    moonChangedMessage();
}

void VemoraAudioProcessor::moonChangedMessage()
{
    juce::Array<int> ids, values;

    {
        const juce::ScopedLock sl (engine.engineLock);
        ids.swapWith (engine.paramQueueIds);
        values.swapWith (engine.paramQueueValues);
    }

    const int pairs = juce::jmin (ids.size(), values.size());
    for (int i = 0; i < pairs; ++i)
        ParValueChanged (ids.getUnchecked (i), values.getUnchecked (i));
}

void VemoraAudioProcessor::SEQUENCER_CHANGE (int parIndex, int value, bool notifyHost, bool updateGui)
{
    hostValues.pluginChanged();

    if (notifyHost)
    {
        // Every sequencer step has a host index of its own, also those numbered like controllers.
        // The byte goes into the edit buffer as the synthesizer gets it: a velocity's bit 7
        // marks a created or deleted note, beyond the host's range of 0-127.
        if (isProgramDescriptor (parIndex))
        {
            const juce::ScopedValueSetter<bool> atOnce (reportingSequencerEdit, true);
            reportDescriptor (parIndex, value, parIndex >= firstSequencerDescriptor);
        }
        else
            ParValueChanged (parIndex, value);
    }
    else if (isProgramDescriptor (parIndex))
    {
        writeProgramValue (parIndex, parIndex >= firstSequencerDescriptor ? juce::jlimit (0, 255, value)
                                                                          : clampToDescriptor (parIndex, value));
    }
    else if (parIndex >= specialBank && parIndex <= specialVolume)
    {
        setSpecialValue (parIndex, value);
    }

    engine.Send_PARAM (parIndex, value, 0, 0.0);

    if (updateGui)
        engine.Update_GUI (GuiEvent::paramChanged (parIndex));
}

//==============================================================================
float VemoraAudioProcessor::descriptorMax (int p) const noexcept
{
    if (p == EffectTypeRows::depthDescriptor)
        return (float) EffectTypeRows::row (effectRow.load()).max47;
    if (p == EffectTypeRows::feedbackDescriptor)
        return (float) EffectTypeRows::row (effectRow.load()).max49;
    return p >= 0 && p < numDescriptorSlots ? PARV.maxValue[p] : 0.0f;
}

juce::String VemoraAudioProcessor::descriptorShortName (int p) const
{
    const auto& row = EffectTypeRows::row (effectRow.load());
    switch (p)
    {
        case EffectTypeRows::depthDescriptor: return row.name47;
        case EffectTypeRows::timeDescriptor: return row.name48;
        case EffectTypeRows::feedbackDescriptor: return row.name49;
        default: return p >= 0 && p < numDescriptorSlots ? PARV.shortName[p] : juce::String();
    }
}

void VemoraAudioProcessor::selectEffectRow (int effectType) noexcept
{
    if (EffectTypeRows::hasRow (effectType))
        effectRow.store (effectType);
}
