// The front panel's sections: placing and scale, change routing, zoom clicks, dependent
// displays, envelope commits, effect types, and what a section draws where.

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "tests/support/VirtualMidiBackend.h"
#include "kit/Envel.h"
#include "kit/HdSOtherCont.h"
#include "kit/HdsCont.h"
#include "kit/LCD_Comp.h"
#include "main/EditorPanel.h"
#include "main/GroupClass.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/GuiRig.h"
#include "tests/support/KitRig.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using vemora::test::FakeProcessor;

namespace
{
// A front panel on the real processor, with the edit buffer writable by the test.
struct PanelRig
{
    // gui is declared first, so the GUI is initialised before anything else is built. backend
    // comes before processor, which is made with it, and processor comes before panel.
    PanelRig() : processor (vemora::test::makeRealProcessor (backend)), panel (*processor) {}

    void setValue (int p, int value)
    {
        // Writes go straight into the edit buffer under the engine lock. Nothing is notified, so
        // each test calls UpdateControls itself.
        const juce::ScopedLock sl (processor->engine.engineLock);
        processor->engine.presetBank->editBuffer[p] = (juce::uint8) value;
    }

    GroupClass& section (int g) { return *panel.getSection (g); }
    // Finds a parameter's section through the descriptors' panelId, then that section's control
    // for the parameter.
    HdsCont& control (int p) { return *section (processor->getDescriptors().panelId[p]).controlFor (p); }

    juce::ScopedJuceInitialiser_GUI gui;
    VirtualMidiBackend backend;
    std::unique_ptr<VemoraAudioProcessor> processor;
    EditorPanel panel;
};

// Counts the section's zoom requests.
struct ZoomRequests : juce::ChangeListener
{
    // Registers in the constructor and unregisters in the destructor, so the section never calls a
    // destroyed counter.
    explicit ZoomRequests (GroupClass& s) : section (s) { section.addChangeListener (this); }
    ~ZoomRequests() override { section.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    // Change messages are delivered asynchronously, so take flushes the pending ones first. It
    // returns the count since the last take and resets it to zero.
    int take()
    {
        section.dispatchPendingMessages();
        return std::exchange (count, 0);
    }
    GroupClass& section;
    int count = 0;
};

juce::Image flatPicture (const char* name, juce::Colour colour)
{
    // The sizes of the compiled-in pictures, so the drawn sizes are the real ones.
    struct Size { const char* name; int w, h; };
    static const Size sizes[] = {
        { "resource_r5_ImageWheel_r5_01_osc_png", 629, 270 },  { "resource_r5_ImageWheel_r5_04_env_png", 1136, 270 },
        { "resource_r5_ImageWheel_r5_08_misc_png", 366, 249 }, { "resource_r5_ImageWheel_r5_07_mod_png", 169, 263 },
        { "resource_r5_ImageWheel_ridelogo_png", 274, 55 },    { "resource_r5_ImageWheel_r5_15_misc_png", 267, 249 },
    };
    // Unknown picture names fall back to 100 by 100.
    int w = 100, h = 100;
    for (const auto& s : sizes)
        if (juce::String (s.name) == name)
            w = s.w, h = s.h;
    // A solid picture in one colour, so a sampled pixel shows which picture, or which part of it,
    // was drawn.
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Paints only the section's own background (no children) into an image of its size.
juce::Image paintSection (GroupClass& section)
{
    // jmax keeps the image at least 1 by 1 for a section of zero size.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, section.getWidth()), juce::jmax (1, section.getHeight()), true);
    juce::Graphics g (image);
    // paint is called directly, so child components are not drawn.
    section.paint (g);
    return image;
}
} // namespace

TEST (FrontPanelSection, TheContentsFollowTheDescriptorTable)
{
    PanelRig rig;
    // Control counts for sections 0 to 20 in order; sections 9, 18 and 19 hold no controls.
    const int expected[] = { 74, 10, 5, 2, 3, 2, 2, 7, 7, 0, 7, 6, 15, 48, 2, 5, 4, 5, 0, 0, 6 };
    int total = 0;
    for (int g = 0; g < 21; ++g)
    {
        SCOPED_TRACE (g);
        EXPECT_EQ (rig.section (g).getControls().size(), expected[g]);
        total += rig.section (g).getControls().size();
        EXPECT_FALSE (rig.section (g).isVisible()); // nothing shows before the first placement
    }
    EXPECT_EQ (total, 210);

    auto& index = rig.processor->getControlIndex();
    EXPECT_EQ (index[1], 1);
    EXPECT_EQ (index[63], 0);
    EXPECT_EQ (index[73], 10);
    for (int p = 195; p <= 215; ++p) // the name characters have no control
        EXPECT_EQ (index[p], 0);
    for (int p = 231; p < 256; ++p)
        EXPECT_EQ (index[p], 0);

    EXPECT_NE (rig.section (7).getEnvelope(), nullptr);
    EXPECT_NE (rig.section (8).getEnvelope(), nullptr);
    EXPECT_NE (rig.section (3).getProgramDisplay(), nullptr);
    EXPECT_EQ (rig.section (5).getOtherControls().size(), 1);
    EXPECT_EQ (rig.section (18).getOtherControls().size(), 2);
    EXPECT_EQ (rig.section (20).getOtherControls().size(), 1);

    // The effect knobs whose names change draw them themselves; ON and TYPE are on the artwork.
    for (int p = 45; p <= 51; ++p)
        EXPECT_EQ (rig.control (p).nameOnArtwork, p < 47) << p;
    // These parameters drive other controls or graphs, as the visibility, envelope and effect
    // tests below show.
    for (int p : { 107, 89, 92, 95, 98, 90, 93, 96, 99, 50, 46, 69 })
        EXPECT_TRUE (rig.control (p).hasDependents) << p;
    EXPECT_FALSE (rig.control (27).hasDependents);
}

TEST (FrontPanelSection, PlacingHidesWhatLiesWhollyLeftAndKeepsTheBannerWidth)
{
    PanelRig rig;
    auto& osc = rig.section (1);
    // At scale 0.5 the x, width and height of every placement below are halved.
    osc.ScaleGroup (0.5f);

    // At x = -500 and width 404, the scaled box runs from -250 to -48, wholly left of the panel,
    // so the section is hidden.
    osc.set_LTWH (-500, 192, 404, 210);
    EXPECT_FALSE (osc.isVisible());
    EXPECT_FALSE (osc.isOnScreen());
    osc.artworkSource = [] (const char* name) { return flatPicture (name, juce::Colours::red); };
    // The pixel stays transparent even with artwork available, so a hidden section paints no
    // background.
    EXPECT_TRUE (paintSection (osc).getPixelAt (10, 10).isTransparent());

    // At x = -100 the box scales to run from -50 to 152, so part of it is on the panel and the
    // section shows.
    osc.set_LTWH (-100, 192, 404, 210);
    EXPECT_TRUE (osc.isVisible());
    EXPECT_TRUE (osc.isOnScreen());
    EXPECT_EQ (osc.getBounds(), juce::Rectangle<int> (-50, 120, 202, 105));
    EXPECT_EQ (paintSection (osc).getPixelAt (10, 10), juce::Colours::red);

    auto& banner = rig.section (20);
    banner.ScaleGroup (0.5f);
    // The banner keeps the width it was given, 1200, while its height halves from 80 to 40.
    banner.set_LTWH (0, 402, 1200, 80);
    EXPECT_EQ (banner.getBounds(), juce::Rectangle<int> (0, 225, 1200, 40));

    // Never shown: section 9 lies left of the panel at any scroll position.
    rig.section (9).set_LTWH (-1000, -1000, 100, 210);
    EXPECT_FALSE (rig.section (9).isVisible());
}

TEST (FrontPanelSection, ScalingPlacesControlsGraphsAndDisplays)
{
    PanelRig rig;
    const float s = 0.75f;
    const auto& table = rig.processor->getDescriptors();
    // Every section is scaled. Each control's box should then be the descriptor table's position
    // and size times 0.75, each truncated to int.
    for (int g = 0; g < 21; ++g)
        rig.section (g).ScaleGroup (s);

    for (int p : { 0, 2, 27, 63, 73, 220 })
    {
        SCOPED_TRACE (p);
        auto& c = rig.control (p);
        EXPECT_EQ (c.scale, s);
        EXPECT_EQ (c.getBounds(), juce::Rectangle<int> ((int) (table.x[p] * s), (int) (table.y[p] * s),
                                                        (int) (table.width[p] * s), (int) (table.height[p] * s)));
    }

    // These boxes do not come from the descriptor table; they are the results expected at scale
    // 0.75.
    EXPECT_EQ (rig.section (7).getEnvelope()->getBounds(), juce::Rectangle<int> (393, 19, 151, 57));
    EXPECT_EQ (rig.section (8).getEnvelope()->getBounds(), juce::Rectangle<int> (393, 12, 151, 57));
    EXPECT_EQ (rig.section (7).getEnvelope()->scale, s);
    EXPECT_EQ (rig.section (3).getProgramDisplay()->getBounds(), juce::Rectangle<int> (21, 12, 178, 48));
    EXPECT_EQ (rig.section (3).getProgramDisplay()->scale, s);
    EXPECT_EQ (rig.section (5).getOtherControls()[0]->getBounds(), juce::Rectangle<int> (11, 24, 49, 51));
    EXPECT_EQ (rig.section (18).getOtherControls()[0]->getBounds().getHeight(), 39);
    EXPECT_EQ (rig.section (20).getOtherControls()[0]->getBounds(), juce::Rectangle<int> (615, 9, 39, 39));
}

TEST (FrontPanelSection, BackgroundClicksAskForTheZoomBelowTheThresholdOrOnPopupClicks)
{
    PanelRig rig;
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    struct Case { int section; float scale; juce::ModifierKeys mods; int requests; };
    // A plain left click asks for the zoom only below scale 0.6, which 0.59 is. A right click, or
    // a left click with Ctrl, asks at any scale. Sections 13, 18, 19 and 20 never ask, even for a
    // right click at 0.3.
    const Case cases[] = {
        { 1, 0.6f, left, 0 },   { 1, 0.59f, left, 1 }, { 1, 1.0f, right, 1 },
        { 1, 1.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 1 },
        { 13, 0.3f, right, 0 }, { 18, 0.3f, right, 0 }, { 19, 0.3f, right, 0 }, { 20, 0.3f, right, 0 },
        { 4, 0.5f, left, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.section) + " @ " + juce::String (c.scale));
        auto& section = rig.section (c.section);
        // A fresh counter for each case, registered before the click.
        ZoomRequests zoom (section);
        section.ScaleGroup (c.scale);
        section.mouseDown (vemora::test::mouseEvent (section, { 2.0f, 2.0f }, c.mods));
        // take flushes the queued change messages, so the count includes whatever the click sent.
        EXPECT_EQ (zoom.take(), c.requests);
    }
}

TEST (FrontPanelSection, DependentVisibilityFollowsRoutingAndClockSync)
{
    PanelRig rig;
    auto& destination = rig.control (100);
    // Routing returns to 0 at the end, to show that the destination is hidden again and not merely
    // shown once.
    for (int routing : { 0, 1, 2, 0 })
    {
        rig.setValue (107, routing);
        rig.section (6).UpdateControls (27); // section 6 acts on every parameter
        EXPECT_EQ (destination.isVisible(), routing != 0) << routing;
    }

    auto& free = rig.control (63);
    auto& synced = rig.control (73);
    // With parameter 69 at 1, the synced control takes the free one's place at the same bounds.
    rig.setValue (69, 1);
    rig.section (12).UpdateControls (69);
    EXPECT_FALSE (free.isVisible());
    EXPECT_TRUE (synced.isVisible());
    EXPECT_EQ (free.getBounds(), synced.getBounds());

    rig.setValue (69, 0);
    rig.section (12).UpdateControls (70); // another parameter changes nothing
    EXPECT_FALSE (free.isVisible());
    // Only an update for 69 itself swaps the two back.
    rig.section (12).UpdateControls (69);
    EXPECT_TRUE (free.isVisible());
    EXPECT_FALSE (synced.isVisible());
}

TEST (FrontPanelSection, EnvelopeGraphsFollowTheirParameters)
{
    PanelRig rig;
    auto& graph = *rig.section (7).getEnvelope();
    rig.setValue (95, 77);
    rig.setValue (98, 11);
    // An update names one parameter, so only sustain is copied into the graph and release keeps
    // its earlier value.
    rig.section (7).UpdateControls (95);
    EXPECT_EQ (graph.sustain, 77.0f);
    EXPECT_NE (graph.release, 11.0f); // only the parameter that changed

    // Parameter 27 does not touch this section's envelope, so release still does not follow.
    rig.section (7).UpdateControls (27);
    EXPECT_NE (graph.release, 11.0f);

    // Showing a program refreshes both graphs whole.
    const int values[] = { 10, 20, 30, 40 };
    for (int i = 0; i < 4; ++i)
        rig.setValue (GroupClass::envelopeParameters (8)[i], values[i]);
    // UpdateAllParameters refreshes the whole graph without naming a parameter.
    rig.section (8).UpdateAllParameters();
    auto& graph2 = *rig.section (8).getEnvelope();
    EXPECT_EQ (graph2.attack, 10.0f);
    EXPECT_EQ (graph2.decay, 20.0f);
    EXPECT_EQ (graph2.sustain, 30.0f);
    EXPECT_EQ (graph2.release, 40.0f);
}

TEST (FrontPanelSection, ControlChangesAreRoutedToTheDependentDisplays)
{
    PanelRig rig;
    auto& section = rig.section (7);
    ZoomRequests zoom (section);
    auto& sustain = rig.control (95);

    rig.setValue (95, 64);
    // actionCode 0 is an ordinary change: the envelope follows the value and no zoom is requested.
    sustain.actionCode = 0;
    section.changeListenerCallback (&sustain);
    EXPECT_EQ (section.getEnvelope()->sustain, 64.0f);
    EXPECT_EQ (zoom.take(), 0);

    // The same callback with zoomRequest is passed on as the section's own change message.
    sustain.actionCode = HdsCont::zoomRequest;
    section.changeListenerCallback (&sustain);
    EXPECT_EQ (zoom.take(), 1);
}

TEST (FrontPanelSection, EnvelopeDragsCommitLimitedValuesAndReportOnlyWhatMoved)
{
    // Built by hand on a FakeProcessor so committed values can be read from its reports. Each
    // listed parameter has a maximum of 127.
    juce::ScopedJuceInitialiser_GUI gui;
    FakeProcessor fake;
    GroupClass section (&fake, 8);
    for (int p : { 84, 87, 90, 93, 96, 99, 179 })
    {
        fake.descriptors.maxValue[p] = 127.0f;
        section.addControl (vemora::test::makeControl (fake, p));
    }
    section.setEnvelope (std::make_unique<Envel> (fake.getEngine().skinImages));
    auto& graph = *section.getEnvelope();
    graph.sectionId = 8;

    // The first drag is compared against these stored values.
    fake.setValue (90, 5);
    fake.setValue (93, 12);
    fake.setValue (96, 0);
    fake.setValue (99, 3);

    struct Case { float attack, decay, sustain, release; std::vector<FakeProcessor::Report> reports; };
    // Values are truncated and clamped to between 0 and the maximum, and only values that differ
    // from the stored ones are reported. Each case starts from what the previous one committed, so
    // sustain at 127 in the second case is not reported. In the third, attack -4 becomes 0 and
    // decay 13.5 becomes 13.
    const Case cases[] = {
        { 5.0f, 12.0f, 130.7f, 3.0f, { { 96, 127 } } },       // above the maximum: the maximum
        { 5.0f, 12.9f, 127.0f, 3.0f, {} },                     // 12.9 is 12: unchanged, not reported
        { -4.0f, 13.5f, 127.0f, 3.0f, { { 90, 0 }, { 93, 13 } } }, // negative: the minimum
    };
    for (const auto& c : cases)
    {
        fake.reports.clear();
        graph.attack = c.attack;
        graph.decay = c.decay;
        graph.sustain = c.sustain;
        graph.release = c.release;
        graph.actionCode = Envel::valuesDragged;
        section.EnvelopeAction (&graph);
        EXPECT_EQ (fake.reports, c.reports);
    }

    ZoomRequests zoom (section);
    // Pressing or releasing a handle commits nothing, even with sustain moved to 3, and requests
    // no zoom.
    for (int code : { Envel::handlePressed, Envel::released })
    {
        fake.reports.clear();
        graph.sustain = 3.0f;
        graph.actionCode = code;
        section.EnvelopeAction (&graph);
        EXPECT_TRUE (fake.reports.empty()) << code;
    }
    EXPECT_EQ (zoom.take(), 0);

    // Only zoomRequest is passed on as a change message.
    graph.actionCode = Envel::zoomRequest;
    section.EnvelopeAction (&graph);
    EXPECT_EQ (zoom.take(), 1);
}

TEST (FrontPanelSection, EffectTypesRenameTheKnobsAndChooseTheTimeControls)
{
    PanelRig rig;
    auto& fx = rig.section (10);
    // descriptorShortName reads a knob's current name, which the effect type rewrites.
    auto name = [&] (int p) { return rig.processor->descriptorShortName (p); };

    struct Case { int type, sync; const char *n48, *n47, *n49; float max47; bool time, syncShown, rate; };
    // Per effect type and sync setting: the names of knobs 48, 47 and 49, the maximum of 47, and
    // which of the time (48), sync (50) and rate (51) controls show. Types 1 and 4 with sync on
    // show the rate in place of the time. Type 13 is outside the known types, so everything stays
    // as type 12 left it.
    const Case cases[] = {
        { 0, 0, "TIME", "DEPTH/MIX", "FBACK/MISC", 255.0f, true, false, false },
        { 1, 1, "DELAY TIME", "MIX", "FEEDBACK", 127.0f, false, true, true },
        { 2, 0, "DELAY TIME", "MIX", "FEEDBACK", 127.0f, true, true, false },
        { 4, 1, "TIME", "MIX", "FEEDBACK", 127.0f, false, true, true },
        { 5, 1, "RATE", "DEPTH", "LPF CUTOFF", 127.0f, true, false, false },
        { 7, 0, "RATE", "DEPTH", "FEEDBACK", 127.0f, true, false, false },
        { 8, 0, "FREQUENCY", "MIX", "RESONANCE", 127.0f, true, false, false },
        { 9, 0, "GAIN", "LEVEL", "TONE", 127.0f, true, false, false },
        { 10, 0, "FREQUENCY", "MIX", "TRACK", 127.0f, true, false, false },
        { 11, 0, "SPEED", "DRIVE", "MIC DISTAN", 127.0f, true, false, false },
        { 12, 1, "WOW FREQ", "WOW AMT", "TAPE DRIVE", 127.0f, true, false, false },
        { 13, 0, "WOW FREQ", "WOW AMT", "TAPE DRIVE", 127.0f, true, false, false }, // outside: as it was
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        rig.setValue (46, c.type);
        rig.setValue (50, c.sync);
        fx.UpdateControls (46);
        EXPECT_EQ (name (48), c.n48);
        EXPECT_EQ (name (47), c.n47);
        EXPECT_EQ (name (49), c.n49);
        EXPECT_EQ (rig.processor->descriptorMax (47), c.max47);
        // Knob 49's maximum stays 255 for every type, while 47's is 127 for every type but 0.
        EXPECT_EQ (rig.processor->descriptorMax (49), 255.0f);
        EXPECT_EQ (rig.control (48).isVisible(), c.time);
        EXPECT_EQ (rig.control (50).isVisible(), c.syncShown);
        EXPECT_EQ (rig.control (51).isVisible(), c.rate);
    }

    // The sync switch alone swaps TIME and SYNC RATE for a synced type.
    rig.setValue (46, 3);
    rig.setValue (50, 0);
    // The update names only parameter 50, so the sync switch alone decides which control shows.
    fx.UpdateControls (50);
    EXPECT_TRUE (rig.control (48).isVisible());
    EXPECT_FALSE (rig.control (51).isVisible());
}

TEST (FrontPanelSection, CaptionAndArtworkGeometry)
{
    // At scale 0.5 the box 19, 77, 278, 20 becomes 9, 38, 139, 10: each value is halved and
    // truncated.
    EXPECT_EQ (GroupClass::captionBox (119, 27, 78, -100, 50, 1.0f), juce::Rectangle<int> (19, 77, 278, 20));
    EXPECT_EQ (GroupClass::captionBox (119, 27, 78, -100, 50, 0.5f), juce::Rectangle<int> (9, 38, 139, 10));
    // At scale 0.5 the 629 by 270 picture is drawn at 251 by 108, not at a plain half of its size.
    EXPECT_EQ (GroupClass::artworkBox (629, 270, 0, 0, 0.5f).getWidth(), 251);
    EXPECT_EQ (GroupClass::artworkBox (629, 270, 0, 0, 0.5f).getHeight(), 108);

    for (int slot = 0; slot < 16; ++slot)
    {
        // Slots 0 to 7 form the top row and 8 to 15 the bottom row, 67 units apart at scale 0.5.
        const auto box = GroupClass::modLabelBox (slot, 0.5f);
        EXPECT_EQ (box.getX(), 67 * (slot % 8)) << slot;
        EXPECT_EQ (box.getY(), slot < 8 ? 2 : 102) << slot;
    }

    // Twelve strips start at 0 and step 98 apart, so the last, at 11 * 98 = 1078, starts past the
    // 1000-pixel width.
    const auto strips = GroupClass::bannerStripPositions (1000, 1.0f);
    ASSERT_EQ (strips.size(), 12);
    EXPECT_EQ (strips.getFirst(), 0);
    EXPECT_EQ (strips[1], 98);
    EXPECT_EQ (strips.getLast(), 1078);

    // The captions' exceptions: the arpeggiator's LED columns sit lower than a value box's.
    const auto arp = GroupClass::captionsOf (15);
    ASSERT_EQ (arp.size(), 5);
    EXPECT_EQ (arp[3].parameter, 220);
    EXPECT_EQ (arp[3].dy, 56);
    EXPECT_EQ (arp[4].parameter, 221);
    EXPECT_EQ (arp[4].dy, 57);
    // Section 13 has one caption for each of its 48 controls.
    EXPECT_EQ (GroupClass::captionsOf (13).size(), 48);
    // These sections draw no captions.
    for (int g : { 0, 6, 9, 18, 19 })
        EXPECT_TRUE (GroupClass::captionsOf (g).empty()) << g;
}

TEST (FrontPanelSection, ArtworkIsDrawnWhereTheSectionsShowTheirPartOfThePicture)
{
    PanelRig rig;
    // The envelope picture: its left 101 units (126 pixels) red, the rest blue, so each of the
    // three envelope sections shows which part it draws.
    auto envelopePicture = [] (const char* name)
    {
        auto image = flatPicture (name, juce::Colours::blue);
        // Only the envelope picture gets the red band; the others stay all blue.
        if (juce::String (name).contains ("04_env"))
            image.clear ({ 0, 0, 126, image.getHeight() }, juce::Colours::red);
        return image;
    };

    for (int g : { 6, 7, 8, 19, 20, 13 })
    {
        auto& section = rig.section (g);
        section.artworkSource = envelopePicture;
        const auto place = EditorPanel::sectionPlace (g, 1000);
        // sectionPlace gives each section's box on a 1000-pixel panel. A positive x is moved to 0,
        // so every section is on the panel and paints.
        section.set_LTWH (place.getX() > 0 ? 0 : place.getX(), place.getY(), place.getWidth(), place.getHeight());
    }

    // Section 6 draws the left end of the envelope picture, inside the red band, while sections 7
    // and 8 draw parts further right, in blue.
    EXPECT_EQ (paintSection (rig.section (6)).getPixelAt (5, 5), juce::Colours::red);
    EXPECT_EQ (paintSection (rig.section (7)).getPixelAt (5, 5), juce::Colours::blue);
    EXPECT_EQ (paintSection (rig.section (8)).getPixelAt (5, 5), juce::Colours::blue);

    // Two copies of the picture fill the miscellaneous section's 304 units.
    const auto misc = paintSection (rig.section (19));
    // The pixel at x = 300 is painted blue, so the drawn pictures reach that far across the
    // section.
    EXPECT_EQ (misc.getPixelAt (300, 100), juce::Colours::blue);

    // The banner's strips reach its right edge at any width.
    const auto banner = paintSection (rig.section (20));
    const auto edge = banner.getPixelAt (banner.getWidth() - 1, 70);
    EXPECT_GT (edge.getAlpha(), 0xf0); // resampled: nearly opaque
    EXPECT_GT (edge.getBlue(), 0xf0);

    // Sixteen tiles, two rows.
    const auto matrix = paintSection (rig.section (13));
    // A point far to the right and low in the matrix is still covered by a tile.
    EXPECT_EQ (matrix.getPixelAt (1058, 300), juce::Colours::blue);
}
