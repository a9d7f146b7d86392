/*
 * Checks UiSeam's menus, file dialogs and questions against a scripted responder, a hand-written
 * one or none, with answers always arriving through the message loop rather than during the call.
 * describe flattens a PopupMenu into entries that carry a depth; ScriptedUi installs itself as the
 * responder, records each request and answers it from the choices queued before the show.
 * pumpUntil and pumpMessages run the loop so that posted answers are delivered. A test that sets a
 * responder by hand must clear it before it ends, because
 * AnEmptyMenuAnswersZeroWithoutAnyResponder asserts that none is installed.
 */
#include "engine/UiSeam.h"
#include "engine/paramClass.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using vemora::test::ScriptedUi;
using vemora::test::pumpUntil;

// The menu has a section header, a submenu with one enabled and one disabled item, a ticked item,
// a separator and a plain item, so every kind of entry that describe unfolds is present.
juce::PopupMenu transferLikeMenu()
{
    juce::PopupMenu receive;
    receive.addItem (1, "User 1");
    receive.addItem (2, "User 2", false);

    juce::PopupMenu menu;
    menu.addSectionHeader ("Banks");
    menu.addSubMenu ("Receive Program Bank ", receive);
    menu.addItem (200, "Receive All Banks", true, true);
    menu.addSeparator();
    menu.addItem (300, "Transmit All User Banks");
    return menu;
}

TEST (UiSeamDescribe, UnfoldsSubmenusHeadersAndItemStates)
{
    const auto entries = UiSeam::describe (transferLikeMenu());
    EXPECT_EQ (ScriptedUi::layoutOf (entries),
               "[Banks] | > Receive Program Bank  { 1 User 1 | (2 User 2) } | 200 Receive All Banks* | --- | 300 Transmit All User Banks");

    // The seven entries are the header, the submenu, its two items, item 200, the separator and
    // item 300. Index 2 is "User 1" inside the submenu at depth 1, and index 4 is item 200, back
    // at depth 0.
    ASSERT_EQ (entries.size(), 7u);
    EXPECT_EQ (entries[2].depth, 1);
    EXPECT_EQ (entries[4].depth, 0);

    UiSeam::MenuRequest request;
    request.entries = entries;
    // itemIds keeps only entries with ids. It drops the header, the submenu and the separator, and
    // keeps the disabled item 2.
    EXPECT_EQ (request.itemIds(), (std::vector<int> { 1, 2, 200, 300 }));
}

TEST (UiSeamMenu, ASubmenuChoiceComesBackAsItsId)
{
    ScriptedUi ui;
    std::optional<int> chosen;
    // The choice is queued before the show, and the answer arrives only once the loop has been
    // pumped.
    ui.chooseMenuItem (2);
    UiSeam::showMenu (transferLikeMenu(), {}, paramClass::setLAF(), [&] (int id) { chosen = id; });
    EXPECT_TRUE (pumpUntil ([&] { return chosen.has_value(); }, 2000));
    EXPECT_EQ (chosen, 2);
}

// A responder that answers while the menu is still being shown, twice.
struct EagerResponder : UiSeam::Responder
{
    void menuShown (const UiSeam::MenuRequest&, UiSeam::MenuCallback answer) override
    {
        // Answers synchronously, twice, from inside the show call. The test checks that only the
        // first answer is delivered, and only later.
        answer (firstAnswer);
        answer (firstAnswer + 1);
    }

    void fileDialogShown (const UiSeam::FileRequest&, UiSeam::FileCallback answer) override
    {
        answer (juce::File ("/tmp/first.fxp"));
        answer (juce::File ("/tmp/second.fxp"));
    }

    void questionShown (const UiSeam::QuestionRequest&, UiSeam::QuestionCallback answer) override
    {
        answer (true);
        answer (false);
    }

    int firstAnswer = 5;
};

TEST (UiSeamMenu, AnAnswerGivenDuringTheShowArrivesLaterAndOnlyOnce)
{
    EagerResponder eager;
    UiSeam::setResponder (&eager);

    std::vector<int> menuAnswers;
    std::vector<juce::File> fileAnswers;
    std::vector<bool> questionAnswers;
    juce::PopupMenu menu;
    menu.addItem (5, "five");
    menu.addItem (6, "six");

    UiSeam::showMenu (menu, {}, nullptr, [&] (int id) { menuAnswers.push_back (id); });
    UiSeam::showFileDialog ({}, [&] (const juce::File& f) { fileAnswers.push_back (f); });
    UiSeam::askQuestion ({}, [&] (bool yes) { questionAnswers.push_back (yes); });
    // None of the three callbacks has run yet, even though the responder answered during each
    // show.
    EXPECT_TRUE (menuAnswers.empty());
    EXPECT_TRUE (fileAnswers.empty());
    EXPECT_TRUE (questionAnswers.empty());

    vemora::test::pumpMessages (50);
    // The responder is cleared before the checks, so a failed expectation cannot leave it
    // installed for later tests.
    UiSeam::setResponder (nullptr);

    EXPECT_EQ (menuAnswers, std::vector<int> { 5 });
    ASSERT_EQ (fileAnswers.size(), 1u);
    EXPECT_EQ (fileAnswers[0], juce::File ("/tmp/first.fxp"));
    EXPECT_EQ (questionAnswers, std::vector<bool> { true });
}

TEST (UiSeamMenu, AnEmptyMenuAnswersZeroWithoutAnyResponder)
{
    ASSERT_EQ (UiSeam::getResponder(), nullptr);
    std::optional<int> chosen;
    // With no responder and an empty menu, the answer of 0 is still posted rather than given
    // inline, as the next line checks.
    UiSeam::showMenu ({}, {}, paramClass::setLAF(), [&] (int id) { chosen = id; });
    EXPECT_FALSE (chosen.has_value());
    EXPECT_TRUE (pumpUntil ([&] { return chosen.has_value(); }, 2000));
    EXPECT_EQ (chosen, 0);
}

TEST (UiSeamMenu, ChoicesQueuedWhenTheResponderGoesAreDropped)
{
    bool called = false;
    // The pointer is weak so that the test itself does not keep the menu's look-and-feel alive. It
    // expires only if UiSeam released the look when the ScriptedUi went away.
    std::weak_ptr<const juce::LookAndFeel> look;
    {
        ScriptedUi ui;
        ui.chooseMenuItem (1);
        juce::PopupMenu menu;
        menu.addItem (1, "x");
        UiSeam::showMenu (menu, {}, paramClass::setLAF(), [&] (int) { called = true; });
        // The ScriptedUi is destroyed at the end of this block while its answer to this menu is
        // still queued.
        look = ui.menus().back().lookAndFeel;
    }

    vemora::test::pumpMessages (50);
    EXPECT_FALSE (called);
    EXPECT_TRUE (look.expired());
}

TEST (UiSeamMenu, ScriptedUiRestoresTheResponderBeforeIt)
{
    ScriptedUi outer;
    {
        ScriptedUi inner;
        // Each ScriptedUi becomes the responder on construction and puts back the previous one on
        // destruction, so nesting unwinds to the outer one.
        EXPECT_EQ (UiSeam::getResponder(), &inner);
    }
    EXPECT_EQ (UiSeam::getResponder(), &outer);
}

TEST (UiSeamFile, RecordsTheDialogAndReturnsTheChosenFileOrNothing)
{
    ScriptedUi ui;
    const auto chosenFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Song.ride5_lib");

    UiSeam::FileRequest save;
    save.title = "Save RIDE 5 Program Library";
    save.initialFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Untitled");
    save.patterns = "*.ride5_lib";
    save.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
               | juce::FileBrowserComponent::warnAboutOverwriting;

    UiSeam::FileRequest open;
    open.title = "Load RIDE 5 Program Library";
    open.patterns = "*.ride5_lib;*.ride5_bank";

    std::vector<juce::File> answers;
    const auto record = [&] (const juce::File& f) { answers.push_back (f); };

    ui.chooseFile (chosenFile);
    UiSeam::showFileDialog (save, record);
    UiSeam::showFileDialog (open, record);
    // Only one dialog is still open. The save dialog took the queued file, and the open dialog
    // waits for an explicit cancel.
    EXPECT_EQ (ui.openFileDialogs(), 1u);
    ui.cancelFileDialog();
    EXPECT_TRUE (pumpUntil ([&] { return answers.size() == 2; }, 2000));

    ASSERT_EQ (ui.fileDialogs().size(), 2u);
    EXPECT_EQ (ui.fileDialogs()[0].title, save.title);
    EXPECT_EQ (ui.fileDialogs()[0].initialFile, save.initialFile);
    EXPECT_EQ (ui.fileDialogs()[0].patterns, "*.ride5_lib");
    // isSave follows the saveMode flag. The open request leaves its flags at their default and so
    // reads as not a save.
    EXPECT_TRUE (ui.fileDialogs()[0].isSave());
    EXPECT_EQ (ui.fileDialogs()[0].flags & juce::FileBrowserComponent::warnAboutOverwriting,
               juce::FileBrowserComponent::warnAboutOverwriting);
    EXPECT_FALSE (ui.fileDialogs()[1].isSave());
    EXPECT_EQ (ui.fileDialogs()[1].patterns, "*.ride5_lib;*.ride5_bank");

    // The open dialog was answered at once when cancelled; the scripted save answer came later.
    ASSERT_EQ (answers.size(), 2u);
    EXPECT_EQ (answers[0], juce::File());
    EXPECT_EQ (answers[1], chosenFile);
}

// The road a library page takes: a menu, then from its choice a file dialog.
TEST (UiSeamFile, AChoiceCanLeadToTheNextDialog)
{
    ScriptedUi ui;
    const auto library = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Mine.ride5_lib");
    ui.chooseMenuItem (200);
    ui.chooseFile (library);

    juce::PopupMenu menu;
    menu.addItem (200, "From Library File");
    menu.addItem (300, "From Program Bank File");

    std::optional<juce::File> loaded;
    // The menu answer opens a second dialog from inside its callback. The file queued earlier
    // answers that dialog, and the ScriptedUi then holds one menu and one dialog.
    UiSeam::showMenu (menu, {}, paramClass::setLAF(), [&] (int id)
    {
        // Any other id ends the chain without a dialog, and loaded would then stay empty.
        if (id != 200)
            return;

        UiSeam::FileRequest request;
        request.title = "Load RIDE 5 Program Library";
        UiSeam::showFileDialog (request, [&] (const juce::File& f) { loaded = f; });
    });

    EXPECT_TRUE (pumpUntil ([&] { return loaded.has_value(); }, 2000));
    EXPECT_EQ (loaded, library);
    EXPECT_EQ (ui.menus().size(), 1u);
    EXPECT_EQ (ui.fileDialogs().size(), 1u);
}
} // namespace
