/*
 * Implements a reusable dialog. showTextInp fills the title, editor text and button labels, stores
 * the message id and extra value to report, decides whether the category box shows, and then
 * re-lays out the dialog. LibBut_Clicked maps a button id to the OK, NO or Cancel listener call,
 * passing the stored id and extra. A press inside the category box opens a popup of all
 * categories, and the menu callback writes the choice back. resized places everything from the
 * current width, the category flag and which buttons are visible, so it must run after any of
 * these change.
 */
#include "kit/TextInputCont.h"

#include "engine/CategoryNames.h"
#include "engine/ParDes.h"
#include "kit/SkinFonts.h"
#include "engine/UiSeam.h"

TextInputCont::TextInputCont()
{
    okButton = std::make_unique<LibBut> ("OK", okId, 0.0f);
    cancelButton = std::make_unique<LibBut> ("Cancel", cancelId, 0.0f);
    noButton = std::make_unique<LibBut> ("NO", noId, 0.0f);

    // The dialog listens to its own buttons; the destructor removes these listeners before the
    // buttons go.
    for (auto* button : { okButton.get(), cancelButton.get(), noButton.get() })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    editor = makeNameEditor();
    addAndMakeVisible (*editor);

    title = std::make_unique<juce::Label>();
    title->setFont (juce::Font (24.0f));
    title->setJustificationType (juce::Justification::centred);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    title->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    title->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    title->setEditable (false, false, false);
    addAndMakeVisible (*title);

    setSize (600, 400);
}

TextInputCont::~TextInputCont()
{
    for (auto* button : { okButton.get(), cancelButton.get(), noButton.get() })
        button->removeListener (this);

    // This detaches the children; the unique_ptr members delete them afterwards.
    removeAllChildren();
}

std::unique_ptr<juce::TextEditor> TextInputCont::makeNameEditor()
{
    auto editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (false, false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setReadOnly (false);
    editor->setScrollbarsShown (true);
    editor->setCaretVisible (true);
    editor->setPopupMenuEnabled (true);
    editor->setFont (juce::Font (16.0f));
    return editor;
}

juce::String TextInputCont::categoryTextFor (int categoryIndex)
{
    if (categoryIndex >= CategoryNames::numCategories)
        return "*/*";

    return CategoryNames::Name (categoryIndex).toUpperCase();
}

void TextInputCont::showTextInp (const juce::String& titleText, const juce::String& text, const juce::String& cancelLabel,
                                 const juce::String& okLabel, const juce::String& noLabel, int categoryIndex,
                                 int messageIdToReport, int extraToReport)
{
    title->setText (titleText, juce::dontSendNotification);
    // Passing true sends the editor's text-changed message to its listeners.
    editor->setText (text, true);

    messageId = messageIdToReport;
    extra = extraToReport;
    category = categoryIndex;

    // When the box is hidden, categoryText keeps its old value, but paint and mouseDown skip it.
    categoryShown = categoryIndex >= 0;
    if (categoryShown)
        categoryText = categoryTextFor (categoryIndex);

    // Pairs each button with its label in the order Cancel, OK, NO.
    const std::pair<LibBut*, const juce::String*> labels[] = {
        { cancelButton.get(), &cancelLabel }, { okButton.get(), &okLabel }, { noButton.get(), &noLabel }
    };
    for (const auto& [button, label] : labels)
    {
        // An empty label hides the button. A non-empty one becomes its text and shows it.
        if (label->isNotEmpty())
        {
            button->label = *label;
            button->setVisible (true);
        }
        else
        {
            button->setVisible (false);
        }
    }

    // resized is called directly because the size has not changed, so JUCE would not call it.
    // Visibility and the category flag still move things.
    resized();
    repaint();
}

void TextInputCont::LibBut_Clicked (LibBut*, int id)
{
    // Copying first means the reported values are the ones this showing stored, even if a listener
    // calls showTextInp again.
    const int idToReport = messageId, extraValue = extra;

    switch (id)
    {
        case okId:
            listeners.call ([=] (textmsgListener& l) { l.Msg_Action_OK (idToReport, extraValue); });
            break;
        case noId:
            listeners.call ([=] (textmsgListener& l) { l.Msg_Action_NO (idToReport, extraValue); });
            break;
        case cancelId:
            listeners.call ([=] (textmsgListener& l) { l.Msg_Action_CANCEL (idToReport, extraValue); });
            break;
        // Clicks with any other id are ignored.
        default:
            break;
    }
}

void TextInputCont::resized()
{
    const int w = getWidth();

    // The editor is centred, 280 wide, at y 64.
    editor->setBounds ((w - 280) / 2, 64, 280, 24);

    int buttonsY = 116;
    // A shown category box sits below the editor and moves the buttons down 20 px, from 116 to
    // 136. Until it is first shown, the box keeps its 150 width.
    if (categoryShown)
    {
        categoryBox.setY (94);
        categoryBox.setWidth (280);
        buttonsY = 136;
    }

    // Placed here rather than when painting, so a press before the first paint finds the box.
    categoryBox.setX ((w - categoryBox.getWidth()) / 2);

    // A message (no text field) may run to three lines, down to the buttons, from the top.
    const bool message = ! editor->isVisible();
    // With no category, a message title is 86 tall. At width 600 it spans x 20 to 580.
    title->setBounds (20, 24, w - 40, message ? buttonsY - 30 : 30);
    title->setJustificationType (message ? juce::Justification::centredTop : juce::Justification::centred);
    title->setMinimumHorizontalScale (message ? 1.0f : 0.0f); // a message wraps rather than squeezes

    // A hidden OK keeps its place.
    if (noButton->isVisible())
    {
        // Three 100-pixel buttons with 20-pixel gaps total 340. At width 600, x0 is 130: OK at
        // 130, NO at 250, Cancel at 370.
        const int x0 = (w - 340) / 2;
        okButton->setBounds (x0, buttonsY, 100, 34);
        noButton->setBounds (x0 + 120, buttonsY, 100, 34);
        cancelButton->setBounds (x0 + 240, buttonsY, 100, 34);
    }
    else
    {
        // Two buttons total 220, so at width 600, x0 is 190.
        const int x0 = (w - 220) / 2;
        okButton->setBounds (x0, buttonsY, 100, 34);
        cancelButton->setBounds (x0 + 120, buttonsY, 100, 34);
    }

    // Repainting shows any label text set by showTextInp.
    for (auto* button : { okButton.get(), cancelButton.get(), noButton.get() })
        button->repaint();
}

void TextInputCont::paint (juce::Graphics& g)
{
    // The category box is drawn only while it is shown.
    g.fillAll (backgroundColour);

    if (! categoryShown)
        return;

    g.setColour (juce::Colour (0xFF272527));
    g.fillRect (categoryBox);
    g.setColour (juce::Colour (0xFFF2F0F0));
    g.setFont (SkinFonts::font ("Arial", categoryFontHeight));
    g.drawText (categoryText, categoryBox, juce::Justification::centred, true);
}

void TextInputCont::mouseDown (const juce::MouseEvent& e)
{
    if (! categoryShown)
        return;

    const int x = e.x, y = e.y;
    // The comparisons are strict, so a press on the box's edge pixels does not open the menu.
    if (x > categoryBox.getX() && x < categoryBox.getRight() && y > categoryBox.getY() && y < categoryBox.getBottom())
        showCategoryMenu();
}

void TextInputCont::showCategoryMenu()
{
    juce::PopupMenu menu;
    // Item ids start at 1, so the callback can treat 0 as no choice.
    for (int i = 0; i < CategoryNames::numCategories; ++i)
        menu.addItem (i + 1, CategoryNames::Name (i), true, false);

    UiSeam::showMenu (std::move (menu),
                      juce::PopupMenu::Options().withTargetComponent (editor.get()),
                      ParDes::setLAF(),
                      [safe = juce::Component::SafePointer<TextInputCont> (this)] (int chosen)
                      {
                          if (safe == nullptr || chosen < 1 || chosen > CategoryNames::numCategories)
                              return;

                          // The category is stored zero-based, and only the box is repainted.
                          safe->category = chosen - 1;
                          safe->categoryText = categoryTextFor (chosen - 1);
                          safe->repaint (safe->categoryBox);
                      });
}
