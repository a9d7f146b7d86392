/*
 * Registers a gallery sheet that draws the kit's image buttons in their states: library buttons at
 * three widths, check boxes unticked, ticked and held, LED switches off and on, the play switch at
 * two scales while stopped and playing, and the window strip with and without its close button
 * lit. Each control is built on the stack, set into one state and handed to the sheet inside the
 * same scope or loop body. The play switch reads the engine's seqPlay, so that value is saved
 * before its tiles and restored after them.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/Check_But.h"
#include "kit/HdsSwitch.h"
#include "kit/LibBut.h"
#include "kit/SwitchLED.h"
#include "kit/WinMovCan.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
// A dark panel holding one control, so its transparent parts show as on a window.
struct Panel : juce::Component
{
    // The colour is a packed ARGB value, filled over the whole bounds; children paint themselves
    // on top.
    explicit Panel (juce::uint32 colour) : fill (colour) {}
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (fill)); }
    juce::uint32 fill;
};

// The parent of a check box draws its caption.
struct CheckPanel : Panel
{
    CheckPanel() : Panel (0xFFD8D8D8)
    {
        box.caption = "Send program change";
        box.setTopLeftPosition (10, 10);
        addAndMakeVisible (box);
        setSize (260, 40);
    }
    void paint (juce::Graphics& g) override
    {
        Panel::paint (g);
        // The box does not draw its own caption, so the parent calls PrintOver after the fill; the
        // caption lands on top of the background.
        box.PrintOver (g);
    }
    Check_But box;
};

GalleryRegistration imageButtons ("kit_ImageButtons", [] (GallerySheet& sheet, GalleryContext& context)
{
    {
        Panel panel (0xFF202326);
        panel.setSize (340, 44);
        LibBut narrow ("Load", 1), wide ("Save Library As", 2), gap ("Wide", 3);
        narrow.setBounds (10, 2, 60, 40);
        wide.setBounds (80, 2, 100, 40);
        gap.setBounds (190, 2, 140, 40);
        // Buttons are added by pointer, so they must stay alive until sheet.add has used the
        // panel; all of them share its scope.
        for (auto* b : { &narrow, &wide, &gap })
            panel.addAndMakeVisible (b);
        sheet.add ("LibBut 60, 100 and 140 wide (gap past 105)", panel);
    }
    sheet.newRow();

    // A new CheckPanel for each state starts from the constructor's defaults, so only the one flag
    // set next differs between tiles.
    for (bool ticked : { false, true })
    {
        CheckPanel panel;
        panel.box.ticked = ticked;
        sheet.add (ticked ? "Check_But ticked" : "Check_But not ticked", panel);
    }
    {
        CheckPanel panel;
        panel.box.pressed = true;
        sheet.add ("Check_But held", panel);
    }
    sheet.newRow();

    for (bool on : { false, true })
    {
        Panel panel (0xFF202326);
        panel.setSize (120, 25);
        SwitchLED led ("Use Loaded Data", 0xFFFEFEFE, 10.0f, on);
        led.setBounds (5, 5, 100, 15);
        panel.addAndMakeVisible (led);
        sheet.add (on ? "SwitchLED on" : "SwitchLED off", panel);
    }
    sheet.newRow();

    auto& engine = context.processor.getEngine();
    // seqPlay is engine-wide and is read by HdsSwitch; it is saved here so the sheet leaves the
    // engine as it found it.
    const int savedPlay = engine.seqPlay;
    for (float scale : { 1.0f, 0.75f })
    {
        for (int play : { 0, 1 })
        {
            engine.seqPlay = play;
            HdsSwitch button (&context.processor);
            button.scale = scale;
            // Size follows the scale: 28 x 20 at 1, and (int) 21 x 15 at 0.75.
            button.setSize ((int) (28 * scale), (int) (20 * scale));
            // juce::String (scale, 2) gives "1.00" or "0.75" in the caption.
            sheet.add ("HdsSwitch " + juce::String (scale, 2) + (play != 0 ? " playing" : " stopped"), button);
        }
    }
    engine.seqPlay = savedPlay;
    sheet.newRow();

    for (bool hover : { false, true })
    {
        Panel panel (0xFF2A2D31);
        panel.setSize (90, 30);
        WinMovCan strip;
        // The lit state is set directly, so it shows without a real mouse hover.
        strip.hoverClose = hover;
        strip.setTopLeftPosition (4, 4);
        panel.addAndMakeVisible (strip);
        sheet.add (hover ? "WinMovCan, close lit" : "WinMovCan at rest", panel);
    }
});
} // namespace
