/*
 * Builds the dialog from two LibBut buttons that report to this component, a name editor and a
 * painted slot box. setTarget clamps the slot, reads its name under the engine lock and rebuilds
 * the caption. A press inside the slot box opens a popup of all slots, and its choice calls
 * setTarget again. OK and CANCEL go to the textSetCurListener list, OK carrying targetSlot.
 * resized places everything from the static bounds functions.
 */
#include "library/TextSetCurCont.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ParDes.h"
#include "engine/ProcessorAccess.h"
#include "engine/UiSeam.h"
#include "kit/LibBut.h"
#include "kit/SkinFonts.h"
#include "kit/TextInputCont.h"

TextSetCurCont::TextSetCurCont (ProcessorAccess& p) : processor (p)
{
    // The ids tell the two buttons apart in LibBut_Clicked.
    okButton = std::make_unique<LibBut> ("OK", okId, 0.0f);
    cancelButton = std::make_unique<LibBut> ("CANCEL", cancelId, 0.0f);
    for (auto* button : { okButton.get(), cancelButton.get() })
    {
        addChildComponent (*button);
        button->addListener (this);
        button->setVisible (true);
    }

    editor = TextInputCont::makeNameEditor();
    addAndMakeVisible (*editor);

    setSize (600, 400);
}

TextSetCurCont::~TextSetCurCont()
{
    // The listeners come off while the buttons still exist; the unique_ptr members destroy them
    // only after this body.
    for (auto* button : { okButton.get(), cancelButton.get() })
        button->removeListener (this);
    removeAllChildren();
}

//==============================================================================
juce::String TextSetCurCont::editorTextFor (const juce::String& editBufferName)
{
    // "Pad   " gives "Pad", and "---x" gives "Untitled"; only trailing spaces go.
    if (editBufferName.isEmpty() || editBufferName.startsWith ("---"))
        return "Untitled";
    return editBufferName.trimCharactersAtEnd (" ");
}

juce::String TextSetCurCont::captionFor (int slot, const juce::String& name)
{
    // Slot 0 named Lead reads "1    Lead".
    return juce::String (slot + 1) + "    " + name;
}

void TextSetCurCont::setTarget (int slot)
{
    // -3 becomes 0 and 200 becomes 127.
    targetSlot = juce::jlimit (0, numSlots - 1, slot);
    juce::String name;
    {
        auto& eng = processor.getEngine();
        const juce::ScopedLock sl (eng.engineLock);
        // Without a bank the name stays empty and the caption shows only the number.
        if (eng.presetBank != nullptr)
            name = eng.presetBank->get_ProgramName (targetSlot);
    }
    slotCaption = captionFor (targetSlot, name);
    repaint();
}

//==============================================================================
void TextSetCurCont::LibBut_Clicked (LibBut*, int id)
{
    if (id == okId)
    {
        const int slot = targetSlot;
        listeners.call ([slot] (textSetCurListener& l) { l.SetCur_Action_OK (slot); });
    }
    else if (id == cancelId)
    {
        listeners.call ([] (textSetCurListener& l) { l.SetCur_Action_CANCEL(); });
    }
}

void TextSetCurCont::mouseDown (const juce::MouseEvent& e)
{
    // Strict comparisons: a press on the box's edge opens nothing.
    if (e.x > slotBox.getX() && e.x < slotBox.getRight() && e.y > slotBox.getY() && e.y < slotBox.getBottom())
        showSlotMenu();
}

void TextSetCurCont::showSlotMenu()
{
    juce::StringArray names;
    {
        auto& eng = processor.getEngine();
        const juce::ScopedLock sl (eng.engineLock);
        if (eng.presetBank != nullptr)
            for (int s = 0; s < numSlots; ++s)
                names.add (eng.presetBank->get_ProgramName (s));
    }

    juce::PopupMenu menu;
    for (int s = 0; s < names.size(); ++s)
        menu.addItem (firstSlotMenuId + s, captionFor (s, names[s]), true, false);

    // The menu's look lives as long as the menu, in the seam.
    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options(), ParDes::setLAF(),
                      [safe = juce::Component::SafePointer<TextSetCurCont> (this)] (int chosen)
                      {
                          // The range check rejects a dismissed menu's 0 and any other id, and the
                          // SafePointer is null if the dialog was deleted before the choice.
                          if (safe != nullptr && chosen >= firstSlotMenuId && chosen < firstSlotMenuId + numSlots)
                              safe->setTarget (chosen - firstSlotMenuId);
                      });
}

//==============================================================================
void TextSetCurCont::resized()
{
    const int w = getWidth();
    editor->setBounds (editorBounds (w));
    // slotBox drives both the press test and the paint; until the first resized it keeps its
    // initial value.
    slotBox = slotBoxBounds (w);
    okButton->setBounds (okBounds (w));
    cancelButton->setBounds (cancelBounds (w));
    okButton->repaint();
    cancelButton->repaint();
}

void TextSetCurCont::paint (juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll (juce::Colour (backgroundColour));

    // The frame reaches one pixel past the box on the left, top and right, and three below it.
    const juce::Rectangle<int> frame (slotBox.getX() - 1, slotBox.getY() - 1, slotBox.getWidth() + 2, slotBox.getHeight() + 4);
    g.setColour (juce::Colours::black);
    g.fillRect (frame);
    g.setColour (juce::Colours::white);
    g.drawRect (frame.toFloat(), 1.0f);

    g.setFont (SkinFonts::font ("Arial", 20.0f, juce::Font::plain));
    g.drawText (slotCaption, slotBox, juce::Justification::centred, true);

    g.setFont (SkinFonts::font ("Arial", 24.0f, juce::Font::plain));
    g.drawText ("Preset name:", juce::Rectangle<int> (20, 24, w - 40, 30), juce::Justification::centred, true);
    // Both texts are centred in rectangles from y 24, so heights 30 and 180 put them around y 39
    // and y 114.
    g.drawText ("Replace:", juce::Rectangle<int> (20, 24, w - 40, 180), juce::Justification::centred, true);
}
