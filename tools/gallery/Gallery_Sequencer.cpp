#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/editor/SeqEditCon.h"
#include "sequencer/editor/SqS_Surface_Control.h"
#include "kit/iScrollClass.h"
#include "tools/gallery/GalleryScale.h"

#include <algorithm>
#include <array>

namespace
{
// Puts the edit buffer and the hub's view back as they were, for the sheets that follow.
struct KeptSequencerState
{
    explicit KeptSequencerState (MidiCntrState& e) : engine (e), hub (e.seqHub)
    {
        std::copy (editBuffer(), editBuffer() + bytes.size(), bytes.begin());
    }

    ~KeptSequencerState()
    {
        std::copy (bytes.begin(), bytes.end(), editBuffer());
        hub.rowHeight = rowHeight;
        hub.topRow = topRow;
        hub.firstStep = firstStep;
        hub.gridWidth = gridWidth;
        hub.currentTrack = currentTrack;
        hub.windowWidth = windowWidth;
        hub.windowHeight = windowHeight;
    }

    juce::uint8* editBuffer() { return engine.presetBank->editBuffer; }

    MidiCntrState& engine;
    SeqPolyClass& hub;
    std::array<juce::uint8, 4096> bytes {};
    int rowHeight = hub.rowHeight, topRow = hub.topRow, firstStep = hub.firstStep, gridWidth = hub.gridWidth;
    int currentTrack = hub.currentTrack, windowWidth = hub.windowWidth, windowHeight = hub.windowHeight;
};

// A sequence of 48 steps on five tracks over several octaves, with ties and velocities from 1 to 127.
void writeDemoSequence (juce::uint8* image)
{
    std::fill (image + 231, image + 953, 0);
    image[231] = 48;

    auto note = [image] (int t, int s, int pitch, int velocity) {
        image[313 + 128 * t + s] = (juce::uint8) pitch;
        image[377 + 128 * t + s] = (juce::uint8) velocity;
    };
    auto tie = [image] (int t, int s) { image[273 + 8 * t + s / 8] |= (juce::uint8) (1 << (s % 8)); };

    // Track 1: a melody around C5, its velocity rising from 1 to 127 over the sequence.
    const int melody[] = { 60, 62, 64, 67, 69, 67, 64, 62 };
    for (int s = 0; s < 48; s += 2)
        note (0, s, melody[(s / 2) % 8] + (s >= 24 ? 12 : 0), 1 + s * 126 / 46);

    // Track 2: a line below C5 growing louder, each note tied over two more steps.
    for (int s = 0; s < 48; s += 4)
    {
        note (1, s, 50 + (s / 4) % 5 * 2, 40 + s * 80 / 44);
        tie (1, s + 1);
        tie (1, s + 2);
    }

    // Track 3: chord tones around E5, soft.
    for (int s = 1; s < 48; s += 3)
        note (2, s, 64 + (s % 2) * 3, 20 + s);

    // Track 4: high notes around C7, one long tie.
    for (int s = 0; s < 48; s += 6)
        note (3, s, 84 + (s / 6) % 4 * 3, 127 - s);
    for (int s = 7; s <= 11; ++s)
        tie (3, s);

    // Track 5: a low pedal on C2 tied across the end of the sequence.
    note (4, 0, 24, 90);
    note (4, 16, 26, 60);
    note (4, 44, 24, 110);
    for (int s = 45; s <= 50; ++s)
        tie (4, s);
}

// The grid at three row heights, each at a view that shows a different part of it.
GalleryRegistration noteGrid ("seq_NoteGrid", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    KeptSequencerState kept (engine);
    writeDemoSequence (kept.editBuffer());

    struct View
    {
        int rowHeight, topRow, firstStep;
    };
    const View views[] = { { 22, 54, 0 }, { 18, 50, 20 }, { 6, 24, 24 } };

    for (const auto& v : views)
    {
        auto& hub = engine.seqHub;
        hub.rowHeight = v.rowHeight;
        hub.topRow = v.topRow;
        hub.firstStep = v.firstStep;
        hub.gridWidth = 900;

        SqS_Surface_Control surface (engine, 0);
        surface.setBounds (0, 0, hub.gridWidth, hub.gridHeight);
        surface.prepare_Surface();
        surface.SET_SURFACE();

        for (float scale : galleryScales)
            addAtScale (sheet, scale,
                        "row height " + juce::String (v.rowHeight) + ", pitches " + juce::String (127 - v.topRow) + " down, steps "
                            + juce::String (v.firstStep + 1) + "-" + juce::String (v.firstStep + 30) + ", length 48",
                        surface);
        sheet.newRow();
    }
});

// The whole editor, unscaled as its window shows it, at two window sizes and two row heights.
GalleryRegistration editor ("seq_Editor", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    KeptSequencerState kept (engine);
    writeDemoSequence (kept.editBuffer());
    engine.seqHub.currentTrack = 1;
    engine.seqHub.firstStep = 0;

    struct Shot
    {
        int width, height, zoom, top;
    };
    const Shot shots[] = { { 1024, 748, 2, 56 }, { 1024, 748, 8, 30 }, { 1600, 900, 2, 56 } };

    for (const auto& s : shots)
    {
        engine.seqHub.rowHeight = 18;
        engine.seqHub.windowWidth = s.width;
        engine.seqHub.windowHeight = s.height;

        SeqEditCon editor (&context.processor, engine, 0);
        editor.zoomBar->SetPosition (s.zoom, true);
        editor.verticalBar->SetPosition (s.top, true);
        editor.Update_Sequencer();

        sheet.add (juce::String (s.width) + " x " + juce::String (s.height) + ", row height "
                       + juce::String (engine.seqHub.rowHeight) + ", TRACK 2, length 48",
                   editor);
        sheet.newRow();
    }
});
} // namespace
