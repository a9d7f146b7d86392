/*
 * Tests the text input dialog: the button, title, editor and category box positions for several
 * widths, how labels show or hide buttons, the category names and the chooser's menu, and which
 * listener calls a button click produces. Each test builds a TextInputCont, configures it through
 * one or more showTextInp calls, and then reads its public members, renders it, or clicks it
 * through the GuiRig and ScriptedUi helpers. ScriptedUi answers popup menus with scripted choices,
 * so menu results come back asynchronously and are awaited with pumpUntil.
 */
#include "kit/TextInputCont.h"
#include "tests/support/GuiRig.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vemora::test;

namespace
{
// Writes each callback to a shared log as "name KIND id/extra", so one vector shows the order
// across several listeners.
struct Recorder : textmsgListener
{
    explicit Recorder (juce::String n, std::vector<juce::String>& l) : name (std::move (n)), log (l) {}
    void Msg_Action_OK (int id, int extra) override { log.push_back (name + " OK " + juce::String (id) + "/" + juce::String (extra)); }
    void Msg_Action_NO (int id, int extra) override { log.push_back (name + " NO " + juce::String (id) + "/" + juce::String (extra)); }
    void Msg_Action_CANCEL (int id, int extra) override { log.push_back (name + " CANCEL " + juce::String (id) + "/" + juce::String (extra)); }
    juce::String name;
    std::vector<juce::String>& log;
};

using R = juce::Rectangle<int>;
} // namespace

TEST (TextInputDialog, Layouts)
{
    struct Case
    {
        const char* what;
        int width;
        const char* no;
        int category;
        R ok, noButton, cancel, box;
    };
    // Buttons are 100 wide with 20 between them and centred as a group: two make 220, so (600 -
    // 220) / 2 = 190; three make 340, so (600 - 340) / 2 = 130. With 601 the integer division
    // still gives 130, and at 200 the group starts at -10. Showing the chooser moves the buttons
    // from y 116 to 136 and adds a 280-wide box at (600 - 280) / 2 = 160.
    const Case cases[] = {
        { "OK and Cancel", 600, "", -1, { 190, 116, 100, 34 }, {}, { 310, 116, 100, 34 }, {} },
        { "with NO", 600, "NO", -1, { 130, 116, 100, 34 }, { 250, 116, 100, 34 }, { 370, 116, 100, 34 }, {} },
        { "with the chooser", 600, "", 3, { 190, 136, 100, 34 }, {}, { 310, 136, 100, 34 }, { 160, 94, 280, 30 } },
        { "odd width", 601, "NO", 0, { 130, 136, 100, 34 }, { 250, 136, 100, 34 }, { 370, 136, 100, 34 }, { 160, 94, 280, 30 } },
        { "narrow", 200, "", -1, { -10, 116, 100, 34 }, {}, { 110, 116, 100, 34 }, {} },
    };

    for (const auto& c : cases)
    {
        TextInputCont dialog;
        dialog.setSize (c.width, 400);
        dialog.showTextInp ("Name", "Brass", "Cancel", "OK", c.no, c.category, 7, 0);

        EXPECT_EQ (dialog.okButton->getBounds(), c.ok) << c.what;
        EXPECT_EQ (dialog.cancelButton->getBounds(), c.cancel) << c.what;
        // The NO button is expected only when its label is non-empty; OK and Cancel are checked
        // whatever their labels.
        EXPECT_EQ (dialog.noButton->isVisible(), juce::String (c.no).isNotEmpty()) << c.what;
        if (dialog.noButton->isVisible())
        {
            EXPECT_EQ (dialog.noButton->getBounds(), c.noButton) << c.what;
        }
        EXPECT_EQ (dialog.categoryShown, c.category >= 0) << c.what;
        if (c.category >= 0)
        {
            EXPECT_EQ (dialog.categoryBox, c.box) << c.what;
        }

        // The editor and the title follow the width in every case, whether or not the chooser or
        // NO is shown.
        EXPECT_EQ (dialog.editor->getBounds(), R ((c.width - 280) / 2, 64, 280, 24)) << c.what;
        EXPECT_EQ (dialog.title->getBounds(), R (20, 24, c.width - 40, 30)) << c.what;
    }
}

// A hidden editor marks the text as a message: the title grows to 86 high (24 to 110), stays above
// the buttons at 116, and wraps at full scale rather than being squeezed onto one line.
TEST (TextInputDialog, AMessageRunsToThreeLinesFromTheTopAQuestionKeepsOne)
{
    for (bool message : { true, false })
    {
        SCOPED_TRACE (message ? "message" : "question with a text field");
        TextInputCont dialog;
        dialog.setSize (600, 400);
        dialog.editor->setVisible (! message);
        dialog.showTextInp ("A long message that a single line of the title would squeeze", {}, {}, {}, "OK", -1, 0, 0);

        EXPECT_EQ (dialog.title->getBounds(), message ? R (20, 24, 560, 86) : R (20, 24, 560, 30));
        EXPECT_EQ (dialog.title->getJustificationType(), message ? juce::Justification::centredTop : juce::Justification::centred);
        EXPECT_GE (dialog.title->getHeight() / (int) dialog.title->getFont().getHeight(), message ? 3 : 1);
        EXPECT_EQ (dialog.title->getMinimumHorizontalScale(), message ? 1.0f : 0.0f) << "a message wraps, never squeezed";
        // The NO button is hidden here because its label is empty, but its y is still the top of
        // the button row.
        EXPECT_LE (dialog.title->getBottom(), dialog.noButton->getY()) << "above the buttons";
    }
}

TEST (TextInputDialog, TextsAndLabels)
{
    TextInputCont dialog;
    // The dialog is created at 600 by 400 before any setSize call.
    EXPECT_EQ (dialog.getBounds(), R (0, 0, 600, 400));

    dialog.showTextInp ("Rename program", "Brass", "Stop", "", "Keep", -1, 7, 3);
    EXPECT_EQ (dialog.title->getText(), "Rename program");
    EXPECT_EQ (dialog.editor->getText(), "Brass");
    EXPECT_FALSE (dialog.okButton->isVisible()) << "an empty label hides its button";
    // x 130 is the three-button start, so the hidden OK still counts in the layout because NO is
    // labelled.
    EXPECT_EQ (dialog.okButton->getX(), 130) << "a hidden OK keeps its place";
    EXPECT_EQ (dialog.cancelButton->label, "Stop");
    EXPECT_EQ (dialog.noButton->label, "Keep");
    EXPECT_EQ (dialog.messageId, 7);
    EXPECT_EQ (dialog.extra, 3);

    dialog.showTextInp ("", "", "", "Yes", "", -1, 0, 0);
    EXPECT_FALSE (dialog.cancelButton->isVisible());
    EXPECT_FALSE (dialog.noButton->isVisible());
    EXPECT_EQ (dialog.okButton->label, "Yes");
    // An empty label hides a button without overwriting the label it had from the earlier call.
    EXPECT_EQ (dialog.noButton->label, "Keep") << "kept between uses";
}

TEST (TextInputDialog, CategoryTexts)
{
    struct Case { int category; const char* text; };
    const Case cases[] = { { 0, "- NOT ASSIGNED -" }, { 1, "KEYS" }, { 25, "ARPEGGIATOR" }, { 26, "*/*" }, { 200, "*/*" } };
    for (const auto& c : cases)
    {
        TextInputCont dialog;
        dialog.showTextInp ("t", "x", "Cancel", "OK", "", c.category, 1, 1);
        EXPECT_TRUE (dialog.categoryShown);
        EXPECT_EQ (dialog.categoryText, juce::String (c.text)) << c.category;
        // The static lookup and the text the dialog stores must agree.
        EXPECT_EQ (TextInputCont::categoryTextFor (c.category), juce::String (c.text));
    }
}

TEST (TextInputDialog, ChooserDrawnOnlyWhenShown)
{
    TextInputCont dialog;
    dialog.showTextInp ("t", "x", "Cancel", "OK", "", 1, 1, 1);
    auto image = renderComponent (dialog);
    // (162, 96) lies just inside the box's top-left corner at (160, 94), and (158, 96) lies just
    // outside it on the background; once the chooser is hidden the inside point shows the
    // background too.
    EXPECT_EQ (pixelAt (image, 162, 96), juce::Colour (0xFF272527));
    EXPECT_EQ (pixelAt (image, 158, 96), juce::Colour (0xFF191919));

    dialog.showTextInp ("t", "x", "Cancel", "OK", "", -1, 1, 1);
    image = renderComponent (dialog);
    EXPECT_EQ (pixelAt (image, 162, 96), juce::Colour (0xFF191919));
}

TEST (TextInputDialog, CategoryMenuOpensStrictlyInsideTheBox)
{
    ScriptedUi ui;
    TextInputCont dialog; // never painted: the box is placed all the same
    dialog.showTextInp ("t", "x", "Cancel", "OK", "", 0, 1, 1);

    // The box spans x 160 to 440 and y 94 to 124; these four points lie on its left, right, top
    // and bottom edges.
    for (auto p : { juce::Point<float> (160, 100), juce::Point<float> (440, 100), juce::Point<float> (300, 94),
                    juce::Point<float> (300, 124) })
        clickAt (dialog, p);
    EXPECT_TRUE (ui.menus().empty()) << "the edge lines do not open the menu";

    // The menu choice is scripted before the click that opens the menu. Menu ids are index + 1, so
    // id 2 selects category 1.
    ui.chooseMenuItem (2);
    clickAt (dialog, { 161, 95 });
    ASSERT_EQ (ui.menus().size(), 1u);
    const auto& entries = ui.menus()[0].entries;
    ASSERT_EQ (entries.size(), 26u);
    // Menu entries use mixed case while the stored category text is upper case.
    EXPECT_EQ (entries[0].text, "- Not Assigned -");
    EXPECT_EQ (entries[1].id, 2);
    EXPECT_EQ (entries[25].text, "Arpeggiator");
    // The menu result arrives asynchronously, so the message loop is pumped until the category
    // changes.
    ASSERT_TRUE (pumpUntil ([&] { return dialog.category == 1; }));
    EXPECT_EQ (dialog.categoryText, "KEYS");

    ui.dismissMenu();
    clickAt (dialog, { 300, 110 });
    // The second click opens a second menu, and the dismissal must be processed before the
    // category is checked.
    ASSERT_TRUE (pumpUntil ([&] { return ui.openMenus() == 0 && ui.menus().size() == 2; }));
    EXPECT_EQ (dialog.category, 1) << "dismissing changes nothing";
}

TEST (TextInputDialog, NoChooserNoMenu)
{
    ScriptedUi ui;
    TextInputCont dialog;
    dialog.showTextInp ("t", "x", "Cancel", "OK", "", 2, 1, 1);
    dialog.showTextInp ("t", "x", "Cancel", "OK", "", -1, 1, 1);
    // A second call with category -1 restores the button row to 116 and also removes the box's
    // click area.
    EXPECT_EQ (dialog.okButton->getY(), 116);
    clickAt (dialog, { 300, 110 });
    EXPECT_TRUE (ui.menus().empty());
}

TEST (TextInputDialog, ButtonsReportToEveryListenerLastAddedFirst)
{
    std::vector<juce::String> log;
    Recorder first ("first", log), second ("second", log);
    TextInputCont dialog;
    dialog.addListener (&first);
    dialog.addListener (&second);
    dialog.showTextInp ("t", "x", "Cancel", "OK", "NO", -1, 42, 9);

    // Listeners are called in reverse order of adding, and each click on each button reports the
    // dialog's messageId and extra values.
    clickAt (*dialog.okButton, { 5, 5 });
    clickAt (*dialog.okButton, { 5, 5 });
    clickAt (*dialog.noButton, { 5, 5 });
    clickAt (*dialog.cancelButton, { 5, 5 });
    // A direct call with no button and an id that matches no button adds nothing to the log.
    dialog.LibBut_Clicked (nullptr, 1203);

    const std::vector<juce::String> expected {
        "second OK 42/9", "first OK 42/9", "second OK 42/9", "first OK 42/9",
        "second NO 42/9", "first NO 42/9", "second CANCEL 42/9", "first CANCEL 42/9",
    };
    EXPECT_EQ (log, expected);
    // Return is not consumed by the dialog.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    dialog.removeListener (&first);
    dialog.removeListener (&second);
}
