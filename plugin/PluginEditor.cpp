#include "plugin/PluginEditor.h"

#include "engine/MidiCntrState.h"
#include "engine/SkinImageStore.h"
#include "main/MainComp.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr int cornerSize = 16;
constexpr int bannerTop = 402, bannerHeight = 80;
} // namespace

VemoraAudioProcessorEditor::VemoraAudioProcessorEditor (VemoraAudioProcessor& p)
    : juce::AudioProcessorEditor (p), owner (p)
{
    auto& engine = owner.engine;

    auto* main = new MainComp (owner);
    main->Constuct();
    engine.editorBuilt = true;

    mainComp = main;
    addAndMakeVisible (mainComp);
    mainComp->addChangeListener (this);

    resizeCorner = new juce::ResizableCornerComponent (this, &constrainer);
    addAndMakeVisible (resizeCorner);

    constrainer.setSizeLimits (MainComp::minWidth, MainComp::minHeight, MainComp::maxWidth, MainComp::maxHeight);

    // The stored size when both sides are usable, unchanged; otherwise sides that fit the display.
    const int w = engine.getSettingsInt (MainComp::settingsEditorWidth);
    const int h = engine.getSettingsInt (MainComp::settingsEditorHeight);
    int width = w, height = h;
    if (w < 100 || h < 100)
    {
        width = MainComp::defaultWidth (w, engine.monitorArea.getWidth());
        height = MainComp::defaultHeight (h, engine.monitorArea.getHeight());
    }
    mainComp->editorHeight = height;
    setBounds (getX(), getY(), width, height);

    if (auto* panel = mainComp->getFrontPanel())
        mainComp->CornerActH (321, panel->getBottom());

    // The window takes the height its content took, in every host: a default height, or one
    // stored while the keyboard panel was shown, holds that panel, and a new instance starts with
    // it hidden, so the window would open with a black strip below the panel. The width stays.
    // Before the host shows the window its size is ours.
    if (mainComp->getHeight() > 0 && mainComp->getHeight() != getHeight())
    {
        mainComp->editorHeight = mainComp->getHeight();
        setSize (getWidth(), mainComp->getHeight());
    }

    owner.addChangeListener (this);
}

VemoraAudioProcessorEditor::~VemoraAudioProcessorEditor()
{
    if (mainComp != nullptr)
        mainComp->removeChangeListener (this);
    owner.removeChangeListener (this);

    // The last added first: the corner, then the main component (which leaves the engine's listeners).
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        removeChildComponent (i);
        delete child;
    }

    // The decoded skin images only the closed editor's controls used go now, not with the instance.
    SkinImageStore::releaseUnused();
}

void VemoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void VemoraAudioProcessorEditor::resized()
{
    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);

    if (mainComp == nullptr)
        return;

    const int e = mainComp->editorHeight;
    constrainer.setSizeLimits (MainComp::minWidth, juce::jmax (0, e), MainComp::maxWidth, juce::jmax (0, e));
    mainComp->setBounds (0, 0, getWidth(), e);

    if (auto* panel = mainComp->getFrontPanel())
        if (panel->isVisible())
            if (auto* banner = panel->getSection (EditorPanel::bottomBannerIndex))
                banner->set_LTWH (0, bannerTop, owner.panelWidth, bannerHeight);
}

void VemoraAudioProcessorEditor::parentSizeChanged()
{
    // The window that holds the editor has just taken its new size. The repaint that its own
    // resize asked for came before its native window had that size and was cut to the old one,
    // so an area the editor gained (the keyboard panel after KEYS) would stay unpainted until
    // something else repainted it.
    repaint();
}

void VemoraAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (mainComp == nullptr || source != mainComp)
        return;

    mainComp->editorHeight = mainComp->getHeight();
    setBounds (getX(), getY(), mainComp->getWidth(), mainComp->getHeight());
}
