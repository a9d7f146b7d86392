#pragma once

#include "kit/LibButListener.h"
#include "kit/ListenerList.h"
#include "library/textSetCurListener.h"

#include <memory>

class LibBut;
class ProcessorAccess;

// The set-current dialog over the whole preset-bank page: the name to store the edit buffer
// under, the slot it replaces (chosen in a popup of the 128 slots), OK and CANCEL. The page
// fills it when it opens and hides it when a listener call arrives; the dialog stores nothing.
class TextSetCurCont : public juce::Component,
                       public LibButListener,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int okId = 1201;
    static constexpr int cancelId = 1202;
    static constexpr int firstSlotMenuId = 1000;
    static constexpr int numSlots = 128;
    static constexpr juce::uint32 backgroundColour = 0xFF191919;

    explicit TextSetCurCont (ProcessorAccess& processor);
    ~TextSetCurCont() override;

    void addListener (textSetCurListener* l) { listeners.add (l); }
    void removeListener (textSetCurListener* l) { listeners.remove (l); }

    // The editor's text for an edit-buffer name: "Untitled" for an empty name or one that
    // starts with "---"; trailing spaces removed.
    static juce::String editorTextFor (const juce::String& editBufferName);

    // The slot box's text: the slot's number, four spaces and its name.
    static juce::String captionFor (int slot, const juce::String& name);

    // The slot to replace; the caption reads its name from the preset bank.
    void setTarget (int slot);

    // The popup of the 128 slots, as the slot box shows it.
    void showSlotMenu();

    void LibBut_Clicked (LibBut* button, int id) override;
    void LibBut_Enter (LibBut*, int) override {}
    void LibBut_Exit (LibBut*, int) override {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void paint (juce::Graphics& g) override;
    void resized() override;

    static juce::Rectangle<int> editorBounds (int w) noexcept { return { (w - 280) / 2, 64, 280, 24 }; }
    static juce::Rectangle<int> slotBoxBounds (int w) noexcept { return { (w - 280) / 2, 140, 280, 30 }; }
    static juce::Rectangle<int> okBounds (int w) noexcept { return { (w - 220) / 2, 256, 100, 34 }; }
    static juce::Rectangle<int> cancelBounds (int w) noexcept { return { (w - 220) / 2 + 120, 256, 100, 34 }; }

    ProcessorAccess& processor;
    std::unique_ptr<juce::TextEditor> editor;
    juce::Rectangle<int> slotBox { 0, 140, 280, 30 };
    int targetSlot = 0;
    std::unique_ptr<LibBut> okButton, cancelButton;
    juce::String slotCaption;

private:
    ListenerList<textSetCurListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
};
