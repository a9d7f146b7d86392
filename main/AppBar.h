#pragma once

#include <array>

#include "kit/HdsBut.h"
#include "kit/hdsbutListener.h"
#include "kit/HdsLabel.h"
#include "main/AppSetBarBut.h"

// The unscaled command bar along the top of the front panel: the menu button, the command
// buttons the main component handles, the MIDI-channel label and the section buttons.
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int barHeight = 24;
    static constexpr int commandButtonsEnd = 520;
    static constexpr int filePosition = 1;
    static constexpr int editPosition = filePosition + 1;
    static constexpr int sendPosition = 4;

    // A tooltip with a shortcut key ends in that key held with the command key, as this
    // platform names it: tooltip + "Ctrl+ W" + ")".
    struct ButtonSpec { const char* caption; int id; const char* tooltip; const char* shortcutKey = nullptr; };
    static juce::String tooltipText (const ButtonSpec& spec);
    static const std::array<ButtonSpec, 8>& commandSpecs() noexcept;
    static const std::array<ButtonSpec, 5>& sectionSpecs() noexcept;

    AppBar();
    ~AppBar() override;

    void paint (juce::Graphics&) override {}
    void resized() override {}

    AppSetBarBut menuButton;
    juce::OwnedArray<HdsBut> commandButtons;
    juce::OwnedArray<HdsBut> sectionButtons;
    HdsLabel channelLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};
