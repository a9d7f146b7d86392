#pragma once

#include "kit/LibBut.h"
#include "kit/LibButListener.h"
#include "kit/ListenerList.h"
#include "kit/textmsgListener.h"

#include <memory>

// The system's own question and text-entry dialog: a title, a one-line text editor, up to
// three buttons (OK, NO, Cancel) and, when asked for, a category chooser. Its owner shows and
// hides it and reads the editor's text and the chosen category when a listener call arrives;
// the dialog never hides itself.
class TextInputCont : public juce::Component,
                      public LibButListener
{
public:
    static constexpr int okId = 1201;
    static constexpr int noId = 1200;
    static constexpr int cancelId = 1202;

    TextInputCont();
    ~TextInputCont() override;

    void addListener (textmsgListener* l) { listeners.add (l); }
    void removeListener (textmsgListener* l) { listeners.remove (l); }

    // An empty label hides its button; a negative category hides the chooser.
    void showTextInp (const juce::String& titleText, const juce::String& text, const juce::String& cancelLabel,
                      const juce::String& okLabel, const juce::String& noLabel, int categoryIndex,
                      int messageIdToReport, int extraToReport);

    // The chooser's text for a category: its name in capitals, "*/*" from 26 on.
    static juce::String categoryTextFor (int categoryIndex);

    // The one-line name editor of this dialog and of the set-current dialog: editable, caret,
    // scroll bars and popup menu shown, plain font 16; Return does not start a new line.
    static std::unique_ptr<juce::TextEditor> makeNameEditor();

    void LibBut_Clicked (LibBut* button, int id) override;
    void LibBut_Enter (LibBut*, int) override {}
    void LibBut_Exit (LibBut*, int) override {}

    bool keyPressed (const juce::KeyPress&) override { return false; }
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void resized() override;
    void paint (juce::Graphics& g) override;

    std::unique_ptr<juce::TextEditor> editor;
    juce::Colour backgroundColour { 0xFF191919 };
    juce::Rectangle<int> categoryBox { 0, 0, 150, 30 };
    bool categoryShown = false;
    juce::String categoryText;
    int category = -1;
    float categoryFontHeight = 15.0f;
    int messageId = 0;
    int extra = 0;
    std::unique_ptr<LibBut> okButton, cancelButton, noButton;
    std::unique_ptr<juce::Label> title;

private:
    void showCategoryMenu();

    ListenerList<textmsgListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};
