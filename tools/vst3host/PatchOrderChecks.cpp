#include "PatchOrderChecks.h"

#include "BankChunkLayout.h"
#include "EditorClicks.h"
#include "HostSupport.h"
#include "LockingHost.h"
#include "ParameterChecks.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace hostcheck
{
namespace
{
using namespace Steinberg;
using namespace locking;

// The fixture: preset 24 chosen, then factory bank F-5 selected by a bank select in the host's
// MIDI, so that its place lies outside bank U-1.
constexpr int fixturePreset = 24;
constexpr int fixtureBank = 20;

// The panel at scale 1 below the app bar, from the editor's top left (the program display, the
// knobs, the program number); and where the second editor shows.
const juce::Rectangle<int> panel { 0, 24, 1000, 480 };

// The editors of two instances showing one program differ by a shade at a few section borders,
// where each caches its section art.
constexpr int shade = 8;
constexpr juce::Point<int> otherEditorAt { 0, 600 };

//==============================================================================
// The bank chunk inside the component's state: the 128 presets, the current image and its
// preset, then the place (synth bank, program, volume).
struct Chunk
{
    explicit Chunk (const juce::MemoryBlock& state)
    {
        const int at = bankChunk::find (state, bankChunk::header());
        if (at >= 0 && (int) state.getSize() - at >= bankChunk::chunkBytes)
            bytes = juce::MemoryBlock (static_cast<const char*> (state.getData()) + at, (size_t) bankChunk::chunkBytes);
    }

    bool valid() const { return bytes.getSize() == (size_t) bankChunk::chunkBytes; }
    int place (int which) const { return valid() ? byte (bankChunk::firstLayoutBytes + which) : -1; }
    int preset() const { return valid() ? byte (bankChunk::currentImageOffset + bankChunk::programSize) : -1; }
    bool imageIsPreset (int n) const
    {
        using namespace bankChunk;
        return valid() && std::memcmp (data() + currentImageOffset, data() + headerSize + programSize * n, programSize) == 0;
    }
    juce::String imageName() const
    {
        return valid() ? juce::String::fromUTF8 (data() + bankChunk::currentImageOffset + 195, 20).trim() : juce::String ("none");
    }

    const char* data() const { return static_cast<const char*> (bytes.getData()); }
    int byte (int offset) const { return (int) static_cast<const juce::uint8*> (bytes.getData())[offset]; }

    juce::MemoryBlock bytes;
};

//==============================================================================
class PatchOrders
{
public:
    PatchOrders (Module& moduleIn, bool instrumentIn)
        : module (moduleIn), instrument (instrumentIn), host (RunLoopOffer::hostContext),
          oracle (host.instantiate (module, faults))
    {
    }

    void run()
    {
        if (! oracle->valid())
        {
            check (false, "an instance to compare with");
            return;
        }

        // The first editor of an instance shows the about panel over the panel.
        check (openEditor (*oracle, otherEditorAt), "the second instance's editor is on the screen");
        oracle->closeEditor();

        if (instrument && makeFixture())
        {
            for (bool editorOpen : { false, true })
            {
                const juce::String when = editorOpen ? " with the editor open" : " with no editor open";

                int dirtyAfterRestore = -1;
                order ("the state restored, then the patch in the audio block" + when, editorOpen,
                       [&] (Hosted& a) {
                           a.restore (fixture);
                           settle (a);
                           dirtyAfterRestore = a.timesToldDirty();
                           patch (a);
                       },
                       [&] (const juce::String& name, Hosted& a, const Chunk& c) {
                           check (c.place (0) == 0 && c.preset() == fixturePreset,
                                  name + ": the bank select took bank U-1 (place "
                                      + juce::String (c.place (0)) + ", preset " + juce::String (c.preset()) + ")");
                           // A state the host restored is the host's own; a bank select changed it.
                           check (dirtyAfterRestore == 0 && a.timesToldDirty() > 0,
                                  name + ": the host was told to save the state again "
                                      "after the patch, not after the restore (" + juce::String (dirtyAfterRestore) + ", "
                                      + juce::String (a.timesToldDirty()) + ")");
                       });

                order ("the patch in the audio block, then the state restored" + when, editorOpen,
                       [&] (Hosted& a) { patch (a); a.restore (fixture); },
                       [&] (const juce::String& name, Hosted&, const Chunk& c) {
                           check (c.bytes == Chunk (fixture).bytes, name + ": the state is the one restored");
                       });
            }
        }

        for (bool editorOpen : { false, true })
        {
            const juce::String when = editorOpen ? " with the editor open" : " with no editor open";
            order ("a new instance, preset 0 chosen" + when, editorOpen,
                   [&] (Hosted& a) { a.chooseProgram (0, false); a.block(); },
                   [&] (const juce::String& name, Hosted&, const Chunk& c) {
                       check (c.preset() == 0 && c.imageIsPreset (0),
                              name + ": it holds preset 0 (\"" + c.imageName() + "\")");
                   });
        }
    }

private:
    // A state whose place is outside bank U-1.
    bool makeFixture()
    {
        auto maker = host.instantiate (module, faults);
        if (! maker->valid())
            return false;

        maker->chooseProgram (fixturePreset, false);
        maker->block();
        maker->queue (maker->midiControllerParameter (32), fixtureBank / 127.0);
        maker->block();
        fixture = maker->state();

        const Chunk c (fixture);
        const bool outside = c.place (0) == fixtureBank && c.preset() == fixturePreset;
        check (outside, "the fixture state lies in factory bank F-5 (place " + juce::String (c.place (0)) + ")");
        return outside;
    }

    // The track's patch as Qtractor sends it: bank select 0 on controllers 0 and 32 through the
    // MIDI controller parameters, and the program parameter set to the fixture's preset (queued
    // and written to the controller), in one audio block.
    void patch (Hosted& a)
    {
        a.queue (a.midiControllerParameter (0), 0.0);
        a.queue (a.midiControllerParameter (32), 0.0);
        a.chooseProgram (fixturePreset, false);
        a.block();
    }

    // Until what the plug-in tells the host has reached it: the values the host reads and keeps
    // are those of the state the instance hands it.
    bool settle (Hosted& a)
    {
        oracle->restore (a.state());
        const auto own = oracle->read();
        return host.serveUntil ([&] { return a.read() == own && a.keptValues() == own; });
    }

    bool openEditor (Hosted& instance, juce::Point<int> at)
    {
        return instance.openEditor (at) && host.serveUntil ([&] { return bankColumnsPainted (at); });
    }

    juce::Image shown (juce::Point<int> editorAt) { return hostsupport::grabScreen (panel + editorAt); }

    // One order on a new instance: what the host does, then the three must name one program.
    void order (const juce::String& name, bool editorOpen, const std::function<void (Hosted&)>& take,
                const std::function<void (const juce::String&, Hosted&, const Chunk&)>& expect)
    {
        auto a = host.instantiate (module, faults);
        if (! a->valid())
        {
            check (false, name + ": an instance");
            return;
        }

        if (editorOpen)
        {
            // Past the about panel, which shows on an instance's first editor.
            openEditor (*a, {});
            a->closeEditor();
            check (openEditor (*a, {}), name + ": the editor is on the screen");
        }

        take (*a);

        check (settle (*a), name + ": the values the host reads and keeps are those of the state it is handed");

        expect (name, *a, Chunk (a->state()));

        // The editor shows what a second instance shows with that state restored.
        if (! editorOpen)
        {
            openEditor (*a, {});
            a->closeEditor();
            check (openEditor (*a, {}), name + ": the editor is on the screen");
        }
        const bool otherOpen = openEditor (*oracle, otherEditorAt);
        const bool same = otherOpen && host.serveUntil ([&] {
            const auto mine = shown ({}), theirs = shown (otherEditorAt);
            return mine.isValid() && changedPixels (mine, juce::Image (juce::Image::RGB, mine.getWidth(), mine.getHeight(), true)) > 10000
                   && changedPixels (mine, theirs, shade) == 0;
        });
        check (same, name + ": the editor shows the program of the state it is handed");
        oracle->closeEditor();
        a->closeEditor();

        const auto [inside, what] = faults.take (faults.insideHostCall);
        check (inside == 0, name + ": no call back inside a call of the host's (" + juce::String (inside)
                                + (inside == 0 ? juce::String() : ": " + what.joinIntoString ("; ")) + ")");
        faults.take (faults.offHostThread);
    }

    Module& module;
    const bool instrument;
    Faults faults;
    Host host;
    HostedPtr oracle;
    juce::MemoryBlock fixture;
};
} // namespace

void checkPatchOrders (const juce::File& bundle, bool isInstrument)
{
    Module module (bundle);
    check (module.found, "the bundle's factory makes its component");
    if (module.found)
        PatchOrders (module, isInstrument).run();
}
} // namespace hostcheck
