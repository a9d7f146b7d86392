/*
 * Exercises the on-screen keyboard panel through its key overlay, its keys and its own mouse
 * handlers, checking geometry, hit testing, velocity, note output, panel dragging, scaling and
 * drawing. PanelRig writes the base note and velocity settings, builds a KeyBrd over a ProtocolRig
 * engine, lays it out and then clears what construction sent. As a result, each test's rig.sent()
 * holds only the messages its own clicks and calls produced. Expected output is written as raw
 * three-byte channel-1 note messages made by the on and off helpers.
 */
#include "kit/KeyBrd.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ProtocolRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;
using Bytes = ProtocolRig::Bytes;
using Messages = std::vector<Bytes>;

namespace
{
// Builds a channel-1 note-on: status 0x90, then the note and the velocity, each narrowed to a
// byte. For example, on (48, 5) is { 0x90, 48, 5 }.
Bytes on (int note, int velocity) { return { 0x90, (juce::uint8) note, (juce::uint8) velocity }; }
// Channel-1 note-off with release velocity 0, which is the form every expected release in this
// file takes.
Bytes off (int note) { return { 0x80, (juce::uint8) note, 0x00 }; }

// Counts change broadcasts, so PanelDragLimits can check how many changes the panel reported after
// its drags.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// A keyboard panel laid out at scale 1, 1400 wide, its top at 500.
struct PanelRig
{
    // The settings are written before the KeyBrd exists because the panel reads them at
    // construction. The velocity cases show that a velocity setting of 0 lets the click height
    // choose the velocity.
    explicit PanelRig (int baseNote = 48, int velocity = 0)
    {
        rig.engine->setSettingsByte (221, (juce::uint8) baseNote);
        rig.engine->setSettingsByte (222, (juce::uint8) velocity);
        panel = std::make_unique<KeyBrd> (*rig.engine);
        // Scale 1, top at 500, 1400 wide and 172 high; KeyGeometry checks the bounds this layout
        // yields.
        panel->ScaleMe (1.0f, 500, 1400, 172);
        // Drops whatever construction and layout sent, so each test's expectations start from an
        // empty output.
        rig.clearSent();
    }

    // The overlay lies over the keys and takes the mouse; its keyAt maps a point in its own
    // coordinates to a key index.
    KeyOverlay& overlay() { return panel->pianoPad->getOverlay(); }
    PianoKey& key (int i) { return panel->pianoPad->key (i); }

    ProtocolRig rig;
    std::unique_ptr<KeyBrd> panel;
};
} // namespace

TEST (OnScreenKeyboard, KeyGeometry)
{
    PanelRig r;
    EXPECT_EQ (r.panel->getBounds(), juce::Rectangle<int> (0, 500, 1400, 172));
    // The pad takes 950 of the 1400 pixels at x 232. The overlay covers the whole pad, one pixel
    // taller than it, and holds 65 keys.
    EXPECT_EQ (r.panel->pianoPad->getBounds(), juce::Rectangle<int> (232, 20, 950, 151));
    EXPECT_EQ (r.overlay().getBounds(), juce::Rectangle<int> (0, 0, 950, 152));
    EXPECT_EQ (r.overlay().keyCount, 65);

    // hitLeft is where a key starts to count for hits. It differs from the drawn left edge only on
    // white keys with a black key to their left. Key 2 is drawn from 25 but hit from 33, past
    // black key 1, which spans 15 to 30. Key 5 has no black key on its left, so it is hit from 75,
    // its drawn edge.
    struct Case { int index; juce::Rectangle<int> bounds; float hitLeft; };
    const Case cases[] = {
        { 0, { 0, 0, 25, 152 }, 0 },   { 1, { 15, 0, 16, 100 }, 15 }, { 2, { 25, 0, 25, 152 }, 33 },
        { 3, { 44, 0, 16, 100 }, 44 }, { 4, { 50, 0, 25, 152 }, 62 }, { 5, { 75, 0, 25, 152 }, 75 },
        { 6, { 90, 0, 16, 100 }, 90 }, { 10, { 142, 0, 16, 100 }, 142 }, { 11, { 150, 0, 25, 152 }, 160 },
        { 13, { 190, 0, 16, 100 }, 190 }, { 63, { 919, 0, 16, 100 }, 919 }, { 64, { 925, 0, 25, 152 }, 937 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (r.key (c.index).getBounds(), c.bounds) << c.index;
        EXPECT_EQ (r.key (c.index).hitLeft, c.hitLeft) << c.index;
    }
}

TEST (OnScreenKeyboard, HitTestAtTheKeyBoundaries)
{
    PanelRig r;
    struct Case { int x, y, key; };
    const Case cases[] = {
        { 0, 10, 0 }, { 14, 10, 0 }, { 15, 10, 1 }, { 30, 10, 1 },
        { 32, 10, 1 },  // one pixel right of the black key's right edge
        { 33, 10, 2 },  // the white key starts 2 pixels further right
        { 61, 99, 3 }, { 62, 99, 4 },
        { 14, 100, 0 }, { 24, 100, 0 }, { 25, 100, 2 }, { 32, 151, 2 }, { 49, 120, 2 }, { 50, 120, 4 },
        { 949, 120, 64 }, { 949, 10, 64 }, { -3, 120, -1 }, { -3, 10, 0 },
    };
    // In the black zone, above y 100, hits follow hitLeft, so x 32 is still key 1. From y 100 down
    // only the white keys count, at their full width: at y 100, x 24 is key 0 and x 25 is key 2.
    // Left of the keys the zone matters too: x -3 gives -1 at y 120 but key 0 at y 10.
    for (const auto& c : cases)
        EXPECT_EQ (r.overlay().keyAt (c.x, c.y), c.key) << c.x << "," << c.y;

    // A default-built overlay has no keys, so every point maps to -1.
    KeyOverlay empty;
    EXPECT_EQ (empty.keyAt (10, 10), -1);
}

TEST (OnScreenKeyboard, VelocityFromTheHeightOrTheSetting)
{
    // With setting 0 the velocity grows with y. A white key gives 5 near its top, 127 at its
    // bottom edge, 152, and -1 past it. A black key reaches 127 at 100 and stays there below. A
    // setting of 90 or 6 fixes the velocity whatever y is, even off the key.
    struct Case { int kind, y, setting, velocity; };
    const Case cases[] = {
        { PianoKey::white, 10, 0, 5 }, { PianoKey::white, 10, 5, 5 }, { PianoKey::white, 152, 0, 127 },
        { PianoKey::white, 100, 3, 60 }, { PianoKey::white, 153, 0, -1 }, { PianoKey::black, 100, 0, 127 },
        { PianoKey::black, 120, 0, 127 }, { PianoKey::black, 50, 0, 63 }, { PianoKey::black, 2, 0, 5 },
        { PianoKey::white, 10, 90, 90 }, { PianoKey::white, 200, 90, 90 }, { PianoKey::black, 200, 6, 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PianoKey::velocityFor (c.kind, c.y, c.setting), c.velocity) << c.kind << "/" << c.y << "/" << c.setting;

    // And on the output: white key at 10 and 152, black key at 100, then the fixed setting.
    PanelRig r (48, 0);
    clickAt (r.overlay(), { 5, 10 });
    clickAt (r.overlay(), { 5, 152 });
    clickAt (r.overlay(), { 20, 100 }); // y 100 is below the black zone: the white key C
    // y 99 is still inside the black zone, so this click strikes C# (note 49) with velocity 125.
    clickAt (r.overlay(), { 20, 99 });
    // From here the setting fixes the velocity, so even a click near the bottom sends 90.
    r.rig.engine->setSettingsByte (222, 90);
    clickAt (r.overlay(), { 5, 151 });
    // Each click is a press and a release, so every note-on is followed at once by its note-off.
    EXPECT_EQ (r.rig.sent(), (Messages { on (48, 5), off (48), on (48, 127), off (48), on (48, 60), off (48),
                                         on (49, 125), off (49), on (48, 90), off (48) }));
}

TEST (OnScreenKeyboard, HighBaseNoteSilencesTheTopKeys)
{
    // Base note 72 puts key 55 on note 127, the highest MIDI note; keys 56 to 64 would lie beyond
    // it.
    PanelRig r (72, 100);
    // The NoteON argument does not reach the message: with the setting at 100, the one note sent
    // carries 100.
    for (int i = 55; i <= 64; ++i)
        r.key (i).NoteON (120);
    EXPECT_EQ (r.rig.sent(), (Messages { on (127, 100) }));
    // Keys past note 127 neither send anything nor show as pressed.
    for (int i = 56; i <= 64; ++i)
        EXPECT_FALSE (r.key (i).isPressed()) << i;
    EXPECT_TRUE (r.key (55).isPressed());
}

TEST (OnScreenKeyboard, OneNoteOnPerPress)
{
    PanelRig r (48, 100);
    r.overlay().mouseDown (mouseEvent (r.overlay(), { 5, 120 }));
    // A second press on the key already held sends no second note-on.
    r.overlay().mouseDown (mouseEvent (r.overlay(), { 5, 120 }));
    EXPECT_TRUE (r.key (0).isPressed());
    // The key's timer runs at 20 while it is pressed, and the release switches it to 30.
    EXPECT_EQ (r.key (0).getTimerInterval(), 20);
    r.overlay().mouseUp (mouseEvent (r.overlay(), { 5, 120 }));
    EXPECT_EQ (r.key (0).getTimerInterval(), 30);
    EXPECT_EQ (r.rig.sent(), (Messages { on (48, 100), off (48) }));
}

TEST (OnScreenKeyboard, GlissandoReleasesBeforeItStrikes)
{
    PanelRig r (48, 100);
    // C, still C, C#, D (through the white zone), back to C; release lets the last go.
    dragAlong (r.overlay(), { 5, 120 }, { { 10, 120 }, { 20, 50 }, { 30, 120 }, { 5, 120 } });
    // Each move onto a new key releases the old note before striking the new one. The move to
    // 10,120 stays on C and sends nothing.
    EXPECT_EQ (r.rig.sent(), (Messages { on (48, 100), off (48), on (49, 100), off (49), on (50, 100), off (50),
                                         on (48, 100), off (48) }));
    // After the final release, no key is left showing as pressed.
    for (int i = 0; i < 65; ++i)
        EXPECT_FALSE (r.key (i).isPressed()) << i;

    // A drag off the keys keeps the key sounding until the release.
    r.rig.clearSent();
    dragAlong (r.overlay(), { 30, 120 }, { { -10, 120 } });
    EXPECT_EQ (r.rig.sent(), (Messages { on (50, 100), off (50) }));
}

TEST (OnScreenKeyboard, OctaveChangeWhileHeldReleasesTheStruckNote)
{
    PanelRig r (48, 100);
    r.overlay().mouseDown (mouseEvent (r.overlay(), { 5, 120 }));
    // The base note changes while C is held. The note-off must still name 48, the note that was
    // struck, not the note the key now stands for.
    r.rig.engine->setSettingsByte (221, 60);
    r.overlay().mouseUp (mouseEvent (r.overlay(), { 5, 120 }));
    EXPECT_EQ (r.rig.sent(), (Messages { on (48, 100), off (48) }));
}

TEST (OnScreenKeyboard, ClosingWithKeysHeldReleasesThem)
{
    PanelRig r (48, 100);
    r.overlay().mouseDown (mouseEvent (r.overlay(), { 5, 120 }));
    // A second key is held through NoteON directly, so two notes are sounding when the panel goes.
    r.key (4).NoteON (120);
    // Destroying the panel releases every key still held.
    r.panel.reset();
    const auto sent = r.rig.sent();
    // Two note-ons, then two note-offs; only the note-offs and their order are checked.
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (std::vector<Bytes> (sent.begin() + 2, sent.end()), (Messages { off (48), off (52) }));
}

TEST (OnScreenKeyboard, PanelDragLimits)
{
    PanelRig r;
    r.rig.engine->monitorArea = { 0, 0, 1920, 1000 };
    r.rig.engine->setSettingsInt (24, 800);
    // With a 1000-high monitor, setting 24 at 800 gives 800 + 18. The same +18 shows at 299, which
    // gives 317. Setting 298 at a 700-high monitor gives 718, the value a setting of 1000 gives
    // there.
    EXPECT_EQ (r.panel->dragLimit(), 818);
    r.rig.engine->setSettingsInt (24, 1000); // not below the monitor height
    EXPECT_EQ (r.panel->dragLimit(), 730);
    r.rig.engine->monitorArea = { 0, 0, 1920, 700 };
    EXPECT_EQ (r.panel->dragLimit(), 718);
    r.rig.engine->setSettingsInt (24, 298);
    EXPECT_EQ (r.panel->dragLimit(), 718);
    r.rig.engine->setSettingsInt (24, 299);
    EXPECT_EQ (r.panel->dragLimit(), 317);

    r.rig.engine->monitorArea = { 0, 0, 1920, 1000 };
    r.rig.engine->setSettingsInt (24, 800);
    Counter counter;
    r.panel->addChangeListener (&counter);

    // Through the key catcher, in the panel's coordinates.
    r.panel->KPMouseDown (410, 8);
    r.panel->KPMouseDrag (410, 8 - 1000);
    EXPECT_EQ (r.panel->getY(), 24);
    r.panel->KPMouseDrag (410, 8 + 100);
    EXPECT_EQ (r.panel->getY(), 124);
    r.panel->KPMouseDrag (410, 8 + 5000);
    EXPECT_EQ (r.panel->getY(), 818);
    // Dragging moves the panel but never changes its height.
    EXPECT_EQ (r.panel->getHeight(), 172);
    r.panel->KPMouseUp (410, 8);
    // The release broadcasts one change, which reaches the listener only once pending messages are
    // dispatched.
    r.panel->dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 1);

    // With the mouse in the top strip; the catcher passes it on the same way.
    r.panel->setTopLeftPosition (0, 500);
    // A press in the top strip at y 5 drags the panel: moving 100 up from 500 gives 400.
    dragAlong (*r.panel, { 50, 5 }, { { 50, -95 } });
    EXPECT_EQ (r.panel->getY(), 400);
    r.panel->dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 2);

    // Below the top strip nothing drags; a release there reports nothing.
    dragAlong (*r.panel, { 50, 30 }, { { 50, -70 } });
    EXPECT_EQ (r.panel->getY(), 400);
    r.panel->dispatchPendingMessages();
    EXPECT_EQ (counter.calls, 2);

    // Near the right end a press starts a drag, but the first drag event there ends it.
    r.panel->mouseDown (mouseEvent (*r.panel, { 1395, 5 }));
    EXPECT_TRUE (r.panel->isDragging());
    r.panel->mouseDrag (mouseEvent (*r.panel, { 1395, -50 }, {}, { 1395, 5 }));
    EXPECT_FALSE (r.panel->isDragging());
    EXPECT_EQ (r.panel->getY(), 400);
    r.panel->removeChangeListener (&counter);
}

TEST (OnScreenKeyboard, ScaleMeWithAnUnchangedWidthReturnsEarly)
{
    PanelRig r;
    // The width 1400 is the one already laid out, so the call returns before moving anything and y
    // stays 500.
    r.panel->ScaleMe (1.0f, 300, 1400, 172);
    EXPECT_EQ (r.panel->getY(), 500);

    // A new width lays everything out again at half scale, so the height 172 becomes 86.
    r.panel->ScaleMe (0.5f, 300, 1200, 172);
    EXPECT_EQ (r.panel->getBounds(), juce::Rectangle<int> (0, 300, 1200, 86));
    EXPECT_EQ (r.panel->pitchWheel->getBounds(), juce::Rectangle<int> (55, 22, 15, 56));
    EXPECT_EQ (r.panel->modWheel->getBounds(), juce::Rectangle<int> (85, 22, 15, 56));
    EXPECT_EQ (r.panel->velocity->getBounds(), juce::Rectangle<int> (17, 19, 35, 60));
    EXPECT_EQ (r.panel->octaveStrip->getBounds(), juce::Rectangle<int> (19, 12, 94, 5));
    EXPECT_EQ (r.panel->pianoPad->getBounds(), juce::Rectangle<int> (116, 10, 38 * 12, 75));
    EXPECT_EQ (r.panel->keyCatcher->getBounds(), juce::Rectangle<int> (400, 4, 200, 12)) << "the catcher keeps its place";

    // The width changes here as well, so it is not the early return that keeps the scale at 0.5.
    r.panel->ScaleMe (2.0f, 0, 1000, 172);
    EXPECT_EQ (r.panel->getScale(), 0.5f) << "above 1 is ignored";
}

TEST (OnScreenKeyboard, ConstructionReadsTheSettings)
{
    // The velocity -4 narrows to the byte 252, yet the velocity slider shows 0.
    PanelRig r (36, -4);
    EXPECT_EQ (r.panel->statusText, "OFF-LINE");
    EXPECT_EQ (r.panel->velocity->getValue(), 0);
    EXPECT_EQ (r.panel->octaveStrip->getBaseNote(), 36);
    EXPECT_EQ (r.panel->pitchWheel->getValue(), 64.0f);
    EXPECT_EQ (r.panel->modWheel->getValue(), 0.0f);
    EXPECT_EQ (r.panel->keyCatcher->keyContext, 0);
    EXPECT_EQ (r.panel->keyCatcher->fontHeight, 10.0f);
    // Straight after construction, KeyPlayCommand reports false for this call.
    EXPECT_FALSE (r.panel->KeyPlayCommand (0, 70, false, false, true, true));
}

TEST (OnScreenKeyboard, KeysDrawTheirState)
{
    PanelRig r (48, 100);
    // Slots 11 and 12 get white-key-sized images and 13 and 14 black-key-sized ones, each a solid
    // colour. The pixel colour then tells which image a key drew: 11 white up, 12 white down, 13
    // black up, 14 black down.
    auto& skin = r.rig.engine->skinImages.images;
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::lime, juce::Colours::blue, juce::Colours::yellow };
    for (int slot = 11; slot <= 14; ++slot)
    {
        skin[slot] = juce::Image (juce::Image::ARGB, slot <= 12 ? 25 : 16, slot <= 12 ? 152 : 100, true);
        skin[slot].clear (skin[slot].getBounds(), colours[slot - 11]);
    }
    r.key (0).NoteON (120);
    // Key 0 is white and key 1 black, and both are pressed. Key 2, white, and key 3, black, stay
    // up.
    r.key (1).NoteON (50);
    auto image = renderComponent (*r.panel->pianoPad);
    EXPECT_EQ (pixelAt (image, 5, 140), juce::Colours::lime) << "white key down";
    EXPECT_EQ (pixelAt (image, 20, 50), juce::Colours::yellow) << "black key down";
    EXPECT_EQ (pixelAt (image, 30, 140), juce::Colours::red) << "white key up";
    // Point 50,50 falls inside black key 3 (44 to 59), which covers white key 4 there.
    EXPECT_EQ (pixelAt (image, 50, 50), juce::Colours::blue) << "black key up";
}
