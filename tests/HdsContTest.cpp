/*
 * Tests of how HdsCont turns drags, clicks, wheel turns and menu choices into value reports and
 * action messages. Each case makes a control over a FakeProcessor and drives it with the GuiRig
 * helpers. It then checks processor.reports, the (parameter, value) pairs sent to the processor.
 * Where messages matter, an ActionRecorder collects the codes the control sends once deliver has
 * flushed the waiting message. These codes are 0 for a value change and zoomRequest (100) for a
 * request to zoom.
 */
#include "kit/HdsCont.h"

#include "engine/VoiceParameterTable.h"
#include "tests/support/GuiRig.h"
#include "tests/support/KitRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vemora::test;
using Report = FakeProcessor::Report;

namespace
{
// A right-button press counts as a popup click; plain left presses are ordinary gestures.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

juce::Point<float> pt (float x, float y) { return { x, y }; }

// Delivers the control's waiting change message, if any.
void deliver (HdsCont& c) { c.dispatchPendingMessages(); }
} // namespace

TEST (HdsContGestures, KnobDragDivisors)
{
    // Pixels per step depend on the range. In the first case, 15 px right plus 3 px up is 18 px of
    // travel; at 1.5 px a step that is 12 steps, so 64 becomes 76. Cutoff moves 10 steps a pixel,
    // so 1 px turns 500 into 510.
    struct Case { int p; int start; int dx, dy; int expected; const char* what; };
    const Case cases[] = {
        { 23, 64, 15, -3, 76, "0-127: 1.5 px a step, right and up raise" },
        { 23, 64, -15, 3, 52, "0-127: left and down lower" },
        { 23, 64, 1000, 0, 127, "stops at the maximum" },
        { 23, 64, -1000, 0, 0, "stops at the minimum" },
        { 29, 100, 0, -5, 105, "0-255: one step a pixel" },
        { 27, 500, 1, 0, 510, "cutoff 0-1023: ten steps a pixel" },
        { 2, 700, 0, -2, 720, "pitch 0-1400: ten steps a pixel" },
        { 36, 2, 15, 0, 3, "0-5 knob: 15 px a step" },
        { 0, 2, 20, 0, 3, "octave 0-4: 20 px a step" },
    };
    for (const auto& c : cases)
    {
        FakeProcessor processor;
        processor.setValue (c.p, c.start);
        auto control = makeControl (processor, c.p);
        dragAlong (*control, pt (30, 30), { pt (30.0f + (float) c.dx, 30.0f + (float) c.dy) });
        EXPECT_EQ (processor.getProgramValue (c.p), c.expected) << c.what;
        // A drag gives exactly one report, carrying the final value, however far it went.
        ASSERT_EQ (processor.reports.size(), 1u) << c.what;
        EXPECT_EQ (processor.reports.back(), (Report { c.p, c.expected })) << c.what;
        // The dragging flag must be cleared once the button is released.
        EXPECT_FALSE (control->dragging);
    }
}

TEST (HdsContGestures, DragReportsOnlyWhenTheValueChanges)
{
    FakeProcessor processor;
    processor.setValue (0, 2);
    auto octave = makeControl (processor, 0);
    // At the octave's 20 px a step, 19 px makes no step, so nothing is reported.
    dragAlong (*octave, pt (40, 40), { pt (59, 40) }); // 19 px: less than a step
    EXPECT_TRUE (processor.reports.empty());

    processor.setValue (23, 120);
    auto knob = makeControl (processor, 23);
    // The first move already reaches 127; later moves cannot change it, so only one report is
    // made.
    dragAlong (*knob, pt (30, 30), { pt (100, 30), pt (200, 30), pt (300, 30) });
    EXPECT_EQ (processor.reports, (std::vector<Report> { { 23, 127 } }));
}

TEST (HdsContGestures, HitZonesPerControlType)
{
    // type / max 0 keep the descriptor's; expected -1: no report.
    struct Case { int p; int type; float max; float scale; float x, y; int start; int expected; const char* what; };
    // The switch zone at 0.75 (24 < x < 39) matches where the switch is drawn, at 23 with width
    // 15. Routing presses cycle 0, 1, 2 and back to 0. Both routing limits scale as well: 140 at
    // scale 1 becomes 105 at 0.75.
    const Case cases[] = {
        // On/off switch, width 84: the zone is 32 < x < 52.
        { 10, 0, 0, 1.0f, 42, 5, 0, 1, "switch on" },
        { 10, 0, 0, 1.0f, 42, 5, 1, 0, "switch off" },
        { 10, 0, 0, 1.0f, 32, 5, 0, -1, "switch: left edge outside" },
        { 10, 0, 0, 1.0f, 52, 5, 0, -1, "switch: right edge outside" },
        { 10, 0, 0, 0.75f, 30, 5, 0, 1, "switch at 0.75: 24 < x < 39" },
        { 10, 0, 0, 0.75f, 40, 5, 0, -1, "switch at 0.75 outside" },
        { 10, 103, 0, 1.0f, 42, 5, 0, 1, "type 103 as the switch" },
        // LED strip, height 100, five LEDs.
        { 67, 0, 0, 1.0f, 20, 65, 0, 3, "LFO shape: fourth row" },
        { 67, 0, 0, 1.0f, 20, 5, 3, 0, "LFO shape: top row" },
        { 67, 0, 0, 0.75f, 20, 50, 0, 3, "LFO shape at 0.75: fourth row" },
        { 67, 2422, 0, 1.0f, 20, 90, 0, 4, "type 2422 as the strip" },
        // Routing selector: only below 140.
        { 107, 0, 0, 1.0f, 20, 141, 0, 1, "routing 0 -> 1" },
        { 107, 0, 0, 1.0f, 20, 141, 1, 2, "routing 1 -> 2" },
        { 107, 0, 0, 1.0f, 20, 141, 2, 0, "routing 2 -> 0" },
        { 107, 0, 0, 1.0f, 20, 140, 0, -1, "routing: press too high" },
        { 107, 0, 0, 0.75f, 20, 106, 0, 1, "routing at 0.75" },
        { 107, 0, 0, 0.75f, 20, 105, 0, -1, "routing at 0.75 too high" },
        // Arpeggiator octave: LED column (x < 28) and cycling button.
        { 220, 0, 0, 1.0f, 10, 10, 0, 2, "arp octave: top LED" },
        { 220, 0, 0, 1.0f, 10, 30, 0, 1, "arp octave: middle LED" },
        { 220, 0, 0, 1.0f, 10, 50, 2, 0, "arp octave: bottom LED" },
        { 220, 0, 0, 1.0f, 10, 60, 0, -1, "arp octave: below the column" },
        { 220, 0, 0, 1.0f, 40, 50, 2, 0, "arp octave: button cycles 2 -> 0" },
        { 220, 0, 0, 1.0f, 40, 50, 0, 1, "arp octave: button cycles 0 -> 1" },
        // Arpeggiator repeat: LEDs give the values they show.
        { 221, 0, 0, 1.0f, 10, 10, 0, 3, "arp repeat: top LED" },
        { 221, 0, 0, 1.0f, 10, 30, 0, 2, "arp repeat: middle LED" },
        { 221, 0, 0, 1.0f, 10, 50, 0, 1, "arp repeat: bottom LED" },
        { 221, 0, 0, 1.0f, 40, 50, 3, 0, "arp repeat: button 3 -> 0" },
        { 221, 0, 0, 1.0f, 40, 50, 1, 2, "arp repeat: button 1 -> 2" },
        // Types no descriptor uses, on the glide-mode control (width 74, height 36).
        { 19, 102, 3, 1.0f, 40, 5, 1, 3, "two-way, max 3: right toggles bit 2" },
        { 19, 102, 3, 1.0f, 10, 5, 1, 0, "two-way, max 3: left toggles bit 1" },
        { 19, 102, 2, 1.0f, 40, 5, 1, 2, "two-way: right selects 2" },
        { 19, 102, 2, 1.0f, 10, 5, 1, 0, "two-way: left again clears" },
        { 19, 102, 3, 1.0f, 40, 14, 1, -1, "two-way: below the LEDs" },
        { 19, 12, 3, 1.0f, 10, 5, 0, 1, "split: left zone" },
        { 19, 12, 3, 1.0f, 40, 5, 0, 2, "split: right zone" },
        { 19, 12, 3, 1.0f, 40, 5, 1, 0, "split: right zone when set" },
        { 19, 12, 3, 1.0f, 30, 5, 0, -1, "split: between the zones" },
        { 19, 5, 1, 1.0f, 70, 30, 0, 1, "toggle anywhere" },
        { 19, 2424, 1, 1.0f, 70, 30, 1, 0, "top-strip toggle" },
        { 19, 2424, 1, 1.0f, 70, 34, 1, -1, "top-strip toggle: too low" },
        { 19, 2423, 9, 1.0f, 50, 15, 0, 7, "two columns: right column, third row" },
        { 19, 2423, 9, 1.0f, 30, 15, 0, 2, "two columns: left column" },
        { 19, 2425, 1, 1.0f, 10, 5, 0, -1, "drawing only" },
    };
    for (const auto& c : cases)
    {
        FakeProcessor processor;
        // Only a positive max overrides the descriptor, so 0 keeps the descriptor's maximum.
        if (c.max > 0)
            processor.setMax (c.p, c.max);
        processor.setValue (c.p, c.start);
        auto control = makeControl (processor, c.p, c.scale);
        if (c.type != 0)
            control->controlType = c.type;
        clickAt (*control, pt (c.x, c.y));
        if (c.expected < 0)
            EXPECT_TRUE (processor.reports.empty()) << c.what;
        else
            EXPECT_EQ (processor.reports, (std::vector<Report> { { c.p, c.expected } })) << c.what;
    }
}

TEST (HdsContGestures, SplitGestureKeepsItsCode)
{
    FakeProcessor processor;
    processor.setMax (19, 3);
    auto control = makeControl (processor, 19);
    control->controlType = 12;
    // Clicking the left zone of the split type records splitGesture as the action code, not the
    // plain value-change code, and records the chosen value 1 with it.
    clickAt (*control, pt (10, 5));
    EXPECT_EQ (control->actionCode, HdsCont::splitGesture);
    EXPECT_EQ (control->gestureValue, 1);
}

TEST (HdsContGestures, WheelStepsAndLimits)
{
    struct Case { int p; int start; float delta; int reported; };
    // A small wheel delta moves one step either way. The switch also steps by one on the wheel,
    // from 0 to 1.
    const Case cases[] = {
        { 23, 10, 0.1f, 11 },
        { 23, 10, -0.1f, 9 },
        { 23, 127, 0.1f, 127 }, // at the limit the value is still reported
        { 23, 0, -0.1f, 0 },
        { 27, 1023, 0.1f, 1023 },
        { 10, 0, 0.1f, 1 },
    };
    for (const auto& c : cases)
    {
        FakeProcessor processor;
        processor.setValue (c.p, c.start);
        auto control = makeControl (processor, c.p, 0.5f); // the wheel works at any scale
        wheelAt (*control, pt (5, 5), c.delta);
        EXPECT_EQ (processor.reports, (std::vector<Report> { { c.p, c.reported } })) << c.p << " " << c.start;
    }
}

TEST (HdsContGestures, CommitReportsTheValueAsGiven)
{
    FakeProcessor processor;
    // With echo off the processor keeps its own value, so the control's edit buffer and the
    // reported value can differ.
    processor.echo = false;
    auto control = makeControl (processor, 23);
    // The reported value is passed on unlimited, even past the range's maximum of 127.
    control->commit (200);
    EXPECT_EQ (control->gestureValue, 127); // limited, since the edit buffer differs
    EXPECT_EQ (processor.reports, (std::vector<Report> { { 23, 200 } }));

    processor.setValue (23, 127);
    control->commit (200);
    EXPECT_EQ (control->gestureValue, 200); // the edit buffer already holds the limit
}

TEST (HdsContGestures, ZoomRequestBelowTheGestureScaleOrOnAPopupClick)
{
    // For every control kind, a left gesture at scale 0.5 or a right-button gesture at scale 1
    // changes nothing. The drag and the click together send a single zoomRequest, so a second
    // request while one is waiting adds no message.
    const int params[] = { 0, 10, 19, 23, 27, 67, 107, 220, 221 };
    for (const int p : params)
    {
        for (const bool popupClick : { false, true })
        {
            FakeProcessor processor;
            processor.setValue (p, 1);
            auto control = makeControl (processor, p, popupClick ? 1.0f : 0.5f);
            ActionRecorder recorder (*control);
            const auto mods = popupClick ? right : left;
            dragAlong (*control, pt (10, 10), { pt (60, 60) }, mods);
            clickAt (*control, pt (10, 150), mods);
            deliver (*control);
            EXPECT_TRUE (processor.reports.empty()) << p;
            EXPECT_EQ (recorder.codes, std::vector<int> { HdsCont::zoomRequest }) << p;
            EXPECT_FALSE (control->dragging);
        }
    }

    // Control held with a left click is a popup click too.
    FakeProcessor processor;
    auto control = makeControl (processor, 10);
    // Holding ctrl with the left button makes the press a popup click.
    clickAt (*control, pt (42, 5), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (processor.reports.empty());
    EXPECT_EQ (control->actionCode, HdsCont::zoomRequest);
}

TEST (HdsContGestures, ChangeMessagesOnlyForParametersWithDependents)
{
    // Every parameter in the table is stepped once with Action_Increment. Only the listed ones
    // send a message, with code 0; the rest change without telling the owner.
    const std::vector<int> listed { 46, 50, 89, 90, 92, 93, 95, 96, 98, 99, 107 };
    FakeProcessor processor;
    std::vector<int> sent;
    for (int i = 0; i < VoiceParameterTable::numRows; ++i)
    {
        const int p = VoiceParameterTable::rows[i].index;
        auto control = makeControl (processor, p);
        ActionRecorder recorder (*control);
        control->Action_Increment (1);
        deliver (*control);
        if (! recorder.codes.empty())
        {
            sent.push_back (p);
            EXPECT_EQ (recorder.codes, std::vector<int> { 0 }) << p;
        }
    }
    EXPECT_EQ (sent, listed);
}

TEST (HdsContGestures, ValueListHoldsTheValuesWithATextAndCommitsTheChoice)
{
    juce::Array<int> ids;
    juce::StringArray texts;
    // Entry ids are 1-based, one per value that has a text. With maximum 5 and caption type 4,
    // value 4 has no text and is left out.
    HdsCont::listEntries (4, 5.0f, ids, texts); // texts for 0-3 only
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4 }));
    EXPECT_EQ (texts, juce::StringArray ({ "0", "1", "2", "3" }));

    ids.clear();
    texts.clear();
    // With caption type 9 and maximum 3 there are four values, 0 to 3, and the fourth entry is
    // "Fixed Time A".
    HdsCont::listEntries (9, 3.0f, ids, texts);
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2, 3, 4 }));
    EXPECT_EQ (texts[3], "Fixed Time A");

    ScriptedUi ui;
    FakeProcessor processor;
    processor.setMax (19, 5);
    auto control = makeControl (processor, 19);
    control->captionType = 4;
    // Menu item 3 stands for value 2 (id minus 1). The choice arrives later, so the test pumps
    // messages until a report appears.
    ui.chooseMenuItem (3);
    clickAt (*control, pt (20, 10));
    ASSERT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ui.menus()[0].itemIds(), (std::vector<int> { 1, 2, 3, 4 }));
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.reports.empty(); }));
    EXPECT_EQ (processor.reports, (std::vector<Report> { { 19, 2 } }));
    // popupPending clears once the choice is committed.
    EXPECT_FALSE (control->popupPending);
}

TEST (HdsContGestures, ValueListOpensOnlyForAPressAndReleaseInTheStrip)
{
    ScriptedUi ui;
    FakeProcessor processor;
    auto control = makeControl (processor, 19);
    // The strip is 18 high at scale 1, so a press at y 20, or a press at y 10 released at y 25,
    // opens no list.
    clickAt (*control, pt (20, 20));                          // below the strip
    dragAlong (*control, pt (20, 10), { pt (20, 25) });       // released below it
    EXPECT_TRUE (ui.menus().empty());
    EXPECT_FALSE (control->popupPending);

    // The control is gone before the choice arrives: nothing is reported.
    clickAt (*control, pt (20, 10));
    ASSERT_EQ (ui.menus().size(), 1u);
    // The control is destroyed while its list is open. Pumping messages afterwards lets the choice
    // arrive, and nothing must be reported.
    control.reset();
    ui.chooseMenuItem (2);
    pumpMessages (50);
    EXPECT_TRUE (processor.reports.empty());
}

// Faults of the action code that lost or misread an owner's message.
TEST (HdsContGestures, AValueChangeAfterAZoomRequestDoesNotReadAsAZoom)
{
    FakeProcessor processor;
    auto control = makeControl (processor, 107);
    ActionRecorder recorder (*control);
    clickAt (*control, pt (10, 10), right);
    deliver (*control);
    control->commit (1); // as the section commits an envelope drag
    deliver (*control);
    clickAt (*control, pt (10, 10), right);
    deliver (*control);
    clickAt (*control, pt (10, 150)); // a gesture
    deliver (*control);
    // After a zoom request has been delivered, the next message from a commit or a gesture must
    // read as 0 (value change), not repeat 100.
    EXPECT_EQ (recorder.codes, (std::vector<int> { 100, 0, 100, 0 }));
}

TEST (HdsContGestures, AZoomRequestDoesNotSwallowAWaitingValueChange)
{
    FakeProcessor processor;
    auto control = makeControl (processor, 107);
    ActionRecorder recorder (*control);
    clickAt (*control, pt (10, 150));        // a value change, still waiting
    clickAt (*control, pt (10, 10), right);  // then a zoom request
    deliver (*control);
    // Both waiting messages are delivered in the order the gestures happened: first the value
    // change, then the zoom request.
    EXPECT_EQ (recorder.codes, (std::vector<int> { 0, 100 }));
}

// A zoom request still waiting when the next gesture starts reaches the section first.
TEST (HdsContGestures, AZoomRequestIsDeliveredBeforeTheGestureThatFollowsAtOnce)
{
    enum class Gesture { wheel, press };
    struct Case { int p; Gesture gesture; juce::Point<float> press; std::vector<int> codes; };
    // Cutoff (27) and the switch (10) are not among the parameters that send change messages, so
    // the zoom request is the only code they produce.
    const Case cases[] = {
        { 107, Gesture::wheel, {}, { 100, 0 } },          // the value change has its own message
        { 107, Gesture::press, pt (20, 141), { 100, 0 } },
        { 27, Gesture::wheel, {}, { 100 } },              // no message of its own: the zoom must still arrive
        { 10, Gesture::press, pt (42, 5), { 100 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.p) + (c.gesture == Gesture::wheel ? " wheel" : " press"));
        FakeProcessor processor;
        processor.setValue (c.p, 0);
        auto control = makeControl (processor, c.p);
        ActionRecorder recorder (*control);
        clickAt (*control, pt (10, 10), right);
        if (c.gesture == Gesture::wheel)
            wheelAt (*control, pt (5, 5), 1.0f);
        else
            clickAt (*control, c.press);
        deliver (*control);
        EXPECT_EQ (recorder.codes, c.codes);
        // The waiting zoom request must not block the gesture that follows; its value still
        // reaches the processor.
        EXPECT_FALSE (processor.reports.empty()) << "the gesture changed the value";
    }
}
