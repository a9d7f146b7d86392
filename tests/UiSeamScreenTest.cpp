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

    // Whatever a failed test left open is closed here, while the state its callbacks and
    // looks write to is still alive, so that no later test finds a modal component.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EXPECT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 0; }));
        juce::MessageManager::getInstance()->callAsync ([this] { flushed = true; });
        EXPECT_TRUE (vemora::test::pumpUntil ([this] { return flushed; }));
        window.removeFromDesktop();
        xErrors.reset();
    }

    static int openMenus() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    juce::Component window;
    std::unique_ptr<vemora::test::IgnoreXErrors> xErrors;

    // What the menus and questions report; members, as a menu may outlive a failed test body.
    bool lookGone = false;
    bool called = false;
    bool flushed = false;
    std::optional<int> chosen;
    std::optional<bool> answer;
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
        lookGone = false;
        chosen.reset();
        juce::PopupMenu menu;
        menu.addItem (1, "x");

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

    builder.SimplePopupMenu (&window, [&] (int id) { chosen = id; });
    EXPECT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vemora::test::pumpUntil ([&] { return chosen.has_value(); }, 2000));
    EXPECT_EQ (chosen, 0);
}

// A separate desktop window that owns the component a menu is opened for.
struct OwningWindow : juce::Component
{
    OwningWindow()
    {
        setBounds (400, 100, 200, 100);
        addAndMakeVisible (owner);
        owner.setBounds (0, 0, 50, 20);
        addToDesktop (0);
        setVisible (true);
    }

    juce::Component owner;
};

// The menu goes the moment its component does, before any message or focus change could close it.
TEST_F (RealScreen, ClosingTheTargetWindowClosesTheMenuWithoutAChoice)
{
    for (const bool deleteTheWindow : { false, true })
    {
        SCOPED_TRACE (deleteTheWindow ? "the target's window deleted" : "the target deleted");
        lookGone = false;
        called = false;
        flushed = false;

        auto ownerWindow = std::make_unique<OwningWindow>();
        auto owner = std::make_unique<juce::Component>();
        owner->setBounds (0, 0, 50, 20);
        window.addAndMakeVisible (*owner);
        auto* target = deleteTheWindow ? &ownerWindow->owner : owner.get();

        juce::PopupMenu menu;
        menu.addItem (1, "x");
        UiSeam::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (target),
                          std::make_unique<WatchedLook> (lookGone), [this] (int) { called = true; });
        ASSERT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));

        if (deleteTheWindow)
            ownerWindow.reset();
        else
            owner.reset();

        EXPECT_EQ (openMenus(), 0);
        EXPECT_TRUE (vemora::test::pumpUntil ([this] { return lookGone; }, 2000));

        // A callback posted by the closing menu would run before a message posted now.
        juce::MessageManager::callAsync ([this] { flushed = true; });
        EXPECT_TRUE (vemora::test::pumpUntil ([this] { return flushed; }));
        EXPECT_FALSE (called);
    }
}

// A menu whose component stays answers its choice as usual once its component's watch is gone.
TEST_F (RealScreen, AMenuWhoseTargetOutlivesItLeavesTheTargetUnwatched)
{
    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (0, 0, 50, 20);
    window.addAndMakeVisible (*owner);

    juce::PopupMenu menu;
    menu.addItem (1, "x");
    UiSeam::showMenu (menu, juce::PopupMenu::Options().withTargetComponent (owner.get()),
                      std::make_unique<WatchedLook> (lookGone), [this] (int id) { chosen = id; });
    ASSERT_TRUE (vemora::test::pumpUntil ([] { return openMenus() == 1; }));

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (vemora::test::pumpUntil ([this] { return chosen.has_value() && lookGone; }, 2000));
    EXPECT_EQ (chosen, 0);

    // Deleting the component afterwards touches no menu and no listener of the closed one.
    owner.reset();
    EXPECT_EQ (openMenus(), 0);
}

// The real question box: its first button answers yes, its second no.
TEST_F (RealScreen, TheQuestionBoxAnswersByItsButtons)
{
    for (const bool pressYes : { true, false })
    {
        answer.reset();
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
