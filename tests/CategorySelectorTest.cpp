// The category selector: 27 buttons with count labels under them, and the index it reports.

#include "library/CatContainer.h"
#include "tests/support/GuiRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
struct CatRecorder : CatListener
{
    // Keeps every reported index in call order, so a test can compare the whole sequence at once.
    void Action_CatCon (int index) override { reports.push_back (index); }
    std::vector<int> reports;
};

void clickButton (HdBut& button, juce::Point<float> releaseAt = { 50, 9 })
{
    // Press and release both use the same down position, (50, 9), so the default release point
    // lands inside the button.
    button.mouseDown (mouseEvent (button, { 50, 9 }));
    button.mouseUp (mouseEvent (button, releaseAt, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 50, 9 }));
    // Delivers the change message the button queued, so the listener has been called before this
    // helper returns.
    button.dispatchPendingMessages();
}
} // namespace

TEST (CategorySelector, Layout)
{
    CatContainer selector;
    // Buttons sit on a grid four wide, 110 apart across and 46 apart down: index 11 is column 3,
    // row 2, giving (330, 92). Index 26 breaks the pattern: it is at x 330 rather than 220.
    const struct { int index, x, y; } cases[] = {
        { 0, 0, 0 }, { 1, 110, 0 }, { 3, 330, 0 }, { 4, 0, 46 }, { 11, 330, 92 },
        { 21, 110, 230 }, { 24, 0, 276 }, { 25, 110, 276 }, { 26, 330, 276 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (CatContainer::buttonPosition (c.index), juce::Point<int> (c.x, c.y));
        EXPECT_EQ (selector.buttons[c.index]->getBounds(), juce::Rectangle<int> (c.x, c.y, 100, 18));
        // The label starts 22 below the button's top, which leaves 4 pixels under the 18-high
        // button. It ends at y + 44, 2 pixels above the next row at y + 46.
        EXPECT_EQ (selector.labels[c.index]->getBounds(), juce::Rectangle<int> (c.x, c.y + 22, 100, 22));
        EXPECT_EQ (selector.buttons[c.index]->id, c.index);
    }

    // Nothing overlaps: every button and label inside the 440 x 380 the page gives it, apart.
    juce::Array<juce::Rectangle<int>> taken;
    for (int i = 0; i < CatContainer::numButtons; ++i)
        for (auto bounds : { selector.buttons[i]->getBounds(), selector.labels[i]->getBounds() })
        {
            EXPECT_TRUE (juce::Rectangle<int> (0, 0, 440, 380).contains (bounds)) << i;
            // Each rectangle is tested against all the ones taken before it, so any overlapping
            // pair fails.
            for (const auto& other : taken)
                EXPECT_FALSE (bounds.intersects (other)) << i;
            taken.add (bounds);
        }
}

TEST (CategorySelector, Captions)
{
    CatContainer selector;
    const struct { int index; const char* caption; } cases[] = {
        { 0, "-----" }, { 1, "KEYS" }, { 6, "BRIGHT LEAD" }, { 14, "INSTRUMENTS" }, { 24, "SOUND FX" },
        { 25, "ARPEGGIATOR" }, { 26, "All" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selector.buttons[c.index]->caption, c.caption);

    for (auto* label : selector.labels)
    {
        // Labels stay blank until showCounts fills them.
        EXPECT_EQ (label->getText(), "");
        EXPECT_EQ (label->fontHeight, 12.0f);
        EXPECT_EQ (label->justification, juce::Justification::centred);
        EXPECT_EQ (label->textColour, juce::Colour (0xFFFFFFFF));
    }
}

TEST (CategorySelector, CountsUnderTheirButtons)
{
    CatContainer selector;
    juce::Array<int> counts;
    // Thirty zero counts, indexes 0 to 29, which is more than the 27 buttons.
    counts.insertMultiple (0, 0, 30);
    counts.set (0, 2);
    counts.set (5, 17);
    counts.set (25, 1);
    counts.set (27, 4); // a byte past the categories is counted only in the size
    // The size is passed on its own: label 26 shows it in place of a count, and count 27 has no
    // label.
    selector.showCounts (counts, 24);

    EXPECT_EQ (selector.labels[0]->getText(), "2");
    EXPECT_EQ (selector.labels[5]->getText(), "17");
    EXPECT_EQ (selector.labels[25]->getText(), "1");
    // A zero count leaves the label empty rather than showing "0".
    EXPECT_EQ (selector.labels[1]->getText(), "");
    EXPECT_EQ (selector.labels[26]->getText(), "Size: 24");
    EXPECT_EQ (CatContainer::sizeText (0), "Size: 0");
}

TEST (CategorySelector, ReportsTheClickedButton)
{
    CatContainer selector;
    CatRecorder recorder;
    selector.addListener (&recorder);

    clickButton (*selector.buttons[26]);
    clickButton (*selector.buttons[0]);
    clickButton (*selector.buttons[13]);
    EXPECT_EQ (recorder.reports, (std::vector<int> { 26, 0, 13 }));

    // Released outside: nothing.
    clickButton (*selector.buttons[7], { 150, 9 });
    clickButton (*selector.buttons[7], { 50, 40 });
    EXPECT_EQ (recorder.reports.size(), 3u);

    // A change message from anything else is no click.
    juce::ChangeBroadcaster stranger;
    // Called directly with a broadcaster that is none of the buttons.
    selector.changeListenerCallback (&stranger);
    EXPECT_EQ (recorder.reports.size(), 3u);
    // The recorder was declared after the selector and is destroyed first, so it is removed here
    // to keep the selector from holding a dangling pointer.
    selector.removeListener (&recorder);
}
