/*
 * Tests the component that turns key presses into key codes, offers each code to its registered
 * listeners and, when the play switch is on, plays Shift+letter notes through the engine.
 * CatcherRig builds an engine, points the engine's key-down query at a set the test fills, and
 * writes settings bytes 220 to 222: the play switch, base note 48 and velocity 100. Recorder
 * listeners log every offer into one shared order vector and claim only the codes in their own
 * set. A key release is simulated by erasing it from the set and then calling keyStateChanged.
 */
#include "kit/KeyPlayClass.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;

namespace
{
// One recorded KeyPlayCommand call, compared field by field so a whole call can be checked with
// one EXPECT_EQ.
struct Command
{
    int id, code;
    bool shift, alt, command, ctrl;
    bool operator== (const Command& o) const
    {
        return id == o.id && code == o.code && shift == o.shift && alt == o.alt && command == o.command && ctrl == o.ctrl;
    }
};

// Lets gtest print a Command field by field when an expectation fails.
std::ostream& operator<< (std::ostream& os, const Command& c)
{
    return os << "{" << c.id << ", " << c.code << ", s" << c.shift << " a" << c.alt << " cmd" << c.command << " c" << c.ctrl << "}";
}

// Records what reaches it; claims the keys it is told to, optionally leaving a status text.
struct Recorder : KeyPlayListener
{
    // With no engine the recorder can still claim keys, but it cannot leave a status text.
    Recorder (std::vector<std::string>& log, std::string name, MidiCntrState* e = nullptr) : order (log), tag (std::move (name)), engine (e) {}

    void KeyPressed (const juce::KeyPress&, int) override {}
    bool KeyPlayCommand (int id, unsigned char code, bool shift, bool alt, bool command, bool ctrl) override
    {
        commands.push_back ({ id, code, shift, alt, command, ctrl });
        order.push_back (tag);
        // Writing the engine's keyStatusText here is how a listener makes the catcher show a text
        // of its own (see StatusTextForItsTime).
        if (engine != nullptr && status.isNotEmpty())
            engine->keyStatusText = status;
        return claims.count (code) > 0;
    }
    void KPMouseDown (int x, int y) override { mouse.push_back ({ 'd', x, y }); }
    void KPMouseUp (int x, int y) override { mouse.push_back ({ 'u', x, y }); }
    void KPMouseDrag (int x, int y) override { mouse.push_back ({ 'm', x, y }); }

    // Held by reference and shared by all recorders of a test, so one vector shows the order of
    // calls across listeners.
    std::vector<std::string>& order;
    std::string tag;
    MidiCntrState* engine;
    std::set<int> claims;
    juce::String status;
    std::vector<Command> commands;
    // Mouse events as (kind, x, y), with 'd' for down, 'u' for up and 'm' for drag.
    std::vector<std::tuple<char, int, int>> mouse;
};

struct CatcherRig
{
    CatcherRig()
    {
        // The lambda captures this, so the engine's key query reads the rig's down set for as long
        // as the rig exists.
        rig.engine->isKeyDown = [this] (int code) { return down.count (code) > 0; };
        setPlay (false);
        // Drops what was recorded while the rig was being set up, so every test starts with an
        // empty sent list.
        rig.clearSent();
    }

    void setPlay (bool on)
    {
        rig.engine->setSettingsByte (220, on ? 1 : 0);
        rig.engine->setSettingsByte (221, 48);
        rig.engine->setSettingsByte (222, 100);
    }

    ProtocolRig rig;
    // Declared after rig, so member initialisation builds rig and its engine before the catcher
    // takes a reference to the engine.
    KeyPlayClass catcher { *rig.engine, 0 };
    std::set<int> down;
};

const juce::ModifierKeys shiftKey (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlKey (juce::ModifierKeys::ctrlModifier);
} // namespace

// fixedCode gives codes to navigation and function keys, for example F1 gives 200 and F12 gives
// 211, and -1 for everything else. otherCode upper-cases letters and passes other characters
// through unchanged.
TEST (KeyCatcher, KeyCodeTable)
{
    using KP = juce::KeyPress;
    struct Case { int juceCode, code; };
    const Case fixed[] = {
        { KP::upKey, 30 }, { KP::downKey, 31 }, { KP::leftKey, 28 }, { KP::rightKey, 29 },
        { KP::F1Key, 200 }, { KP::F2Key, 201 }, { KP::F8Key, 207 }, { KP::F12Key, 211 },
        { KP::homeKey, 1 }, { KP::endKey, 4 }, { KP::pageUpKey, 11 }, { KP::pageDownKey, 12 },
        { KP::insertKey, 5 }, { KP::backspaceKey, 8 }, { KP::deleteKey, 127 }, { KP::tabKey, 9 },
        { KP::returnKey, 13 }, { KP::escapeKey, 27 }, { KP::spaceKey, 32 },
        { 'a', -1 }, { 'Z', -1 }, { '5', -1 }, { KP::F13Key, -1 },
    };
    for (const auto& c : fixed)
        EXPECT_EQ (KeyPlayClass::fixedCode (c.juceCode), c.code) << c.juceCode;

    // Letters go upper case whichever way they arrive (Linux gives Ctrl+N as 'n').
    const Case other[] = { { 'n', 78 }, { 'N', 78 }, { 'f', 70 }, { 'z', 90 }, { '1', '1' }, { '[', '[' } };
    for (const auto& c : other)
        EXPECT_EQ (KeyPlayClass::otherCode (c.juceCode), c.code) << c.juceCode;
}

// Ctrl+'n' reaches listeners as code 78 with both command and ctrl set, and the catcher reports
// the key as consumed because one listener claimed it.
TEST (KeyCatcher, CommandNReachesEveryListenerAs78)
{
    CatcherRig r;
    std::vector<std::string> order;
    Recorder first (order, "first"), second (order, "second");
    second.claims = { 78 };
    r.catcher.addListener (&first);
    r.catcher.addListener (&second);

    EXPECT_TRUE (r.catcher.keyPressed (juce::KeyPress ('n', ctrlKey, 0)));
    EXPECT_EQ (order, (std::vector<std::string> { "second", "first" })) << "last added first, and the claim stops nobody";
    const Command expected { 0, 78, false, false, true, true };
    ASSERT_EQ (first.commands.size(), 1u);
    EXPECT_EQ (first.commands[0], expected);
    EXPECT_EQ (second.commands[0], expected);

    // keyContext is passed to listeners as the id argument of KeyPlayCommand.
    r.catcher.keyContext = 103;
    r.catcher.keyPressed (juce::KeyPress (juce::KeyPress::F1Key, shiftKey, 0));
    EXPECT_EQ (first.commands.back(), (Command { 103, 200, true, false, false, false }));
}

// With play on but no listeners, none of these keys is consumed, no MIDI goes out and the status
// timer never starts.
TEST (KeyCatcher, UnclaimedKeysAreNotConsumed)
{
    CatcherRig r;
    r.setPlay (true);
    using KP = juce::KeyPress;
    for (int k : { (int) KP::upKey, (int) KP::F5Key, (int) KP::tabKey, (int) KP::returnKey, (int) KP::escapeKey,
                   (int) KP::spaceKey, (int) KP::deleteKey })
    {
        EXPECT_FALSE (r.catcher.keyPressed (KP (k))) << k;
        EXPECT_FALSE (r.catcher.keyPressed (KP (k, shiftKey, 0))) << k;
    }
    EXPECT_FALSE (r.catcher.keyPressed (KP ('q', ctrlKey, 0)));
    EXPECT_FALSE (r.catcher.keyPressed (KP ('z'))) << "no Shift, no note";
    EXPECT_TRUE (r.rig.sent().empty()) << "Shift+Space never plays";
    EXPECT_FALSE (r.catcher.isTimerRunning());
}

// F13 has no fixed code. Without a modifier it is not offered to listeners at all; with Ctrl it is
// offered as the low byte of the key code.
TEST (KeyCatcher, FunctionKeysBeyondF12)
{
    CatcherRig r;
    std::vector<std::string> order;
    Recorder listener (order, "l");
    r.catcher.addListener (&listener);

    EXPECT_FALSE (r.catcher.keyPressed (juce::KeyPress (juce::KeyPress::F13Key)));
    EXPECT_TRUE (listener.commands.empty()) << "no modifier: not offered";

    listener.claims = { juce::KeyPress::F13Key & 0xFF };
    EXPECT_TRUE (r.catcher.keyPressed (juce::KeyPress (juce::KeyPress::F13Key, ctrlKey, 0)));
    ASSERT_EQ (listener.commands.size(), 1u);
    EXPECT_EQ (listener.commands[0].code, juce::KeyPress::F13Key & 0xFF);
}

// With play off, Shift+Z is offered to listeners but not consumed. With play on it plays base note
// 48 at velocity 100 on channel 1 (status 0x90), shown as "C4".
TEST (KeyCatcher, ShiftLetterPlaysOnlyWithThePlaySwitch)
{
    CatcherRig r;
    std::vector<std::string> order;
    Recorder listener (order, "l");
    r.catcher.addListener (&listener);

    EXPECT_FALSE (r.catcher.keyPressed (juce::KeyPress ('Z', shiftKey, 0)));
    EXPECT_EQ (listener.commands.size(), 1u) << "offered to the listeners first, as code 90";
    EXPECT_TRUE (r.rig.sent().empty());

    r.setPlay (true);
    // The engine checks the key query, so Z must count as held when it is pressed and must be gone
    // before keyStateChanged for the note-off to be sent.
    r.down.insert ('Z');
    EXPECT_TRUE (r.catcher.keyPressed (juce::KeyPress ('Z', shiftKey, 0)));
    EXPECT_EQ (r.rig.sent(), (Messages { { 0x90, 48, 100 } }));
    EXPECT_EQ (r.catcher.getStatusText(), "Play Chn: 1 Key: C4 Vel: 100");
    EXPECT_TRUE (r.catcher.isTimerRunning());

    // Letting the key go releases its note through the engine.
    r.down.erase ('Z');
    EXPECT_TRUE (r.catcher.keyStateChanged (false));
    EXPECT_EQ (r.rig.sent(), (Messages { { 0x90, 48, 100 }, { 0x80, 48, 0 } }));
}

// A listener's text is shown for statusMs, and timerCallback clears it and stops the timer.
TEST (KeyCatcher, StatusTextForItsTime)
{
    CatcherRig r;
    std::vector<std::string> order;
    Recorder listener (order, "l", r.rig.engine.get());
    listener.claims = { 70 };
    r.catcher.addListener (&listener);

    listener.status = "searching";
    EXPECT_TRUE (r.catcher.keyPressed (juce::KeyPress ('f', ctrlKey, 0)));
    EXPECT_EQ (r.catcher.getStatusText(), "searching");
    EXPECT_EQ (r.catcher.getTimerInterval(), KeyPlayClass::statusMs);

    r.catcher.timerCallback();
    EXPECT_EQ (r.catcher.getStatusText(), "");
    EXPECT_FALSE (r.catcher.isTimerRunning());

    // A consumed key that left no text: empty text, the timer still runs.
    listener.status = {};
    EXPECT_TRUE (r.catcher.keyPressed (juce::KeyPress ('f', ctrlKey, 0)));
    EXPECT_EQ (r.catcher.getStatusText(), "");
    EXPECT_TRUE (r.catcher.isTimerRunning());
}

// Listeners get mouse points offset by the catcher's bounds origin (400, 4): the down at (3, 2)
// becomes (403, 6), and the drag to (10, -30) becomes (410, -26), which is also where the up
// lands.
TEST (KeyCatcher, MouseInTheParentsCoordinates)
{
    CatcherRig r;
    std::vector<std::string> order;
    Recorder a (order, "a"), b (order, "b");
    r.catcher.addListener (&a);
    r.catcher.addListener (&b);
    r.catcher.setBounds (400, 4, 200, 12);

    dragAlong (r.catcher, { 3, 2 }, { { 10, -30 } });
    using M = std::vector<std::tuple<char, int, int>>;
    const M expected { { 'd', 403, 6 }, { 'm', 410, -26 }, { 'u', 410, -26 } };
    EXPECT_EQ (a.mouse, expected);
    EXPECT_EQ (b.mouse, expected);
}
