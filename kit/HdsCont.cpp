/*
 * Turns presses, drags, wheel steps and value-list picks on one skinned parameter control into new
 * parameter values. The control keeps no value of its own: currentValue, minimum and maximum are
 * read from the processor's edit buffer and descriptors each time they are needed. Every gesture
 * begins with startGesture, which delivers any waiting action message and clears actionCode, and
 * ends in commit. commit limits the value, records gestureValue, repaints when the edit buffer
 * differs, and passes the value to reportValue, which calls ParValueChanged and, for the listed
 * parameters, sends a change message. Popup clicks, and presses while the control is drawn below
 * minimumGestureScale, send a zoom request instead.
 */
#include "kit/HdsCont.h"

#include "engine/ParDes.h"
#include "engine/ProcessorAccess.h"
#include "engine/paramClass.h"
#include "kit/PopupClick.h"

#include <cmath>

HdsCont::HdsCont (ProcessorAccess* p) : processor (p)
{
}

HdsCont::~HdsCont() = default;

// ---- values ----

int HdsCont::currentValue() const
{
    // An index outside the descriptor slots, or no processor, reads as 0 instead of touching the
    // buffer.
    if (processor == nullptr || parameterIndex < 0 || parameterIndex >= PARV_TYPE::numDescriptorSlots)
        return 0;
    return processor->getProgramValue (parameterIndex);
}

int HdsCont::minimum() const
{
    if (processor == nullptr || parameterIndex < 0 || parameterIndex >= PARV_TYPE::numDescriptorSlots)
        return 0;
    return processor->getDescriptors().minValue[parameterIndex];
}

float HdsCont::maximum() const
{
    // Without a processor the range collapses to 0, so limit returns 0 for every value.
    return processor != nullptr ? processor->descriptorMax (parameterIndex) : 0.0f;
}

int HdsCont::limit (int value) const
{
    int c = value;
    // Maximum is checked first and minimum last, so the minimum wins when a descriptor's minimum
    // lies above its maximum. With minimum 0 and maximum 3: 5 gives 3 and -2 gives 0.
    if ((float) value > maximum())
        c = (int) maximum();
    if (c <= minimum())
        c = minimum();
    return c;
}

bool HdsCont::hasChangeMessage (int p) noexcept
{
    // Only these parameter indices send a change message; every other parameter reports only to
    // the processor.
    switch (p)
    {
        case 46: case 50: case 89: case 90: case 92: case 93:
        case 95: case 96: case 98: case 99: case 107:
            return true;
        default:
            return false;
    }
}

void HdsCont::reportValue (int value)
{
    if (processor != nullptr)
        processor->ParValueChanged (parameterIndex, value);

    if (hasChangeMessage (parameterIndex))
    {
        // A value change never reads as a zoom request, so the section refreshes its displays.
        if (actionCode == zoomRequest)
            actionCode = 0;
        sendAction (actionCode, false);
    }
}

void HdsCont::commit (int value)
{
    gestureValue = value;
    // Trace with maximum 5 and current value 5: commit (7) limits to 5, which equals the buffer,
    // so gestureValue stays 7, nothing repaints and 7 is reported.
    const int c = limit (value);
    if (currentValue() != c)
    {
        gestureValue = c;
        if (repaintOnChange)
            repaint();
    }
    // The value as given, even when it equals the current one.
    reportValue (value);
}

void HdsCont::requestZoom()
{
    dragging = false;
    // A value change still waiting to be delivered is delivered first, so it is not lost.
    sendAction (zoomRequest, true);
}

void HdsCont::startGesture()
{
    // A zoom request still waiting is delivered first, so it is not lost; its code must not
    // make this gesture read as one.
    dispatchPendingMessages();
    actionCode = 0;
}

// ---- gestures ----

void HdsCont::Action_Increment (int delta, bool)
{
    // The sum is limited here and again inside commit; wheel steps arrive with delta +1 or -1.
    commit (limit (currentValue() + delta));
}

void HdsCont::Action_Toggle()
{
    // Every nonzero value turns off; only 0 turns on.
    commit (currentValue() == 0 ? 1 : 0);
}

void HdsCont::SwitchTwoWayGesture (int side)
{
    const int c = currentValue();
    int v = 0;
    // With a maximum of 3 each half flips its own bit: from 1 (left on), a right press gives 3. A
    // value outside 0-3 leaves gestureValue unchanged.
    if (maximum() == 3.0f)
    {
        // The two halves toggle independent bits: left 1, right 2.
        static constexpr int right[] = { 2, 3, 0, 1 };
        static constexpr int left[] = { 1, 0, 3, 2 };
        v = c >= 0 && c <= 3 ? (side == 1 ? right[c] : left[c]) : gestureValue;
    }
    else
    {
        // Otherwise the halves are exclusive: a right press gives 2 unless the right one was lit
        // (2 or 3), which gives 0; a left press gives 1 from 0 or 2 and 0 from 1 or 3.
        static constexpr int right[] = { 2, 2, 0, 0 };
        static constexpr int left[] = { 1, 0, 1, 0 };
        v = c >= 0 && c <= 3 ? (side == 1 ? right[c] : left[c]) : 0;
    }
    commit (v);
}

int HdsCont::stripLedCount (int p) noexcept
{
    switch (p)
    {
        // Every parameter not listed has five LEDs.
        case 15: return 4;
        case 85: return 2;
        case 90: return 3;
        default: return 5;
    }
}

void HdsCont::SwitchStripLedGesture (int y)
{
    // The LED under the press is the press height divided by one LED's height: nominal height 85
    // at scale 1 with five LEDs gives a pitch of 17, and y 40 gives value 2.
    const float pitch = (float) nominalHeight * scale / (float) stripLedCount (parameterIndex);
    if (pitch <= 0.0f)
        return; // a control of no height has no LEDs to press
    commit (limit ((int) ((float) y / pitch)));
}

void HdsCont::SwitchStripLedGesture_10 (int x, int y)
{
    const float pitch = (float) nominalHeight * scale / 5.0f;
    if (pitch <= 0.0f)
        return;
    const int r = (int) ((float) y / pitch);
    // Ten LEDs in two columns of five; the right column adds 5. Width 40 and height 90 at scale 1:
    // x 25 lies right of 20, y 18 over pitch 18 gives row 1, so value 6.
    const int v = (float) x > (float) (nominalWidth / 2) * scale ? r + 5 : r;
    commit (limit (v));
}

void HdsCont::SwitchGesture_Split (int value)
{
    gestureValue = value;
    // The change message of this commit carries the split code (64) instead of 0.
    actionCode = splitGesture;
    commit (value);
}

void HdsCont::RouteAction (int y, int)
{
    // Presses in the top 140 scaled pixels are ignored; below that each press steps to the next
    // value and wraps to 0 after the maximum.
    if ((float) y <= 140.0f * scale)
        return;
    const int c = currentValue();
    commit ((float) c < maximum() ? c + 1 : 0);
}

void HdsCont::SwitchArpLedGesture (int x, int y)
{
    if ((float) x < 28.0f * scale)
    {
        // The LED column, top to bottom. The repeat control (221) shows its values 1-3 on
        // these LEDs and 0 as none lit, so a press on an LED gives the value it shows.
        const bool repeat = parameterIndex == 221;
        int v;
        if ((float) y < 20.0f * scale)
            v = repeat ? 3 : 2;
        else if ((float) y < 40.0f * scale)
            v = repeat ? 2 : 1;
        else if ((float) y < 60.0f * scale)
            v = repeat ? 1 : 0;
        else
            return;
        commit (limit (v));
        return;
    }

    // The button beside the column cycles through the values.
    if (minimum() != 0)
        return;
    const int c = currentValue();
    const int m = (int) maximum();
    int v;
    // Ranges of 2 or 3 step up and wrap to 0; a range of 1 toggles from gestureValue, the value
    // last computed, not the edit buffer; other ranges do nothing.
    if (m == 2 || m == 3)
        v = c < m && c >= 0 ? c + 1 : 0;
    else if (m == 1)
        v = gestureValue == 0 ? 1 : 0;
    else
        return;
    commit (v);
}

double HdsCont::dragDivisor (int type, float m) noexcept
{
    // Type 9 controls and small ranges need long drags per step: a maximum of 127 on a type 3 knob
    // gives 1.5 pixels per step, a maximum of 10 gives 15.
    if (type == 9)
        return m < 15.0f ? 20.0 : 0.5;
    if (m < 15.0f)
        return 15.0;
    if (m > 1000.0f)
        return 0.1;
    if (m > 200.0f)
        return 1.0;
    return 1.5;
}

void HdsCont::listEntries (int type, float m, juce::Array<int>& ids, juce::StringArray& texts)
{
    // Values run from 0 to the maximum inclusive; ids are the value plus one, so the first id is
    // 1, not 0.
    for (int i = 0; (float) i < m + 1.0f; ++i)
    {
        const auto text = paramClass::ParamCaption (type, i);
        if (text == "*/*")
            continue;
        ids.add (i + 1);
        texts.add (text);
    }
}

void HdsCont::openValueList()
{
    juce::Array<int> ids;
    juce::StringArray texts;
    listEntries (captionType, maximum(), ids, texts);

    // A pick starts a fresh gesture before committing, exactly as a press would.
    ParDes::showValueList (*this, ids, texts, [this] (int value)
    {
        startGesture();
        commit (value);
    });
}

void HdsCont::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || scale < minimumGestureScale)
    {
        requestZoom();
        return;
    }

    startGesture();
    pressX = e.x;
    pressY = e.y;
    const float s = scale;

    switch (controlType)
    {
        // A value box only arms its list on a press in the top 18 scaled pixels; the list opens on
        // release in mouseUp.
        case 0:
            if ((float) pressY < 18.0f * s)
                popupPending = true;
            break;
        case 3:
        case 9:
            dragging = true;
            // Knobs change nothing on press; the value here is the base that mouseDrag offsets
            // from.
            pressValue = currentValue();
            break;
        case 5:
            Action_Toggle();
            break;
        case 12:
        {
            const int c = currentValue();
            int split;
            // Left of 28 scaled pixels toggles 1, right of 35 toggles 2; presses in the gap
            // between them change nothing.
            if ((float) pressX < 28.0f * s)
                split = c == 0 ? 1 : 0;
            else if ((float) pressX > 35.0f * s)
                split = c == 0 ? 2 : 0;
            else
                break;
            gestureValue = split;
            SwitchGesture_Split (split);
            break;
        }
        case 33:
            SwitchArpLedGesture (pressX, pressY);
            break;
        case 40:
        case 2422:
            SwitchStripLedGesture (pressY);
            break;
        case 51:
            RouteAction (pressY, pressY);
            break;
        case 101:
        case 103:
        {
            // Only a 20-pixel band centred on the nominal width toggles: width 60 gives h 20, so
            // presses between 20 and 40 (scaled) count.
            const int h = (nominalWidth - 20) / 2;
            if ((float) h * s < (float) pressX && (float) pressX < (float) (h + 20) * s)
                Action_Toggle();
            break;
        }
        case 102:
            if ((float) pressY < 14.0f * s)
                SwitchTwoWayGesture ((float) pressX >= (float) (nominalWidth / 2) * s ? 1 : 0);
            break;
        case 2423:
            SwitchStripLedGesture_10 (pressX, pressY);
            break;
        case 2424:
            if ((float) pressY < 34.0f * s)
                Action_Toggle();
            break;
        default:
            break;
    }
}

void HdsCont::mouseDrag (const juce::MouseEvent& e)
{
    if ((controlType != 3 && controlType != 9) || ! dragging || scale < minimumGestureScale)
        return;

    const double d = dragDivisor (controlType, maximum());
    const int dx = e.x - pressX;
    const int dy = e.y - pressY;
    // Rightward and upward movement both raise the value from pressValue: pressValue 64, divisor
    // 1.5 and a drag 30 pixels up give 84.
    const double t = (double) pressValue + (double) dx / d - (double) dy / d;

    int v;
    if (t > (double) maximum())
        v = (int) maximum();
    else
        v = juce::jmax ((int) t, minimum());

    // Positions that give the buffer's value are not reported again, so a long drag sends one
    // report per step.
    if (v == currentValue())
        return;
    gestureValue = v;
    repaint();
    reportValue (v);
}

void HdsCont::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;

    // Every other control type ends its drag here and drops any armed list.
    if (controlType != 0)
    {
        dragging = false;
        popupPending = false;
        return;
    }

    // The list opens only when the press armed it and the release is also in the top strip.
    if (popupPending && (float) e.y < 18.0f * scale)
        openValueList();
    popupPending = false;
}

void HdsCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves exactly one step; an event with no vertical movement does nothing.
    if (wheel.deltaY > 0.0f)
    {
        startGesture();
        Action_Increment (1);
    }
    else if (wheel.deltaY < 0.0f)
    {
        startGesture();
        Action_Increment (-1);
    }
}
