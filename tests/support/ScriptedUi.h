#pragma once

#include "engine/UiSeam.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace vemora::test
{
// Stands in for the user at every popup menu, file dialog and question while it lives,
// recording what was shown. Choices are taken in order. A choice scripted before a menu,
// dialog or question appears answers it through the message queue, as a user would, so pump
// messages (pumpUntil) to let the code after the choice run; choices still queued when this
// object dies are dropped. One shown with no choice scripted stays open; a choice made while
// it is open answers it at once (the oldest open one first). Any choice may show the next one.
class ScriptedUi : public UiSeam::Responder
{
public:
    ScriptedUi();
    ~ScriptedUi() override;

    void chooseMenuItem (int id);
    void dismissMenu() { chooseMenuItem (0); }
    void chooseFile (const juce::File& file);
    void cancelFileDialog() { chooseFile (juce::File()); }
    // Answers the open file dialog at this place among the open ones (0 the oldest).
    void chooseFileIn (size_t openDialog, const juce::File& file);
    void answerQuestion (bool yes);

    const std::vector<UiSeam::MenuRequest>& menus() const noexcept { return menuScript.shown; }
    const std::vector<UiSeam::FileRequest>& fileDialogs() const noexcept { return fileScript.shown; }
    const std::vector<UiSeam::QuestionRequest>& questions() const noexcept { return questionScript.shown; }
    size_t openMenus() const noexcept { return menuScript.waiting.size(); }
    size_t openFileDialogs() const noexcept { return fileScript.waiting.size(); }
    size_t openQuestions() const noexcept { return questionScript.waiting.size(); }

    // A compact picture of a menu: "11 a | 10 b | --- | 14 c"; a submenu reads
    // "> Title { 1 x | 2 y }", a section header "[Title]", a disabled item "(5 e)", a ticked one "5 e*".
    static juce::String layoutOf (const std::vector<UiSeam::MenuEntry>& entries);

    void menuShown (const UiSeam::MenuRequest&, UiSeam::MenuCallback answer) override;
    void fileDialogShown (const UiSeam::FileRequest&, UiSeam::FileCallback answer) override;
    void questionShown (const UiSeam::QuestionRequest&, UiSeam::QuestionCallback answer) override;

private:
    // What was shown of one kind, the choices scripted ahead, and the ones still open.
    template <typename Request, typename Answer, typename Callback>
    struct Script
    {
        std::vector<Request> shown;
        std::deque<Answer> choices;
        std::deque<Callback> waiting;
    };

    template <typename S, typename Answer>
    void choose (S& script, Answer answer, size_t openIndex = 0);

    template <typename S, typename Request, typename Callback>
    void show (S& script, const Request& request, Callback answer);

    UiSeam::Responder* previous = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    Script<UiSeam::MenuRequest, int, UiSeam::MenuCallback> menuScript;
    Script<UiSeam::FileRequest, juce::File, UiSeam::FileCallback> fileScript;
    Script<UiSeam::QuestionRequest, bool, UiSeam::QuestionCallback> questionScript;
};
} // namespace vemora::test
