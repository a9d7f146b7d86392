/*
 * Builds the bank browser's children and turns their clicks into action codes for the main window
 * through report. Bank buttons and grid settings are static helpers so the write window can build
 * the same column pair and grid. A category click refilters the grid and reports nothing; a bank
 * click sets the grid's mode and argument and reports 200; FILE, MIDI and PRESETS report 890, 891
 * and 201; the hidden switch reports 206 through changeListenerCallback. A click on OK reports
 * nothing from here.
 */
#include "main/BankComp.h"

#include "engine/CategoryNames.h"
#include "engine/HdsResor.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/SwitchLED.h"

namespace
{
constexpr int buttonHeight = 18;
constexpr int bankButtonWidth = 80;
constexpr int otherButtonWidth = 70;
// FILE, MIDI and PRESETS share this id, so Action_HdsButton tells them apart by pointer, never by
// id.
constexpr int commandButtonId = 6;

std::unique_ptr<HdsBut> makeButton (const juce::String& caption, int id, int width, hdsbutListener* listener)
{
    auto button = std::make_unique<HdsBut> (caption, id);
    button->InitializeMe (0, 0, width, buttonHeight);
    // The caller owns the returned button; only the listener link is set up here.
    button->addListener (listener);
    return button;
}
} // namespace

BankComp::BankComp (ProcessorAccess& p)
    : processor (p),
      logoImage (HdsResor::loadResource ("resource_r5_ImageWheel_ridelogo_png", 274, 55))
{
    setBufferedToImage (true);

    addBankButtons (*this, bankButtons, this);

    fileButton = makeButton ("FILE", commandButtonId, otherButtonWidth, this);
    midiButton = makeButton ("MIDI", commandButtonId, otherButtonWidth, this);
    presetsButton = makeButton ("PRESETS", commandButtonId, otherButtonWidth, this);
    // OK gets id 0, as do the bank and category buttons.
    okButton = makeButton ("OK", 0, otherButtonWidth, this);
    for (auto* button : { fileButton.get(), midiButton.get(), presetsButton.get(), okButton.get() })
        addAndMakeVisible (*button);

    // Placed and kept in step with the engine, but never shown.
    useLoadedDataSwitch = std::make_unique<SwitchLED> ("Use Loaded Data", 0xFFFEFEFEu, 10.0f, false);
    useLoadedDataSwitch->setBounds (54, 21, 100, 15);
    useLoadedDataSwitch->addChangeListener (this);
    addChildComponent (*useLoadedDataSwitch);

    grid = std::make_unique<HdsGrid> (&processor);
    applyGridSettings (*grid);
    // Bank clicks later set mode 0 with the bank as argument, and category clicks call Populate
    // (1, category), so the grid starts in the bank mode with argument 0.
    grid->Populate (0, 0);
    addAndMakeVisible (*grid);

    for (int k = 0; k < numCategories; ++k)
    {
        // Category 0 shows dashes; for the others the button's index equals the category number
        // that Action_HdsButton passes to the grid.
        auto button = makeButton (k == 0 ? juce::String ("-----") : CategoryNames::Name (k), 0, otherButtonWidth, this);
        addAndMakeVisible (*button);
        categoryButtons.add (button.release());
    }
}

void BankComp::addBankButtons (juce::Component& parent, juce::OwnedArray<HdsBut>& buttons, hdsbutListener* listener)
{
    for (int b = 0; b < numBanks; ++b)
    {
        // Buttons are added in bank order, so indexOf on the array gives the bank number.
        auto button = makeButton (MidiCntrState::BankName (b, true, true), 0, bankButtonWidth, listener);
        parent.addAndMakeVisible (*button);
        buttons.add (button.release());
    }
}

juce::Point<int> BankComp::bankButtonPosition (int bank, int top) noexcept
{
    // Bank 0 lands at (12, top), bank 15 at (12, top + 420), bank 16 at (102, top) and bank 31 at
    // (102, top + 420).
    return { bank < 16 ? 12 : 102, top + 28 * (bank % 16) };
}

void BankComp::applyGridSettings (HdsGrid& g)
{
    g.Initialize ({ 50, 140, 100, 0 });
    g.rowCount = 16;
    g.columnCount = 2; // context clicks tell the first two columns from the category
    g.rowHeight = 46;
    g.fontSize = 14;
    g.stripWidth = 32;
    // A fully transparent row fill lets the dark panel background show; selected rows get a faint
    // translucent tint.
    g.rowFill = 0x00000000u;
    g.selectedRowFill = 0x22038FBEu;
    g.labelColour = g.nameColour = 0xFFD6D6D6u;
    g.selectedLabelColour = g.selectedNameColour = 0xFFFFFFFFu;
    g.selectedCategoryColour = 0xFF76D8F8u;
}

BankComp::~BankComp()
{
    // The switch is a member that outlives this body, so the link is undone while both still
    // exist.
    useLoadedDataSwitch->removeChangeListener (this);
}

void BankComp::report (int code)
{
    actionCode = code;
    sendChangeMessage();
}

void BankComp::Action_HdsButton (HdsBut* button, int)
{
    if (button == nullptr)
        return;

    // A category click only refilters the grid; the early return keeps it from reaching the bank
    // and command checks.
    if (const int k = categoryButtons.indexOf (button); k >= 0)
    {
        grid->Populate (1, k); // filtered here; nothing to report
        return;
    }

    if (const int b = bankButtons.indexOf (button); b >= 0)
    {
        // The grid's mode and argument are set before reporting, so the listener handling 200
        // finds the chosen bank already in the grid.
        grid->mode = 0;
        grid->modeArgument = b;
        report (200);
        return;
    }

    // OK and any other button match none of these and report nothing.
    if (button == fileButton.get())
        report (890);
    else if (button == midiButton.get())
        report (891);
    else if (button == presetsButton.get())
        report (201);
}

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The switch is the only broadcaster this component listens to.
    if (source == useLoadedDataSwitch.get())
        report (206);
}

void BankComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF141414));
    g.setColour (juce::Colour (0xBBFFFFFF));
    // The colour's 0xBB alpha sets the opacity the logo is drawn with.
    g.drawImageAt (logoImage, 596, 350);
}

// The main window places every child, so nothing is laid out here.
void BankComp::resized() {}
