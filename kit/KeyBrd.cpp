/*
 * Lays out the on-screen keyboard panel with its velocity indicator, piano pad, two wheels, octave
 * strip and a key catcher, scales them together, and lets the user drag the panel up and down. A
 * drag starts either on the top strip, through this component's own mouse handlers, or on the key
 * catcher, through its KP callbacks. Both paths share pressY and dragging and end in dragTo and
 * endDrag. ScaleMe lays out again only when the width changes, and the wheels keep their unscaled
 * bounds so every rescale starts from the same numbers.
 */
#include "kit/KeyBrd.h"

#include "engine/MidiCntrState.h"
#include "engine/HdsResor.h"
#include "kit/SkinFonts.h"

namespace
{
constexpr int settingsEditorHeight = 24;

// Stores the unscaled bounds the wheel is later scaled from, so repeated ScaleMe calls don't
// compound rounding.
void placeWheel (WheelCnt& wheel, float x, float y, float w, float h)
{
    wheel.storedX = x;
    wheel.storedY = y;
    wheel.storedWidth = w;
    wheel.storedHeight = h;
    wheel.setBounds ((int) x, (int) y, (int) w, (int) h);
}
} // namespace

KeyBrd::KeyBrd (MidiCntrState& e) : engine (e)
{
    setOpaque (true);
    bevelImage = HdsResor::loadResource ("resource_KeyBrd_wheelShadow_bevel_png", 81, 206);
    topImage = HdsResor::loadResource ("resource_KeyBrd_topSide_png", 100, 20);

    velocity = std::make_unique<VelIndClass> (engine);
    // The velocity indicator and the octave strip start from bytes in the engine's stored
    // settings.
    velocity->setValue ((juce::int8) engine.settingsByte (MidiCntrState::settingsKeyVelocityByte));
    addAndMakeVisible (*velocity);

    pianoPad = std::make_unique<PianoPad> (engine);
    pianoPad->setBounds (232, 20, 900, 151);
    pianoPad->ScaleMe (scale);
    addAndMakeVisible (*pianoPad);

    pitchWheel = std::make_unique<WheelCnt> (engine, 64, 1);
    placeWheel (*pitchWheel, 110, 45, 31, 112);
    addAndMakeVisible (*pitchWheel);

    modWheel = std::make_unique<WheelCnt> (engine, 0, 0);
    placeWheel (*modWheel, 170, 45, 31, 112);
    addAndMakeVisible (*modWheel);

    octaveStrip = std::make_unique<OctaveKeyClass> (engine);
    octaveStrip->scale = 0.5f;
    // These are interim half-size bounds; ScaleMe replaces them with 0.7 × scale once a new width
    // is laid out.
    octaveStrip->setBounds ((int) (55 * 0.5f), (int) (37 * 0.5f), (int) ((float) (int) (269 * scale) * 0.5f), (int) (16 * 0.5f));
    octaveStrip->setBaseNote ((juce::int8) engine.settingsByte (MidiCntrState::settingsKeyBaseNoteByte));
    addAndMakeVisible (*octaveStrip);

    keyCatcher = std::make_unique<KeyPlayClass> (engine, 0);
    keyCatcher->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // Registering as a listener routes the catcher's presses, drags and releases into the KP
    // callbacks below.
    keyCatcher->addListener (this);
    keyCatcher->setBounds (400, 4, 200, 12);
    keyCatcher->backgroundColour = juce::Colour (0x000A0A0Au);
    keyCatcher->textColour = juce::Colour (0xFFFFFFFFu);
    keyCatcher->fontHeight = 10.0f;
    addAndMakeVisible (*keyCatcher);
    keyCatcher->setWantsKeyboardFocus (true);
}

KeyBrd::~KeyBrd()
{
    // Last built, first gone.
    for (auto* child : { (juce::Component*) keyCatcher.get(), (juce::Component*) octaveStrip.get(),
                         (juce::Component*) modWheel.get(), (juce::Component*) pitchWheel.get(),
                         (juce::Component*) pianoPad.get(), (juce::Component*) velocity.get() })
        removeChildComponent (child);
    keyCatcher.reset();
    octaveStrip.reset();
    modWheel.reset();
    pitchWheel.reset();
    pianoPad.reset();
    velocity.reset();
}

void KeyBrd::ScaleMe (float newScale, int y, int width, int height, int)
{
    // A scale above 1 is ignored and the previous one kept; a new scale with an unchanged width is
    // stored but not applied until the width changes.
    if (newScale <= 1.0f)
        scale = newScale;

    // An unchanged width changes nothing: the editor's own layout relies on that.
    if (width == laidOutWidth)
        return;

    laidOutWidth = width;
    setBounds (0, y, width, (int) ((float) height * scale));

    const float octaveScale = scale * 0.7f;
    octaveStrip->scale = octaveScale;
    // At scale 1 the strip lands at 38, 25 with a size of 188 × 11, each product truncated.
    octaveStrip->setBounds ((int) (55 * octaveScale), (int) (37 * octaveScale), (int) (269 * octaveScale), (int) (16 * octaveScale));

    for (auto* wheel : { pitchWheel.get(), modWheel.get() })
    {
        wheel->scale = scale;
        // At scale 0.5 the pitch wheel goes from its stored 110, 45, 31 × 112 to 55, 22, 15 × 56.
        wheel->setBounds ((int) (wheel->storedX * scale), (int) (wheel->storedY * scale),
                          (int) (wheel->storedWidth * scale), (int) (wheel->storedHeight * scale));
    }

    pianoPad->ScaleMe (scale);

    velocity->scale = scale;
    velocity->setBounds ((int) (35 * scale), (int) (38 * scale), (int) (70 * scale), (int) (120 * scale));

    toFront (false);
}

int KeyBrd::dragLimit() const
{
    const int monitorHeight = engine.monitorArea.getHeight();
    const int editorHeight = engine.getSettingsInt (settingsEditorHeight);

    int h = 700;
    // The stored editor height counts only from 299 up to just below the monitor's height;
    // otherwise the limit is 712 on a monitor at least 713 high, else 700. Then 18 is added and
    // the sum scaled: an editor height of 900 on a 1080 monitor gives 918 at scale 1.
    if (editorHeight >= 299 && editorHeight < monitorHeight)
        h = editorHeight;
    else if (monitorHeight >= 713)
        h = 712;
    return (int) ((float) (h + 18) * scale);
}

void KeyBrd::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (juce::Colour (0xFF111214u));
    g.drawImage (topImage, 0, 0, getWidth(), (int) (topStripHeight * s), 0, 0, topImage.getWidth(), topImage.getHeight());
    // The bevels sit one pixel left of and two pixels above the wheels placed at 110 and 170.
    for (const float x : { 109.0f, 169.0f })
        g.drawImage (bevelImage, (int) (x * s), (int) (43 * s), (int) (43 * s), (int) (116 * s),
                     0, 0, bevelImage.getWidth(), bevelImage.getHeight());

    g.setColour (juce::Colour (0xFFF0E5E5u));
    g.setFont (SkinFonts::font ("Arial", 12.0f * s));
    g.drawText (statusText, juce::Rectangle<float> (20.0f * s, 0.0f, 1000.0f * s, 20.0f * s),
                juce::Justification::centredLeft, true);
}

void KeyBrd::mouseMove (const juce::MouseEvent& e)
{
    // The rightmost rightGrip pixels of the top strip keep the normal cursor; mouseDrag cancels a
    // drag there.
    const bool onGrip = (float) e.y < topStripHeight * scale && e.x < getWidth() - rightGrip;
    setMouseCursor (onGrip ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown (const juce::MouseEvent& e)
{
    toFront (false);
    dragging = false;
    // A press below the top strip only raises the panel and starts no drag.
    if ((float) e.y < topStripHeight * scale)
    {
        pressY = e.y;
        dragging = true;
    }
}

void KeyBrd::KPMouseDown (int, int y)
{
    toFront (false);
    pressY = y;
    dragging = true;
}

void KeyBrd::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging into the right grip cancels the drag, so the release sends no change message.
    if (e.x > getWidth() - rightGrip)
    {
        dragging = false;
        return;
    }
    dragTo (e.y);
}

void KeyBrd::KPMouseDrag (int, int y)
{
    dragTo (y);
}

void KeyBrd::dragTo (int y)
{
    if (! dragging)
        return;

    // The panel moves by the pointer's offset from the press point: at y 500, pressed at 5 and
    // dragged to 15, the new top is 510. The top is then capped at dragLimit, and any value under
    // 25 becomes 24.
    int top = y - pressY + getY();
    const int limit = dragLimit();
    if (top > limit)
        top = limit;
    if (top < 25)
        top = 24;
    setBounds (0, top, getWidth(), getHeight());
}

void KeyBrd::mouseUp (const juce::MouseEvent&) { endDrag(); }
void KeyBrd::KPMouseUp (int, int) { endDrag(); }

void KeyBrd::endDrag()
{
    // Only a drag in progress sends the change message, which comes after the panel has moved.
    if (dragging)
        sendChangeMessage();
}
