/*
 * Builds the LIBRARY page and keeps its fixed layout and button visibility in step with the list.
 * Each child is created and wired in the constructor, which also reads the default library; the
 * destructor saves it. The list's notifications refresh the category counts and apply the
 * selection as the current program. The selector's choices set the list's filter and rebuild its
 * rows. Hovering over a button shows its hint.
 */
#include "library/LibClass.h"

#include "engine/CategoryNames.h"
#include "engine/ProcessorAccess.h"
#include "engine/StateChunk.h"
#include "kit/LibBut.h"
#include "kit/SkinFonts.h"
#include "kit/TextInputCont.h"
#include "library/CatContainer.h"
#include "library/SimpleLabel.h"

// The order must match the Button enum, since buttons are found by enum value, as in
// buttons[apply] and shown[i].
const LibClass::ButtonSpec LibClass::buttonSpecs[numButtons] = {
    { "LOAD", idLoad, "Load Library or Bank Files" },
    { "SAVE", idSave, "Save Library File" },
    { "CLEAR ALL", idClearAll, "Remove all items from Library" },
    { "APPLY", idApply, "Apply selected program and set as the current program" },
    { "RENAME", idRename, "Rename selected program in the Library" },
    { "DELETE", idDelete, "Delete selected program from the Library" },
    { "ADD CURRENT", idAddCurrent, "Add the current program to the Library" },
    { "DONE", idDone, "" },
};

LibClass::LibClass (ProcessorAccess& p)
    : processor (p),
      files (p.getEngine().getSettingsFolder())
{
    // The list is created first because Keep_Status and resized read it.
    list = std::make_unique<HdsFile> (processor);
    addAndMakeVisible (*list);
    list->addListener (this);
    list->columnWidths = { 50, 180 };
    list->rowHeight = 34;
    list->backgroundColour = juce::Colour (backgroundColour);

    categoryName = std::make_unique<SimpleLabel> (juce::Colour (backgroundColour));
    categoryName->textColour = juce::Colour (0xffffffff);
    categoryName->fontHeight = 16.0f;
    categoryName->fontStyle = 1;
    categoryName->justification = juce::Justification::left;
    categoryName->setSize (100, 20);
    addAndMakeVisible (*categoryName);

    for (const auto& spec : buttonSpecs)
    {
        auto* button = buttons.add (new LibBut (spec.caption, spec.id));
        button->hint = spec.hint;
        button->setSize (100, 34);
        addAndMakeVisible (*button);
    }
    for (auto* button : buttons)
        button->addListener (this);
    // APPLY is never shown and buttonBounds gives it no place; a selection is applied on click
    // instead.
    buttons[apply]->setVisible (false);

    // setSize runs resized while categories and hintLabel are still null, which is why resized
    // tests them and why their bounds are set by hand below.
    setSize (500, 600);
    Keep_Status();

    categories = std::make_unique<CatContainer>();
    addAndMakeVisible (*categories);
    categories->addListener (this);
    categories->setBounds (selectorBounds());
    categoryName->setBounds (categoryNameBounds());

    hintLabel = std::make_unique<juce::Label>();
    addAndMakeVisible (*hintLabel);
    hintLabel->setFont (SkinFonts::font ("Arial", 15.0f, juce::Font::plain));
    hintLabel->setJustificationType (juce::Justification::centredLeft);
    hintLabel->setEditable (false, false, false);
    hintLabel->setColour (juce::Label::textColourId, juce::Colour (hintColour));
    // Only the size is set here; the label's position comes from resized.
    hintLabel->setSize (400, 24);

    // The default library is the page's own: read once here, written when the page goes.
    const auto read = list->Read_Default_Library_File();
    if (list->defaultFileRefused())
        tellUser (refusedDefaultText (read, list->defaultLibraryFile(), list->keptLibraryFile()));
}

LibClass::~LibClass()
{
    list->removeListener (this);
    categories->removeListener (this);
    list->Save_Default_Library_File();
}

//==============================================================================
juce::Rectangle<int> LibClass::buttonBounds (int index, int w, int h) noexcept
{
    // All buttons share one column 120 px from the right edge. The first three are measured from
    // the top, the others from the bottom; with h = 600, DONE is at y 560, RENAME at 470, DELETE
    // at 430 and ADD CURRENT at 390.
    const int x = w - 120;
    switch (index)
    {
        case load:       return { x, 10, 100, 34 };
        case save:       return { x, 50, 100, 34 };
        case clearAll:   return { x, 90, 100, 34 };
        case rename:     return { x, h - 130, 100, 34 };
        case remove:     return { x, h - 170, 100, 34 };
        case addCurrent: return { x, h - 210, 100, 34 };
        case done:       return { x, h - 40, 100, 34 };
        default:         return {};
    }
}

void LibClass::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colour (lineColour));
    // Draws a 2 px line across the full width at y 4.
    g.fillRect (0, 4, getWidth(), 2);
}

void LibClass::resized()
{
    const int w = getWidth(), h = getHeight();

    // The row width stays 302 whatever the page width.
    list->rowWidth = 302;
    list->setBounds (listBounds());
    categoryName->setBounds (categoryNameBounds());

    // Called while the constructor is still building the children.
    if (categories != nullptr)
        categories->setBounds (selectorBounds());
    if (hintLabel != nullptr)
        hintLabel->setBounds (hintBounds (h));

    // APPLY keeps its own bounds, since buttonBounds has none for it.
    for (int i = 0; i < buttons.size(); ++i)
        if (i != apply)
            buttons.getUnchecked (i)->setBounds (buttonBounds (i, w, h));

    // An open question keeps covering the whole page.
    if (dialogShown())
        dialog->setBounds (getLocalBounds());

    Keep_Status();
}

void LibClass::mouseDown (const juce::MouseEvent& e)
{
    // Only a click on the page itself rebuilds the rows in the current mode, which also clears the
    // selection and scroll.
    if (e.eventComponent == this)
        refilter();
}

//==============================================================================
std::array<bool, LibClass::numButtons> LibClass::shownButtons (int visibleRows, int records, int selectedRecord) noexcept
{
    const bool hasRecords = records >= 1;
    // A missing selection (-1) or an index at or past records fails; with 5 records,
    // selectedRecord 5 is not valid.
    const bool selection = visibleRows >= 1 && juce::isPositiveAndBelow (selectedRecord, records);

    std::array<bool, numButtons> shown {};
    shown[load] = shown[addCurrent] = shown[done] = true;
    // These depend on the record count, not on the rows the filter shows.
    shown[save] = shown[clearAll] = hasRecords;
    shown[rename] = shown[remove] = selection;
    shown[apply] = false;
    return shown;
}

bool LibClass::hasValidSelection() const noexcept
{
    // Uses the same rule as shownButtons, so RENAME and DELETE are shown exactly when their
    // commands would act.
    return list->visibleRowCount >= 1 && juce::isPositiveAndBelow (list->selectedRecord, list->numRecords());
}

void LibClass::Keep_Status()
{
    const auto shown = shownButtons (list->visibleRowCount, list->numRecords(), list->selectedRecord);
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons.getUnchecked (i);
        if (button->isVisible() != shown[(size_t) i])
            button->setVisible (shown[(size_t) i]);
    }
}

juce::MemoryBlock LibClass::programChunk (const juce::uint8* record)
{
    juce::MemoryBlock chunk;
    StateChunk::addHeader (StateChunk::Header_Patch(), chunk);
    // Reads recordSize bytes from record, so the pointer must reach a whole record.
    chunk.append (record, (size_t) Lib_Prog_Obj::recordSize);
    return chunk;
}

void LibClass::Function_Apply()
{
    if (! hasValidSelection())
        return;

    const auto chunk = programChunk (list->libraryRecords.record (list->selectedRecord));
    processor.getAudioProcessor().setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    Keep_Status();
}

//==============================================================================
void LibClass::Action_LibClick (int code, int)
{
    // The counts are refreshed only on a rebuild, together with the total for all records.
    if (code == HdsFile::codeRebuilt)
        categories->showCounts (list->categoryCounts, list->numRecords());

    Keep_Status();
    // Every notification tries to apply. After a rebuild, Populate_Lib has set selectedRecord to
    // -1, so Function_Apply returns without applying anything.
    Function_Apply();
}

void LibClass::Action_LibDblClick (int, int)
{
    // A double click is DONE: the window's content listens to that button and closes.
    buttons[done]->click();
}

void LibClass::Action_CatCon (int index)
{
    // The all-records index shows everything; an index in 0 to numCategories - 1 filters by that
    // category; any other index leaves the list as it is.
    if (index == CatContainer::allIndex)
    {
        categoryName->setText ({});
        categoryName->repaint();
        list->Populate_Lib (0);
    }
    else if (juce::isPositiveAndBelow (index, CategoryNames::numCategories))
    {
        categoryName->setText (CategoryNames::Name (index));
        // Populate_Lib reads categoryFilter, so it must be set first.
        list->categoryFilter = index;
        list->Populate_Lib (1);
    }
}

void LibClass::refilter()
{
    // Goes through Action_CatCon so the category label is set again along with the rows.
    Action_CatCon (list->filterMode == 1 ? list->categoryFilter : CatContainer::allIndex);
}

//==============================================================================
void LibClass::LibBut_Enter (LibBut* button, int)
{
    // Setting the text sends no change message.
    if (button != nullptr)
        hintLabel->setText (button->hint, juce::dontSendNotification);
}

void LibClass::LibBut_Exit (LibBut*, int)
{
    hintLabel->setText ({}, juce::dontSendNotification);
}
