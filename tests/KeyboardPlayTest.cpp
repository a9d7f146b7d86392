/*
 * Tests the engine's computer-keyboard playing through PlayNoteON and KeyStateChanged. KeyboardRig
 * writes settings bytes 220 (play switch), 221 (base note) and 222 (velocity) directly, and keeps
 * the set of held keys the engine's key query reads. A table of KeyCase rows runs as parameterised
 * tests that compare the sent MIDI, the engine's status text, the GUI event words and the bytes
 * afterwards. Further tests cover Shift+Space ending every note, the MIDI channel, and releasing
 * notes across octave changes and play switching. A helper checks that no note is left sounding.
 */
#include "engine/GuiEvent.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;
using Words = std::vector<juce::uint32>;

namespace
{
// Plays the computer keyboard: the letters held down are what the engine's key query sees.
class KeyboardRig
{
public:
    KeyboardRig (int baseNote, int velocity)
    {
        // The engine queries upper-case codes, so play() stores letter - 32 ('z' becomes 'Z')
        // while PlayNoteON is given the lower-case letter.
        engine().isKeyDown = [this] (int code) { return down.count (code) > 0; };
        setByte (220, 1);
        setByte (221, (juce::uint8) baseNote);
        setByte (222, (juce::uint8) velocity);
        // Reading words() and clearing the sent list drop whatever setup produced, so each case
        // compares only its own output.
        rig.words();
        rig.clearSent();
    }

    MidiCntrState& engine() { return *rig.engine; }

    void setByte (int offset, juce::uint8 value) { static_cast<juce::uint8*> (engine().settingsRecord.getData())[offset] = value; }
    // Reads the byte as signed, as settingsByte does in the controls tests.
    int byte (int offset) { return static_cast<const juce::int8*> (engine().settingsRecord.getData())[offset]; }

    // "+z" presses Z with Shift, "=z" is a key repeat of a held Z, "-z" releases it, "space" is
    // Shift+Space in the program search. Returns the last operation's result.
    bool play (const std::vector<std::string>& actions)
    {
        bool result = false;
        for (const auto& a : actions)
        {
            if (a == "space")
            {
                result = engine().PlayNoteON (64);
                continue;
            }

            // Actions are expected as a sign followed by a lower-case letter; subtracting 32 gives
            // the upper-case code the key query uses.
            const int letter = a[1];
            if (a[0] == '+')
            {
                // Inserted before PlayNoteON so the engine already sees the key as held.
                down.insert (letter - 32);
                result = engine().PlayNoteON (letter);
            }
            else if (a[0] == '=')
            {
                // A repeat leaves down unchanged, matching a key that is still held.
                result = engine().PlayNoteON (letter);
            }
            else
            {
                // Erased before KeyStateChanged so the engine finds the key up and releases its
                // note.
                down.erase (letter - 32);
                result = engine().KeyStateChanged (false);
            }
        }
        return result;
    }

    ProtocolRig rig;
    std::set<int> down;
};

// Channel 1 note-on and note-off (status 0x90 and 0x80).
Bytes on (int note, int velocity) { return { 0x90, (juce::uint8) note, (juce::uint8) velocity }; }
Bytes off (int note) { return { 0x80, (juce::uint8) note, 0x00 }; }

// One table row: the base note and velocity written before play, the actions, the expected result
// of the last action, the expected MIDI, status and words, and the expected bytes 221 and 222
// afterwards.
struct KeyCase
{
    const char* name;
    int base, velocity;
    std::vector<std::string> actions;
    bool result;
    Messages sent;
    juce::String status;
    Words words;
    int baseAfter, velocityAfter;
};

// In these cases z to m play base + 0..11, so v is base + 5: 36 + 5 = 41. At base 120, b is 127
// and plays, while h (128) and m (131) play nothing, and releasing h returns false. p and o move
// the base by 12 within 0..120, so 108 becomes 120, shown as "Octave 8". i and u change velocity
// as listed: 121 becomes 126, 5 becomes 0, and 122 and 4 stay as they are.
const KeyCase keyCases[] = {
    { "z plays the base note", 36, 100, { "+z" }, true, { on (36, 100) }, "Play Chn: 1 Key: C3 Vel: 100", {}, 36, 100 },
    { "z released", 36, 100, { "+z", "-z" }, true, { on (36, 100), off (36) }, "", {}, 36, 100 },
    { "key repeat strikes once", 36, 100, { "+z", "=z", "=z" }, true, { on (36, 100) }, "Play Chn: 1 Key: C3 Vel: 100", {}, 36, 100 },
    { "v sounds until released", 36, 100, { "+v" }, true, { on (41, 100) }, "Play Chn: 1 Key: F3 Vel: 100", {}, 36, 100 },
    { "v released", 36, 100, { "+v", "-v" }, true, { on (41, 100), off (41) }, "", {}, 36, 100 },
    { "each letter of the octave", 48, 90,
      { "+z", "+s", "+x", "+d", "+c", "+v", "+g", "+b", "+h", "+n", "+j", "+m" }, true,
      { on (48, 90), on (49, 90), on (50, 90), on (51, 90), on (52, 90), on (53, 90), on (54, 90), on (55, 90),
        on (56, 90), on (57, 90), on (58, 90), on (59, 90) },
      "Play Chn: 1 Key: B4 Vel: 90", {}, 48, 90 },
    { "top of the range", 120, 100, { "+b", "+h", "+m" }, true, { on (127, 100) }, "Play Chn: 1 Key: G10 Vel: 100", {}, 120, 100 },
    { "notes above 127 release nothing", 120, 100, { "+h", "-h" }, false, {}, "", {}, 120, 100 },
    { "octave up", 108, 100, { "+p" }, true, {}, "Octave 8", { GuiEvent::keyOctave }, 120, 100 },
    { "octave up at the top", 120, 100, { "+p" }, true, {}, "Octave 8", { GuiEvent::keyOctave }, 120, 100 },
    { "octave down at the bottom", 0, 100, { "+o" }, true, {}, "Octave -2", { GuiEvent::keyOctave }, 0, 100 },
    { "octave down", 60, 100, { "+o" }, true, {}, "Octave 2", { GuiEvent::keyOctave }, 48, 100 },
    { "velocity up", 0, 121, { "+i" }, true, {}, "Note Velocity: 126", { GuiEvent::keyVelocity }, 0, 126 },
    { "velocity up at the limit", 0, 122, { "+i" }, true, {}, "Note Velocity: 122", { GuiEvent::keyVelocity }, 0, 122 },
    { "velocity down at the limit", 0, 4, { "+u" }, true, {}, "Note Velocity: 4", { GuiEvent::keyVelocity }, 0, 4 },
    { "velocity down to zero", 0, 5, { "+u" }, true, {}, "Note Velocity: 0", { GuiEvent::keyVelocity }, 0, 0 },
    { "unhandled letter", 36, 100, { "+a" }, false, {}, "", {}, 36, 100 },
};

class KeyTable : public ::testing::TestWithParam<KeyCase>
{
};
} // namespace

// Each row runs on a fresh rig, so no state carries over between cases.
TEST_P (KeyTable, ComputerKeyboard)
{
    const auto& c = GetParam();
    KeyboardRig keys (c.base, c.velocity);

    EXPECT_EQ (keys.play (c.actions), c.result);
    EXPECT_EQ (keys.rig.sent(), c.sent);
    EXPECT_EQ (keys.engine().keyStatusText, c.status);
    EXPECT_EQ (keys.rig.words(), c.words);
    EXPECT_EQ (keys.byte (221), c.baseAfter);
    EXPECT_EQ (keys.byte (222), c.velocityAfter);
}

// Test names come from the case names: spaces become underscores and every character outside
// lower-case letters, digits and underscore is dropped. Names must stay distinct after this
// filter, because gtest rejects duplicate parameter names.
INSTANTIATE_TEST_SUITE_P (Keys, KeyTable, ::testing::ValuesIn (keyCases),
                          [] (const auto& info)
                          {
                              return juce::String (info.param.name).replaceCharacter (' ', '_')
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_")
                                  .toStdString();
                          });

// Shift+Space sends a note-off for every note from 0 to 127 and clears every keyNoteHeld flag. The
// status stays at the last note struck, x = 38 = D3. Afterwards, releasing z finds nothing to end
// and returns false.
TEST (KeyboardPlay, SpaceSendsNoteOffForEveryNote)
{
    KeyboardRig keys (36, 100);
    keys.play ({ "+z", "+x" });
    keys.rig.clearSent();

    EXPECT_TRUE (keys.play ({ "space" }));
    Messages expected;
    for (int n = 0; n < 128; ++n)
        expected.push_back (off (n));
    EXPECT_EQ (keys.rig.sent(), expected);
    EXPECT_EQ (keys.engine().keyStatusText, "Play Chn: 1 Key: D3 Vel: 100");
    EXPECT_TRUE (keys.rig.words().empty());

    const auto* held = static_cast<const juce::uint8*> (keys.engine().keyNoteHeld.getData());
    EXPECT_TRUE (std::all_of (held, held + 128, [] (juce::uint8 f) { return f == 0; }));

    // Released keys now find nothing to end; pressed again, they strike anew.
    keys.rig.clearSent();
    EXPECT_FALSE (keys.play ({ "-z" }));
    keys.play ({ "+z" });
    EXPECT_EQ (keys.rig.sent(), (Messages { on (36, 100) }));
}

// With play off, KeyStateChanged returns false, sends nothing and leaves the status text as it
// was.
TEST (KeyboardPlay, PlayOffLeavesKeyStateChangedAlone)
{
    KeyboardRig keys (36, 100);
    keys.setByte (220, 0);
    keys.engine().keyStatusText = "earlier";
    EXPECT_FALSE (keys.engine().KeyStateChanged (true));
    EXPECT_TRUE (keys.rig.sent().empty());
    EXPECT_EQ (keys.engine().keyStatusText, "earlier");
}

// Channel 9 gives status bytes 0x98 and 0x88, and c is base + 4 = 64.
TEST (KeyboardPlay, ChannelOfTheEngine)
{
    KeyboardRig keys (60, 70);
    keys.engine().midiChannel = 9;
    keys.play ({ "+c", "-c" });
    EXPECT_EQ (keys.rig.sent(), (Messages { { 0x98, 64, 70 }, { 0x88, 64, 0 } }));
}

//==============================================================================
namespace
{
// Every note-on the synthesizer got has been ended by a note-off.
void expectNoStuckNotes (const Messages& sent)
{
    // Counts note-ons with a nonzero velocity per note, and resets the count to zero on a
    // note-off. A note-on with velocity 0 is simply not counted.
    std::map<int, int> sounding;
    for (const auto& m : sent)
    {
        if ((m[0] & 0xF0) == 0x90 && m[2] > 0)
            ++sounding[m[1]];
        else if ((m[0] & 0xF0) == 0x80)
            sounding[m[1]] = 0;
    }
    for (const auto& [note, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << note << " still sounds";
}
} // namespace

// After p raises the base to 48, the repeat of z strikes nothing and its release ends 36, the note
// it actually struck. Two o presses bring the base to 24, and releasing v still ends 41.
TEST (KeyboardPlay, OctaveChangeWhileHeldEndsTheStruckNote)
{
    KeyboardRig keys (36, 100);
    keys.play ({ "+z", "+v", "+p", "=z", "-z" });
    EXPECT_EQ (keys.rig.sent(), (Messages { on (36, 100), on (41, 100), off (36) }));

    keys.play ({ "+o", "+o", "-v" });
    EXPECT_EQ (keys.rig.sent().back(), off (41));

    // Struck again after the change, the key plays the new octave.
    keys.rig.clearSent();
    keys.play ({ "+z", "-z" });
    EXPECT_EQ (keys.rig.sent(), (Messages { on (24, 100), off (24) }));
}

// The three notes held (36, 38 and 59) each get their note-off, giving six messages in all, and
// byte 220 is cleared.
TEST (KeyboardPlay, SwitchingPlayOffReleasesHeldNotes)
{
    KeyboardRig keys (36, 100);
    keys.play ({ "+z", "+x", "+m" });
    keys.engine().setKeyboardPlay (false);

    const auto sent = keys.rig.sent();
    EXPECT_EQ (sent.size(), 6u);
    expectNoStuckNotes (sent);
    EXPECT_EQ (keys.byte (220), 0);

    // Releasing the letters later sends nothing more.
    keys.rig.clearSent();
    keys.play ({ "-z", "-x", "-m" });
    EXPECT_TRUE (keys.rig.sent().empty());
}

// Releasing z returns false once byte 220 is 0. Even so, the check requires both 36 and 39 (d) to
// be ended, although only z was released.
TEST (KeyboardPlay, PlaySwitchedOffBehindItsBackStillReleases)
{
    KeyboardRig keys (36, 100);
    keys.play ({ "+z", "+d" });
    keys.setByte (220, 0); // written directly, as a settings panel might
    EXPECT_FALSE (keys.play ({ "-z" }));
    expectNoStuckNotes (keys.rig.sent());
}
