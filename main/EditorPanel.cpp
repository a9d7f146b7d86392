/*
 * Builds and lays out the scrolling front panel: the app bar, a section for each section number
 * with controls made from the processor's descriptor table, a seven-segment display, a scroll bar,
 * a resize corner and the zoom overlays. Sections keep places in unscaled panel units from
 * sectionTable; ScaleEditor scales them and saves the scale in the settings, Set_Scroll shows the
 * bar only when the scaled panel overflows, and bar or section-button changes shift the sections
 * left through SetGroup_Left. At a scale below 0.98 a section's change message zooms it: a
 * snapshot holds its old spot, four curtains and a frame surround the centred target, and the
 * section animates there at full size; a curtain's change message runs hideFlash, which restores
 * the scale. Every change message arrives in changeListenerCallback.
 */
#include "main/EditorPanel.h"

#include "engine/MidiCntrState.h"
#include "engine/ParDes.h"
#include "engine/UiSeam.h"
#include "kit/Envel.h"
#include "kit/HdSOtherCont.h"
#include "kit/HdsCont.h"
#include "kit/LCD_Comp.h"
#include "engine/ProcessorAccess.h"

namespace
{
struct Place { int left, top, width, height; };

// Section 20's width is the banner width; 0 and 9 are never shown.
constexpr Place sectionTable[GroupClass::numSections] = {
    { 0, 0, 0, 0 },          { 476, 192, 404, 210 },   { 880, 192, 199, 210 },  { 726, 0, 292, 192 },
    { 1079, 192, 264, 210 }, { 0, 0, 96, 402 },        { 1343, 192, 101, 210 }, { 1443, 192, 807, 97 },
    { 1443, 288, 807, 114 }, { -1000, -1000, 100, 210 }, { 1448, 0, 498, 98 },  { 1448, 98, 498, 94 },
    { 96, 0, 630, 192 },     { 2250, 0, 1064, 402 },   { 1018, 0, 171, 192 },   { 1189, 0, 174, 192 },
    { 96, 192, 190, 210 },   { 286, 192, 190, 210 },   { 1363, 0, 85, 192 },    { 1946, 0, 304, 192 },
    { 0, 402, 0, 80 },
};

// buildSection scans parameters 0 to 230 of the descriptor table.
constexpr int numVoiceParameters = 231;

} // namespace

EditorPanel::EditorPanel (ProcessorAccess& p) : processor (p)
{
    auto& controlIndex = processor.getControlIndex();
    controlIndex.clearQuick();
    // 256 slots set to 0, one per parameter index; buildSection fills the slot of each parameter
    // it builds a control for.
    controlIndex.insertMultiple (0, 0, 256);

    scrollBar.value = 0;
    // A first maximum only; Set_Scroll replaces it once the panel's width is known.
    scrollBar.maximum = 1150;
    scrollBar.thumbWidth = 60;
    scrollBar.setSize (40, scrollBarHeight);
    scrollBar.setTooltip ("Use keys F1, F2, F3 and F4 to shift to left");
    // Hidden until Set_Scroll finds the panel wider than the window.
    addChildComponent (scrollBar);
    scrollBar.addChangeListener (this);

    resizeCorner.zoomPercent = 100;
    resizeCorner.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    resizeCorner.setSize (52, scrollBarHeight);
    addAndMakeVisible (resizeCorner);

    appBar = std::make_unique<AppBar>();
    addAndMakeVisible (*appBar);
    // resized later stretches the bar from this x to the right edge.
    appBar->setBounds (appBarLeft, 0, 800, AppBar::barHeight);
    appBar->channelLabel.addChangeListener (this);
    for (auto* button : appBar->sectionButtons)
    {
        // Removes and re-adds this panel as listener, so section-button clicks come to
        // Action_HdsButton.
        button->removeListener (this);
        button->addListener (this);
    }
    // The label shows the engine's current channel from the start.
    refreshChannelLabel (appBar->channelLabel);

    setBufferedToImage (true);
    setOpaque (true);

    for (int g = 0; g < numSections; ++g)
    {
        // Sections are built in number order, so sections[g] is section g.
        auto* section = sections.add (new GroupClass (&processor, g));
        section->setOpaque (true);
        section->setBufferedToImage (true);
        buildSection (*section);

        // Hidden until the first placement finds it inside the panel.
        addChildComponent (section);
        // Only the bottom banner takes its width from the panel width.
        const auto place = sectionPlace (g, processor.getPanelWidth());
        // The section keeps its place for later rescaling, but stays hidden until placed.
        section->set_LTWH (place.getX(), place.getY(), place.getWidth(), place.getHeight());
        section->setVisible (false);
        section->addChangeListener (this);
    }

    // A first size only; ScaleEditor places and sizes it.
    sevenSeg = std::make_unique<SevenSeg> (&processor);
    sevenSeg->scale = 1.0f;
    sevenSeg->setSize (40, 10);
    addAndMakeVisible (*sevenSeg);

    addChildComponent (zoomSnapshot);
    for (auto& curtain : curtains)
    {
        // Four translucent black curtains, all hidden until a zoom.
        curtain = std::make_unique<GroupImg> (0x77000000);
        addChildComponent (*curtain);
        curtain->addChangeListener (this);
    }
    addChildComponent (zoomFrame);
}

EditorPanel::~EditorPanel()
{
    // false leaves animated components where they are instead of jumping to their targets.
    animator.cancelAllAnimations (false);
    // Listeners are removed while the broadcasters still exist.
    scrollBar.removeChangeListener (this);
    appBar->channelLabel.removeChangeListener (this);
    for (auto* button : appBar->sectionButtons)
        button->removeListener (this);
    for (auto& curtain : curtains)
        curtain->removeChangeListener (this);

    // Last section first, then the other children.
    while (! sections.isEmpty())
        sections.removeLast();
    removeAllChildren();
    appBar.reset();
    sevenSeg.reset();
    for (auto& curtain : curtains)
        curtain.reset();
}

juce::Rectangle<int> EditorPanel::sectionPlace (int g, int bannerWidth) noexcept
{
    // Numbers out of range give an empty rectangle.
    if (g < 0 || g >= numSections)
        return {};
    const auto& place = sectionTable[g];
    // Section 20 with a panel width of 1600 gives (0, 402, 1600, 80).
    return { place.left, place.top, g == bottomBannerIndex ? bannerWidth : place.width, place.height };
}

bool EditorPanel::hasDependents (int p) noexcept
{
    // These twelve parameter indices get hasDependents set in makeControl.
    switch (p)
    {
        case 107: case 89: case 92: case 95: case 98: case 90: case 93: case 96: case 99:
        case 50: case 46: case 69:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<HdsCont> EditorPanel::makeControl (ProcessorAccess& processor, int p)
{
    // Every field of the control is copied from the descriptor table at index p.
    const auto& table = processor.getDescriptors();
    auto control = std::make_unique<HdsCont> (&processor);
    control->parameterIndex = p;
    control->groupId = table.groupId[p];
    control->panelId = table.panelId[p];
    control->nominalWidth = table.width[p];
    control->nominalHeight = table.height[p];
    control->controlType = table.controlStyle[p];
    control->captionType = table.captionType[p];
    control->setBounds (table.x[p], table.y[p], table.width[p], table.height[p]);
    control->hasDependents = hasDependents (p);
    return control;
}

void EditorPanel::buildSection (GroupClass& section)
{
    const int g = section.getSectionNumber();
    const auto& table = processor.getDescriptors();
    auto& controlIndex = processor.getControlIndex();

    for (int p = 0; p < numVoiceParameters; ++p)
    {
        // A parameter joins the section whose number equals its panelId; one that matches no
        // section gets no control and its slot stays 0.
        if (table.panelId[p] != g)
            continue;

        auto control = makeControl (processor, p);
        control->setVisible (true);
        // The section takes ownership, and its return value goes into the control index at p.
        controlIndex.set (p, section.addControl (std::move (control)));
    }

    // Sections 7 and 8 each get an envelope graph at x 524, at y 26 and 16.
    if (g == 7 || g == 8)
    {
        auto graph = std::make_unique<Envel> (processor.getEngine().skinImages);
        graph->sectionId = g;
        graph->setBounds (524, g == 7 ? 26 : 16, Envel::graphWidth, Envel::graphHeight);
        section.setEnvelope (std::move (graph));
    }

    // Section 3 holds the program display.
    if (g == 3)
        section.setProgramDisplay (std::make_unique<LCD_Comp> (&processor, true));

    // The extra controls come from the fixed front-panel setups, each kept in the section its
    // setupId names.
    for (const auto& setup : HdSOtherCont::frontPanelSetups())
    {
        if (setup.sectionId != g)
            continue;
        auto control = std::make_unique<HdSOtherCont> (&processor);
        control->applySetup (setup);
        section.addOtherControl (std::move (control));
    }

    if (g == 6)
        if (auto* destination = section.getControls()[0])
            destination->setAlwaysOnTop (true);

    // The effect knobs whose names follow the effect type draw their own names.
    if (g == 10)
        for (int i = 2; i < section.getControls().size(); ++i)
            section.getControls()[i]->nameOnArtwork = false;
}

float EditorPanel::clampedScale (int stored) noexcept
{
    // Stored in thousandths: 750 gives 0.75. Anything above 1.0 or below 0.1 falls back to 1.0, so
    // 1200 and 50 both give 1.0.
    const auto s = (float) stored / 1000.0f;
    return ((double) s > 1.0 || (double) s < 0.1) ? 1.0f : s;
}

float EditorPanel::currentScale() const noexcept
{
    // Read from the settings on every call, so the value ScaleEditor saves is the one in force.
    return clampedScale (processor.getEngine().getSettingsInt (settingsScaleByte));
}

int EditorPanel::scrollOverflow (int width, float s) noexcept
{
    // Pixels by which the scaled panel is wider than the window; negative when it fits.
    return (int) std::floor ((double) panelUnitsWide * (double) s - (double) width);
}

int EditorPanel::panelUnitForValue (int value, float s) noexcept
{
    // Turns a bar value in pixels into panel units: 300 at scale 0.5 gives 600. A scale of 0 or
    // less returns the value unchanged.
    return s > 0.0f ? (int) std::floor ((double) value / (double) s) : value;
}

std::array<juce::Rectangle<int>, 5> EditorPanel::zoomLayout (int W, int H, int w, int h) noexcept
{
    // For W 1000, H 600 and a 404 by 210 target: mx 298 and my 195, giving left (0, 0, 298, 600),
    // right (702, 0, 298, 600), top (298, 0, 404, 195), bottom (298, 405, 404, 195) and the centre
    // (298, 195, 404, 210).
    const int mx = juce::jmax (0, (W - w) / 2);
    const int my = juce::jmax (0, (H - h) / 2);
    return { juce::Rectangle<int> { 0, 0, mx, H },
             juce::Rectangle<int> { mx + w, 0, W - (mx + w), H },
             juce::Rectangle<int> { mx, 0, w, my },
             juce::Rectangle<int> { mx, my + h, w, H - (my + h) },
             juce::Rectangle<int> { mx, my, w, h } };
}

void EditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff141414));
}

void EditorPanel::Set_Scroll()
{
    // The bar's value is in pixels, so the scale is applied once, when it becomes panel units.
    const int excess = scrollOverflow (getWidth(), currentScale());
    // Runs along the bottom, leaving 52 pixels for the resize corner.
    scrollBar.setBounds (0, getHeight() - scrollBarHeight, getWidth() - 52, scrollBarHeight);
    // Shown only for more than 9 pixels of overflow; the value is clamped so a shrinking window
    // can't leave it past the new end.
    if (excess > 9)
    {
        scrollBar.maximum = excess + 60;
        scrollBar.value = juce::jlimit (0, scrollBar.maximum, scrollBar.value);
        scrollBar.repaint();
        scrollBar.toFront (false);
        scrollBar.setVisible (true);
    }
    else
    {
        // With the bar hidden, scrollToPanelUnit and changeListenerCallback both use offset 0.
        scrollBar.setVisible (false);
    }
}

void EditorPanel::SetGroup_Left (int x)
{
    // Every section before the banner moves left by x panel units from its table place.
    for (int g = 0; g < bottomBannerIndex; ++g)
    {
        const auto place = sectionPlace (g, 0);
        sections[g]->set_LTWH (place.getX() - x, place.getY(), place.getWidth(), place.getHeight());
    }
    // The banner stays at the left edge at full panel width, so it never scrolls.
    sections[bottomBannerIndex]->set_LTWH (0, 402, processor.getPanelWidth(), 80);

    // Only visible children of visible sections are repainted.
    for (auto* section : sections)
        if (section->isVisible())
            for (auto* child : section->getChildren())
                if (child->isVisible())
                    child->repaint();
}

void EditorPanel::scrollToPanelUnit (int x)
{
    if (! scrollBar.isVisible())
    {
        SetGroup_Left (0);
        return;
    }
    const auto s = currentScale();
    // The furthest panel unit the bar can reach at this scale.
    const int reachable = panelUnitForValue (scrollBar.maximum, s);
    // The bar holds pixels: x 1443 at scale 0.5 gives 721, clamped to the bar's range.
    scrollBar.value = juce::jlimit (0, scrollBar.maximum, (int) ((float) x * s));
    scrollBar.repaint();
    SetGroup_Left (juce::jlimit (0, reachable, x));
}

void EditorPanel::hideFlash()
{
    // Does nothing while the zoom animation runs or when no zoom is shown.
    if (animator.isAnimating() || ! zoomActive)
        return;

    zoomActive = false;
    for (auto* overlay : { &zoomSnapshot, curtains[0].get(), curtains[1].get(), curtains[2].get(), curtains[3].get() })
    {
        overlay->shown = false;
        overlay->setVisible (false);
        overlay->park();
    }

    // Back behind the children it was brought in front of: the opaque banner would otherwise
    // hide the bank and program readout.
    if (zoomedSection != nullptr && zoomedSectionFollower != nullptr)
        zoomedSection->toBehind (zoomedSectionFollower);
    zoomedSection = nullptr;
    zoomedSectionFollower = nullptr;

    // ScaleEditor's own hideFlash call returns at once, as zoomActive is already false.
    ScaleEditor (currentScale());
}

void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &scrollBar)
    {
        // The bar's pixel value becomes panel units before the sections move.
        SetGroup_Left (scrollBar.isVisible() ? panelUnitForValue (scrollBar.value, currentScale()) : 0);
        return;
    }

    for (auto* section : sections)
        if (source == section)
        {
            // A change message from any section starts its zoom.
            zoomSection (*section);
            return;
        }

    for (auto& curtain : curtains)
        if (source == curtain.get())
        {
            hideFlash();
            return;
        }

    if (source == &appBar->channelLabel)
        showChannelMenu (appBar->channelLabel);
}

void EditorPanel::Action_HdsButton (HdsBut* button, int id)
{
    // Command buttons are ignored here; only section buttons scroll.
    if (! appBar->sectionButtons.contains (button))
        return;
    const int g = id - 2000;
    // id 2001 scrolls to section 1 at 476 and 2013 to section 13 at 2250; ids outside 2001 to 2019
    // scroll to 0.
    scrollToPanelUnit (g >= 1 && g <= 19 ? sectionPlace (g, 0).getX() : 0);
}

void EditorPanel::zoomSection (GroupClass& section)
{
    // Only one zoom at a time.
    if (zoomActive)
        return;
    // No zoom near full size or while an animation runs.
    if ((double) currentScale() > 0.98 || animator.isAnimating())
        return;

    zoomActive = true;

    const auto oldBounds = section.getBounds();
    // At least 1 by 1 pixels, so an empty section can still be captured.
    juce::Image still (juce::Image::ARGB, juce::jmax (1, oldBounds.getWidth()), juce::jmax (1, oldBounds.getHeight()), true);
    {
        juce::Graphics g (still);
        g.drawImageAt (section.createComponentSnapshot (section.getLocalBounds(), true, 1.0f), 0, 0);
    }
    zoomSnapshot.image = still;
    zoomSnapshot.shown = true;
    zoomSnapshot.setVisible (true);
    // The snapshot fills the section's old spot while the section itself moves away.
    zoomSnapshot.setBounds (oldBounds);

    // The section goes back to full size before it animates to its unscaled table size.
    section.ScaleGroup (1.0f);
    const auto place = sectionPlace (section.getSectionNumber(), processor.getPanelWidth());
    const auto layout = zoomLayout (getWidth(), getHeight(), place.getWidth(), place.getHeight());

    // Curtains 0 to 3 take the left, right, top and bottom rectangles; the frame takes the centre.
    for (size_t i = 0; i < curtains.size(); ++i)
    {
        auto& curtain = *curtains[i];
        curtain.shown = true;
        curtain.setBounds (layout[i]);
        curtain.setVisible (true);
        curtain.toFront (false);
    }
    zoomFrame.shown = true;
    zoomFrame.setBounds (layout[4]);
    zoomFrame.setVisible (true);
    zoomFrame.toFront (false);
    // The frame's timer runs for the animation's length.
    zoomFrame.startTimer (zoomMs);

    zoomedSection = &section;
    // The child after the section in z-order, so hideFlash can put the section back behind it; a
    // section that is the last child gives nullptr, and hideFlash then leaves the order alone.
    zoomedSectionFollower = getChildComponent (getIndexOfChildComponent (&section) + 1);
    section.toFront (false);
    // Moves the section to the centre rectangle at full opacity over zoomMs.
    animator.animateComponent (&section, layout[4], 1.0f, zoomMs, false, 1.0, 1.0);
}

void EditorPanel::ScaleEditor (float newScale)
{
    // Any zoom is undone before rescaling.
    hideFlash();
    scale = newScale;
    // Saved in thousandths: 0.75 becomes 750, which currentScale reads back and clamps.
    processor.getEngine().setSettingsInt (settingsScaleByte, (int) (1000.0f * newScale));

    for (auto* section : sections)
        section->ScaleGroup (scale);

    Set_Scroll();
    resizeCorner.toFront (false);

    // The display sits below section 1: at scale 0.5 it is at x 450, 8 pixels under that bottom,
    // 40 by 20.
    const int b = sections[1]->getBottom();
    sevenSeg->scale = scale;
    sevenSeg->setBounds ((int) (900.0f * scale), b + (int) (16.0f * scale), (int) (80.0f * scale), (int) (40.0f * scale));
}

void EditorPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    // The bar keeps its x and stretches to the right edge.
    appBar->setBounds (appBar->getX(), appBar->getY(), W - appBar->getX(), AppBar::barHeight);
    Set_Scroll();
    resizeCorner.toFront (false);
    // The corner takes the bottom-right 50 pixels beside the scroll bar.
    resizeCorner.setBounds (W - 50, H - scrollBarHeight, 50, scrollBarHeight);
    resizeCorner.setVisible (true);
    // The corner keeps the window size it last saw.
    resizeCorner.baseWidth = W;
    resizeCorner.baseHeight = H;

    // A zero width changes nothing.
    if (W < 1)
        return;
    processor.setPanelWidth (W);

    // Widths under 24 set the panel width but are not saved in the settings.
    if (W < 24)
        return;
    processor.getEngine().setSettingsInt (settingsWidthByte, W);
    processor.getEngine().setSettingsInt (settingsHeightByte, H);
}

void EditorPanel::showChannelMenu (HdsLabel& channelLabel)
{
    juce::PopupMenu menu;
    // Item ids are the channel numbers 1 to 16; a dismissed menu gives 0, which leaves the channel
    // alone but still refreshes the label.
    for (int n = 1; n <= 16; ++n)
        menu.addItem (n, "Channel " + juce::String (n));

    // The callback runs after the menu closes, when the panel or the label may be gone, so both
    // are held as SafePointers.
    juce::Component::SafePointer<EditorPanel> self (this);
    juce::Component::SafePointer<HdsLabel> label (&channelLabel);
    UiSeam::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&channelLabel), ParDes::setLAF(),
                      [self, label] (int chosen)
                      {
                          if (self == nullptr)
                              return;
                          if (chosen > 0)
                              self->processor.getEngine().setMidiChannel (chosen);
                          if (label != nullptr)
                              self->refreshChannelLabel (*label);
                      });
}

void EditorPanel::refreshChannelLabel (HdsLabel& channelLabel)
{
    // The label text comes from the engine's current channel each time.
    const auto text = channelText (processor.getEngine().midiChannel);
    channelLabel.setText (text); // repaints only when the text changes
}
