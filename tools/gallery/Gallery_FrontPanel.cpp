/*
 * Three sheets render the front panel from a VemoraAudioProcessor; if the context holds another
 * kind of processor, the sheet stays empty. Each sheet loads the editor images into the engine's
 * skin holder, then builds a fresh EditorPanel at each scale. Sections are placed as on a 1200 px
 * panel, updated, then moved to the origin for the snapshot. The effects sheet writes bytes 46 and
 * 50 of the edit buffer and resets them, and the effect row, afterwards.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "main/EditorPanel.h"
#include "plugin/PluginProcessor.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
void setEditValue (VemoraAudioProcessor& processor, int p, int value)
{
    const juce::ScopedLock sl (processor.engine.engineLock);
    // The value is cast to one byte, so 256 would be stored as 0.
    processor.engine.presetBank->editBuffer[p] = (juce::uint8) value;
}

// Every section that can be seen, placed at the panel's left edge, at scale 1 and 0.75.
GalleryRegistration frontPanelSections ("main_FrontPanelSections", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto* processor = dynamic_cast<VemoraAudioProcessor*> (&context.processor);
    if (processor == nullptr)
        return;
    processor->getEngine().skinImages.loadEditorImages();

    for (float scale : { 1.0f, 0.75f })
    {
        EditorPanel panel (*processor);
        panel.ScaleEditor (scale);
        int inRow = 0;
        // Section 0 is never shown, since the loop starts at 1, and section 9 is skipped as well.
        for (int g = 1; g < EditorPanel::numSections; ++g)
        {
            if (g == 9)
                continue;
            auto& section = *panel.getSection (g);
            const auto place = EditorPanel::sectionPlace (g, 1200);
            // Each section gets the height and vertical place it has on a 1200 px panel, with x at
            // 0. It is updated, then moved to the origin so the snapshot starts at its top left.
            section.set_LTWH (0, place.getY(), place.getWidth(), place.getHeight());
            section.UpdateAllParameters();
            section.setTopLeftPosition (0, 0);
            sheet.add ("section " + juce::String (g) + " @ " + juce::String (scale, 2), section);
            // Rows are 1 to 5, then 6, 7, 8, 10, 11 (9 is skipped); 12 and 13 each end a row of
            // their own.
            if (++inRow == 5 || g == 13 || g == 12)
            {
                sheet.newRow();
                inRow = 0;
            }
        }
        sheet.newRow();
    }
});

// The effects section under three effect types: the knobs' names, ranges and time controls.
GalleryRegistration effectTypes ("main_EffectTypes", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto* processor = dynamic_cast<VemoraAudioProcessor*> (&context.processor);
    if (processor == nullptr)
        return;
    processor->getEngine().skinImages.loadEditorImages();

    for (float scale : { 1.0f, 0.75f })
    {
        EditorPanel panel (*processor);
        panel.ScaleEditor (scale);
        auto& fx = *panel.getSection (10);
        const auto place = EditorPanel::sectionPlace (10, 1200);
        // Byte 46 takes the type and byte 50 the sync flag: types 0 and 11 unsynced, type 1
        // synced.
        for (auto [type, sync] : { std::pair { 0, 0 }, std::pair { 1, 1 }, std::pair { 11, 0 } })
        {
            setEditValue (*processor, 46, type);
            setEditValue (*processor, 50, sync);
            fx.set_LTWH (0, place.getY(), place.getWidth(), place.getHeight());
            fx.UpdateAllParameters();
            fx.setTopLeftPosition (0, 0);
            sheet.add ("type " + juce::String (type) + (sync != 0 ? " synced" : "") + " @ " + juce::String (scale, 2), fx);
        }
        sheet.newRow();
    }
    // Both bytes go back to 0 and the effect row to 0, for the sheets that follow.
    setEditValue (*processor, 46, 0);
    setEditValue (*processor, 50, 0);
    processor->selectEffectRow (0);
});
// The whole panel at its left end, at its right end, and with the first envelope zoomed.
GalleryRegistration wholeFrontPanel ("main_FrontPanel", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto* processor = dynamic_cast<VemoraAudioProcessor*> (&context.processor);
    if (processor == nullptr)
        return;
    processor->getEngine().skinImages.loadEditorImages();

    for (float scale : { 1.0f, 0.75f })
    {
        for (int view = 0; view < 3; ++view)
        {
            EditorPanel panel (*processor);
            panel.ScaleEditor (scale);
            // The height is a 24 px band plus 482 scaled; at 0.75 that is 24 + 361 = 385.
            panel.setSize (1200, 24 + (int) (482.0f * scale));
            // The scroll value is set directly, then the panel's own change callback is called
            // with the scroll bar as the source.
            panel.scrollBar.value = view == 1 ? panel.scrollBar.maximum : 0;
            panel.changeListenerCallback (&panel.scrollBar);
            for (auto* section : panel.getSections())
                section->UpdateAllParameters();
            const char* names[] = { "left end", "right end", "envelope 1 zoomed" };
            // The zoomed view is built only below scale 1. Animations are cancelled and the zoom
            // frame's timer is stepped once before the snapshot; at scale 1 this view is skipped.
            if (view == 2 && scale < 0.98f)
            {
                panel.changeListenerCallback (panel.getSection (7));
                panel.getAnimator().cancelAllAnimations (true);
                panel.zoomFrame.timerCallback();
            }
            if (view == 2 && scale >= 0.98f)
                continue;
            sheet.add (juce::String (names[view]) + " @ " + juce::String (scale, 2), panel);
            sheet.newRow();
        }
    }
});
} // namespace
