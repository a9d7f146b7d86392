#include "main/EditorPanel.h"

#include "engine/MidiCntrState.h"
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

constexpr int numVoiceParameters = 231;
} // namespace

EditorPanel::EditorPanel (ProcessorAccess& p) : processor (p)
{
    auto& controlIndex = processor.getControlIndex();
    controlIndex.clearQuick();
    controlIndex.insertMultiple (0, 0, 256);

    for (int g = 0; g < numSections; ++g)
    {
        auto* section = sections.add (new GroupClass (&processor, g));
        section->setOpaque (true);
        section->setBufferedToImage (true);
        buildSection (*section);

        // Hidden until the first placement finds it inside the panel.
        addChildComponent (section);
        const auto place = sectionPlace (g, processor.getPanelWidth());
        section->setBounds (GroupClass::placedBounds (g, place.getX(), place.getY(), place.getWidth(), place.getHeight(), 1.0f));
    }
}

EditorPanel::~EditorPanel()
{
    // Last section first.
    while (! sections.isEmpty())
        sections.removeLast();
}

juce::Rectangle<int> EditorPanel::sectionPlace (int g, int bannerWidth) noexcept
{
    if (g < 0 || g >= numSections)
        return {};
    const auto& place = sectionTable[g];
    return { place.left, place.top, g == bottomBannerIndex ? bannerWidth : place.width, place.height };
}

bool EditorPanel::hasDependents (int p) noexcept
{
    switch (p)
    {
        case 107: case 89: case 92: case 95: case 98: case 90: case 93: case 96: case 99:
        case 50: case 46: case 69:
            return true;
        default:
            return false;
    }
}

void EditorPanel::buildSection (GroupClass& section)
{
    const int g = section.getSectionNumber();
    const auto& table = processor.getDescriptors();
    auto& controlIndex = processor.getControlIndex();

    for (int p = 0; p < numVoiceParameters; ++p)
    {
        if (table.panelId[p] != g)
            continue;

        auto control = std::make_unique<HdsCont> (&processor);
        control->parameterIndex = p;
        control->groupId = table.groupId[p];
        control->panelId = table.panelId[p];
        control->nominalWidth = table.width[p];
        control->nominalHeight = table.height[p];
        control->controlType = table.controlStyle[p];
        control->captionType = table.captionType[p];
        control->setBounds (table.x[p], table.y[p], table.width[p], table.height[p]);
        control->setVisible (true);
        control->hasDependents = hasDependents (p);
        controlIndex.set (p, section.addControl (std::move (control)));
    }

    if (g == 7 || g == 8)
    {
        auto graph = std::make_unique<Envel> (processor.getEngine().skinImages);
        graph->sectionId = g;
        graph->setBounds (524, g == 7 ? 26 : 16, Envel::graphWidth, Envel::graphHeight);
        section.setEnvelope (std::move (graph));
    }

    if (g == 3)
        section.setProgramDisplay (std::make_unique<LCD_Comp> (&processor, true));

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

void EditorPanel::ScaleEditor (float newScale)
{
    scale = newScale > 0.0f ? newScale : 1.0f;
    for (auto* section : sections)
        section->ScaleGroup (scale);
}

void EditorPanel::resized()
{
    if (getWidth() >= 1)
        processor.setPanelWidth (getWidth());
}
