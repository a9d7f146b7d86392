#include "main/MainComp.h"
#include "main/GroupClass.h"

#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"

namespace
{
// Settings record fields the main window owns.
constexpr int settingsEditorWidth = 20;
constexpr int settingsEditorHeight = 24;
constexpr int settingsPanelHeight = 40;
constexpr int settingsKeyboardTop = 48;
constexpr int settingsKeyboardHeight = 56;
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

    // A stored size the corner could never give (or larger than the monitor) would leave the
    // window stuck at it; keep it inside both.
    if (monitorWidth > 0)
        width = juce::jmin (width, monitorWidth);
    if (monitorHeight > 0)
        height = juce::jmin (height, monitorHeight);

    return { juce::jlimit (minWidth, maxWidth, width), juce::jlimit (minHeight, maxHeight, height) };
}

MainComp::MainComp (ProcessorAccess& p) : juce::AudioProcessorEditor (p.getAudioProcessor()), processor (&p)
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

    // The program already in the edit buffer decides which of the alternative controls show
    // (LFO rate free or synced, effect time or sync rate, routing destination).
    for (auto* section : frontPanel->getSections())
        section->UpdateAllParameters();

    eng.addStateListener (this);

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        eng.monitorArea = display->userArea;

    if (eng.getSettingsInt (settingsKeyboardTop) >= 25)
        keyboardPanelHeight = juce::jmax (0, eng.getSettingsInt (settingsKeyboardHeight));

    auto panelHeight = eng.getSettingsInt (settingsPanelHeight);
    if (panelHeight < 24)
        panelHeight = appBarHeight + panelUnscaledHeight;
    frontPanel->setBounds (0, appBarHeight, getWidth(), panelHeight - appBarHeight);

    const auto first = chooseFirstSize (eng.getSettingsInt (settingsEditorWidth),
                                        eng.getSettingsInt (settingsEditorHeight),
                                        eng.monitorArea.getWidth(),
                                        eng.monitorArea.getHeight());
    setBounds (getX(), getY(), first.getWidth(), first.getHeight());

    eng.getPOLL();
}

void MainComp::CornerActH (int code, int height)
{
    auto& eng = engine();

    // Back to the panel's left edge; the scroll bar's message makes the panel place (and so
    // show) its sections, which it never does before the first resize.
    if (frontPanel != nullptr)
    {
        frontPanel->hideFlash();
        frontPanel->scrollBar.value = 0;
        frontPanel->scrollBar.Changed();
    }

    const int panelHeight = height >= 579 ? 540 : height - appBarHeight;
    const float scale = juce::jmin (1.0f, (float) juce::jmax (220, panelHeight) / (float) panelUnscaledHeight);
    const int scaledPanel = (int) ((float) panelUnscaledHeight * scale);
    const int newHeight = scaledPanel + appBarHeight + (eng.keyboardShown ? keyboardPanelHeight : hiddenKeyboardHeight);

    if (newHeight != getHeight())
        setBounds (getX(), getY(), getWidth(), newHeight);

    if (frontPanel != nullptr)
    {
        if (code == 321 || code == 320)
            frontPanel->setBounds (0, appBarHeight, getWidth(), scaledPanel);
        if (code == 321)
            frontPanel->ScaleEditor (scale);
        if (code == 322)
            frontPanel->repaint();

        keyboardPanelBounds = { 0, frontPanel->getBottom(), getWidth(),
                                eng.keyboardShown ? keyboardPanelHeight : hiddenKeyboardHeight };
    }

    if (! eng.selfResize)
        sendChangeMessage();
}

void MainComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16181b));
}

void MainComp::resized()
{
    auto& eng = engine();
    if (! eng.editorBuilt)
        return;

    if (frontPanel != nullptr)
    {
        frontPanel->setBounds (0, appBarHeight, getWidth(), frontPanel->getHeight());
        keyboardPanelBounds = { 0, frontPanel->getBottom(), getWidth(), keyboardPanelBounds.getHeight() };
    }

    const juce::ScopedLock sl (eng.engineLock);
    eng.setSettingsInt (settingsEditorWidth, getWidth());
    eng.setSettingsInt (settingsEditorHeight, getHeight());
}

void MainComp::Update_GUI_asyn()
{
    triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    for (auto word : engine().takeGuiEvents())
        handleGuiWord (word);
}

void MainComp::handleGuiWord (juce::uint32 word)
{
    // The panels that react to these words arrive with the main window; until then the
    // words are taken and the window repaints for the ones that change what it shows.
    if (word < 0x0FF00000u)
        return;

    switch (word >> 20)
    {
        case 0x100: case 0x400: case 0x460:
            repaint();
            break;
        default:
            break;
    }
}
