/*
 * Gives a window's key catcher its behaviour: keyPressed clears the engine's key status text,
 * sorts the key into a fixed code or a plain code, offers it to the listeners through
 * Key_PlayCommand and, failing that, may play a note. When a key is handled, consumed copies
 * whatever text the handling left in the engine's keyStatusText, shows it, and starts a one-shot
 * timer that clears it. Mouse presses, drags and releases are passed on in the parent's
 * coordinates. Listeners must be added before keys or gestures can reach anyone.
 */
#include "kit/KeyPlayClass.h"

#include "engine/MidiCntrState.h"
#include "kit/SkinFonts.h"

KeyPlayClass::KeyPlayClass (MidiCntrState& e, int context) : keyContext (context), engine (e)
{
    setSize (10, 10);
    setWantsKeyboardFocus (true);
}

KeyPlayClass::~KeyPlayClass() = default;

int KeyPlayClass::fixedCode (int k) noexcept
{
    using KP = juce::KeyPress;
    // F1 gives 200 and each following JUCE code one more.
    if (k >= KP::F1Key && k <= KP::F12Key)
        return 200 + (k - KP::F1Key);

    struct Fixed { int juceCode, code; };
    static const Fixed table[] = {
        { KP::upKey, 30 }, { KP::downKey, 31 }, { KP::leftKey, 28 }, { KP::rightKey, 29 },
        { KP::homeKey, 1 }, { KP::endKey, 4 }, { KP::pageUpKey, 11 }, { KP::pageDownKey, 12 },
        { KP::insertKey, 5 }, { KP::backspaceKey, 8 }, { KP::deleteKey, 127 }, { KP::tabKey, 9 },
        { KP::returnKey, 13 }, { KP::escapeKey, 27 }, { KP::spaceKey, 32 },
    };
    for (const auto& f : table)
        if (k == f.juceCode)
            return f.code;
    return -1;
}

int KeyPlayClass::otherCode (int k) noexcept
{
    return k >= 'a' && k <= 'z' ? k - 32 : k;
}

bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    // Cleared first so a key whose handling reports nothing does not show an earlier key's text.
    engine.keyStatusText.clear();

    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown(), ctrl = mods.isCtrlDown(), alt = mods.isAltDown(),
               command = mods.isCommandDown();

    // Fixed keys go to the listeners with or without modifiers, and are never played as notes; an
    // unclaimed one returns false so JUCE can pass it on.
    if (const int fixed = fixedCode (key.getKeyCode()); fixed >= 0)
    {
        if (! Key_PlayCommand (fixed, shift, alt, command, ctrl))
            return false;
        return consumed();
    }

    const int code = otherCode (key.getKeyCode());
    // Any other key reaches the listeners only while a modifier is held.
    if ((shift || ctrl || alt || command) && Key_PlayCommand (code, shift, alt, command, ctrl))
        return consumed();

    // Playing needs a code within 0-255, the play setting byte at exactly 1, and Shift held.
    if (code > 255 || code < 0 || engine.settingsByte (MidiCntrState::settingsKeyPlayByte) != 1 || ! shift)
        return false;

    // Shift with a letter arrives as the upper-case code; 'A' is 65, so the engine is asked for
    // 97.
    if (! engine.PlayNoteON (code + 32))
        return false;
    return consumed();
}

bool KeyPlayClass::consumed()
{
    statusText = engine.keyStatusText;
    repaint();
    startTimer (statusMs);
    return true;
}

bool KeyPlayClass::keyStateChanged (bool isKeyDown)
{
    return engine.KeyStateChanged (isKeyDown);
}

bool KeyPlayClass::Key_PlayCommand (int code, bool shift, bool alt, bool command, bool ctrl)
{
    bool handled = false;
    // Only the low 8 bits reach the listeners: F12 at 211 fits, and any larger code wraps.
    const auto byte = (unsigned char) (code & 0xFF);
    listeners.call ([&] (KeyPlayListener& l)
    {
        if (l.KeyPlayCommand (keyContext, byte, shift, alt, command, ctrl))
            handled = true;
    });
    return handled;
}

void KeyPlayClass::mouseDown (const juce::MouseEvent& e)
{
    // The catcher's own position is added, so a press at (5, 3) on a catcher placed at (100, 40)
    // reports (105, 43).
    const auto p = e.getPosition() + getPosition();
    listeners.call ([p] (KeyPlayListener& l) { l.KPMouseDown (p.x, p.y); });
}

void KeyPlayClass::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = e.getPosition() + getPosition();
    listeners.call ([p] (KeyPlayListener& l) { l.KPMouseDrag (p.x, p.y); });
}

void KeyPlayClass::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition() + getPosition();
    listeners.call ([p] (KeyPlayListener& l) { l.KPMouseUp (p.x, p.y); });
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (textColour);
    g.setFont (SkinFonts::font ("Arial", fontHeight));
    // The text is clipped to a 400-pixel box at the left, whatever the catcher's width.
    g.drawText (statusText, juce::Rectangle<int> (0, 0, textBoxWidth, getHeight()), juce::Justification::centredLeft, true);
}

void KeyPlayClass::timerCallback()
{
    // Stopped first so the text is cleared once, 750 ms after the last handled key.
    stopTimer();
    statusText.clear();
    repaint();
}
