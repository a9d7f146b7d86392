/*
 * Tests ContainerClass, a program search overlay: its entry format, its sorted list of all 512
 * program names, and how Alt-letter typing, arrow keys, Return, Right, Escape and clicks drive the
 * matches, the selection and the MIDI it sends. SearchRig fills the engine's banks with names,
 * opens output 0 and builds the overlay, counting its change broadcasts as closes. Each key goes
 * through keyPressed and then dispatchPendingMessages, so broadcasts posted asynchronously arrive
 * before a test checks them. Messages sent during construction are cleared, so each test sees only
 * what its own keys produced.
 */
#include "engine/Bank_Program.h"
#include "main/ContainerClass.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
using Bytes = PluginRig::Bytes;

// Counts change broadcasts, which these tests treat as the overlay closing.
struct Counter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

// Every program is named "Zeta" except the ones given.
struct SearchRig : PluginRig
{
    // The default names put two "Brass" entries, a lower-case "bright pad" and an "Organ" among
    // 508 "Zeta" programs. Program n lives in bank n / 16, slot n % 16, so 37 is bank 2, slot 5.
    explicit SearchRig (std::initializer_list<std::pair<int, const char*>> names = { { 37, "Brass" }, { 100, "Brass" }, { 3, "bright pad" }, { 300, "Organ" } })
    {
        {
            // Names are set under the engine lock before the overlay is built, so its program list
            // is taken from them.
            const juce::ScopedLock sl (engine().engineLock);
            for (int n = 0; n < 512; ++n)
                engine().synthBanks[n / 16]->set_ProgramName (n % 16, "Zeta");
            for (const auto& [n, name] : names)
                engine().synthBanks[n / 16]->set_ProgramName (n % 16, name);
        }

        openOutput (0);
        search = std::make_unique<ContainerClass> (*processor);
        search->setBounds (0, 0, 1000, 700);
        search->addChangeListener (&closes);
        clearSent();
    }

    // Stops listening before the overlay is destroyed; a test may already have reset it, hence the
    // null check.
    ~SearchRig()
    {
        if (search != nullptr)
            search->removeChangeListener (&closes);
        search.reset();
    }

    // Alt is the default because the letters that search are sent with Alt; navigation keys pass
    // none. Returns whether the overlay consumed the key.
    bool key (int code, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::altModifier))
    {
        const bool used = search->keyPressed (juce::KeyPress (code, mods, 0));
        search->dispatchPendingMessages();
        return used;
    }

    // Sends each character of text as its own Alt key press.
    void type (const char* text)
    {
        for (auto* c = text; *c != 0; ++c)
            key (*c);
    }

    // The name field shows either the typed text or the selected match's name, and the number
    // field shows a three-digit program number.
    juce::String shown() const { return search->nameField.getText(); }
    juce::String number() const { return search->numberField.getText(); }

    std::unique_ptr<ContainerClass> search;
    Counter closes;
};

// No modifiers, for arrow, Return, Escape and similar keys.
const juce::ModifierKeys none;
} // namespace

// entryFor appends the program number padded to four digits, so namePart drops the last four
// characters and numberOf reads them back; an empty name leaves only the digits.
TEST (ProgramSearch, EntriesAreNameAndFourDigitNumber)
{
    EXPECT_EQ (ContainerClass::entryFor ("Brass", 37), "Brass0037");
    EXPECT_EQ (ContainerClass::entryFor ("Pad", 5), "Pad0005");
    EXPECT_EQ (ContainerClass::entryFor ("Lead", 511), "Lead0511");
    EXPECT_EQ (ContainerClass::entryFor ("", 100), "0100");
    EXPECT_EQ (ContainerClass::namePart ("Brass0037"), "Brass");
    EXPECT_EQ (ContainerClass::namePart ("0100"), "");
    EXPECT_EQ (ContainerClass::numberOf ("Brass0037"), 37);
}

// Sorting ignores case, so "bright pad" falls between "Brass" and "Organ". Equal names order by
// their number suffix: Brass0037 before Brass0100, and Zeta0000 through Zeta0511 last.
TEST (ProgramSearch, ProgramListIsSortedIgnoringCase)
{
    SearchRig rig;
    const auto& list = rig.search->programList;
    ASSERT_EQ (list.size(), 512);
    EXPECT_EQ (list[0], "Brass0037");
    EXPECT_EQ (list[1], "Brass0100");
    EXPECT_EQ (list[2], "bright pad0003");
    EXPECT_EQ (list[3], "Organ0300");
    EXPECT_EQ (list[4], "Zeta0000");
    EXPECT_EQ (list[511], "Zeta0511");
}

TEST (ProgramSearch, OpensEmpty)
{
    SearchRig rig;
    EXPECT_EQ (rig.shown(), "");
    EXPECT_TRUE (rig.search->matchList.isEmpty());
    EXPECT_TRUE (rig.search->visibleRows().isEmpty());
    EXPECT_FALSE (rig.search->numberField.isVisible());
    EXPECT_TRUE (rig.search->nameField.isVisible());
    EXPECT_EQ (rig.search->helpLines()[0], "To search: Use Alt + letter keys.");
    EXPECT_EQ (rig.search->helpLines()[4], "Select and close: Enter key.");
}

// Matching is a prefix test that ignores case, but the shown text copies the capitals of the first
// match: "br" over Brass0037 shows "Br" and 037. Adding 'i' leaves only bright pad, so its lower
// case is shown.
TEST (ProgramSearch, TypingTakesTheFirstMatchsCapitals)
{
    SearchRig rig;
    rig.type ("b");
    rig.type ("r");
    EXPECT_EQ (rig.search->matchList, juce::StringArray ({ "Brass0037", "Brass0100", "bright pad0003" }));
    EXPECT_EQ (rig.search->typedText, "Br");
    EXPECT_EQ (rig.shown(), "Br");
    EXPECT_EQ (rig.number(), "037");

    rig.type ("i");
    EXPECT_EQ (rig.search->matchList, juce::StringArray ({ "bright pad0003" }));
    EXPECT_EQ (rig.shown(), "bri");
    EXPECT_EQ (rig.number(), "003");

    rig.type ("x");
    EXPECT_TRUE (rig.search->matchList.isEmpty());
    EXPECT_EQ (rig.shown(), "") << "a letter that matches nothing empties the search";
    EXPECT_EQ (rig.number(), "");
}

// characterFor maps a key and shift state as a US keyboard would: shifted digits and punctuation
// give their symbols, letters come out lower case even with shift, the number pad gives digits,
// and space and F1 give nothing.
TEST (ProgramSearch, CharacterKeys)
{
    struct Case { int code; bool shift; const char* text; };
    const Case cases[] = {
        { 'a', false, "a" }, { 'Q', true, "q" }, { '5', false, "5" }, { '2', true, "@" }, { '0', true, ")" },
        { '\'', true, "\"" }, { ';', false, ";" }, { '[', true, "{" }, { '\\', false, "" }, { '\\', true, "|" },
        { '!', true, "!" }, { '+', false, "+" }, { ' ', false, "" },
        { juce::KeyPress::numberPad7, false, "7" }, { juce::KeyPress::F1Key, false, "" },
    };
    for (const auto& c : cases)
    {
        const juce::KeyPress key (c.code, c.shift ? juce::ModifierKeys::shiftModifier : 0, 0);
        EXPECT_EQ (ContainerClass::characterFor (key), juce::String (c.text)) << c.code;
    }
}

// Down steps through the matches and stops at the last one, showing that match's full name and
// number; Up at index 0 is consumed but changes nothing.
TEST (ProgramSearch, ArrowsStepThroughMatchesAndClamp)
{
    SearchRig rig;
    rig.type ("br");

    EXPECT_TRUE (rig.key (juce::KeyPress::upKey, none));
    EXPECT_EQ (rig.search->selected, 0);
    EXPECT_EQ (rig.shown(), "Br") << "Up on the first match changes nothing";

    rig.key (juce::KeyPress::downKey, none);
    EXPECT_EQ (rig.search->selected, 1);
    EXPECT_EQ (rig.shown(), "Brass");
    EXPECT_EQ (rig.number(), "100");

    rig.key (juce::KeyPress::downKey, none);
    rig.key (juce::KeyPress::downKey, none);
    EXPECT_EQ (rig.search->selected, 2);
    EXPECT_EQ (rig.shown(), "bright pad");
    EXPECT_EQ (rig.number(), "003");

    // Alt + Space adds nothing but goes back to the first match of what is shown.
    rig.key (juce::KeyPress::upKey, none);
    // Up from bright pad reaches Brass0100, so the shown text becomes the full name "Brass".
    EXPECT_EQ (rig.shown(), "Brass");
    // Matching "Brass" again keeps only the two Brass entries and selects the first, 37.
    rig.key (' ');
    EXPECT_EQ (rig.search->selected, 0);
    EXPECT_EQ (rig.shown(), "Brass");
    EXPECT_EQ (rig.number(), "037");
    EXPECT_EQ (rig.search->matchList.size(), 2);
}

// With a single match the arrows keep the typed "Or" instead of showing the full name "Organ".
TEST (ProgramSearch, SingleMatchKeepsTheTypedText)
{
    SearchRig rig;
    rig.type ("or");
    ASSERT_EQ (rig.search->matchList.size(), 1);
    rig.key (juce::KeyPress::downKey, none);
    rig.key (juce::KeyPress::upKey, none);
    EXPECT_EQ (rig.search->selected, 0);
    EXPECT_EQ (rig.shown(), "Or");
}

// Each removal runs the match again, so "bri" back to "Br" restores three matches; further presses
// on an empty field leave no matches.
TEST (ProgramSearch, BackspaceAndDeleteRemoveTheLastCharacter)
{
    SearchRig rig;
    rig.type ("bri");
    rig.key (juce::KeyPress::backspaceKey, none);
    EXPECT_EQ (rig.shown(), "Br");
    EXPECT_EQ (rig.search->matchList.size(), 3);
    rig.key (juce::KeyPress::deleteKey, none);
    rig.key (juce::KeyPress::deleteKey, none);
    rig.key (juce::KeyPress::backspaceKey, none);
    EXPECT_EQ (rig.shown(), "");
    EXPECT_TRUE (rig.search->matchList.isEmpty());
}

TEST (ProgramSearch, RightSelectsAndStaysOpen)
{
    SearchRig rig;
    rig.key (juce::KeyPress::rightKey, none);
    EXPECT_TRUE (rig.sent().empty()) << "nothing typed, nothing selected";

    rig.type ("br");
    rig.key (juce::KeyPress::rightKey, none);
    // Right sends controller 32 with the bank, then a program change, and also updates the
    // engine's current bank and program. For Brass0037 that is 37 / 16 = 2 and 37 % 16 = 5.
    EXPECT_EQ (rig.sent(), (std::vector<Bytes> { { 0xB0, 32, 2 }, { 0xC0, 5 } }));
    EXPECT_EQ (rig.engine().currentBank, 2);
    EXPECT_EQ (rig.engine().currentProgram, 5);
    EXPECT_EQ (rig.closes.calls, 0);
}

TEST (ProgramSearch, ReturnSelectsTheReachedMatchAndCloses)
{
    SearchRig rig;
    rig.key (juce::KeyPress::returnKey, none);
    EXPECT_EQ (rig.closes.calls, 0) << "Return with an empty name field does nothing";

    rig.type ("br");
    rig.key (juce::KeyPress::downKey, none);
    EXPECT_TRUE (rig.key (juce::KeyPress::returnKey, none));
    // After one Down the selection is Brass0100, and 100 = 6 × 16 + 4 gives bank 6, program 4;
    // this is followed by a single close broadcast.
    EXPECT_EQ (rig.sent(), (std::vector<Bytes> { { 0xB0, 32, 6 }, { 0xC0, 4 } }));
    EXPECT_EQ (rig.closes.calls, 1);
}

// Escape and a click each close without sending anything; Left and Tab are consumed but neither
// close nor select.
TEST (ProgramSearch, EscapeAndClicksCloseWithoutSelecting)
{
    SearchRig rig;
    rig.type ("br");
    EXPECT_TRUE (rig.key (juce::KeyPress::escapeKey, none));
    EXPECT_EQ (rig.closes.calls, 1);

    clickAt (*rig.search, { 10, 10 });
    rig.search->dispatchPendingMessages();
    EXPECT_EQ (rig.closes.calls, 2);
    EXPECT_TRUE (rig.sent().empty());

    EXPECT_TRUE (rig.key (juce::KeyPress::leftKey, none));
    EXPECT_TRUE (rig.key (juce::KeyPress::tabKey, none));
    EXPECT_EQ (rig.closes.calls, 2);
}

// Without Alt a letter is not consumed, so it is left for other handlers, and nothing is typed.
TEST (ProgramSearch, KeysWithoutAltTravelOn)
{
    SearchRig rig;
    EXPECT_FALSE (rig.key ('b', none));
    EXPECT_FALSE (rig.key ('B', juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    EXPECT_EQ (rig.shown(), "");
}

// With keyboard play on, Shift+letter plays a note instead of typing. Destroying the overlay must
// then release the same note number, either as a note-off or as a note-on with velocity 0.
TEST (ProgramSearch, ShiftLetterPlaysANoteThatClosingReleases)
{
    SearchRig rig;
    rig.engine().setKeyboardPlay (true);
    rig.clearSent();

    EXPECT_TRUE (rig.key ('Z', juce::ModifierKeys (juce::ModifierKeys::shiftModifier)));
    const auto played = rig.sent();
    ASSERT_EQ (played.size(), 1u);
    EXPECT_EQ (played[0][0], 0x90);
    EXPECT_EQ (rig.shown(), "");

    rig.search.reset();
    const auto all = rig.sent();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_TRUE (all[1][0] == 0x80 || (all[1][0] == 0x90 && all[1][2] == 0));
    EXPECT_EQ (all[1][1], played[0][1]);
}

TEST (ProgramSearch, RowLabel)
{
    SearchRig rig;
    // Program 37 is bank 2, slot 5, shown one-based as 3 and 6.
    EXPECT_EQ (rig.search->formatBNPR (37), "U-3: 6");
    EXPECT_EQ (rig.search->formatBNPR (0), "U-1: 1");
}

// The expected rectangles fit a 320 by 32 name field at x = (w − 320) / 2 + 60 and y = (h − 32) /
// 2, with division truncating toward zero, plus a 50-wide number field 81 pixels to its left. For
// 1000 by 700 that gives x = 340 + 60 = 400, 400 − 81 = 319 and y = 334.
TEST (ProgramSearch, Layout)
{
    struct Case { int w, h; juce::Rectangle<int> number, name; };
    const Case cases[] = {
        { 1000, 700, { 319, 334, 50, 32 }, { 400, 334, 320, 32 } },
        { 321, 33, { -21, 0, 50, 32 }, { 60, 0, 320, 32 } },
        { 300, 20, { -31, -6, 50, 32 }, { 50, -6, 320, 32 } }, // truncation toward zero
    };
    SearchRig rig;
    for (const auto& c : cases)
    {
        rig.search->setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (rig.search->numberField.getBounds(), c.number) << c.w;
        EXPECT_EQ (rig.search->nameField.getBounds(), c.name) << c.w;
    }
}

// At 800 by 200 the selected row sits at the name field's top, 84, and rows are 34 apart. After
// two Downs match 2 is at 84 and match 1 at 50, while match 0, which would sit at 16, is not
// drawn.
TEST (ProgramSearch, OnlyRowsNearTheSelectionAreDrawn)
{
    SearchRig rig;
    rig.search->setBounds (0, 0, 800, 200); // name field at y 84, rows 34 apart
    rig.type ("z");
    ASSERT_EQ (rig.search->matchList.size(), 508);

    auto tops = [&] {
        juce::Array<int> t;
        for (const auto& row : rig.search->visibleRows())
            t.add (row.top);
        return t;
    };
    EXPECT_EQ (tops(), juce::Array<int> ({ 84, 118, 152 }));

    rig.key (juce::KeyPress::downKey, none);
    rig.key (juce::KeyPress::downKey, none);
    EXPECT_EQ (tops(), juce::Array<int> ({ 50, 84, 118, 152 })) << "16 is above 37";
    EXPECT_EQ (rig.search->visibleRows()[1].match, 2);
}

// The overlay darkens the whole window with black at alpha 0xCC, and the name field's area is
// darker still.
TEST (ProgramSearch, CurtainCoversTheWindow)
{
    SearchRig rig;
    rig.type ("br");
    const auto image = renderComponent (*rig.search);
    EXPECT_EQ (pixelAt (image, 990, 5).getARGB(), 0xCC000000u);
    EXPECT_GT (pixelAt (image, 700, 340).getAlpha(), 0xCC) << "the name field's box is darker";
}
