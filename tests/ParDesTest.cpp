/*
 * Tests ParDes, which collects menu entries through menu_Add and shows them as a popup with
 * SimplePopupMenu, passing the chosen id to a callback. A ScriptedUi plays the user: a test queues
 * a choice or a dismissal before showing, and the ScriptedUi records each menu shown with its
 * entries, target and look. The choice reaches the callback only after SimplePopupMenu returns, so
 * showAndWait pumps the message loop until it has come or the wait of 2000 runs out. The
 * ParDesBuild tests skip showing and read buildMenu's result directly.
 */
#include "engine/ParDes.h"
#include "engine/paramClass.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using vemora::test::ScriptedUi;

class ParDesMenu : public ::testing::Test
{
protected:
    // Shows the builder's menu and waits for the choice to come back.
    std::optional<int> showAndWait (const ParDes& builder, juce::Component* target = nullptr)
    {
        std::optional<int> chosen;
        builder.SimplePopupMenu (target, [&chosen] (int id) { chosen = id; });
        vemora::test::pumpUntil ([&] { return chosen.has_value(); }, 2000);
        return chosen;
    }

    juce::String shownLayout (size_t index = 0) const
    {
        // An index past the menus shown gives a marker text, so a menu that never appeared shows
        // up in the failure message.
        return index < ui.menus().size() ? ScriptedUi::layoutOf (ui.menus()[index].entries) : "<not shown>";
    }

    ScriptedUi ui;
    ParDes builder;
};

TEST_F (ParDesMenu, ShowsItemsAndSeparatorsAndReturnsTheChosenId)
{
    builder.menu_Add (11, "a");
    builder.menu_Add (10, "b");
    // Id -1 makes a separator. Items keep the order they were added in, not numeric order.
    builder.menu_Add (-1, "");
    builder.menu_Add (14, "c");

    ui.chooseMenuItem (14);
    EXPECT_EQ (showAndWait (builder), 14);
    EXPECT_EQ (shownLayout(), "11 a | 10 b | --- | 14 c");
    // itemIds here lists the three shown items; the separator is not among them.
    EXPECT_EQ (ui.menus()[0].itemIds(), (std::vector<int> { 11, 10, 14 }));
}

TEST_F (ParDesMenu, DismissingReturnsZero)
{
    builder.menu_Add (1, "only");
    // Dismissing the menu yields 0, the same id an empty builder reports.
    ui.dismissMenu();
    EXPECT_EQ (showAndWait (builder), 0);
}

TEST_F (ParDesMenu, AnEmptyBuilderReturnsZeroWithoutShowingAMenu)
{
    // With no entries the callback still gets 0, but no menu is shown at all.
    EXPECT_EQ (showAndWait (builder), 0);
    EXPECT_TRUE (ui.menus().empty());
}

TEST_F (ParDesMenu, ShowingTwiceShowsTheSameEntries)
{
    builder.menu_Add (5, "five");
    // Id 0 also makes a separator, and its text is not shown.
    builder.menu_Add (0, "");
    builder.menu_Add (6, "six");

    // Queued choices are used in order, one for each menu shown.
    ui.chooseMenuItem (6);
    ui.chooseMenuItem (5);
    EXPECT_EQ (showAndWait (builder), 6);
    EXPECT_EQ (showAndWait (builder), 5);
    ASSERT_EQ (ui.menus().size(), 2u);
    EXPECT_EQ (shownLayout (0), shownLayout (1));
    // Showing does not consume the entries: all three remain, the separator included.
    EXPECT_EQ (builder.itemIds.size(), 3);
}

TEST_F (ParDesMenu, TheChoiceArrivesAfterTheCallThatShowedTheMenu)
{
    builder.menu_Add (3, "x");
    ui.chooseMenuItem (3);

    std::optional<int> chosen;
    builder.SimplePopupMenu (nullptr, [&chosen] (int id) { chosen = id; });
    // When SimplePopupMenu returns, the callback has not yet run; it runs only once the loop is
    // pumped.
    EXPECT_FALSE (chosen.has_value());
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return chosen.has_value(); }, 2000));
    EXPECT_EQ (chosen, 3);
}

TEST_F (ParDesMenu, ABuilderGoneBeforeTheChoiceStillReportsIt)
{
    std::optional<int> chosen;
    {
        ParDes local;
        local.menu_Add (100, "Load From User 1");
        local.SimplePopupMenu (nullptr, [&chosen] (int id) { chosen = id; });
    }
    // The menu stays open after its builder is destroyed, still holding the entries it was built
    // from.
    ASSERT_EQ (ui.openMenus(), 1u);
    EXPECT_EQ (ScriptedUi::layoutOf (ui.menus()[0].entries), "100 Load From User 1");

    ui.chooseMenuItem (100);
    // The choice still reaches the callback, here with no pumping between the choice and the
    // check.
    EXPECT_EQ (chosen, 100);
}

TEST_F (ParDesMenu, OpensAtTheTargetOrAtTheMouse)
{
    builder.menu_Add (1, "x");
    juce::Component button;

    // With a target the menu opens at that component; with nullptr it opens with no target.
    builder.SimplePopupMenu (&button, [] (int) {});
    builder.SimplePopupMenu (nullptr, [] (int) {});
    ASSERT_EQ (ui.menus().size(), 2u);
    EXPECT_TRUE (ui.menus()[0].hasTarget);
    EXPECT_EQ (ui.menus()[0].target.getComponent(), &button);
    EXPECT_FALSE (ui.menus()[1].hasTarget);
}

// The look made for a menu is on it while it is open and gone once it has closed.
TEST_F (ParDesMenu, TheMenuLookLivesExactlyAsLongAsTheMenu)
{
    builder.menu_Add (1, "x");
    builder.menu_Add (2, "y");

    for (int round = 0; round < 3; ++round)
    {
        std::optional<int> chosen;
        builder.SimplePopupMenu (nullptr, [&chosen] (int id) { chosen = id; });

        // A weak pointer to the look the menu was shown with, so the test can see when that look
        // is destroyed.
        const auto look = ui.menus().back().lookAndFeel;
        {
            const auto shownLook = look.lock();
            ASSERT_NE (shownLook, nullptr);
            const auto reference = paramClass::setLAF();
            // These colours must match those of a fresh paramClass::setLAF().
            for (int id : { 0x1000700, 0x1000600, 0x1000601, 0x1000900, 0x1000800 })
                EXPECT_EQ (shownLook->findColour (id), reference->findColour (id)) << std::hex << id;
        }

        ui.chooseMenuItem (2);
        EXPECT_EQ (chosen, 2);
        // The look is destroyed once the choice is made, and each round gets a new one.
        EXPECT_TRUE (look.expired());
    }
}

TEST_F (ParDesMenu, NoChoiceReachesAWindowThatHasGone)
{
    builder.menu_Add (7, "x");
    auto button = std::make_unique<juce::Component>();
    bool called = false;

    builder.SimplePopupMenu (button.get(), [&called] (int) { called = true; });
    const auto look = ui.menus().back().lookAndFeel;
    // The target component is destroyed while its menu is still open.
    button.reset();

    ui.chooseMenuItem (7);
    // The callback is not called once its target has gone, yet the look is still released.
    EXPECT_FALSE (called);
    EXPECT_TRUE (look.expired());
}

struct BuildCase
{
    std::vector<std::pair<int, const char*>> entries;
    const char* layout;
};

// An id of 1 or more is an item, 0 or less a separator; JUCE's menu drops a separator that
// would open the menu or follow another one.
TEST (ParDesBuild, TurnsEntriesIntoItemsAndSeparators)
{
    const BuildCase cases[] = {
        { { { 11, "a" }, { 10, "b" }, { -1, "" }, { 14, "c" } }, "11 a | 10 b | --- | 14 c" },
        { { { 1, "a" }, { 0, "ignored" }, { 2, "b" } }, "1 a | --- | 2 b" },
        { { { 1, "a" }, { -5, "" }, { -1, "" }, { 2, "b" } }, "1 a | --- | 2 b" },
        { { { -1, "" }, { 3, "c" } }, "3 c" },
        { { { 4, "" } }, "4 " },
        { { { 100, "Load From User 1" }, { 1, "same text" }, { 1, "same id" } }, "100 Load From User 1 | 1 same text | 1 same id" },
        { {}, "" },
    };

    for (const auto& c : cases)
    {
        ParDes builder;
        for (const auto& [id, text] : c.entries)
            builder.menu_Add (id, text);

        // Separators are stored like items, so both arrays hold one entry for each menu_Add.
        EXPECT_EQ (builder.itemIds.size(), (int) c.entries.size());
        EXPECT_EQ (builder.itemTexts.size(), (int) c.entries.size());
        // describe turns the built menu into entries for layoutOf to print. The id-4 item with
        // empty text stays an item, and repeated ids and texts are all kept.
        EXPECT_EQ (ScriptedUi::layoutOf (UiSeam::describe (builder.buildMenu())), juce::String (c.layout));
    }
}

TEST (ParDesBuild, ItemsAreEnabledAndUnticked)
{
    ParDes builder;
    builder.menu_Add (1, "a");
    builder.menu_Add (2, "b");

    for (const auto& entry : UiSeam::describe (builder.buildMenu()))
    {
        EXPECT_TRUE (entry.enabled);
        EXPECT_FALSE (entry.ticked);
    }
}

TEST (ParDesBuild, EntriesWithoutAnIdBecomeSeparators)
{
    ParDes builder;
    builder.itemTexts.addArray ({ "a", "b", "c" });
    builder.itemIds.addArray ({ 1, 2 });

    // There are three texts but only two ids, so the third text becomes a trailing separator.
    EXPECT_EQ (ScriptedUi::layoutOf (UiSeam::describe (builder.buildMenu())), "1 a | 2 b | ---");
}
} // namespace
