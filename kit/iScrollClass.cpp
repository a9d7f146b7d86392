/*
 * A scroll bar whose value stays in 0..maximum (0 when maximum is negative). An arrow press steps
 * at once and starts the repeat timer, whose ticks come back through Action_Timer as further
 * steps. A track press pages by pageStep. A press on the thumb lets mouseDrag map positions back
 * to values with dragValue, the inverse of the thumbPosition that paint uses. Every change except
 * SetPosition with notify false reaches the listeners.
 */
#include "kit/iScrollClass.h"

#include "engine/HdsResor.h"

iScrollClass::iScrollClass (int isHorizontal, int max, int, int, int, int, int, int)
    : horizontal (isHorizontal), maximum (max)
{
    setOpaque (true);
    // An interval of 0 keeps the timer from starting here; startRepeat later starts it with an id
    // and a period.
    repeatTimer = std::make_unique<Timer_Class> (0, 0, false);
    repeatTimer->addListener (this);

    if (horizontal != 0)
    {
        minusImage = HdsResor::loadResource ("resource_iScrollClass_left_hor_png", 32, 16);
        plusImage = HdsResor::loadResource ("resource_iScrollClass_right_hor_png", 32, 16);
        thumbImage = HdsResor::loadResource ("resource_iScrollClass_thumb_hor_png", 42, 16);
        thumbLength = thumbImage.getWidth();
    }
    else
    {
        minusImage = HdsResor::loadResource ("resource_iScrollClass_top_ver_png", 32, 16);
        plusImage = HdsResor::loadResource ("resource_iScrollClass_bottom_ver_png", 32, 16);
        thumbImage = HdsResor::loadResource ("resource_iScrollClass_thumb_ver_png", 16, 42);
        thumbLength = thumbImage.getHeight();
    }
}

iScrollClass::~iScrollClass()
{
    // Done in the body, before the member timer is destroyed, so no later tick is handed to this
    // object.
    repeatTimer->removeListener (this);
    repeatTimer->Stop_Timer();
}

void iScrollClass::setFloatBounds (juce::Rectangle<float> bounds)
{
    floatBounds = bounds;
    setBounds (bounds.toNearestInt());
}

// Ratios in floating point: a track shorter than the maximum is the usual case.
int iScrollClass::thumbPosition (float len, int thumb, int v, int m) noexcept
{
    // Example: a length of 200 and a thumb of 42 leave 200 - 42 - 32 = 126 pixels, so value 50 of
    // 100 puts the thumb at 63 + 16 = 79.
    const double free = (double) len - thumb - 2 * arrowSize;
    if (m <= 0 || free <= 0.0)
        return arrowSize;
    return (int) ((double) v * free / (double) m + arrowSize);
}

int iScrollClass::dragValue (int coordinate, float len, int thumb, int m, int current) noexcept
{
    const double free = (double) len - thumb - 2 * arrowSize;
    if (m <= 0 || free <= 0.0)
        return current;
    // The press point is taken as the thumb's centre: coordinate 100 on the same bar gives (100 -
    // 21 - 16) x 100 / 126 = 50.
    return (int) ((double) (coordinate - thumb / 2 - arrowSize) * (double) m / free);
}

void iScrollClass::notifyListeners()
{
    listeners.call ([this] (Lscroll_Listener& l) { l.Lscroll_ValueChanged (this, value); });
}

void iScrollClass::SetPosition (int newValue, bool notify)
{
    if (newValue == value)
        return;
    // A value equal to the current one returns before clamping, and a clamped result equal to it
    // returns too, so repaints and listeners only see real changes.
    const int clamped = juce::jlimit (0, juce::jmax (0, maximum), newValue);
    if (clamped == value)
        return;
    value = clamped;
    repaint();
    if (notify)
        notifyListeners();
}

void iScrollClass::Increase (int delta)
{
    if (delta == 0)
        return;
    const int next = juce::jlimit (0, juce::jmax (0, maximum), value + delta);
    if (next == value)
        return;
    value = next;
    repaint();
    notifyListeners();
}

void iScrollClass::Action_Timer (Timer_Class*, int id)
{
    if (id == repeatMinusId)
        Increase (-1);
    else if (id == repeatPlusId)
        Increase (1);
}

void iScrollClass::startRepeat (int id)
{
    repeatTimer->Start_Repeat (id, repeatIntervalMs);
}

void iScrollClass::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    pressX = e.x;
    pressY = e.y;

    const float w = floatBounds.getWidth(), h = floatBounds.getHeight();
    const int along = horizontal != 0 ? e.x : e.y;
    // The horizontal bar's arrow zones are as long as the bar is high.
    const bool onMinus = horizontal != 0 ? (float) e.x < h : e.y < arrowSize;
    const bool onPlus = horizontal != 0 ? (float) e.x > w - h : (float) e.y > h - (float) arrowSize;

    if (onMinus || onPlus)
    {
        // The first step is taken at once; the timer adds one more every 250 ms until mouseUp
        // stops it. Start_Repeat restarts the count if the timer was already running.
        Increase (onMinus ? -1 : 1);
        minusHeld = onMinus;
        plusHeld = ! onMinus;
        startRepeat (onMinus ? repeatMinusId : repeatPlusId);
        const int at = onMinus ? 0 : (int) length() - arrowSize;
        repaint (horizontal != 0 ? juce::Rectangle<int> (at, 0, arrowSize, arrowSize)
                                 : juce::Rectangle<int> (0, at, arrowSize, arrowSize));
        return;
    }

    const int p = thumbPosition (length(), thumbLength, value, maximum);
    // A press before the thumb pages down and one past its far end pages up. Only a press on the
    // thumb itself, from p to p + thumbLength inclusive, starts a drag.
    if (along < p)
        Increase (-pageStep);
    else if (along > p + thumbLength)
        Increase (pageStep);
    else
        dragging = true;
}

void iScrollClass::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const int v = dragValue (horizontal != 0 ? e.x : e.y, length(), thumbLength, maximum, value);
    if (v == value)
        return;
    const int clamped = juce::jlimit (0, juce::jmax (0, maximum), v);
    if (clamped == value)
        return;
    value = clamped;
    repaint();
    notifyListeners();
}

void iScrollClass::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    minusHeld = plusHeld = false;
    repaint();
    repeatTimer->Stop_Timer();
    // Sent even when nothing changed, so listeners hear of every release.
    notifyListeners();
}

void iScrollClass::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        Increase (1);
    else if (wheel.deltaY < 0.0f)
        Increase (-1);
}

void iScrollClass::paint (juce::Graphics& g)
{
    const bool hor = horizontal != 0;
    const int len = (int) length();
    g.fillAll (juce::Colour (0xff070707));

    g.setColour (juce::Colours::black);
    if (hor && getHeight() >= 17)
        g.drawLine (0.0f, 16.0f, (float) getWidth(), 16.0f);
    if (! hor && getWidth() >= 17)
        g.drawLine (16.0f, 0.0f, 16.0f, (float) getHeight());

    const int a = arrowSize;
    // Each arrow image holds two 16-pixel frames side by side; a held arrow shows the second.
    g.drawImage (minusImage, 0, 0, a, a, minusHeld ? a : 0, 0, a, a);
    if (hor)
        g.drawImage (plusImage, len - a, 0, a, a, plusHeld ? a : 0, 0, a, a);
    else
        g.drawImage (plusImage, 0, len - a, a, a, plusHeld ? a : 0, 0, a, a);

    const int trackLength = len - 2 * a;
    if (trackLength <= 0)
        return;
    const auto track = hor ? juce::Rectangle<int> (a, 0, trackLength, a) : juce::Rectangle<int> (0, a, a, trackLength);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (track);
    g.setColour (juce::Colour (0x55555555));
    g.fillRect (track);
    g.setColour (juce::Colours::black);
    g.drawRect (track, 1);

    // thumbPosition counts from the bar's start, so the arrow size is taken off here and added
    // back when drawing. The clip keeps the thumb inside the track.
    const int offset = thumbPosition ((float) len, thumbLength, value, maximum) - a;
    g.drawImageAt (thumbImage, hor ? a + offset : 0, hor ? 0 : a + offset);
}
