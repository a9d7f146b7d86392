/*
 * Checks the byte layout that SeqSteps reads and SeqEdit builds, the SeqPolyClass note names, menu
 * look and listener lists, and how edits reach a bank. Image is a zeroed 4096-byte program image
 * with chainable setters that place the length, pitch, velocity and tie bytes, so each case builds
 * only the bytes it needs and reads them back through steps(). The later tests attach recording
 * listeners to a SeqPolyClass and compare their calls, in order, with the expected byte and value
 * pairs.
 */
#include "sequencer/SeqEdit.h"
#include "sequencer/SeqPolyClass.h"
#include "sequencer/SeqSteps.h"
#include "engine/Bank_Program.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

namespace
{
// A program image with only the sequencer bytes a test sets.
struct Image
{
    std::array<juce::uint8, 4096> bytes {};

    Image& length (int n) { bytes[231] = (juce::uint8) n; return *this; }
    // Pitch bytes start at 313 and velocity bytes at 377, with 128 bytes per track and one per
    // step.
    Image& note (int t, int s, int pitch, int velocity)
    {
        bytes[(size_t) (313 + 128 * t + s)] = (juce::uint8) pitch;
        bytes[(size_t) (377 + 128 * t + s)] = (juce::uint8) velocity;
        return *this;
    }
    // One tie bit per step, with 8 bytes per track starting at byte 273; the OR keeps earlier ties
    // in the same byte.
    Image& tie (int t, int s) { bytes[(size_t) (273 + 8 * t + s / 8)] |= (juce::uint8) (1 << (s % 8)); return *this; }
    Image& set (int index, int value) { bytes[(size_t) index] = (juce::uint8) value; return *this; }

    SeqSteps steps() const { return SeqSteps (bytes.data()); }
};
} // namespace

TEST (SeqSteps, OffsetsForEveryTrackAndStep)
{
    for (int t = 0; t < 5; ++t)
    {
        for (int s = 0; s < 64; ++s)
        {
            EXPECT_EQ (SeqSteps::tieByte (t, s), 273 + 8 * t + s / 8);
            EXPECT_EQ (SeqSteps::pitchByte (t, s), 313 + 128 * t + s);
            EXPECT_EQ (SeqSteps::velocityByte (t, s), 377 + 128 * t + s);
        }
    }

    // Track 5's bytes end the block; the sixth track and steps outside 0-63 have none.
    EXPECT_EQ (SeqSteps::tieByte (4, 63), 312);
    EXPECT_EQ (SeqSteps::velocityByte (4, 63), 952);
    for (auto [t, s] : { std::pair { 5, 0 }, { 5, 63 }, { 0, 64 }, { 0, -1 }, { -1, 0 } })
    {
        EXPECT_EQ (SeqSteps::tieByte (t, s), -1) << t << " " << s;
        EXPECT_EQ (SeqSteps::pitchByte (t, s), -1) << t << " " << s;
        EXPECT_EQ (SeqSteps::velocityByte (t, s), -1) << t << " " << s;
    }
}

TEST (SeqSteps, NotesAreReadFromTheLowSevenBitsWithinTheLength)
{
    const auto steps = Image().length (16).note (1, 3, 0x80 + 60, 228).note (1, 4, 62, 128).note (1, 20, 64, 90)
                           .set (233 + 8, 0xFF) // rest flags play no part
                           .steps();

    // Both 0x80 + 60 and 228 are read through their low seven bits, giving 60 and 100.
    EXPECT_EQ (steps.pitch (1, 3), 60);
    EXPECT_EQ (steps.velocity (1, 3), 100);
    EXPECT_TRUE (steps.hasNote (1, 3));
    EXPECT_FALSE (steps.hasNote (1, 4)); // 128: the flag alone
    EXPECT_EQ (steps.velocity (1, 20), 90);
    EXPECT_FALSE (steps.hasNote (1, 20)); // beyond the length

    // Length 0 hides every note, while a length of 200, above the 64 steps, still lets step 63
    // count.
    EXPECT_FALSE (Image().length (0).note (0, 0, 60, 100).steps().hasNote (0, 0));
    EXPECT_TRUE (Image().length (200).note (0, 63, 60, 100).steps().hasNote (0, 63));
}

TEST (SeqSteps, TieRunsCountWithoutAGapUpToTheLastStep)
{
    const auto steps = Image().length (8).tie (2, 11).tie (2, 12).tie (2, 14).tie (2, 62).tie (2, 63).tie (0, 0).steps();

    // tieRun counts the unbroken tied steps right after s: from step 10, the tied steps 11 and 12
    // give 2; from step 13, only step 14 counts; from step 63 there is no later step, so 0.
    EXPECT_EQ (steps.tieRun (2, 10), 2);
    EXPECT_EQ (steps.tieRun (2, 11), 1);
    EXPECT_EQ (steps.tieRun (2, 13), 1);
    EXPECT_EQ (steps.tieRun (2, 61), 2); // past the length of 8
    EXPECT_EQ (steps.tieRun (2, 63), 0);
    EXPECT_EQ (steps.tieRun (1, 10), 0);
    EXPECT_TRUE (steps.tied (0, 0));
    EXPECT_TRUE (steps.tied (2, 12));
    EXPECT_FALSE (steps.tied (2, 13));
}

TEST (SeqSteps, TheSixthTrackReadsEmptyAndIsNeverFree)
{
    Image image;
    image.length (64);
    for (int i = 231; i <= 952; ++i)
        image.set (i, 0xFF);
    const auto full = image.steps();

    for (int s = 0; s < 64; ++s)
    {
        EXPECT_FALSE (full.hasNote (5, s));
        EXPECT_FALSE (full.tied (5, s));
        EXPECT_EQ (full.tieRun (5, s), 0);
        EXPECT_EQ (full.velocity (5, s), 0);
        // isFree is false for track 5 on this full image and on an empty one alike.
        EXPECT_FALSE (full.isFree (5, s));
        EXPECT_FALSE (Image().length (64).steps().isFree (5, s));
    }
}

TEST (SeqSteps, FreeStepsAndTieBytes)
{
    const auto steps = Image().length (16).note (0, 5, 60, 100).tie (1, 5).tie (1, 7).note (2, 5, 60, 128).steps();

    // A step is free when it holds no note and is not tied; velocity 128 is the 0x80 bit with no
    // note.
    EXPECT_FALSE (steps.isFree (0, 5));
    EXPECT_FALSE (steps.isFree (1, 5)); // tied
    EXPECT_TRUE (steps.isFree (2, 5));  // 128 holds no note
    EXPECT_TRUE (steps.isFree (3, 5));

    // Track 1's tie byte 281 holds steps 5 and 7 as 0xA0: adding step 6 gives 0xE0, clearing step
    // 5 gives 0x80, and clearing the untied step 4 leaves 0xA0.
    EXPECT_EQ (steps.tieByteWith (1, 6, true), 0xE0);
    EXPECT_EQ (steps.tieByteWith (1, 5, false), 0x80);
    EXPECT_EQ (steps.tieByteWith (1, 4, false), 0xA0);
    EXPECT_EQ (steps.tieByteWith (5, 4, true), -1);
}

//==============================================================================
TEST (SeqEdit, TheEditTable)
{
    struct Case
    {
        const char* name;
        SeqEdit edit;
        int writeIndex, writeValue;
        // writeIndex -1 means the edit makes no direct write, and the loop then skips the
        // writeValue check.
        std::vector<std::pair<int, int>> reports;
    };

    const auto steps = Image().tie (1, 9).steps();
    // createNote reports pitch byte 313 + 5 = 318 and velocity byte 377 + 5 = 382 with 228, which
    // is 100 plus the 0x80 bit; deleteNote writes 128 to 377 + 128 + 10 = 515; tie on for track 1,
    // step 10 joins step 9's bit 1, giving 0x06 at byte 282.
    const Case cases[] = {
        { "create", SeqEdit::createNote (0, 5, 60), -1, 0, { { 318, 60 }, { 382, 228 } } },
        { "delete", SeqEdit::deleteNote (1, 10), 515, 128, { { 515, 128 } } },
        { "move", SeqEdit::movePitch (1, 10, 62), -1, 0, { { 451, 62 } } },
        { "velocity", SeqEdit::setVelocity (4, 63, 99), 952, 99, { { 952, 99 } } },
        { "tie on", SeqEdit::setTie (steps, 1, 10, true), -1, 0, { { 282, 0x06 } } },
        { "tie off", SeqEdit::setTie (steps, 1, 9, false), -1, 0, { { 282, 0x00 } } },
        { "length", SeqEdit::setLength (16), 231, 16, { { 231, 16 } } },
        { "sixth track", SeqEdit::createNote (5, 5, 60), -1, 0, {} },
        { "sixth track delete", SeqEdit::deleteNote (5, 5), -1, 0, {} },
        { "sixth track tie", SeqEdit::setTie (steps, 5, 3, true), -1, 0, {} },
        { "step 64", SeqEdit::setVelocity (0, 64, 3), -1, 0, {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.edit.writeIndex, c.writeIndex) << c.name;
        if (c.writeIndex >= 0)
        {
            EXPECT_EQ (c.edit.writeValue, c.writeValue) << c.name;
        }
        std::vector<std::pair<int, int>> reports;
        for (int i = 0; i < c.edit.numReports; ++i)
            reports.emplace_back (c.edit.reports[(size_t) i].parIndex, c.edit.reports[(size_t) i].value);
        EXPECT_EQ (reports, c.reports) << c.name;
    }
}

//==============================================================================
TEST (SeqPolyClassNames, KeyListCol)
{
    // The octave is note / 12, so 70 is A# in octave 5 and -12 is C-1; -1 and -13 give an empty
    // name.
    const std::pair<int, const char*> cases[] = {
        { 70, "A#5" }, { 11, "B0" }, { -1, "" }, { -12, "C-1" }, { 0, "C0" }, { 60, "C5" }, { 127, "G10" }, { -13, "" },
    };
    for (auto [note, name] : cases)
        EXPECT_EQ (SeqPolyClass::KeyListCol (note), juce::String (name)) << note;
}

TEST (SeqPolyClassNames, EachMenuGetsItsOwnLook)
{
    auto a = SeqPolyClass::setLAF(), b = SeqPolyClass::setLAF();
    ASSERT_NE (a, nullptr);
    // Each call builds a new look-and-feel object, so two menus never share one.
    EXPECT_NE (a.get(), b.get());
    EXPECT_EQ (a->findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xFF000000));
    EXPECT_EQ (a->findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xFF808080));
    EXPECT_EQ (a->findColour (juce::PopupMenu::textColourId), juce::Colour (0xFFFFFFFF));
}

namespace
{
struct Change : SeqPolyChange_Listener
{
    explicit Change (std::vector<std::string>& l, std::string n) : log (l), name (std::move (n)) {}
    void SEQUENCER_CHANGE (int p, int v, bool host, bool gui) override
    {
        // Each call is logged as "name p=v", followed by host and gui when those flags are set.
        log.push_back (name + " " + std::to_string (p) + "=" + std::to_string (v) + (host ? " host" : "") + (gui ? " gui" : ""));
    }
    std::vector<std::string>& log;
    std::string name;
};

struct Track : SeqTrack_Listener
{
    void Track_Changed (int mode, int track) override { calls.emplace_back (mode, track); }
    std::vector<std::pair<int, int>> calls;
};
} // namespace

TEST (SeqPolyClassLists, AddAndRemoveKeepOneEntryEach)
{
    SeqPolyClass hub;
    std::vector<std::string> log;
    Change a (log, "A"), b (log, "B");
    Track track;

    hub.addChangeListener (&a);
    hub.addChangeListener (&b);
    // Adding a listener already present, or a null pointer, changes nothing, so two entries
    // remain.
    hub.addChangeListener (&a);
    hub.addChangeListener (nullptr);
    EXPECT_EQ (hub.changeListeners.size(), 2);

    hub.report (382, 228);
    // Reports reach the last added listener first, with host set and gui clear.
    EXPECT_EQ (log, (std::vector<std::string> { "B 382=228 host", "A 382=228 host" }));

    hub.removeChangeListener (&b);
    hub.removeChangeListener (&b);
    EXPECT_EQ (hub.changeListeners.size(), 1);

    hub.addTrackListener (&track);
    hub.addTrackListener (&track);
    hub.callTrackChanged (0, 3);
    hub.removeTrackListener (&track);
    hub.callTrackChanged (0, 4);
    // The track listener, added twice, gets one call; after its removal it gets none.
    EXPECT_EQ (track.calls, (std::vector<std::pair<int, int>> { { 0, 3 } }));
    EXPECT_TRUE (hub.trackListeners.isEmpty());
}

TEST (SeqPolyClassLists, AListenerRemovedDuringACallIsNotCalled)
{
    SeqPolyClass hub;
    std::vector<std::string> log;
    Change a (log, "A");

    struct Remover : SeqPolyChange_Listener
    {
        SeqPolyClass& hub;
        SeqPolyChange_Listener* victim;
        Remover (SeqPolyClass& h, SeqPolyChange_Listener* v) : hub (h), victim (v) {}
        // As the last one added, this listener runs first and removes A before A's turn, so A logs
        // nothing.
        void SEQUENCER_CHANGE (int, int, bool, bool) override { hub.removeChangeListener (victim); }
    } remover (hub, &a);

    hub.addChangeListener (&a);
    hub.addChangeListener (&remover);
    hub.report (231, 8);
    EXPECT_TRUE (log.empty());
}

TEST (SeqPolyClassLists, EditsWriteFirstThenReportWithoutAnyLockHeld)
{
    SeqPolyClass hub;
    EXPECT_EQ (hub.readSteps().length(), 0); // without a bank everything reads empty
    hub.writeByte (231, 9);                  // and nothing is written

    Bank_Program bank ("Program Bank", 128);
    juce::CriticalSection bufferLock;
    hub.bank = &bank;
    hub.bufferLock = &bufferLock;

    struct Checker : SeqPolyChange_Listener
    {
        SeqPolyClass& hub;
        juce::CriticalSection& lock;
        std::vector<int> seen;
        Checker (SeqPolyClass& h, juce::CriticalSection& l) : hub (h), lock (l) {}
        void SEQUENCER_CHANGE (int p, int, bool, bool) override
        {
            // Another thread can take both locks while a listener runs.
            std::atomic<bool> taken { false };
            std::thread other ([&] {
                const juce::ScopedLock a (hub.lock);
                const juce::ScopedLock b (lock);
                taken = true;
            });
            // join would never return if the hub still held its own lock or the buffer lock while
            // calling this listener.
            other.join();
            EXPECT_TRUE (taken.load());
            seen.push_back (hub.readSteps().byte (p));
        }
    } checker (hub, bufferLock);

    hub.addChangeListener (&checker);
    hub.applyEdit (SeqEdit::setLength (12));
    hub.applyEdit (SeqEdit::createNote (0, 0, 60)); // no write of its own
    // setLength writes 12 before reporting it, while createNote's two reports, for bytes 313 and
    // 377, find 0 because nothing was written.
    EXPECT_EQ (checker.seen, (std::vector<int> { 12, 0, 0 }));

    // Only the sequencer block is written.
    hub.writeByte (230, 5);
    hub.writeByte (953, 5);
    // Only bytes 231 to 952 are written, and 0x1FF is stored as its low byte, 0xFF.
    hub.writeByte (952, 0x1FF);
    EXPECT_EQ (bank.editBuffer[230], 0);
    EXPECT_EQ (bank.editBuffer[953], 0);
    EXPECT_EQ (bank.editBuffer[952], 0xFF);
}
