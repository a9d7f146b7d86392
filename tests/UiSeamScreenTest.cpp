#include "engine/ParDes.h"
#include "engine/paramClass.h"
#include "engine/UiSeam.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{
class RealScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display";

        ASSERT_EQ (UiSeam::getResponder(), nullptr);
        xErrors = std::make_unique<vemora::test::IgnoreXErrors>();

        window.setBounds (100, 100, 200, 100);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        vemora::test::pumpUntil ([] { return openMenus() == 0; });
        window.removeFromDesktop();
        xErrors.reset();
    }

    static int openMenus() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    juce::Component window;
    std::unique_ptr<vemora::test::IgnoreXErrors> xErrors;
};

struct WatchedLook : juce::LookAndFeel_V2
{
    explicit WatchedLook (bool& goneFlag) : gone (goneFlag) {}
    ~WatchedLook() override { gone = true; }
    bool& gone;
};

// The look stays while the real menu is up and goes with it.
TEST_F (RealScreen, TheMenuLookGoesWhenTheMenuCloses)
{
    for (int round = 0; round < 3; ++round)
    {
        bool lookGone = false;
        juce::PopupMenu menu;
        menu.addItem (1, "x");

        std::optional<int> chosen;
        UiSeam::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&window),
                          std::make_unique<WatchedLook> (lookGone), [&] (int id) { chosen = id; });
        EXPECT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));
        EXPECT_FALSE (lookGone);
        EXPECT_FALSE (chosen.has_value());

        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (vemora::test::pumpUntil ([&] { return chosen.has_value(); }, 2000));
        EXPECT_EQ (chosen, 0);
        EXPECT_TRUE (lookGone);
        EXPECT_EQ (openMenus(), 0);
    }
}

TEST_F (RealScreen, AParDesMenuOpensAndDismissesWithZero)
{
    ParDes builder;
    builder.menu_Add (11, "a");
    builder.menu_Add (-1, "");
    builder.menu_Add (14, "c");

    std::optional<int> chosen;
    builder.SimplePopupMenu (&window, [&] (int id) { chosen = id; });
    EXPECT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return chosen.has_value(); }, 2000));
    EXPECT_EQ (chosen, 0);
}

TEST_F (RealScreen, ClosingTheTargetWindowClosesTheMenuWithoutAChoice)
{
    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (0, 0, 50, 20);
    window.addAndMakeVisible (*owner);

    bool called = false;
    bool lookGone = false;
    juce::PopupMenu menu;
    menu.addItem (1, "x");
    UiSeam::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (owner.get()),
                      std::make_unique<WatchedLook> (lookGone), [&] (int) { called = true; });
    ASSERT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));

    owner.reset();
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return openMenus() == 0 && lookGone; }, 2000));

    // A callback posted by the closing menu would run before a message posted now.
    bool flushed = false;
    juce::MessageManager::callAsync ([&] { flushed = true; });
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return flushed; }));
    EXPECT_FALSE (called);
}

// The real question box: its first button answers yes, its second no.
TEST_F (RealScreen, TheQuestionBoxAnswersByItsButtons)
{
    for (const bool pressYes : { true, false })
    {
        std::optional<bool> answer;
        UiSeam::askQuestion ({ "Save RIDE 5 Program", "\"Mine.ride5_prog\" already exists. Do you want to replace it?" },
                             [&] (bool yes) { answer = yes; });
        ASSERT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));
        EXPECT_FALSE (answer.has_value());

        auto* box = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (box, nullptr);
        juce::Button* button = nullptr;
        for (auto* child : box->getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == (pressYes ? "Yes" : "No"))
                button = b;
        ASSERT_NE (button, nullptr);
        button->triggerClick();

        EXPECT_TRUE (vemora::test::pumpUntil ([&] { return answer.has_value(); }, 2000));
        EXPECT_EQ (answer, pressYes);
        EXPECT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 0; }));
    }
}
} // namespace
