#include "main/MainComp.h"
#include "main/EditorPanel.h"

#include "engine/MidiCntrState.h"

namespace
{
constexpr int settingsEditorWidth = 20;
constexpr int settingsEditorHeight = 24;
constexpr int oldAppBarHeight = 38;
} // namespace

void MainComp::CornerActH (int code, int height)
{
    auto& eng = engine();

    if (frontPanel != nullptr)
    {
        frontPanel->hideFlash();
        frontPanel->scrollBar.value = 0;
        frontPanel->scrollBar.Changed();
    }

    const int panelHeight = height >= 579 ? 540 : height - oldAppBarHeight;
    const float scale = juce::jmin (1.0f, (float) juce::jmax (220, panelHeight) / (float) panelUnscaledHeight);
    const int scaledPanel = (int) ((float) panelUnscaledHeight * scale);
    const int newHeight = scaledPanel + oldAppBarHeight + (eng.keyboardShown ? defaultKeyboardHeight : hiddenKeyboardHeight);

    if (newHeight != getHeight())
        setBounds (getX(), getY(), getWidth(), newHeight);

    if (frontPanel != nullptr)
    {
        if (code == 321 || code == 320)
            frontPanel->setBounds (0, oldAppBarHeight, getWidth(), scaledPanel);
        if (code == 321)
            frontPanel->ScaleEditor (scale);
        if (code == 322)
            frontPanel->repaint();
    }

    if (! eng.selfResize)
        sendChangeMessage();
}

void MainComp::ResizePanels()
{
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
        frontPanel->setBounds (0, oldAppBarHeight, getWidth(), frontPanel->getHeight());

    const juce::ScopedLock sl (eng.engineLock);
    eng.setSettingsInt (settingsEditorWidth, getWidth());
    eng.setSettingsInt (settingsEditorHeight, getHeight());
}
