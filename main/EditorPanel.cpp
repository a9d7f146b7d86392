#include "main/EditorPanel.h"

#include "engine/ProcessorAccess.h"

EditorPanel::EditorPanel (ProcessorAccess& p) : processor (p)
{
    for (int i = 0; i < numSections; ++i)
    {
        auto* section = sections.add (new GroupClass (i));
        addChildComponent (section);
    }
}

EditorPanel::~EditorPanel() = default;

void EditorPanel::rescale (float newScale)
{
    scale = newScale > 0.0f ? newScale : 1.0f;
    for (auto* section : sections)
        section->setScale (scale);
}

void EditorPanel::resized()
{
    if (getWidth() >= 1)
        processor.setPanelWidth (getWidth());
}
