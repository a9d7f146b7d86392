#pragma once

#include "engine/VemoraJuce.h"
#include "engine/ParDes.h"
#include "kit/hdsbutListener.h"

#include <memory>

class ProcessorAccess;
class HdsBut;
class HdsGrid;
class SwitchLED;

// The bank browser: bank buttons, the program grid, the category buttons and the FILE, MIDI and
// PRESETS commands. Built hidden with the main window, which places its children and acts on
// its action code: 200 a bank button (its grid already shows that bank), 201 PRESETS, 206 the
// "Use Loaded Data" switch, 890 FILE, 891 MIDI.
class BankComp : public juce::Component,
                 public juce::ChangeBroadcaster,
                 public juce::ChangeListener,
                 public hdsbutListener
{
public:
    static constexpr int numBanks = 32;
    static constexpr int numCategories = 26;

    explicit BankComp (ProcessorAccess& processor);
    ~BankComp() override;

    // The 32 bank buttons, captioned with the short bank names, reporting to the listener; the
    // write window has the same column pair.
    static void addBankButtons (juce::Component& parent, juce::OwnedArray<HdsBut>& buttons, hdsbutListener* listener);
    // Bank b's button: two columns of 16, 28 pixels apart, the first at the given top.
    static juce::Point<int> bankButtonPosition (int bank, int top) noexcept;
    // Column widths, row look and colours of the program grid, which the write window shares.
    static void applyGridSettings (HdsGrid& grid);

    void Action_HdsButton (HdsBut* button, int id) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    int actionCode = 0;

    // Children, in the order they are built.
    juce::OwnedArray<HdsBut> bankButtons;     // indexed by synth bank
    std::unique_ptr<HdsBut> fileButton;
    std::unique_ptr<HdsBut> midiButton;
    std::unique_ptr<HdsBut> presetsButton;
    std::unique_ptr<HdsBut> okButton;
    std::unique_ptr<SwitchLED> useLoadedDataSwitch; // placed, never shown
    std::unique_ptr<HdsGrid> grid;
    juce::OwnedArray<HdsBut> categoryButtons; // indexed by category

private:
    void report (int code); // sets the action code and tells the listeners

    ProcessorAccess& processor;
    ParDes menuBuilder;
    juce::Image logoImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};
