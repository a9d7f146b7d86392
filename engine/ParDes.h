#pragma once

#include "engine/VemoraJuce.h"

#include <functional>
#include <memory>

// Collects the entries of a simple popup menu and shows it. An id of 1 or more is an item,
// an id of 0 or less a separator. One ParDes describes one menu; nothing removes entries.
class ParDes : public juce::Component
{
public:
    ParDes() = default;
    ~ParDes() override = default;

    void menu_Add (int id, juce::String text);

    // The menu the entries describe.
    juce::PopupMenu buildMenu() const;

    // Shows the menu at target (at the mouse when null) in the popup look and calls onChosen
    // later with the chosen id, 0 when dismissed or when there are no entries. The entries are
    // copied into the menu, so this ParDes may be gone before the choice arrives.
    void SimplePopupMenu (juce::Component* target, std::function<void (int chosenId)> onChosen) const;

    // The value list of a control: entry ids are value + 1. onValue gets the chosen value, and
    // only while the owner still exists; a dismissed menu calls nothing.
    static void showValueList (juce::Component& owner, const juce::Array<int>& ids, const juce::StringArray& texts,
                               std::function<void (int value)> onValue);

    // A new popup-menu look, owned by the caller (the same as paramClass::setLAF).
    static std::unique_ptr<juce::LookAndFeel_V2> setLAF();

    juce::StringArray itemTexts;
    juce::Array<int> itemIds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParDes)
};
