#include "engine/UiSeam.h"

namespace
{
UiSeam::Responder* currentResponder = nullptr;

// JUCE keeps a menu up when the component it was opened for is deleted; left alone it stays on
// screen with nothing behind it until some focus change happens to close it. This hides the
// menu at once, which ends its modal state with 0; the window itself goes from the message
// queue. Hiding touches only the menu window, as this runs inside the target's destructor.
class MenuTargetWatch : private juce::ComponentListener
{
public:
    MenuTargetWatch (juce::Component& targetToWatch, juce::Component& menuWindowToClose)
        : target (&targetToWatch), menuWindow (&menuWindowToClose)
    {
        target->addComponentListener (this);
    }

    ~MenuTargetWatch() override
    {
        if (auto* t = target.getComponent())
            t->removeComponentListener (this);
    }

private:
    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        target = nullptr;

        if (menuWindow != nullptr)
            menuWindow->setVisible (false);
    }

    juce::Component::SafePointer<juce::Component> target;
    juce::Component::SafePointer<juce::Component> menuWindow;
};

// One shown menu or dialog: what must live until the answer, and the once-only answer.
template <typename Result>
struct Pending
{
    std::function<void (Result)> onChosen;
    juce::Component::SafePointer<juce::Component> target;
    bool hasTarget = false;
    std::shared_ptr<juce::LookAndFeel> lookAndFeel;
    std::unique_ptr<MenuTargetWatch> targetWatch;     // menus only
    bool answered = false;
    bool showing = true;

    // Closes the menu (its look goes with it) and runs the caller's code unless the
    // component the menu belonged to has gone meanwhile.
    static void deliver (const std::shared_ptr<Pending>& p, Result result)
    {
        auto callback = std::move (p->onChosen);
        p->onChosen = nullptr;
        p->lookAndFeel.reset();
        p->targetWatch.reset();

        if (p->hasTarget && p->target == nullptr)
            return;

        if (callback)
            callback (result);
    }

    // The caller's code never runs inside the call that showed the menu: an answer given
    // that early is passed on through the message queue, as a real menu's would be.
    static std::function<void (Result)> answerOnce (const std::shared_ptr<Pending>& p)
    {
        return [p] (Result result)
        {
            if (p->answered)
                return;

            p->answered = true;

            if (p->showing)
                juce::MessageManager::callAsync ([p, result] { deliver (p, result); });
            else
                deliver (p, result);
        };
    }
};

using PendingMenu = Pending<int>;
using PendingFile = Pending<juce::File>;
using PendingQuestion = Pending<bool>;

void describeInto (const juce::PopupMenu& menu, int depth, std::vector<UiSeam::MenuEntry>& out)
{
    using Kind = UiSeam::MenuEntry::Kind;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        UiSeam::MenuEntry entry;
        entry.depth = depth;
        entry.text = item.text;
        entry.enabled = item.isEnabled;
        entry.ticked = item.isTicked;

        if (item.isSeparator)
            entry.kind = Kind::separator;
        else if (item.isSectionHeader)
            entry.kind = Kind::header;
        else if (item.subMenu != nullptr)
            entry.kind = Kind::subMenu;
        else
            entry.id = item.itemID;

        out.push_back (entry);

        if (item.subMenu != nullptr)
            describeInto (*item.subMenu, depth + 1, out);
    }
}
} // namespace

std::vector<int> UiSeam::MenuRequest::itemIds() const
{
    std::vector<int> ids;

    for (const auto& e : entries)
        if (e.kind == MenuEntry::Kind::item)
            ids.push_back (e.id);

    return ids;
}

std::vector<UiSeam::MenuEntry> UiSeam::describe (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    describeInto (menu, 0, entries);
    return entries;
}

void UiSeam::setResponder (Responder* responder) noexcept { currentResponder = responder; }

UiSeam::Responder* UiSeam::getResponder() noexcept { return currentResponder; }

void UiSeam::showMenu (juce::PopupMenu menu,
                       const juce::PopupMenu::Options& options,
                       std::unique_ptr<juce::LookAndFeel> lookAndFeel,
                       MenuCallback onChosen)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto pending = std::make_shared<PendingMenu>();
    pending->onChosen = std::move (onChosen);
    pending->target = options.getTargetComponent();
    pending->hasTarget = options.getTargetComponent() != nullptr;
    pending->lookAndFeel = std::move (lookAndFeel);
    menu.setLookAndFeel (pending->lookAndFeel.get());

    // JUCE neither shows an empty menu nor calls its callback; answer "dismissed" instead.
    if (menu.getNumItems() == 0)
    {
        PendingMenu::answerOnce (pending) (0);
        return;
    }

    if (currentResponder != nullptr)
    {
        MenuRequest request;
        request.entries = describe (menu);
        request.target = options.getTargetComponent();
        request.hasTarget = pending->hasTarget;
        request.lookAndFeel = pending->lookAndFeel;
        currentResponder->menuShown (request, PendingMenu::answerOnce (pending));
        pending->showing = false;
        return;
    }

    // JUCE deletes the menu window before it calls back and drops the callback (with the
    // look it holds) right after, so the look outlives the window and nothing more.
    auto& modal = *juce::ModalComponentManager::getInstance();
    const auto modalBefore = modal.getNumModalComponents();

    menu.showMenuAsync (options, [pending] (int result)
    {
        pending->answered = true;
        PendingMenu::deliver (pending, result);
    });

    // The window just shown is the topmost modal component; nothing is watched if no window came up.
    if (auto* target = pending->target.getComponent(); target != nullptr && modal.getNumModalComponents() == modalBefore + 1)
        if (auto* menuWindow = modal.getModalComponent (0))
            pending->targetWatch = std::make_unique<MenuTargetWatch> (*target, *menuWindow);
}

void UiSeam::showFileDialog (const FileRequest& request, FileCallback onChosen)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto pending = std::make_shared<PendingFile>();
    pending->onChosen = std::move (onChosen);

    if (currentResponder != nullptr)
    {
        currentResponder->fileDialogShown (request, PendingFile::answerOnce (pending));
        pending->showing = false;
        return;
    }

    // The chooser must live until it calls back; it holds itself through its callback and
    // is released from the message queue once that has run.
    auto chooser = std::make_shared<juce::FileChooser> (request.title, request.initialFile, request.patterns, true);
    chooser->launchAsync (request.flags, [chooser, pending] (const juce::FileChooser& fc)
    {
        const auto chosen = fc.getResult();
        juce::MessageManager::callAsync ([chooser] {});
        pending->answered = true;
        PendingFile::deliver (pending, chosen);
    });
}

void UiSeam::askQuestion (const QuestionRequest& request, QuestionCallback onAnswered)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto pending = std::make_shared<PendingQuestion>();
    pending->onChosen = std::move (onAnswered);

    if (currentResponder != nullptr)
    {
        currentResponder->questionShown (request, PendingQuestion::answerOnce (pending));
        pending->showing = false;
        return;
    }

    // The first button answers 1, the second and the escape key 0.
    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (request.title)
                             .withMessage (request.message)
                             .withButton (request.yesText)
                             .withButton (request.noText);
    juce::AlertWindow::showAsync (options, [pending] (int result)
    {
        pending->answered = true;
        PendingQuestion::deliver (pending, result == 1);
    });
}
