// The engine's shared fields under all three threads at once: the synthesizer's MIDI input,
// the audio block with host automation, and the message thread. Run under scripts/tsan.sh to
// see every unguarded access.

#include "engine/GuiEvent.h"
#include "tests/support/AudioBlockRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace vemora::test;

namespace
{
juce::MidiMessage globalsWithChannel (int channel)
{
    // F0 01 35 0F, the globals (byte 2 the channel), F7.
    std::vector<juce::uint8> bytes = { 0xF0, 0x01, 0x35, 0x0F };
    for (int i = 0; i < 18; ++i)
        bytes.push_back (i == 2 ? (juce::uint8) channel : (juce::uint8) i);
    bytes.push_back (0xF7);
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}
} // namespace

TEST (EngineThreads, MidiInputAudioBlockAutomationAndMessageThreadTogether)
{
    AudioBlockRig rig;
    rig.prepare (48000.0, 256);
    auto& engine = rig.engine();
    auto& processor = *rig.processor;

    constexpr int rounds = 300;
    std::atomic<int> inputDone { 0 }, audioDone { 0 };

    // The synthesizer: program changes, bank selects, globals with a new channel, controllers.
    std::thread input ([&] {
        for (int i = 0; i < rounds; ++i)
        {
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage::programChange (1, i % 16));
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 32, i % 32));
            engine.handleIncomingMidiMessage (nullptr, globalsWithChannel (1 + i % 16));
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 1, i % 128));
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage::pitchWheel (1, (i * 50) % 16384));
            inputDone = i + 1;
        }
    });

    // The host: blocks with program changes and bank selects in its MIDI, and automation of the
    // program, the bank, a voice parameter and a controller from the same thread.
    std::thread audio ([&] {
        for (int i = 0; i < rounds; ++i)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::programChange (1, (i * 3) % 16), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, (i * 5) % 32), 1);
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2);
            rig.run (256, midi);

            processor.setParameter (1, (float) (i % 16) / 15.0f);
            processor.setParameter (0, (float) (i % 2));
            processor.setParameter (35, (float) (i % 100) / 100.0f);
            processor.setParameter (Cable_Listener::hostFirstController + 7, (float) (i % 128) / 127.0f);
            audioDone = i + 1;
        }
    });

    // The message thread: the globals window, the settings record, the program text, the queues.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    juce::Array<int> ids, values;
    while ((inputDone < rounds || audioDone < rounds) && juce::Time::getMillisecondCounter() < deadline)
    {
        {
            const juce::ScopedLock sl (engine.engineLock);
            const auto channelSetting = engine.globalsBlock[2];
            juce::ignoreUnused (channelSetting);
        }
        const int channel = engine.midiChannel;
        EXPECT_TRUE (channel >= 1 && channel <= 16) << channel;
        engine.setSettingsInt (20, channel);
        EXPECT_GE (engine.getSettingsInt (20), 1);
        engine.setKeyboardPlay (channel % 2 == 0);
        EXPECT_FALSE (processor.getParameterText (1).isEmpty());
        engine.takeGuiEvents();
        engine.takeParamChanges (ids, values);
        engine.ReadWriteIni (1);
    }

    input.join();
    audio.join();
    EXPECT_EQ (inputDone.load(), rounds);
    EXPECT_EQ (audioDone.load(), rounds);

    // The last globals set the channel, in the engine and in the record.
    const juce::ScopedLock sl (engine.engineLock);
    EXPECT_EQ (engine.midiChannel.load(), 1 + (rounds - 1) % 16);
    EXPECT_EQ (static_cast<const juce::uint8*> (engine.settingsRecord.getData())[MidiCntrState::settingsChannelByte], engine.midiChannel.load());
    EXPECT_TRUE (engine.currentProgram >= 0 && engine.currentProgram < 16);
    EXPECT_TRUE (engine.currentBank >= 0 && engine.currentBank < 32);
}
