/*
 * Takes the place of the UI responder for its lifetime and restores the one it found when
 * destroyed. Menus, file dialogs and questions each have a Script. show records the request, then
 * either answers it from the front of the scripted choices through an asynchronous message or
 * parks its callback as open. choose either answers a parked callback at once or queues the choice
 * for the next request. A shared flag, cleared in the destructor, keeps queued answers from
 * reaching callbacks once the object is gone. layoutOf stands apart and renders a menu's entries
 * as one line.
 */
#include "tests/support/ScriptedUi.h"

#include <algorithm>

namespace vemora::test
{
ScriptedUi::ScriptedUi() : previous (UiSeam::getResponder())
{
    UiSeam::setResponder (this);
}

ScriptedUi::~ScriptedUi()
{
    *alive = false;
    UiSeam::setResponder (previous);
}

template <typename S, typename Answer>
void ScriptedUi::choose (S& script, Answer answer, size_t openIndex)
{
    if (script.waiting.empty())
    {
        script.choices.push_back (answer);
        return;
    }

    // A debug build stops on an index past the open ones; otherwise it is clamped to the newest,
    // so index 5 with two open answers the second.
    jassert (openIndex < script.waiting.size());
    openIndex = std::min (openIndex, script.waiting.size() - 1);
    auto callback = std::move (script.waiting[openIndex]);
    // The callback is removed before it runs, because it may show another request that is then
    // pushed onto waiting.
    script.waiting.erase (script.waiting.begin() + (long) openIndex);
    callback (answer);
}

template <typename S, typename Request, typename Callback>
void ScriptedUi::show (S& script, const Request& request, Callback answer)
{
    script.shown.push_back (request);

    if (script.choices.empty())
    {
        script.waiting.push_back (std::move (answer));
        return;
    }

    auto choice = script.choices.front();
    script.choices.pop_front();
    // The lambda holds its own copy of the shared flag, so it can still check it after this object
    // is destroyed.
    juce::MessageManager::callAsync ([token = alive, answer = std::move (answer), choice]
    {
        if (*token)
            answer (choice);
    });
}

void ScriptedUi::chooseMenuItem (int id) { choose (menuScript, id); }

void ScriptedUi::chooseFile (const juce::File& file) { choose (fileScript, file); }

void ScriptedUi::chooseFileIn (size_t openDialog, const juce::File& file) { choose (fileScript, file, openDialog); }

void ScriptedUi::answerQuestion (bool yes) { choose (questionScript, yes); }

void ScriptedUi::menuShown (const UiSeam::MenuRequest& request, UiSeam::MenuCallback answer)
{
    show (menuScript, request, std::move (answer));
}

void ScriptedUi::fileDialogShown (const UiSeam::FileRequest& request, UiSeam::FileCallback answer)
{
    show (fileScript, request, std::move (answer));
}

void ScriptedUi::questionShown (const UiSeam::QuestionRequest& request, UiSeam::QuestionCallback answer)
{
    show (questionScript, request, std::move (answer));
}

juce::String ScriptedUi::layoutOf (const std::vector<UiSeam::MenuEntry>& entries)
{
    using Kind = UiSeam::MenuEntry::Kind;
    juce::String out;
    int depth = 0;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];

        // Closes one submenu for each level the entry's depth drops.
        for (; depth > e.depth; --depth)
            out << " }";

        // Right after an opening brace only a space is written, giving "> T { 1 x" rather than ">
        // T { | 1 x".
        if (i > 0 && ! out.endsWith ("{"))
            out << " | ";
        else if (i > 0)
            out << " ";

        switch (e.kind)
        {
            case Kind::separator: out << "---"; break;
            case Kind::header:    out << "[" << e.text << "]"; break;
            case Kind::subMenu:   out << "> " << e.text << " {"; ++depth; break;
            case Kind::item:
            {
                juce::String item = juce::String (e.id) + " " + e.text;
                if (e.ticked)
                    item << "*";
                out << (e.enabled ? item : "(" + item + ")");
                break;
            }
        }
    }

    for (; depth > 0; --depth)
        out << " }";

    return out;
}
} // namespace vemora::test
