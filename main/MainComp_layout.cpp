/*
 * Sizes and places the main window's parts: the front panel, the keyboard below it, and the
 * overlays that cover it. CornerActH derives a panel scale from a target height, sets the window
 * height to the scaled panel plus the keyboard, and applies the scale with an effort chosen by
 * mode. ResizePanels lays out whichever overlay is shown and puts the keyboard beneath it. resized
 * calls ResizePanels and, once the editor has been built, stores the window and keyboard geometry
 * in the engine's settings. growForOverlay and giveHeightBack enlarge a low window for an overlay
 * and later restore the height it had before.
 */
#include "main/MainComp.h"
#include "main/AboutPanel.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "main/MIDI_Setup.h"
#include "main/WriteSnd.h"

#include "engine/MidiCntrState.h"
#include "kit/HdsBut.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/SwitchLED.h"

#include <utility>

namespace
{
// The scaled panel is never shorter than this, so the scale has a floor of minPanelHeight divided
// by panelUnscaledHeight.
constexpr float minPanelHeight = 220.0f;
constexpr int panelChrome = 38;       // the app bar and the scroll bar, never scaled
constexpr int overlayChrome = 44;     // the app bar above a large panel and the strip below it
constexpr int bankBrowserTop = 24;
constexpr int gridRowHeight = 46;

// Truncation that does not lose a whole pixel to a float's last bit.
int truncatedPixels (float v) noexcept { return (int) (v + 0.001f); }

// Setting an unchanged always-on-top flag does nothing, so the flag is cleared first; setting it
// again brings the component in front of its siblings.
void reassertOnTop (juce::Component& c)
{
    c.setAlwaysOnTop (false);
    c.setAlwaysOnTop (true);
}
} // namespace

// From height 579 up, the panel gets a fixed 540 pixels, just under the 541 that 579 minus the
// chrome would give. Below 579 the chrome is subtracted, the result is raised to at least
// minPanelHeight, divided by the unscaled height and capped at 1; h = 400 gives 362 pixels to
// fill.
float MainComp::scaleForHeight (int h) noexcept
{
    const float available = h >= 579 ? 540.0f : (float) (h - panelChrome);
    return juce::jmin (1.0f, juce::jmax (minPanelHeight, available) / (float) panelUnscaledHeight);
}

// Rounds down to whole grid rows: a 600-pixel window gives 600 - 44 - 60 = 496, which holds 10
// rows of 46, so 460.
int MainComp::bankGridHeight (int mainHeight) noexcept
{
    return ((mainHeight - overlayChrome - 60) / gridRowHeight) * gridRowHeight;
}

// The lowest button's bottom edge plus the gap and the chrome; an empty array gives 10 + 44 = 54.
int MainComp::overlayMinHeight (const juce::OwnedArray<HdsBut>& buttons) noexcept
{
    constexpr int rowGap = 10; // as between two bank buttons
    int bottom = 0;
    for (auto* button : buttons)
        bottom = juce::jmax (bottom, button->getBottom());
    return bottom + rowGap + overlayChrome;
}

// Only the first growth records the original height, so repeated growth before giveHeightBack
// still restores the height from before the overlay. The change message lets listeners follow the
// new size.
void MainComp::growForOverlay (int minHeight)
{
    if (getHeight() >= minHeight)
        return;

    if (savedHeight == 0)
        savedHeight = getHeight();
    setSize (getWidth(), minHeight);
    sendChangeMessage();
}

void MainComp::giveHeightBack()
{
    // savedHeight is cleared in every case, so a second call does nothing, and a window already at
    // the saved height is not resized.
    const int h = std::exchange (savedHeight, 0);
    if (h > 0 && h != getHeight())
    {
        setSize (getWidth(), h);
        sendChangeMessage();
    }
}

// The target height h decides the scale, and the window becomes the scaled panel plus the chrome
// plus the keyboard, where a hidden keyboard counts as hiddenKeyboardHeight. Mode 320 only resizes
// the panel, 321 also rescales its editor, and 322 first repaints every section and afterwards
// notifies listeners; any other mode moves only the window and the keyboard.
void MainComp::CornerActH (int mode, int h)
{
    auto& eng = engine();
    if (frontPanel == nullptr || keyboardPanel == nullptr)
        return;

    // 1-2. Back to the whole panel at its left edge.
    frontPanel->hideFlash();
    frontPanel->scrollBar.value = 0;
    frontPanel->scrollBar.Changed();
    frontPanel->scrollBar.repaint();

    // 3-6.
    const float s = scaleForHeight (h);
    // At scale 0.5, P is half the unscaled height plus 38.
    const float P = (float) panelUnscaledHeight * s + (float) panelChrome;
    const int K = eng.keyboardShown ? keyboardPanel->getHeight() : hiddenKeyboardHeight;

    // 7.
    const int N = truncatedPixels (P + (float) K);
    if (getHeight() != N)
        setBounds (getX(), getY(), getWidth(), N);

    // 8.
    switch (mode)
    {
        case 320:
            frontPanel->setBounds (frontPanel->getX(), frontPanel->getY(), getWidth(), truncatedPixels (P));
            break;
        case 321:
            frontPanel->setBounds (frontPanel->getX(), frontPanel->getY(), getWidth(), truncatedPixels (P));
            frontPanel->ScaleEditor (s);
            break;
        case 322:
            for (auto* section : frontPanel->getSections())
                section->repaint();
            frontPanel->setBounds (frontPanel->getX(), frontPanel->getY(), getWidth(), truncatedPixels (P));
            frontPanel->ScaleEditor (s);
            sendChangeMessage();
            break;
        default:
            break;
    }

    // 9.
    keyboardPanel->setBounds (0, truncatedPixels (P + (float) frontPanel->getY()),
                              keyboardPanel->getWidth(), keyboardPanel->getHeight());

    // 10.
    frontPanel->resizeCorner.zoomPercent = (int) (s * 100.0f + 0.001f);
    frontPanel->resizeCorner.repaint();

    // 11. Hosts that do not resize the editor themselves follow every step.
    if (! eng.selfResize)
        sendChangeMessage();
}

// bankBrowser and every button, switch and grid it places must exist. The grid height follows the
// window height, so this must run again after a height change.
void MainComp::layOutBankBrowser()
{
    auto& b = *bankBrowser;

    for (int i = 0; i < b.bankButtons.size(); ++i)
        b.bankButtons.getUnchecked (i)->setTopLeftPosition (BankComp::bankButtonPosition (i, 50));

    b.fileButton->setTopLeftPosition (202, 20);
    b.midiButton->setTopLeftPosition (280, 20);
    b.presetsButton->setTopLeftPosition (358, 20);
    b.useLoadedDataSwitch->setTopLeftPosition (446, 26);

    // Category buttons go in rows of four, 78 apart and 28 down, so button 5 lands at x 660, y 78.
    for (int k = 0; k < b.categoryButtons.size(); ++k)
        b.categoryButtons.getUnchecked (k)->setTopLeftPosition (582 + 78 * (k % 4), 50 + 28 * (k / 4));

    const int G = bankGridHeight (getHeight());
    // The fourth category button sits at 816, so the fallback 916 matches the usual place, 100 to
    // its right; the button goes 40 below the grid's height.
    const int okX = b.categoryButtons.size() > 3 ? b.categoryButtons.getUnchecked (3)->getX() + 100 : 916;
    b.okButton->setTopLeftPosition (okX, G + 40);
    b.grid->setBounds (202, 50, 350, G);
}

void MainComp::ResizePanels()
{
    const int W = getWidth(), H = getHeight();
    auto& eng = engine();

    // At most one of the write window, the bank browser and the front panel is laid out, in that
    // order of priority, with the keyboard at its default height right below an overlay. The about
    // panel and MIDI setup are then placed on top of whichever was chosen.
    if (writeWindowShown && writeWindow != nullptr)
    {
        reassertOnTop (*writeWindow);
        writeWindow->SetPosition (W, H - overlayChrome);
        if (keyboardPanel != nullptr)
            keyboardPanel->setBounds (0, writeWindow->getBottom(), W, defaultKeyboardHeight);
    }
    else if (bankBrowserShown && bankBrowser != nullptr)
    {
        reassertOnTop (*bankBrowser);
        layOutBankBrowser();
        bankBrowser->setBounds (0, bankBrowserTop, W, H - overlayChrome);
        bankBrowser->repaint();
        if (keyboardPanel != nullptr)
            keyboardPanel->setBounds (0, bankBrowser->getBottom(), W, defaultKeyboardHeight);
    }
    else if (frontPanel != nullptr)
    {
        // The keyboard keeps the stored width; the same width lays out nothing anew.
        const int wE = defaultWidth (eng.getSettingsInt (settingsEditorWidth), eng.monitorArea.getWidth());
        if (keyboardPanel != nullptr)
            keyboardPanel->ScaleMe (1.0f, frontPanel->getBottom(), wE, defaultKeyboardHeight);
        frontPanel->setBounds (frontPanel->getX(), frontPanel->getY(), W, frontPanel->getHeight());
    }

    if (aboutPanel != nullptr && aboutPanel->isVisible())
    {
        aboutPanel->placeIn (W, H);
        reassertOnTop (*aboutPanel);
    }

    if (midiSetupShown && midiSetup != nullptr)
    {
        midiSetup->setBounds (0, 0, W, H);
        reassertOnTop (*midiSetup);
    }
}

void MainComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16181b));
}

// ResizePanels runs before the settings are written, so the stored keyboard position is the one
// just laid out.
void MainComp::resized()
{
    auto& eng = engine();

    // Nothing is stored while the first editor is being built.
    if (! eng.editorBuilt)
        return;

    ResizePanels();

    eng.setSettingsInt (settingsEditorWidth, getWidth());
    eng.setSettingsInt (settingsEditorHeight, getHeight());
    if (keyboardPanel != nullptr)
    {
        eng.setSettingsInt (settingsKeyboardTop, keyboardPanel->getY());
        eng.setSettingsInt (settingsKeyboardHeight, keyboardPanel->getHeight());
    }
}
