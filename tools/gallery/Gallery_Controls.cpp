/*
 * Renders the front-panel setting controls and the envelope graph at scales 1 and 0.75, using the
 * processor's engine. The skin images these controls need are loaded only into slots that are
 * still empty. Each engine value a control shows is written under the engine lock before that
 * control is built. Afterwards volume and bank are restored, while play and record are set to 0.
 * Each control sits on a Backdrop so its transparent parts show against panel colour.
 */
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "kit/Envel.h"
#include "kit/HdSOtherCont.h"
#include "engine/HdsResor.h"
#include "tools/gallery/GallerySheet.h"

namespace
{
// The editor's skin images these controls draw, loaded where the holder has none yet.
void loadControlSkin (HdsResor& skin)
{
    // Slot index in the holder, resource name, and the pixel size passed to loadResource.
    struct Slot { int slot; const char* resource; int width, height; };
    const Slot slots[] = {
        { 2, "resource_Cont_Images_vazo_5_knob_forJuce52x4200_png", 4400, 52 },
        { 3, "resource_r5_ImageWheel_label_qx_png", 200, 18 },
        { 4, "resource_r5_ImageWheel_ledr5_on_png", 21, 19 },
        { 5, "resource_r5_ImageWheel_ledr5_off_png", 21, 19 },
        { 10, "resource_Envel_envBk_png", 202, 76 },
    };
    // Slots that are already filled keep their images.
    for (const auto& s : slots)
        if (skin.images[s.slot].isNull())
            skin.images[s.slot] = HdsResor::loadResource (s.resource, s.width, s.height);
}

// A patch of panel colour behind a transparent control.
struct Backdrop : juce::Component
{
    // A 4 px border all round: a 100 x 40 control gives a 108 x 48 backdrop, with the control made
    // its child.
    explicit Backdrop (juce::Component& content)
    {
        setSize (content.getWidth() + 8, content.getHeight() + 8);
        content.setTopLeftPosition (4, 4);
        addAndMakeVisible (content);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff24262a)); }
};

void setSpecial (MidiCntrState& engine, int id, int value)
{
    // Each write is made while holding the engine lock; ids other than these four change nothing.
    const juce::ScopedLock sl (engine.engineLock);
    switch (id)
    {
        case HdSOtherCont::idSeqPlay:     engine.seqPlay = value; break;
        case HdSOtherCont::idSeqRecord:   engine.seqRecord = value; break;
        case HdSOtherCont::idVolume:      engine.volume = value; break;
        case HdSOtherCont::idFactoryBank: engine.currentBank = value; break;
        default: break;
    }
}

juce::String nameOf (int id)
{
    switch (id)
    {
        case HdSOtherCont::idSeqPlay:     return "play";
        case HdSOtherCont::idSeqRecord:   return "record";
        case HdSOtherCont::idVolume:      return "volume";
        case HdSOtherCont::idFactoryBank: return "factory bank";
        // Any other id is captioned by its number.
        default:                          return juce::String (id);
    }
}

GalleryRegistration processorSettings ("kit_ProcessorSettings", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    loadControlSkin (engine.skinImages);
    // Volume and bank are saved for restoring afterwards; play and record are not saved but reset
    // to 0 at the end.
    const int savedVolume = engine.volume, savedBank = engine.currentBank;

    for (float scale : { 1.0f, 0.75f })
    {
        for (const auto& setup : HdSOtherCont::frontPanelSetups())
        {
            // The indicator's values are banks: a user bank, then a factory bank.
            const std::vector<int> values = setup.id == HdSOtherCont::idVolume        ? std::vector<int> { 0, 64, 100, 127 }
                                          : setup.id == HdSOtherCont::idFactoryBank ? std::vector<int> { 3, 20 }
                                                                                    : std::vector<int> { 0, 1 };
            for (int value : values)
            {
                // The value is written before the control is built, so each tile shows that value.
                setSpecial (engine, setup.id, value);
                HdSOtherCont control (&context.processor);
                control.applySetup (setup);
                control.scale = scale;
                // The size is scaled and truncated; a width of 75 at 0.75 gives 56.
                control.setSize ((int) ((float) setup.width * scale), (int) ((float) setup.height * scale));
                Backdrop backdrop (control);
                // Captions read like "0.75 volume 64".
                sheet.add (juce::String (scale, 2) + " " + nameOf (setup.id) + " " + juce::String (value), backdrop);
            }
        }
        sheet.newRow();
    }

    setSpecial (engine, HdSOtherCont::idVolume, savedVolume);
    setSpecial (engine, HdSOtherCont::idFactoryBank, savedBank);
    setSpecial (engine, HdSOtherCont::idSeqPlay, 0);
    setSpecial (engine, HdSOtherCont::idSeqRecord, 0);
});

GalleryRegistration envelopeGraph ("kit_EnvelopeGraph", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& skin = context.processor.getEngine().skinImages;
    loadControlSkin (skin);

    struct Shape { const char* name; float attack, decay, sustain, release; };
    const Shape shapes[] = {
        { "30 30 30 30", 30, 30, 30, 30 },
        { "pluck 0 45 0 20", 0, 45, 0, 20 },
        { "pad 110 90 100 127", 110, 90, 100, 127 },
    };
    for (float scale : { 1.0f, 0.75f })
    {
        for (const auto& s : shapes)
        {
            Envel graph (skin);
            graph.scale = scale;
            graph.attack = s.attack;
            graph.decay = s.decay;
            graph.sustain = s.sustain;
            graph.release = s.release;
            // The size is truncated like the settings controls; PaintMeP runs once the shape and
            // size are set, before the snapshot.
            graph.setSize ((int) (Envel::graphWidth * scale), (int) (Envel::graphHeight * scale));
            graph.PaintMeP();
            sheet.add (juce::String (scale, 2) + " " + s.name, graph);
        }
        sheet.newRow();
    }
});
} // namespace
