#pragma once

#include "engine/UiSeam.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vemora::test
{
// Stands in for the user at every popup menu and file dialog while it lives, recording what
// was shown. Choices are taken in order. A choice scripted before a menu or dialog appears
// answers it through the message queue, as a user would, so pump messages (pumpUntil) to let
// the code after the choice run; choices still queued when this object dies are dropped.
// A menu or dialog shown with no choice scripted stays open; a choice made while it is open
// answers it at once. Either kind of choice may show the next menu or dialog.
class ScriptedUi : public UiSeam::Responder
{
public:
    ScriptedUi();
    ~ScriptedUi() override;

    void chooseMenuItem (int id);
    void dismissMenu() { chooseMenuItem (0); }
    void chooseFile (const juce::File& file);
    void cancelFileDialog() { chooseFile (juce::File()); }

    const std::vector<UiSeam::MenuRequest>& menus() const noexcept { return shownMenus; }
    const std::vector<UiSeam::FileRequest>& fileDialogs() const noexcept { return shownDialogs; }
    size_t openMenus() const noexcept { return waitingMenus.size(); }
    size_t openFileDialogs() const noexcept { return waitingDialogs.size(); }

    // A compact picture of a menu: "11 a | 10 b | --- | 14 c"; a submenu reads
    // "> Title { 1 x | 2 y }", a section header "[Title]", a disabled item "(5 e)", a ticked one "5 e*".
    static juce::String layoutOf (const std::vector<UiSeam::MenuEntry>& entries);

    void menuShown (const UiSeam::MenuRequest&, UiSeam::MenuCallback answer) override;
    void fileDialogShown (const UiSeam::FileRequest&, UiSeam::FileCallback answer) override;

private:
    void answerLater (std::function<void()> answer);

    UiSeam::Responder* previous = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::vector<UiSeam::MenuRequest> shownMenus;
    std::vector<UiSeam::FileRequest> shownDialogs;
    std::deque<int> menuChoices;
    std::deque<juce::File> fileChoices;
    std::deque<UiSeam::MenuCallback> waitingMenus;
    std::deque<UiSeam::FileCallback> waitingDialogs;
};
} // namespace vemora::test
