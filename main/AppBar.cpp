/*
 * Builds the app bar's children from two fixed spec tables: eight command buttons placed 60 pixels
 * apart from x 40, then the MIDI-channel label, then five section buttons placed 80 apart past
 * commandButtonsEnd. The same tables feed tooltipText, which appends the platform's shortcut name
 * when a spec has a shortcut key. Each button is added hidden and made visible by styleButton, so
 * the constructor's order is add, then style.
 */
#include "main/AppBar.h"
#include "kit/KeyNames.h"

#include <array>

const std::array<AppBar::ButtonSpec, 8>& AppBar::commandSpecs() noexcept
{
    // The order here is each button's index in commandButtons: FILE is 1, EDIT 2 and SEND 4,
    // matching filePosition, editPosition and sendPosition in AppBar.h. WRITE is the only entry
    // with a shortcut key.
    static const std::array<ButtonSpec, 8> specs { {
        { "BANKS", 99, "Program Banks  ( F6 )" }, { "FILE", 75, nullptr },  { "EDIT", 73, nullptr },
        { "MIDI", 77, "MIDI Settings  ( F7 )" },  { "SEND", 701, nullptr }, { "RECV", 71, nullptr },
        { "WRITE", 969, "Write to RIDE 5  (", "W" }, { "KEYS", 967, nullptr },
    } };
    return specs;
}

const std::array<AppBar::ButtonSpec, 5>& AppBar::sectionSpecs() noexcept
{
    // Each id is 2000 plus a section number; EditorPanel::Action_HdsButton subtracts 2000, so 2005
    // scrolls to section 5.
    static const std::array<ButtonSpec, 5> specs { {
        { "GLIDE", 2005, nullptr }, { "OSC / LFO", 2001, nullptr }, { "MIXER", 2002, nullptr },
        { "ENVELOPES", 2006, nullptr }, { "MODULATION", 2013, nullptr },
    } };
    return specs;
}

juce::String AppBar::tooltipText (const ButtonSpec& spec)
{
    // No tooltip text gives an empty string; the constructor then sets no tooltip at all.
    if (spec.tooltip == nullptr)
        return {};
    if (spec.shortcutKey == nullptr)
        return spec.tooltip;
    // The WRITE tooltip ends in an open parenthesis, so the shortcut name and this ")" close it.
    return juce::String (spec.tooltip) + KeyNames::shortcut (spec.shortcutKey) + ")";
}

namespace
{
void styleButton (HdsBut& button, int x, int width)
{
    // y 3 and height 16 keep the button inside the 24-pixel bar.
    button.InitializeMe (x, 3, width, 16);
    button.fontSize = 11.0f;
    button.setVisible (true);
}
} // namespace

AppBar::AppBar()
{
    menuButton.setSize (36, 36);
    addAndMakeVisible (menuButton);
    menuButton.setTopLeftPosition (0, 0);

    for (const auto& spec : commandSpecs())
    {
        // The OwnedArray takes ownership; the button stays hidden until styleButton below shows
        // it.
        auto* button = commandButtons.add (new HdsBut (spec.caption, spec.id));
        if (spec.tooltip != nullptr)
            button->setTooltip (tooltipText (spec));
        addChildComponent (button);
    }
    for (const auto& spec : sectionSpecs())
        addChildComponent (sectionButtons.add (new HdsBut (spec.caption, spec.id)));

    // x = 40 + 60 * i: BANKS at 40, KEYS (i = 7) at 460, ending at 520, which is
    // commandButtonsEnd.
    for (int i = 0; i < commandButtons.size(); ++i)
        styleButton (*commandButtons[i], 40 + 60 * i, 60);

    channelLabel.fontName = "Arial";
    channelLabel.fontHeight = 12.0f;
    channelLabel.fontStyle = juce::Font::plain;
    channelLabel.textColour = juce::Colour (0xffffffff);
    channelLabel.justification = juce::Justification::centred;
    channelLabel.background = 2;
    channelLabel.setOpaque (true);
    // The label sits at 528 to 598, in the gap between the command and the section buttons.
    channelLabel.setBounds (528, 3, 70, 16);
    addAndMakeVisible (channelLabel);

    // The first section button starts at 520 + 86 = 606; MODULATION (i = 4) spans 926 to 1006,
    // inside the 1024-pixel width.
    for (int i = 0; i < sectionButtons.size(); ++i)
        styleButton (*sectionButtons[i], commandButtonsEnd + 86 + 80 * i, 80);

    setSize (1024, barHeight);
}

AppBar::~AppBar()
{
    // Last button first, then the label and the menu button.
    while (! commandButtons.isEmpty())
        commandButtons.removeLast();
    while (! sectionButtons.isEmpty())
        sectionButtons.removeLast();
    // Detaches the label and the menu button, which are members and are destroyed after this body.
    removeAllChildren();
}
