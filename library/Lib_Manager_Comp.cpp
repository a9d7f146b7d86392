/*
 * Hosts the library window's content and switches between its two pages. The page buttons and the
 * DONE buttons report to LibBut_Clicked. Showing a page parks the other one off screen, sets the
 * title and lays the shown page out. Closing, whether from DONE, Escape or the system, always goes
 * through closeWindow, which raises the strip's close action. A press in the top band or on the
 * key catcher stores pressPoint, and each drag moves the window by the offset from that point.
 */
#include "library/Lib_Manager_Comp.h"
#include "library/HintLabel.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"

#include "engine/ProcessorAccess.h"
#include "kit/KeyPlayClass.h"
#include "kit/LibBut.h"
#include "kit/SkinFonts.h"
#include "kit/WinMovCan.h"

Lib_Manager_Comp::Lib_Manager_Comp (ProcessorAccess& p) : processor (p)
{
    // The button list's order is the layout's: PRESET BANK first.
    for (const auto& [caption, id] : { std::pair<const char*, int> { "PRESET BANK", idPresetBank },
                                       std::pair<const char*, int> { "LIBRARY", idLibrary } })
    {
        // The OwnedArray owns each button. Registering this component sends every click, hover and
        // exit to the LibBut_ handlers below.
        auto* button = pageButtons.add (new LibBut (caption, id));
        addAndMakeVisible (*button);
        button->addListener (this);
    }

    strip = std::make_unique<WinMovCan>();
    addAndMakeVisible (*strip);
    // This setBounds already calls resized, while keyCatcher and hintLabel are still null. That is
    // why resized checks them for null.
    setBounds (getX(), getY(), buildWidth, defaultHeight);

    // The window opens on the PRESET BANK page: pressing its button builds it.
    LibBut_Clicked (pageButtons.getFirst(), idPresetBank);

    // The catcher is added after the page, so it sits in front of it. It covers x 100 to 300 of
    // the title band and acts as a second drag handle.
    keyCatcher = std::make_unique<KeyPlayClass> (processor.getEngine(), keyContext);
    keyCatcher->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    addAndMakeVisible (*keyCatcher);
    keyCatcher->addListener (this);
    keyCatcher->backgroundColour = juce::Colour (catcherBackground);
    keyCatcher->textColour = juce::Colour (catcherText);
    keyCatcher->setBounds (catcherBounds());

    hintLabel = makeHintLabel (juce::Colour (hintColour));
    addAndMakeVisible (*hintLabel);
}

Lib_Manager_Comp::~Lib_Manager_Comp()
{
    pageButtons.clear();

    // Deleting the LIBRARY page writes the default library.
    libraryPage.reset();
    presetPage.reset();
    strip.reset();
    keyCatcher.reset();
    hintLabel.reset();
    title.clear();
}

//==============================================================================
juce::String Lib_Manager_Comp::titleText() const
{
    // Before a page is shown the title is empty, which gives "RIDE 5 : ". The constructor shows
    // PRESET BANK, so from then on it reads "RIDE 5 : PRESET BANK".
    return "RIDE 5 : " + title;
}

void Lib_Manager_Comp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    const auto band = titleBand (getWidth());
    g.setColour (juce::Colour (bandColour));
    g.fillRect (band);
    g.setColour (juce::Colour (titleColour));
    g.setFont (SkinFonts::font ("Arial", 15.0f, juce::Font::plain));
    g.drawText (titleText(), band, juce::Justification::centred, true);
}

void Lib_Manager_Comp::resized()
{
    const int w = getWidth(), h = getHeight();

    // Called while the constructor is still building the children.
    if (strip != nullptr)
        strip->setBounds (stripBounds());
    // Button i starts at x = 20 + 110·i, so PRESET BANK is at 20 and LIBRARY at 130, each 100
    // wide.
    for (int i = 0; i < pageButtons.size(); ++i)
        pageButtons.getUnchecked (i)->setBounds (pageButtonBounds (i));

    // A hidden page stays parked where it was put.
    for (auto* page : { static_cast<juce::Component*> (libraryPage.get()), static_cast<juce::Component*> (presetPage.get()) })
        if (page != nullptr && page->isVisible())
            page->setBounds (pageBounds (w, h));

    // The hint label is right-aligned and 400 wide: in a 500×620 window it sits at x 100, y 590.
    if (hintLabel != nullptr)
        hintLabel->setBounds (hintBounds (w, h));
}

//==============================================================================
void Lib_Manager_Comp::park (juce::Component* page)
{
    // The page is null until it has been shown once.
    if (page == nullptr)
        return;
    // The page goes to -1000,-1000 at 20×20. resized skips hidden pages, so it stays there until
    // it is shown again.
    page->setBounds (hiddenPageBounds());
    page->setVisible (false);
}

void Lib_Manager_Comp::Show_FXB (bool)
{
    // Parking first keeps at most one page visible.
    park (libraryPage.get());
    title = "PRESET BANK";

    if (presetPage == nullptr)
    {
        auto page = std::make_unique<Plugin_Bank> (processor);
        // This size applies only until resized below gives the visible page pageBounds.
        page->setBounds (page->getX(), page->getY(), buildWidth, 600);
        presetPage = std::move (page);
        addAndMakeVisible (*presetPage);
        // DONE closes the window, the page's double click included.
        presetPage->button (Plugin_Bank::doneIndex)->addListener (this);
    }

    // The list shows the host's program without selecting it again.
    presetPage->list->followPreset (presetPage->currentPreset());

    presetPage->setVisible (true);
    // Without this call the page would keep its parked or build-time bounds.
    resized();
    repaint();
}

void Lib_Manager_Comp::Show_LIB (bool)
{
    // The reverse of Show_FXB: the preset page is parked and the library page is shown.
    park (presetPage.get());
    title = "LIBRARY";

    if (libraryPage == nullptr)
    {
        // Built on the first showing and kept; the page reads the default library itself.
        libraryPage = std::make_unique<LibClass> (processor);
        addAndMakeVisible (*libraryPage);
        libraryPage->buttons[LibClass::done]->addListener (this);
    }

    libraryPage->setVisible (true);
    resized();
    repaint();
}

void Lib_Manager_Comp::closeWindow()
{
    // The strip is always built in its normal mode, so closing is the listeners' to do.
    if (strip == nullptr)
        return;
    // The listeners receive the strip and the close code, the same as a press of the strip's own
    // close control.
    auto* s = strip.get();
    s->listeners.call ([s] (winToolListener& l) { l.WIN_Action (s, WinMovCan::codeClose); });
}

//==============================================================================
void Lib_Manager_Comp::LibBut_Clicked (LibBut*, int id)
{
    // Any other id is ignored.
    switch (id)
    {
        case idPresetBank: Show_FXB(); break;
        case idLibrary:    Show_LIB(); break;
        case idDone:       closeWindow(); break;
        default:           break;
    }
}

void Lib_Manager_Comp::LibBut_Enter (LibBut* button, int)
{
    // dontSendNotification changes the text without notifying the label's listeners.
    if (hintLabel != nullptr && button != nullptr)
        hintLabel->setText (button->hint, juce::dontSendNotification);
}

void Lib_Manager_Comp::LibBut_Exit (LibBut*, int)
{
    if (hintLabel != nullptr)
        hintLabel->setText ({}, juce::dontSendNotification);
}

bool Lib_Manager_Comp::KeyPlayCommand (int, unsigned char code, bool, bool, bool, bool)
{
    // Modifiers are not checked, so Shift+Escape also closes. Returning false leaves every other
    // key unhandled.
    if (code != keyEscape)
        return false;
    closeWindow();
    return true;
}

//==============================================================================
void Lib_Manager_Comp::moveWindowBy (juce::Point<int> distance)
{
    // With no window set, drags have no effect.
    if (window != nullptr)
        window->setBounds (window->getBounds() + distance);
}

void Lib_Manager_Comp::KPMouseDown (int x, int y)
{
    pressPoint = { x, y };
    dragging = true;
}

void Lib_Manager_Comp::KPMouseDrag (int x, int y)
{
    lastDragPoint = { x, y };
    // Each event moves the window by the offset from the press point. Example: a press at (150,10)
    // and a drag at (155,12) move the window by (5,2).
    moveWindowBy (lastDragPoint - pressPoint);
}

void Lib_Manager_Comp::mouseMove (const juce::MouseEvent& e)
{
    // The cursor shows the dragging hand only for y ≤ 21.
    setMouseCursor (e.y <= titleCursorBottom ? juce::MouseCursor::DraggingHandCursor
                                             : juce::MouseCursor::NormalCursor);
}

void Lib_Manager_Comp::mouseDown (const juce::MouseEvent& e)
{
    // dragging is reset on every press. A press at y 19 starts a drag, while one at y 20 does not.
    dragging = false;
    pressPoint = e.getPosition();
    if (e.y < dragZoneBottom)
        dragging = true;
}

void Lib_Manager_Comp::mouseDrag (const juce::MouseEvent& e)
{
    // Presses below the drag zone never move the window.
    if (! dragging)
        return;
    lastDragPoint = e.getPosition();
    moveWindowBy (lastDragPoint - pressPoint);
}
