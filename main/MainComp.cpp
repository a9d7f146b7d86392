#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/BankComp.h"
#include "main/ContainerClass.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/MIDI_Setup.h"
#include "main/WriteSnd.h"

#include "engine/DUV_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/KeyBrd.h"
#include "kit/ProgBar.h"
#include "kit/Timer_Class.h"
#include "library/Lib_Manager_Win.h"
#include "sequencer/window/SQP_win.h"

namespace
{
// Settings record fields the main window owns.
constexpr int settingsEditorWidth = 20;
constexpr int settingsEditorHeight = 24;
constexpr int settingsPanelHeight = 40;
constexpr int oldAppBarHeight = 38;
} // namespace

juce::Rectangle<int> MainComp::chooseFirstSize (int w, int h, int monitorWidth, int monitorHeight)
{
    int width, height;

    if (w >= 100 && h >= 100)
    {
        width = w;
        height = h;
    }
    else
    {
        width = (455 <= w && w < monitorWidth) ? w : (monitorWidth >= 2761 ? maxWidth : 1000);
        height = (299 <= h && h < monitorHeight) ? h : (monitorHeight >= 713 ? maxHeight : 700);
    }

    if (monitorWidth > 0)
        width = juce::jmin (width, monitorWidth);
    if (monitorHeight > 0)
        height = juce::jmin (height, monitorHeight);

    return { juce::jlimit (minWidth, maxWidth, width), juce::jlimit (minHeight, maxHeight, height) };
}

MainComp::MainComp (ProcessorAccess& p)
    : juce::AudioProcessorEditor (p.getAudioProcessor()),
      processor (&p),
      fileObject (p.getEngine().getSettingsFolder())
{
}

MainComp::~MainComp()
{
    cancelPendingUpdate();
    engine().removeStateListener (this);
}

MidiCntrState& MainComp::engine() const noexcept { return processor->getEngine(); }

void MainComp::Constuct()
{
    auto& eng = engine();

    // The controls draw from these slots, so they are loaded before any control exists.
    eng.skinImages.loadEditorImages();

    frontPanel = std::make_unique<EditorPanel> (*processor);
    addAndMakeVisible (*frontPanel);

    for (auto* section : frontPanel->getSections())
        section->UpdateAllParameters();

    eng.addStateListener (this);

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        eng.monitorArea = display->userArea;

    auto panelHeight = eng.getSettingsInt (settingsPanelHeight);
    if (panelHeight < 24)
        panelHeight = oldAppBarHeight + panelUnscaledHeight;
    frontPanel->setBounds (0, oldAppBarHeight, getWidth(), panelHeight - oldAppBarHeight);

    const auto first = chooseFirstSize (eng.getSettingsInt (settingsEditorWidth),
                                        eng.getSettingsInt (settingsEditorHeight),
                                        eng.monitorArea.getWidth(),
                                        eng.monitorArea.getHeight());
    setBounds (getX(), getY(), first.getWidth(), first.getHeight());

    eng.getPOLL();
}
