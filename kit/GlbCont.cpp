/*
 * One control for a global setting, set up by index from the fixed globals table as a value box
 * that opens a list, a knob dragged diagonally, or an on/off switch. The value lives in the
 * engine's globals block, one signed byte per index, read and written under the engine lock. Every
 * change the user makes is written there and then sent through the engine as the setting's NRPN,
 * carrying the stored value. The table's control type selects both the gesture handling and the
 * skin art that paint draws, with value text from ObjGlobalClass::MainValDes.
 */
#include "kit/GlbCont.h"

#include "engine/MidiCntrState.h"
#include "engine/ObjGlobalClass.h"
#include "engine/ParDes.h"
#include "kit/PopupClick.h"
#include "kit/SkinFonts.h"

#include <cmath>

// A row's position in this table is also the control's byte index in the globals block.
const GlbCont::Global GlbCont::globals[numGlobals] = {
    { "COARSE", 44, 44, 64, 62, 24, 1, 1025, 3 },
    { "FINE", 114, 44, 64, 62, 100, 2, 1024, 3 },
    { "MIDI CHANNEL:", 340, 50, 100, 30, 16, 3, 1026, 0 },
    { "MIDI CLOCK MODE", 160, 148, 100, 30, 3, 4, 1027, 0 },
    { "MIDI CLOCK PORT", 160, 182, 100, 30, 1, 5, 1028, 0 },
    { "MIDI PARAM SEND", 160, 216, 100, 30, 2, 6, 1029, 0 },
    { "MIDI PARAM RECV", 160, 250, 100, 30, 2, 7, 1030, 0 },
    { "MIDI CONTROLLER ENA", 500, 148, 40, 30, 1, 8, 1031, 515 },
    { "MIDI SYSEX PORT", 160, 284, 100, 30, 1, 9, 1032, 0 },
    { "MIDI OUT SELECT", 160, 318, 100, 30, 3, 10, 1033, 0 },
    { "LOCAL CONTROL", 378, 78, 100, 30, 1, 8, 1035, 515 },
    { "SEQ JACK", 464, 182, 100, 30, 3, 12, 1039, 0 },
    { "POT MODE", 464, 318, 100, 30, 2, 11, 1037, 0 },
    { "SUSTAIN POLARITY", 464, 216, 100, 30, 3, 13, 1040, 0 },
    { "VELOCITY CURVE", 464, 250, 100, 30, 3, 50, 1041, 0 },
    { "PRESSURE CURVE", 464, 284, 100, 30, 3, 51, 1042, 0 },
    { "MONO/STEREO", 340, 106, 100, 30, 1, 16, 1043, 0 },
    { "ALT TUNINGS", 572, 106, 140, 30, 16, 17, 1044, 0 },
};

namespace
{
// The result truncates toward zero: 18 at scale 1.5 gives 27, and at 0.75 gives 13.
int scaled (double value, float scale) noexcept
{
    return (int) (value * scale);
}

constexpr int valueBoxHeight = 18;
constexpr int switchLitSlot = 4;  // the front panel's on/off switch art
constexpr int switchDarkSlot = 5;
} // namespace

GlbCont::GlbCont (MidiCntrState& e) : engine (e)
{
}

GlbCont::~GlbCont() = default;

void GlbCont::InitializeMe (int i)
{
    index = i;
    knobFrameShown = 0;
    if (i >= 0 && i < numGlobals)
    {
        const auto& g = globals[i];
        nominalX = (float) g.x;
        nominalY = (float) g.y;
        nominalW = (float) g.width;
        nominalH = (float) g.height;
        nominalWidth = g.width;
        nominalHeight = g.height;
        maximum = g.maximum;
        controlType = g.controlType;
        textId = g.textId;
        setBounds (g.x, g.y, g.width, g.height);
        return;
    }
    // An index outside the table gives an empty control: zero width, height 30, and type, maximum
    // and text id all 0.
    nominalX = nominalY = nominalW = 0.0f;
    nominalH = 30.0f;
    nominalWidth = 0;
    nominalHeight = 30;
    maximum = controlType = textId = 0;
    setBounds (0, 0, 0, 30);
}

int GlbCont::currentValue() const
{
    // The index is checked against the block's size, not the table's. An index out of range reads
    // as 0.
    if (index < 0 || index >= (int) engine.globalsBlock.getSize())
        return 0;
    // The MIDI input thread writes the block when the synthesizer sends its globals.
    const juce::ScopedLock sl (engine.engineLock);
    // The byte is read as signed, so a stored 0xFF reads as -1.
    return (int) static_cast<juce::int8> (engine.globalsBlock[(size_t) index]);
}

void GlbCont::writeValue (int value)
{
    if (index < 0 || index >= (int) engine.globalsBlock.getSize())
        return;
    const juce::ScopedLock sl (engine.engineLock);
    // Every caller limits the value to minimum..maximum before it is stored as one byte.
    engine.globalsBlock[(size_t) index] = (char) value;
}

void GlbCont::sendNrpn()
{
    // The NRPN carries the value read back from the block, which is the value actually stored.
    if (index >= 0 && index < numGlobals)
        engine.SEND_NRPN_MAIN (globals[index].nrpn, currentValue());
}

void GlbCont::Send_Change (int v)
{
    // jmax keeps the range ordered when maximum is below minimum. With maximum 24, a request of 30
    // stores 24. An unchanged value sends no NRPN, so a drag within one step repeats nothing.
    const int c = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);
    gestureValue = c;
    if (c == currentValue())
        return;
    actionCode = 1;
    writeValue (c);
    if (repaintOnChange)
        repaint();
    sendNrpn();
}

void GlbCont::SwitchGesture()
{
    // Any nonzero value counts as on and toggles to 0. Unlike Send_Change, the NRPN goes out even
    // when the limited value equals the current one, as happens when maximum is 0.
    const int v = currentValue() == 0 ? 1 : 0;
    gestureValue = v;
    actionCode = 1;
    const int limited = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);
    if (limited != currentValue())
    {
        writeValue (limited);
        repaint();
    }
    sendNrpn();
}

void GlbCont::listEntries (int id, int max, juce::Array<int>& ids, juce::StringArray& texts)
{
    for (int i = 0; i <= max; ++i)
    {
        const auto text = ObjGlobalClass::MainValDes (id, i);
        // Values without text are left out of the list, and each id is the value plus one, so
        // value 0 is listed as id 1.
        if (text == "*/*")
            continue;
        ids.add (i + 1);
        texts.add (text);
    }
}

void GlbCont::ControlAction (int code)
{
    actionCode = code;
    // Only code 99 opens the list; any other code is just stored.
    if (code != 99)
        return;

    juce::Array<int> ids;
    juce::StringArray texts;
    listEntries (textId, maximum, ids, texts);

    ParDes::showValueList (*this, ids, texts, [this] (int value)
    {
        gestureValue = value;
        const int limited = juce::jlimit (minimum, juce::jmax (minimum, maximum), value);
        if (limited != currentValue())
        {
            writeValue (limited);
            repaint();
        }
        // The chosen value goes out even when it was already set.
        sendNrpn();
    });
}

int GlbCont::knobFrame (int value, int max)
{
    if (max == 0)
        return 0;
    // The value sweeps 300 degrees, and the frame is the angle divided by 4.7, rounded and kept
    // within 0..60. With max 24: value 12 gives 150 degrees and frame 32, value 0 gives frame 0,
    // and value 24 gives 63.8, limited to 60.
    const double angle = 300.0 - (double) (max - value) * (300.0 / (double) max);
    return (int) std::nearbyint (juce::jlimit (0.0, 60.0, angle / 4.7));
}

void GlbCont::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || scale < minimumGestureScale)
    {
        dragging = false;
        actionCode = 100;
        return;
    }

    pressX = (int) e.position.x;
    pressY = (int) e.position.y;
    switch (controlType)
    {
        case 0:
            // Only a press within the top 18 pixels (scaled) arms the list, and mouseUp opens it
            // only if the release is there too.
            popupPending = (float) pressY < 18.0f * scale;
            break;
        case 3:
            dragging = true;
            pressValue = currentValue();
            break;
        case 5:
            SwitchGesture();
            break;
        case 101:
        {
            // The switch takes presses only in a 20-pixel strip centred in the nominal width. For
            // example, width 100 gives a strip from 40 to 60 before scaling.
            const int h = (nominalWidth - 20) / 2;
            if ((float) h * scale < (float) pressX && (float) pressX < (float) (h + 20) * scale)
                SwitchGesture();
            break;
        }
        case 515:
            // Only the left 25 pixels (scaled), where the switch art is drawn, take the press.
            if ((float) pressX < 25.0f * scale)
                SwitchGesture();
            break;
        default:
            break;
    }
}

void GlbCont::mouseDrag (const juce::MouseEvent& e)
{
    if (controlType != 3 || ! dragging || scale < minimumGestureScale)
        return;
    // Moving right or up raises the value: one step per 6 pixels when the maximum is below 25,
    // otherwise one per 1.5. With maximum 24, moving 12 right and 6 up from the press adds 2 + 1 =
    // 3. The result is truncated toward zero.
    const double d = maximum < 25 ? 6.0 : 1.5;
    const double x = e.position.x, y = e.position.y;
    Send_Change ((int) ((double) pressValue + (x - pressX) / d - (y - pressY) / d));
}

void GlbCont::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;
    // Every type except the value box ends its drag here. The value box opens its list only when
    // the armed press also ends within the top strip.
    if (controlType != 0)
        dragging = false;
    else if (popupPending && e.position.y < 18.0f * scale)
        ControlAction (99);
    popupPending = false;
}

void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves exactly one step whatever the delta's size, with no check of the
    // gesture scale.
    if (wheel.deltaY > 0.0f)
        Send_Change (currentValue() + 1);
    else if (wheel.deltaY < 0.0f)
        Send_Change (currentValue() - 1);
}

juce::Rectangle<int> GlbCont::captionBox (int x, int y, int dx, int dy, float s)
{
    // The box is placed from the nominal position less dx and dy, with position and height scaled.
    // Its width stays at 200 at every scale.
    return { scaled (x - dx, s), scaled (y - dy + 1, s), 200, scaled (18, s) };
}

void GlbCont::paintCaption (juce::Graphics& g, int dx, int dy) const
{
    const auto text = index >= 0 && index < numGlobals ? juce::String (globals[index].caption) : juce::String();
    g.setFont (SkinFonts::font ("Calibri", 12.0f * scale));
    g.setColour (juce::Colours::white);
    g.drawText (text, captionBox ((int) nominalX, (int) nominalY, dx, dy, scale), juce::Justification::centredLeft, false);
}

void GlbCont::paint (juce::Graphics& g)
{
    const float s = scale;
    const int w = nominalWidth;
    const int v = currentValue();
    const auto& skin = engine.skinImages;

    if (controlType == 0)
    {
        g.setColour (juce::Colours::black);
        // The value box is drawn from two pieces of skin image 3: its left 200 pixels, then its
        // last 4 pixels placed at the control's right edge.
        g.drawImage (skin.images[3], 0, 0, scaled (200, s), scaled (valueBoxHeight, s), 0, 0, 200, valueBoxHeight);
        g.drawImage (skin.images[3], scaled (w - 4, s), 0, scaled (4, s), scaled (valueBoxHeight, s), 196, 0, 4, valueBoxHeight);
        g.setFont (SkinFonts::font ("Calibri", (float) scaled (12, s)));
        g.setColour (juce::Colour (0xfff7d8d2));
        g.drawText (ObjGlobalClass::MainValDes (textId, v), 0, 0, scaled (w, s), scaled (valueBoxHeight, s),
                    juce::Justification::centred, true);
    }
    else if (controlType == 3)
    {
        // The frame shown is kept in knobFrameShown each time the knob is painted.
        knobFrameShown = knobFrame (v, maximum);
        g.setColour (juce::Colours::black);
        // Knob frames sit 70 pixels apart in the strip, and a 52-pixel square of each is drawn.
        g.drawImage (skin.images[2], scaled ((w - 46) / 2 + 3, s), scaled (2, s), scaled (52, s), scaled (52, s),
                     70 * knobFrameShown, 0, 52, 52);
        g.setFont (SkinFonts::font ("Calibri", (float) scaled (11, s)));
        g.setColour (juce::Colour (0xffcccccc));
        g.drawText (ObjGlobalClass::MainValDes (textId, v), 0, scaled (48, s), scaled (w, s), scaled (18, s),
                    juce::Justification::centred, true);
    }
    else if (controlType == 515)
    {
        // Nothing else shows the switch: its state is drawn with the front panel's switch art,
        // over the part that takes the press.
        g.setColour (juce::Colours::black);
        g.drawImage (skin.images[v != 0 ? switchLitSlot : switchDarkSlot], scaled (2, s), scaled (5, s), scaled (21, s),
                     scaled (19, s), 0, 0, 21, 19);
    }
}
