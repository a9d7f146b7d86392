/*
 * Builds popup menus from id/text entries and shows them through UiSeam in the popup look.
 * menu_Add appends to two parallel arrays, and buildMenu turns them into items and separators.
 * showValueList uses value + 1 as each entry's id and maps the choice back.
 */
#include "engine/ParDes.h"

#include "engine/paramClass.h"
#include "engine/UiSeam.h"

void ParDes::menu_Add (int id, juce::String text)
{
    itemIds.add (id);
    itemTexts.add (std::move (text));
}

juce::PopupMenu ParDes::buildMenu() const
{
    juce::PopupMenu menu;

    for (int i = 0; i < itemTexts.size(); ++i)
    {
        // A text with no matching id, possible because the arrays are public, becomes a separator,
        // as id 0 would.
        const int id = i < itemIds.size() ? itemIds.getUnchecked (i) : 0;

        if (id >= 1)
            menu.addItem (id, itemTexts[i], true, false);
        else
            menu.addSeparator();
    }

    return menu;
}

void ParDes::SimplePopupMenu (juce::Component* target, std::function<void (int)> onChosen) const
{
    UiSeam::showMenu (buildMenu(),
                      juce::PopupMenu::Options().withTargetComponent (target),
                      setLAF(),
                      std::move (onChosen));
}

void ParDes::showValueList (juce::Component& owner, const juce::Array<int>& ids, const juce::StringArray& texts,
                            std::function<void (int)> onValue)
{
    ParDes list;
    // Texts shorter than ids give empty item texts, because StringArray's operator[] returns an
    // empty string out of range.
    for (int i = 0; i < ids.size(); ++i)
        list.menu_Add (ids[i], texts[i]);

    list.SimplePopupMenu (&owner, [safe = juce::Component::SafePointer<juce::Component> (&owner),
                                   onValue = std::move (onValue)] (int chosen)
    {
        // Chosen 0 means dismissed. Subtracting 1 undoes the value + 1 ids, so id 1 reports value
        // 0.
        if (safe != nullptr && chosen > 0)
            onValue (chosen - 1);
    });
}

std::unique_ptr<juce::LookAndFeel_V2> ParDes::setLAF()
{
    return paramClass::setLAF();
}
