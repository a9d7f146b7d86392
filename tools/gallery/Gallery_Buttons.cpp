/*
 * Renders push buttons of both kinds at each of the shared gallery scales. For each height it
 * shows every combination of hover and press, set directly on the button, plus one wide label, and
 * each height ends a row. Flat buttons, lit and unlit, close each scale.
 */
#include "kit/HdBut.h"
#include "kit/HdsBut.h"
#include "tools/gallery/GalleryScale.h"

namespace
{
GalleryRegistration pushButtons ("kit_PushButtons", [] (GallerySheet& sheet, GalleryContext&)
{
    struct State { const char* name; bool hovered, pressed; };
    // Four states per height; the last sets both flags together.
    const State states[] = { { "normal", false, false }, { "hovered", true, false }, { "pressed", false, true }, { "hovered+pressed", true, true } };
    for (float scale : galleryScales)
    {
        for (int height : { 16, 18, 20, 22 })
        {
            for (const auto& s : states)
            {
                // A fresh button for each state, so no flag carries over from the one before.
                HdBut button ("PLAY", 1, HdBut::grayStyle);
                button.InitializeMe (0, 0, 80, height);
                button.hovered = s.hovered;
                button.pressed = s.pressed;
                addAtScale (sheet, scale, "HdBut " + juce::String (height) + " " + s.name, button);
            }
            HdBut wide ("SCROLL RIGHT", 2, HdBut::grayStyle);
            wide.InitializeMe (0, 0, 160, height);
            addAtScale (sheet, scale, "HdBut " + juce::String (height) + " wide", wide);
            sheet.newRow();
        }
        for (int height : { 16, 18, 24 })
        {
            for (const auto& s : states)
            {
                HdsBut button ("WRITE", 1);
                button.InitializeMe (0, 0, 70, height);
                button.hovered = s.hovered;
                button.pressed = s.pressed;
                addAtScale (sheet, scale, "HdsBut " + juce::String (height) + " " + s.name, button);
            }
            HdsBut wide ("RECEIVE ALL BANKS", 2);
            wide.InitializeMe (0, 0, 150, height);
            addAtScale (sheet, scale, "HdsBut " + juce::String (height) + " wide", wide);
            sheet.newRow();
        }
        // Both flat tiles share one row, ended after the loop.
        for (bool lit : { false, true })
        {
            HdBut flat ("TRACK 3", 3, HdBut::flatStyle);
            flat.InitializeMe (0, 0, 64, 16);
            flat.lit = lit;
            addAtScale (sheet, scale, lit ? "flat, lit" : "flat", flat);
        }
        sheet.newRow();
    }
});
} // namespace
