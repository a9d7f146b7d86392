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

// The fixture: preset 17 chosen, then program U-3:04 picked in the synthesizer's banks (through
// the host's BANK and PROGRAM parameters, which both builds take), so that its place lies outside
// the track's bank U-1 and its program is not the preset's.
constexpr int fixturePreset = 17;
constexpr int fixtureBank = 2;
constexpr int fixtureProgram = 3;

// BANK and PROGRAM as the host writes them: a user bank or a program of 16, over 15.
double bankOrProgramValue (int n) { return n / 15.0; }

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
    juce::MemoryBlock image() const
    {
        return valid() ? juce::MemoryBlock (data() + bankChunk::currentImageOffset, (size_t) bankChunk::programSize) : juce::MemoryBlock();
    }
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

        for (bool editorOpen : { false, true })
        {
            const juce::String when = editorOpen ? " with the editor open" : " with no editor open";

            if (makeFixture())
            {
                restoredThenPatched (when, editorOpen);
                valuesPastTheRange (when, editorOpen);
            }

            if (instrument)
                hostProgramSelections (when, editorOpen);

            newInstanceChoosesPresetZero (when, editorOpen);
        }
    }

private:
    // A project reopened: its state restored, then the track's patch, which names the bank the
    // project's program did not come from. A bank select alone loads nothing, so the program the
    // project saved stays; and the program parameter names the restored preset, which changes
    // nothing. The host has nothing to save again either.
    void restoredThenPatched (const juce::String& when, bool editorOpen)
    {
        for (bool oneBlock : { true, false })
        {
            int dirtyAfterRestore = -1;
            order ("the state restored, then the patch " + juce::String (oneBlock ? "in one audio block" : "across two audio blocks") + when,
                   editorOpen,
                   [&] (Hosted& a) {
                       a.restore (fixture);
                       settle (a);
                       dirtyAfterRestore = a.timesToldDirty();
                       patch (a, oneBlock);
                       // Whatever the patch made the plug-in hold for the host goes out at the
                       // next turns of the host's run loop.
                       host.serveTimerTurns (4);
                   },
                   [&] (const juce::String& name, Hosted& a, const Chunk& c) {
                       check (c.bytes == Chunk (fixture).bytes,
                              name + ": the state is the one restored (place " + juce::String (c.place (0)) + ":"
                                  + juce::String (c.place (1)) + ", preset " + juce::String (c.preset()) + ", \"" + c.imageName() + "\")");
                       check (dirtyAfterRestore == 0 && a.timesToldDirty() == 0,
                              name + ": the host was told to save the state again neither after the restore nor after the patch ("
                                  + juce::String (dirtyAfterRestore) + ", " + juce::String (a.timesToldDirty()) + ")");
                   });
        }

        order ("the patch in one audio block, then the state restored" + when, editorOpen,
               [&] (Hosted& a) { patch (a, true); a.restore (fixture); },
               [&] (const juce::String& name, Hosted&, const Chunk& c) {
                   check (c.bytes == Chunk (fixture).bytes, name + ": the state is the one restored");
               });
    }

    // A reopened project whose host then selects the track's bank and program by writing the program
    // parameter unscaled, (bank x 128 + program) / 127 (Qtractor does), or another value past
    // either end of a parameter that loads a program: refused, through the controller and the
    // audio block or the audio block alone. The state stays the one restored, and the host reads
    // its values.
    void valuesPastTheRange (const juce::String& when, bool editorOpen)
    {
        struct Write
        {
            const char* what;
            int parameter;   // -1: the program parameter
            double value;
            bool controllerToo;
        };
        const double unscaled = (fixtureBank * 128 + fixtureProgram) / 127.0;
        const Write writes[] {
            { "the program parameter written unscaled", -1, unscaled, true },
            { "the program parameter written unscaled, in the audio block alone", -1, unscaled, false },
            { "the program parameter written below 0", -1, -0.5, true },
            { "BANK written unscaled", 0, unscaled, true },
            { "PROGRAM written unscaled, in the audio block alone", 1, unscaled, false },
            { "PROGRAM written below 0", 1, -0.01, true },
        };

        for (const auto& w : writes)
        {
            order ("the state restored, then " + juce::String (w.what) + when, editorOpen,
                   [&] (Hosted& a) {
                       a.restore (fixture);
                       settle (a);
                       const auto id = w.parameter < 0 ? a.programParameter() : (Vst::ParamID) w.parameter;
                       if (w.controllerToo)
                           a.setValues ({ { id, w.value } });
                       else
                           a.queue (id, w.value);
                       a.block();
                       host.serveTimerTurns (4);
                   },
                   [&] (const juce::String& name, Hosted&, const Chunk& c) {
                       check (c.bytes == Chunk (fixture).bytes,
                              name + ": nothing loads, the state is the one restored (place " + juce::String (c.place (0)) + ":"
                                  + juce::String (c.place (1)) + ", preset " + juce::String (c.preset()) + ", \"" + c.imageName() + "\")");
                   });
        }
    }

    // The host's MIDI selects a program of the synthesizer's banks: a bank select names the bank
    // that the next program change loads from, in the same block or a later one. A new instance
    // stands at U-1:01.
    void hostProgramSelections (const juce::String& when, bool editorOpen)
    {
        struct Selection
        {
            const char* what;
            int bank, program;
            bool laterBlock;
        };
        const Selection selections[] {
            { "bank select U-6, then program change 1 (the current number)", 5, 0, false },
            { "bank select U-6, then program change 8", 5, 7, false },
            { "bank select U-6 alone, then program change 8 a block later", 5, 7, true },
        };

        for (const auto& sel : selections)
        {
            const auto expected = programImage (sel.bank, sel.program);
            bool unchangedBetween = true;
            order (juce::String (sel.what) + " in the host's MIDI" + when, editorOpen,
                   [&] (Hosted& a) {
                       a.queue (a.midiControllerParameter (32), sel.bank / 127.0);
                       if (sel.laterBlock)
                       {
                           const auto before = Chunk (a.state()).bytes;
                           a.block();
                           unchangedBetween = Chunk (a.state()).bytes == before;
                       }
                       a.queue (Events::programChange (sel.program));
                       a.block();
                   },
                   [&] (const juce::String& name, Hosted&, const Chunk& c) {
                       if (sel.laterBlock)
                           check (unchangedBetween, name + ": the bank select alone changed nothing");
                       check (c.place (0) == sel.bank && c.place (1) == sel.program && expected.getSize() > 0 && c.image() == expected,
                              name + ": the program of the selected bank is loaded (place " + juce::String (c.place (0)) + ":"
                                  + juce::String (c.place (1)) + ", \"" + c.imageName() + "\")");
                   });
        }
    }

    // A new instance holds a program that is none of the presets; whichever preset the host chooses
    // first loads, also after the host saved and restored the instance's state, as hosts do at any
    // time.
    void newInstanceChoosesPresetZero (const juce::String& when, bool editorOpen)
    {
        for (int restores : { 0, 1, 2 })
        {
            const juce::String saved = restores == 0 ? juce::String()
                                                     : ", its state saved and restored" + juce::String (restores == 2 ? " twice" : "");
            order ("a new instance" + saved + ", preset 0 chosen" + when, editorOpen,
                   [&] (Hosted& a) {
                       for (int i = 0; i < restores; ++i)
                           a.restore (a.state());
                       a.chooseProgram (0, false);
                       a.block();
                   },
                   [&] (const juce::String& name, Hosted&, const Chunk& c) {
                       check (c.preset() == 0 && c.imageIsPreset (0),
                              name + ": it holds preset 0 (\"" + c.imageName() + "\")");
                   });
        }
    }

    // A state whose place is outside bank U-1 and whose program is not its preset's.
    bool makeFixture()
    {
        if (! fixture.isEmpty())
            return true;

        auto maker = host.instantiate (module, faults);
        if (! maker->valid())
            return false;

        maker->chooseProgram (fixturePreset, false);
        maker->block();
        maker->setValues ({ { 0, bankOrProgramValue (fixtureBank) }, { 1, bankOrProgramValue (fixtureProgram) } });
        maker->block();
        fixture = maker->state();

        const Chunk c (fixture);
        const bool outside = c.place (0) == fixtureBank && c.place (1) == fixtureProgram && c.preset() == fixturePreset
                             && ! c.imageIsPreset (fixturePreset);
        check (outside, "the fixture state holds U-3:04 over preset 17 (place " + juce::String (c.place (0)) + ":"
                            + juce::String (c.place (1)) + ", \"" + c.imageName() + "\")");
        if (! outside)
            fixture.reset();
        return outside;
    }

    // Program p of synth bank b, as an instance loads it for the host's BANK and PROGRAM.
    juce::MemoryBlock programImage (int bank, int program)
    {
        auto loader = host.instantiate (module, faults);
        if (! loader->valid())
            return {};
        loader->setValues ({ { 0, bankOrProgramValue (bank) }, { 1, bankOrProgramValue (program) } });
        loader->block();
        const Chunk c (loader->state());
        return c.place (0) == bank && c.place (1) == program ? c.image() : juce::MemoryBlock();
    }

    // The track's patch as Qtractor sends it: bank select 0 on controllers 0 and 32 through the
    // MIDI controller parameters, and the program parameter set to the fixture's preset (queued
    // and written to the controller); in one audio block, or the bank select a block before.
    void patch (Hosted& a, bool oneBlock)
    {
        a.queue (a.midiControllerParameter (0), 0.0);
        a.queue (a.midiControllerParameter (32), 0.0);
        if (! oneBlock)
            a.block();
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
