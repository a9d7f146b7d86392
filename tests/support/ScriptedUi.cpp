#include "tests/support/ScriptedUi.h"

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

void ScriptedUi::answerLater (std::function<void()> answer)
{
    juce::MessageManager::callAsync ([token = alive, answer = std::move (answer)]
    {
        if (*token)
            answer();
    });
}

void ScriptedUi::chooseMenuItem (int id)
{
    if (waitingMenus.empty())
    {
        menuChoices.push_back (id);
        return;
    }

    auto answer = std::move (waitingMenus.front());
    waitingMenus.pop_front();
    answer (id);
}

void ScriptedUi::chooseFile (const juce::File& file)
{
    if (waitingDialogs.empty())
    {
        fileChoices.push_back (file);
        return;
    }

    auto answer = std::move (waitingDialogs.front());
    waitingDialogs.pop_front();
    answer (file);
}

void ScriptedUi::menuShown (const UiSeam::MenuRequest& request, UiSeam::MenuCallback answer)
{
    shownMenus.push_back (request);

    if (menuChoices.empty())
    {
        waitingMenus.push_back (std::move (answer));
        return;
    }

    const int id = menuChoices.front();
    menuChoices.pop_front();
    answerLater ([answer, id] { answer (id); });
}

void ScriptedUi::fileDialogShown (const UiSeam::FileRequest& request, UiSeam::FileCallback answer)
{
    shownDialogs.push_back (request);

    if (fileChoices.empty())
    {
        waitingDialogs.push_back (std::move (answer));
        return;
    }

    const auto file = fileChoices.front();
    fileChoices.pop_front();
    answerLater ([answer, file] { answer (file); });
}

juce::String ScriptedUi::layoutOf (const std::vector<UiSeam::MenuEntry>& entries)
{
    using Kind = UiSeam::MenuEntry::Kind;
    juce::String out;
    int depth = 0;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];

        for (; depth > e.depth; --depth)
            out << " }";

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
