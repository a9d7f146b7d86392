/*
 * Holds one panel section: parameter controls, an optional envelope graph, an optional program
 * display and other controls, all laid out from nominal positions times one scale. set_LTWH stores
 * the section's unscaled place, rescales the children if any part lies right of the view's left
 * edge, and always sets the section's own bounds. Changes from controls and the envelope come back
 * through changeListenerCallback, which either passes a zoom request on as the section's own
 * change message or runs UpdateControls to keep dependent controls and the envelope in step with
 * the processor's program values. UpdateAllParameters does the same for the whole section after a
 * program change.
 */
#include "main/GroupClass.h"

#include "engine/ProcessorAccess.h"
#include "kit/Envel.h"
#include "kit/HdSOtherCont.h"
#include "kit/HdsCont.h"
#include "kit/LCD_Comp.h"
#include "kit/PopupClick.h"

namespace
{
// Attack, decay, sustain and release in that order, matching the cases of refreshEnvelope and the
// graph values read in EnvelopeAction.
constexpr int envelope1Parameters[] = { 89, 92, 95, 98 };
constexpr int envelope2Parameters[] = { 90, 93, 96, 99 };

// Truncates toward zero: 10.9 gives 10 and -0.5 gives 0.
int truncated (float v) noexcept { return (int) v; }
} // namespace

GroupClass::GroupClass (ProcessorAccess* p, int number) : processor (p), sectionNumber (number)
{
}

GroupClass::~GroupClass()
{
    stopTimer();
    // The parameter controls go first, then every other child.
    controls.clear();
    envelope.reset();
    programDisplay.reset();
    otherControls.clear();
}

// ---- contents ----

int GroupClass::addControl (std::unique_ptr<HdsCont> control)
{
    // Added hidden; each control's visibility is left to the caller and to UpdateControls. The
    // returned value is the control's position in the array.
    auto* c = controls.add (control.release());
    addChildComponent (c);
    c->addChangeListener (this);
    return controls.size() - 1;
}

void GroupClass::setEnvelope (std::unique_ptr<Envel> graph)
{
    // The old graph is detached before the unique_ptr deletes it.
    if (envelope != nullptr)
        removeChildComponent (envelope.get());
    envelope = std::move (graph);
    if (envelope != nullptr)
    {
        addAndMakeVisible (*envelope);
        envelope->addChangeListener (this);
    }
}

void GroupClass::setProgramDisplay (std::unique_ptr<LCD_Comp> display)
{
    if (programDisplay != nullptr)
        removeChildComponent (programDisplay.get());
    programDisplay = std::move (display);
    if (programDisplay != nullptr)
    {
        // Not listened to: its clicks go to the engine's queue, not to the section.
        addAndMakeVisible (*programDisplay);
        programDisplay->setAlwaysOnTop (true);
    }
}

void GroupClass::addOtherControl (std::unique_ptr<HdSOtherCont> control)
{
    auto* c = otherControls.add (control.release());
    addAndMakeVisible (c);
    c->addChangeListener (this);
}

HdsCont* GroupClass::controlFor (int parIndex) const noexcept
{
    for (auto* c : controls)
        if (c->parameterIndex == parIndex)
            return c;
    return nullptr;
}

// ---- placing and scale ----

juce::Rectangle<int> GroupClass::placedBounds (int number, int l, int t, int w, int h, float s) noexcept
{
    // The banner keeps the width it is given, in pixels; the top bar above the panel is not scaled.
    return { truncated ((float) l * s), truncated ((float) t * s + (float) topBarHeight),
             number == bannerSection ? w : truncated ((float) w * s), truncated ((float) h * s) };
}

void GroupClass::set_LTWH (int newLeft, int newTop, int newWidth, int newHeight)
{
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;

    // x > width * s means -left > width, so the section's right edge is left of 0: left -400 with
    // width 300 hides it, while left -200 keeps it.
    const int x = -truncated ((float) left * scale);
    if ((float) x > (float) width * scale)
    {
        // Wholly left of the visible part of the panel.
        setVisible (false);
        onScreen = false;
    }
    else
    {
        ScaleGroup (scale);
        setVisible (true);
        onScreen = true;
        repaint();
    }

    // Runs in both branches, so a hidden section still moves to its new place.
    applyBounds();
}

void GroupClass::applyBounds()
{
    setBounds (placedBounds (sectionNumber, left, top, width, height, scale));
}

void GroupClass::ScaleGroup (float newScale)
{
    scale = newScale;
    const auto s = scale;
    // Each control's position comes from the processor's descriptor table, indexed by its
    // parameter; its size comes from its own nominal size.
    const auto& table = processor->getDescriptors();

    for (auto* c : controls)
    {
        const int p = c->parameterIndex;
        c->scale = s;
        c->setBounds (truncated ((float) table.x[p] * s), truncated ((float) table.y[p] * s),
                      truncated ((float) c->nominalWidth * s), truncated ((float) c->nominalHeight * s));
    }

    if (envelope != nullptr)
    {
        envelope->scale = s;
        // The envelope has a fixed place; in section 7 it sits 10 units lower.
        envelope->setBounds (truncated (524.0f * s), truncated ((sectionNumber == 7 ? 26.0f : 16.0f) * s),
                             truncated (202.0f * s), truncated (76.0f * s));
    }

    for (auto* c : otherControls)
    {
        c->scale = s;
        c->setBounds (truncated ((float) c->nominalX * s), truncated ((float) c->nominalY * s),
                      truncated ((float) c->nominalWidth * s), truncated ((float) c->nominalHeight * s));
    }

    if (programDisplay != nullptr)
    {
        programDisplay->scale = s;
        programDisplay->setBounds (truncated (28.0f * s), truncated (16.0f * s), truncated (238.0f * s), truncated (64.0f * s));
        programDisplay->repaint();
    }

    // Last, because placedBounds uses the scale just stored.
    applyBounds();
}

// ---- change routing and clicks ----

void GroupClass::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* c : controls)
    {
        // The source arrives as a base pointer, so each control is compared as a
        // ChangeBroadcaster; the first match ends the search.
        if (static_cast<juce::ChangeBroadcaster*> (c) != source)
            continue;

        if (c->actionCode == HdsCont::zoomRequest)
            sendChangeMessage();
        else
            UpdateControls (c->parameterIndex);
        return;
    }

    if (envelope != nullptr && source == static_cast<juce::ChangeBroadcaster*> (envelope.get()))
        EnvelopeAction (envelope.get());
}

void GroupClass::mouseDown (const juce::MouseEvent& e)
{
    switch (sectionNumber)
    {
        // Sections 13, 18, 19 and 20 ignore clicks on their background.
        case 13: case 18: case 19: case 20:
            return;
        default:
            break;
    }

    // Below zoomClickThreshold any click raises the section's change message, as a control's zoom
    // request does; at larger scales only a popup click does.
    if (scale < zoomClickThreshold || isPopupClick (e))
        sendChangeMessage();
}

void GroupClass::timerCallback()
{
    // One-shot: the timer stops before the repaint.
    stopTimer();
    repaint();
}

// ---- values ----

const int* GroupClass::envelopeParameters (int number) noexcept
{
    if (number == 7)
        return envelope1Parameters;
    if (number == 8)
        return envelope2Parameters;
    return nullptr;
}

void GroupClass::refreshEnvelope (int which, int parIndex)
{
    // which picks the field by position in envelopeParameters; any value above 2 sets release.
    const float value = (float) processor->getProgramValue (parIndex);
    switch (which)
    {
        case 0: envelope->attack = value; break;
        case 1: envelope->decay = value; break;
        case 2: envelope->sustain = value; break;
        default: envelope->release = value; break;
    }
    envelope->PaintMeP();
    envelope->repaint();
}

void GroupClass::setControlVisible (int parIndex, bool shouldBeVisible)
{
    if (auto* c = controlFor (parIndex))
        c->setVisible (shouldBeVisible);
}

void GroupClass::UpdateControls (int p)
{
    switch (sectionNumber)
    {
        case 10:
            // 46 is the effect type that Par_SetValue_FX1_type reads, and 50 is the switch it uses
            // to choose between 48 and 51.
            if (p == 46 || p == 50)
                Par_SetValue_FX1_type();
            break;

        case 7:
        case 8:
            if (envelope != nullptr)
            {
                // Never null here, because the section is 7 or 8. For example, p = 95 in section 7
                // matches i = 2 and updates sustain.
                const int* params = envelopeParameters (sectionNumber);
                for (int i = 0; i < 4; ++i)
                    if (params[i] == p)
                        refreshEnvelope (i, p);
            }
            break;

        case 12:
            if (p == 69)
            {
                // 63 (free) and 73 (clock-synced) share one place; the sync switch picks one.
                const auto& index = processor->getControlIndex();
                // getControlIndex maps a parameter to its place in controls; an index out of range
                // gives nullptr, hence the checks below.
                auto* free = controls[index[63]];
                auto* synced = controls[index[73]];
                if (processor->getProgramValue (69) != 0)
                {
                    if (free != nullptr) free->setVisible (false);
                    if (synced != nullptr) synced->setVisible (true);
                }
                else
                {
                    if (synced != nullptr) synced->setVisible (false);
                    if (free != nullptr) free->setVisible (true);
                }
            }
            break;

        case 6:
            // The first control is shown only while parameter 107 is non-zero; with no controls
            // nothing happens.
            if (auto* destination = controls[0])
                destination->setVisible (processor->getProgramValue (107) != 0);
            break;

        default:
            break;
    }
}

void GroupClass::UpdateAllParameters()
{
    for (auto* c : controls)
        c->repaint();

    // Reloads all four envelope values from the program, not only the one that changed.
    if (const int* params = envelopeParameters (sectionNumber); params != nullptr && envelope != nullptr)
        for (int i = 0; i < 4; ++i)
            refreshEnvelope (i, params[i]);

    if (sectionNumber == 10)
        Par_SetValue_FX1_type();
    // Reuses UpdateControls with the trigger parameter, so the same visibility rules apply after a
    // program load.
    if (sectionNumber == 12)
        UpdateControls (69);
    if (sectionNumber == 6)
        UpdateControls (107);
}

void GroupClass::EnvelopeAction (Envel* graph)
{
    if (graph == nullptr)
        return;

    if (graph->actionCode == Envel::zoomRequest)
    {
        sendChangeMessage();
        return;
    }

    // The parameters follow the graph's own sectionId, not this section's number.
    const int* params = envelopeParameters (graph->sectionId);
    if (graph->actionCode != Envel::valuesDragged || params == nullptr)
        return;

    const float graphValues[] = { graph->attack, graph->decay, graph->sustain, graph->release };
    const auto& table = processor->getDescriptors();

    for (auto* c : controls)
    {
        for (int i = 0; i < 4; ++i)
        {
            const int p = params[i];
            if (c->parameterIndex != p)
                continue;

            // Truncated, then clamped to the descriptor range: with a maximum of 127, 130.7 gives
            // 127; with a minimum of 0, -3.2 gives 0.
            const int t = (int) graphValues[i];
            const float maxValue = processor->descriptorMax (p);
            const int value = (float) t > maxValue ? (int) maxValue : juce::jmax (t, table.minValue[p]);

            // Only what moved is reported: a report opens a host gesture, and with touch
            // automation an untouched lane would be overwritten.
            if (value != processor->getProgramValue (p))
                c->commit (value);
        }
    }
}

void GroupClass::Par_SetValue_FX1_type()
{
    const int type = processor->getProgramValue (46);

    // For types above 12 no row is selected and visibility is left unchanged; only the repaint
    // below runs.
    if (type <= 12)
    {
        // Names and maxima of 47-49 come from the effect-type rows the processor holds.
        processor->selectEffectRow (type);

        // Types 1-4 show 50 and then one of 48 and 51: with 50 non-zero, 48 is hidden and 51
        // shown. Other types hide 50 and 51 and show 48.
        if (type >= 1 && type <= 4)
        {
            setControlVisible (50, true);
            const bool synced = processor->getProgramValue (50) != 0;
            setControlVisible (synced ? 48 : 51, false);
            setControlVisible (synced ? 51 : 48, true);
        }
        else
        {
            setControlVisible (50, false);
            setControlVisible (51, false);
            setControlVisible (48, true);
        }
    }

    // Repainted so that names and maxima from the newly selected row show.
    for (int p : { 50, 48, 47, 49 })
        if (auto* c = controlFor (p))
            c->repaint();
}
