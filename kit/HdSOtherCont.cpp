#include "kit/HdSOtherCont.h"

#include "engine/ParDes.h"
#include "engine/ProcessorAccess.h"
#include "engine/paramClass.h"
#include "kit/GlbCont.h"
#include "kit/PopupClick.h"

namespace
{
constexpr int valueBoxHeight = 18;
} // namespace

const std::vector<HdSOtherCont::Setup>& HdSOtherCont::frontPanelSetups()
{
    static const std::vector<Setup> setups = {
        { idVolume, 5, 3, 0, 127, 0, 15, 33, 66, 68 },
        { idSeqPlay, 18, 101, 0, 1, 12, 18, 130, 52, 52 },
        { idSeqRecord, 18, 101, 0, 1, 12, 18, 45, 52, 52 },
        { idFactoryBank, 20, 101, 0, 1, 12, 820, 13, 52, 52 },
    };
    return setups;
}

HdSOtherCont::HdSOtherCont (ProcessorAccess* p) : processor (p)
{
}

HdSOtherCont::~HdSOtherCont() = default;

void HdSOtherCont::applySetup (const Setup& s)
{
    id = s.id;
    sectionId = s.sectionId;
    controlType = s.controlType;
    minimum = s.minimum;
    maximum = s.maximum;
    captionType = s.captionType;
    nominalX = s.x;
    nominalY = s.y;
    nominalWidth = s.width;
    nominalHeight = s.height;
    setBounds (s.x, s.y, s.width, s.height);
}

bool HdSOtherCont::knownId() const noexcept
{
    return id == idSeqPlay || id == idSeqRecord || id == idVolume || id == idFactoryBank;
}

int HdSOtherCont::currentValue() const
{
    if (processor == nullptr)
        return 0;
    if (id == idFactoryBank)
        return processor->getSpecialValue (Cable_Listener::specialBank) >= 16 ? 1 : 0;
    if (id == idSeqPlay || id == idSeqRecord || id == idVolume)
        return processor->getSpecialValue (id);
    return 0;
}

void HdSOtherCont::report (int value)
{
    // Every report of a special opens and closes its own host gesture, so a volume drag is
    // seen by the host as one short gesture per step.
    if (processor != nullptr)
        processor->ParValueChanged (id, value);
}

void HdSOtherCont::Action_Toggle()
{
    // No repaint here: the switch shows the new value once the main window has handled the
    // GUI event word the processor queues for it.
    if (id == idSeqPlay || id == idSeqRecord || id == idVolume)
    {
        const int v = currentValue() == 0 ? 1 : 0;
        gestureValue = v;
        report (v);
    }
    else if (id != idFactoryBank) // the indicator only shows the bank group
    {
        gestureValue = 1;
        report (1);
    }
}

int HdSOtherCont::knobFrame (int value, int min, int max)
{
    // 300 degrees in 4.7-degree frames passes the last frame (60) at about 93 % of the range,
    // so the top of the range all shows that frame. A range without width would divide by
    // zero; it shows the minimum's frame.
    if (max <= min)
        return 0;
    return GlbCont::knobFrame (value - min, max - min);
}

double HdSOtherCont::dragDivisor (int max) noexcept
{
    if (max < 15)
        return 15.0;
    if (max > 1000)
        return 0.1;
    if (max >= 201)
        return 1.0;
    return 1.5;
}

void HdSOtherCont::listEntries (int type, int max, juce::Array<int>& ids, juce::StringArray& texts)
{
    for (int i = 0; i <= max; ++i)
    {
        const auto text = paramClass::ParamCaption (type, i);
        if (text == "*/*")
            continue;
        ids.add (i + 1);
        texts.add (text);
    }
}

bool HdSOtherCont::inSwitchZone (int x) const
{
    const int h = (nominalWidth - 20) / 2;
    return (float) h * scale < (float) x && (float) x < (float) (h + 20) * scale;
}

void HdSOtherCont::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e) || scale < minimumGestureScale)
    {
        dragging = false;
        sendAction (zoomRequest, false);
        return;
    }

    pressX = (int) e.position.x;
    pressY = (int) e.position.y;
    switch (controlType)
    {
        case 0:
            popupPending = (float) pressY < (float) valueBoxHeight * scale;
            break;
        case 3:
            dragging = true;
            pressValue = currentValue();
            break;
        case 5:
            Action_Toggle();
            break;
        case 101:
            if (inSwitchZone (pressX))
                Action_Toggle();
            break;
        default:
            break;
    }
}

void HdSOtherCont::mouseDrag (const juce::MouseEvent& e)
{
    if (controlType != 3 || ! dragging || scale < minimumGestureScale)
        return;

    const double d = dragDivisor (maximum);
    const int x = (int) e.position.x, y = (int) e.position.y;
    const int t = (int) ((double) pressValue + (double) (x - pressX) / d - (double) (y - pressY) / d);
    const int v = t > maximum ? maximum : juce::jmax (t, minimum);
    gestureValue = v;
    if (v == currentValue())
        return;

    // The processor queues the repaint of a reported value; the indicator reports nothing.
    if (id == idFactoryBank)
        repaint();
    else
        report (v);
}

void HdSOtherCont::openValueList()
{
    juce::Array<int> ids;
    juce::StringArray texts;
    listEntries (captionType, maximum, ids, texts);

    ParDes::showValueList (*this, ids, texts, [this] (int value)
    {
        gestureValue = value;
        if (id == idFactoryBank)
            repaint();
        else
            report (value);
    });
}

void HdSOtherCont::mouseUp (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
        return;
    if (controlType != 0)
        dragging = false;
    else if (popupPending && e.position.y < (float) valueBoxHeight * scale)
        openValueList();
    popupPending = false;
}

void HdSOtherCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (id == idFactoryBank || wheel.deltaY == 0.0f)
        return;

    // Reported even when the value stays at a limit.
    const int c = currentValue();
    int v;
    if (wheel.deltaY > 0.0f)
        v = c >= maximum ? maximum : juce::jmax (c + 1, minimum);
    else
        v = c - 1 > maximum ? maximum : juce::jmax (c - 1, minimum);
    gestureValue = v;
    report (v);
}
