/*
 * Registers two sheets: the keyboard panel in three settings states at two scales, and its smaller
 * controls, which are the wheels, the octave strip and the velocity bar. The key velocity and base
 * note settings bytes are written before each KeyBrd is built, so the panel sees them. After the
 * loops they are set back to 100 and 48. In the pressed state, five keys are switched on, and a
 * ctrl-f key press goes through the panel's keyCatcher to a StatusWriter, which fills the engine's
 * keyStatusText.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/KeyBrd.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
// Claims every key and leaves a status text, as the main window's key handling does.
struct StatusWriter : KeyPlayListener
{
    // Holds a reference to the engine, so it must not outlive it.
    explicit StatusWriter (MidiCntrState& e) : engine (e) {}
    void KeyPressed (const juce::KeyPress&, int) override {}
    bool KeyPlayCommand (int, unsigned char, bool, bool, bool, bool) override
    {
        // The text is fixed whatever the arguments are; returning true claims the key.
        engine.keyStatusText = "Play Chn: 1 Key: C3 Vel: 100";
        return true;
    }
    void KPMouseDown (int, int) override {}
    void KPMouseUp (int, int) override {}
    void KPMouseDrag (int, int) override {}
    MidiCntrState& engine;
};

GalleryRegistration keyboardPanel ("kit_KeyboardPanel", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    for (float scale : { 1.0f, 0.75f })
    {
        // velocity 0 is the state the first caption calls velocity from the height; a non-zero
        // value gives a fixed velocity.
        struct State { const char* caption; int velocity, base; bool pressed; };
        const State states[] = {
            { "keys up, velocity from the height", 0, 36, false },
            { "keys down, status text", 0, 36, true },
            { "fixed velocity 90, base 60", 90, 60, false },
        };
        for (const auto& st : states)
        {
            engine.setSettingsByte (MidiCntrState::settingsKeyVelocityByte, (juce::uint8) st.velocity);
            engine.setSettingsByte (MidiCntrState::settingsKeyBaseNoteByte, (juce::uint8) st.base);
            KeyBrd panel (engine);
            // The width is 1400 at scale 1 and 1050 at 0.75, while the height argument stays 172.
            panel.ScaleMe (scale, 0, (int) (1400 * scale), 172);
            StatusWriter writer (engine);
            if (st.pressed)
            {
                for (int k : { 0, 4, 7, 13, 30 })
                    panel.pianoPad->key (k).NoteON (140);
                panel.statusText = "ON-LINE";
                // The listener is attached before the key press, so the status text comes from the
                // writer.
                panel.keyCatcher->addListener (&writer);
                // ctrl-f is handed straight to keyCatcher, so the key path runs without keyboard
                // focus.
                panel.keyCatcher->keyPressed (juce::KeyPress ('f', juce::ModifierKeys::ctrlModifier, 0));
            }
            sheet.add (juce::String (scale, 2) + "  " + st.caption, panel);
            sheet.newRow();
        }
    }
    // Both bytes are put back after the loops, so later sheets see velocity 100 and base 48.
    engine.setSettingsByte (MidiCntrState::settingsKeyVelocityByte, 100);
    engine.setSettingsByte (MidiCntrState::settingsKeyBaseNoteByte, 48);
});

GalleryRegistration keyboardControls ("kit_KeyboardControls", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    for (float scale : { 1.0f, 0.75f })
    {
        for (float value : { 0.0f, 64.0f, 127.0f })
        {
            for (int pitch : { 1, 0 })
            {
                // The values 0, 64 and 127 are cast to int; pitch 1 gives the tile captioned
                // pitch, and 0 the one captioned mod.
                WheelCnt wheel (engine, (int) value, pitch);
                wheel.scale = scale;
                wheel.setSize ((int) (31 * scale), (int) (112 * scale));
                sheet.add (juce::String (scale, 2) + (pitch != 0 ? " pitch " : " mod ") + juce::String ((int) value), wheel);
            }
        }
        sheet.newRow();

        for (int base : { 0, 36, 72 })
        {
            OctaveKeyClass strip (engine);
            // The strip is drawn at 0.7 of the sheet's scale, so it is 188 x 11 at 1 and 201 x 8
            // at 0.75.
            strip.scale = scale * 0.7f;
            strip.setSize ((int) (269 * strip.scale), (int) (16 * strip.scale));
            strip.setBaseNote (base);
            sheet.add (juce::String (scale, 2) + " octave base " + juce::String (base), strip);
        }
        sheet.newRow();

        for (int velocity : { 0, 90, 127 })
        {
            VelIndClass bar (engine);
            bar.scale = scale;
            bar.setBounds (0, 0, (int) (70 * scale), (int) (120 * scale));
            bar.setValue (velocity);
            sheet.add (juce::String (scale, 2) + " velocity " + juce::String (velocity), bar);
        }
        sheet.newRow();
    }
    // Only the velocity byte is reset here.
    engine.setSettingsByte (MidiCntrState::settingsKeyVelocityByte, 100);
});
} // namespace
