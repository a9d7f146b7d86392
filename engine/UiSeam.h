#pragma once

#include "engine/VemoraJuce.h"

#include <functional>
#include <memory>
#include <vector>

// The one road by which popup menus, file dialogs and yes-or-no questions reach the screen. JUCE is built
// without modal loops, so every menu and dialog is shown asynchronously and the code that
// follows the choice runs in the callback. Tests install a Responder that records what was
// shown and answers with a scripted choice; without one the real menu or dialog appears.
// Message thread only.
class UiSeam
{
public:
    UiSeam() = delete;

    struct MenuEntry
    {
        enum class Kind { item, separator, header, subMenu };

        Kind kind = Kind::item;
        int id = 0;          // item id; 0 for the other kinds
        juce::String text;
        bool enabled = true;
        bool ticked = false;
        int depth = 0;       // 0 top level, 1 inside a submenu, ...
    };

    struct MenuRequest
    {
        std::vector<MenuEntry> entries;                 // in display order, submenus unfolded after their entry
        juce::Component::SafePointer<juce::Component> target;
        bool hasTarget = false;                         // false: shown at the mouse position
        std::weak_ptr<const juce::LookAndFeel> lookAndFeel; // the menu's look; expires when the menu closes

        std::vector<int> itemIds() const;               // ids of the selectable items, in order
    };

    struct FileRequest
    {
        juce::String title;
        juce::File initialFile;                         // start file or folder; none lets the platform choose
        juce::String patterns;                          // wildcard patterns joined with ";"; empty: every file
        int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

        bool isSave() const { return (flags & juce::FileBrowserComponent::saveMode) != 0; }
    };

    struct QuestionRequest
    {
        juce::String title;
        juce::String message;
        juce::String yesText = "Yes";
        juce::String noText = "No";
    };

    using MenuCallback = std::function<void (int chosenId)>;              // 0: dismissed
    using FileCallback = std::function<void (const juce::File& chosen)>;   // juce::File(): cancelled
    using QuestionCallback = std::function<void (bool yes)>;               // false: no, or closed

    // Stands in for the user. An answer may be given at any time, once (later calls are
    // ignored); one given while the menu is still being shown is passed on through the
    // message queue. An answer dropped uncalled leaves onChosen uncalled and frees the menu's look.
    class Responder
    {
    public:
        virtual ~Responder() = default;
        virtual void menuShown (const MenuRequest&, MenuCallback answer) = 0;
        virtual void fileDialogShown (const FileRequest&, FileCallback answer) = 0;
        virtual void questionShown (const QuestionRequest&, QuestionCallback answer) = 0;
    };

    // Shows the menu and calls onChosen with the chosen id later, never from inside this call.
    // The look-and-feel (may be null) is set on the menu and lives exactly as long as the menu.
    // A menu without entries is not shown and answers 0. When a target component was given and
    // is deleted before the choice arrives, onChosen is not called.
    static void showMenu (juce::PopupMenu menu,
                          const juce::PopupMenu::Options& options,
                          std::unique_ptr<juce::LookAndFeel> lookAndFeel,
                          MenuCallback onChosen);

    // Shows an open or save dialog and calls onChosen later with the file, or juce::File()
    // when cancelled; never from inside this call.
    static void showFileDialog (const FileRequest& request, FileCallback onChosen);

    // Asks a question with a yes and a no button and calls onAnswered later with true for yes;
    // never from inside this call.
    static void askQuestion (const QuestionRequest& request, QuestionCallback onAnswered);

    // nullptr brings back the real menus and dialogs. The responder is not owned.
    static void setResponder (Responder* responder) noexcept;
    static Responder* getResponder() noexcept;

    // What a menu holds, as a responder sees it.
    static std::vector<MenuEntry> describe (const juce::PopupMenu& menu);
};
