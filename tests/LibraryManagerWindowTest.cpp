/*
 * Google Test cases for the library manager window that MainComp owns. They cover opening it,
 * switching between the PRESET BANK and LIBRARY pages, key routing, layout, painting, closing,
 * dragging, and teardown, including when the default library file is written. LibraryRig builds a
 * MainComp over the PluginRig processor. Its accessors walk main, window, content and preset page,
 * and return null at the first link not yet built. writeDefaultLibrary puts a library file in the
 * settings folder before the LIBRARY page reads it. Some cases construct a Lib_Manager_Comp alone,
 * with no window, to check layout, cursor and painting.
 */
#include "main/MainComp.h"

#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "kit/KeyPlayClass.h"
#include "kit/LibBut.h"
#include "kit/WinMovCan.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/LibraryFile.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "library/TextSetCurCont.h"
#include "tests/support/GuiRig.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XErrors.h"

#include <gtest/gtest.h>

using namespace vemora::test;

namespace
{
// Key codes handed to KeyPlayCommand; pressF5 sends keyF5 to the main component, and the Escape
// cases send keyEscape to the content.
constexpr unsigned char keyEscape = 27, keyF5 = 204;

// Owns the MainComp whose show_LIB_window builds the window lazily; every accessor below tolerates
// the window not existing yet.
struct LibraryRig : PluginRig
{
    // Built in the body, after the PluginRig base has made the processor that MainComp takes by
    // reference.
    LibraryRig() { main = std::make_unique<MainComp> (*processor); }
    // Deletes the main component, and with it the window, while IgnoreXErrors is still alive.
    // Cases that already reset main make this a no-op.
    ~LibraryRig() { main.reset(); }

    IgnoreXErrors xErrors; // the library window is a desktop window

    // Null until a show_LIB_window call outside a transfer builds the window.
    Lib_Manager_Win* window() const { return main->libraryWindow.get(); }
    // Each accessor stops at the first null link, so checks can run before anything is built.
    Lib_Manager_Comp* content() const { return window() != nullptr ? window()->getContent() : nullptr; }
    Plugin_Bank* presetPage() const { return content() != nullptr ? content()->presetPage.get() : nullptr; }
    // True only when the preset page exists, has a set-current dialog, and that dialog is visible;
    // each link is checked before it is dereferenced.
    bool setCurrentShown() const
    {
        return presetPage() != nullptr && presetPage()->setCurrentDialog != nullptr && presetPage()->setCurrentDialog->isVisible();
    }
    // Copies the engine's preset bank bytes under engineLock. Comparing a copy from before an
    // action with one from after shows whether anything was stored.
    juce::Array<juce::uint8> presetSlots()
    {
        const juce::ScopedLock sl (engine().engineLock);
        return engine().presetBank->programData;
    }
    bool visible() const { return window() != nullptr && window()->isVisible(); }

    // Context 0 and no modifiers; the main component must report the key as consumed.
    void pressF5() { EXPECT_TRUE (main->KeyPlayCommand (0, keyF5, false, false, false, false)); }
    // Hides the window the way the strip's close does, by calling the main component's WIN_Action
    // directly. The content must already exist.
    void hide() { main->WIN_Action (content()->strip.get(), WinMovCan::codeClose); }

    std::unique_ptr<MainComp> main;
};

// A default library of n programs in the engine's settings folder, alternately of categories
// 1 and 2; the seed tells libraries apart.
void writeDefaultLibrary (MidiCntrState& engine, int n, std::uint32_t seed)
{
    // n program images appended back to back form the library's records.
    juce::MemoryBlock records;
    for (int i = 0; i < n; ++i)
    {
        // Seed plus index gives each record its own image. Seeds 1000 to 1039 for one library and
        // 2000 to 2004 for another keep two libraries distinct.
        auto image = randomImage (seed + (std::uint32_t) i);
        // Padded to exactly 20 characters, e.g. "Lib 3" followed by 15 spaces, so the copy loop
        // never reads past the name.
        const auto name = ("Lib " + juce::String (i)).paddedRight (' ', 20);
        for (int c = 0; c < 20; ++c)
            image.set (195 + c, (juce::uint8) name[c]);
        // 1 + i % 2 gives record 0 category 1, record 1 category 2, record 2 category 1, so
        // category 2 holds the odd-indexed records.
        image.set (215, (juce::uint8) (1 + i % 2));
        records.append (image.getRawDataPointer(), (size_t) image.size());
    }
    // Same file name the teardown case checks after deleting the main component.
    const auto file = engine.getSettingsFolder().getChildFile ("default_Lib.ride5_lib");
    // Creates the settings folder first so the write below cannot fail on a missing directory.
    file.getParentDirectory().createDirectory();
    // The teardown case expects such a file to be two markers plus the records, e.g. 2 *
    // markerSize + 3 * recordSize for three programs.
    const auto bytes = LibraryFile::bytesOf (records.getData(), records.getSize());
    // Replaces any earlier file, which is how a case puts a second, different library on disk.
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Compares the component's current cursor with a standard cursor of the given type.
bool sameCursor (juce::Component& c, juce::MouseCursor::StandardCursorType type)
{
    return c.getMouseCursor() == juce::MouseCursor (type);
}
} // namespace

//==============================================================================
TEST (LibraryWindow, OpeningTable)
{
    // One rig for all rows, so each row starts from the window state the previous row left.
    LibraryRig rig;

    // Each row acts on the window the rows before it left. "laid out" says the PRESET BANK page
    // was shown again (it is moved away before the row); "asks" says the set-current dialog was
    // opened (it is answered CANCEL before the row). Nothing is stored without its OK.
    struct Row
    {
        // Fields per row: the action, whether a transfer runs during it, whether the window exists
        // and is visible, the expected title, and the laidOut and asks flags.
        const char* name;
        std::function<void (LibraryRig&)> act;
        bool transfer;
        bool built, visible;
        const char* title;
        bool laidOut;
        bool asks;
    };
    // A plain opening through the main component, shared by several rows.
    const auto open = [] (LibraryRig& r) { r.main->show_LIB_window(); };
    // The rows show that a transfer blocks the first build, and that it blocks re-showing a hidden
    // window. Re-opening while shown during a transfer neither lays out nor asks. Only PRESET BANK
    // openings outside a transfer open the dialog.
    const Row rows[] = {
        { "first opening during a transfer", open, true, false, false, "", false, false },
        { "first opening", open, false, true, true, "PRESET BANK", true, true },
        { "again while shown (F5)", [] (LibraryRig& r) { r.pressF5(); }, false, true, true, "PRESET BANK", true, true },
        { "again after hiding", [] (LibraryRig& r) { r.hide(); r.main->show_LIB_window(); }, false, true, true, "PRESET BANK", true, true },
        { "a press on PRESET BANK", [] (LibraryRig& r) { clickAt (*r.content()->pageButtons[0], { 10, 10 }); },
          false, true, true, "PRESET BANK", true, false },
        { "again while shown, during a transfer", open, true, true, true, "PRESET BANK", false, false },
        { "hidden, again during a transfer", [] (LibraryRig& r) { r.hide(); r.main->show_LIB_window(); },
          true, true, false, "PRESET BANK", false, false },
        { "again with LIBRARY shown", [] (LibraryRig& r)
          {
              // Switches to LIBRARY through the content's own click handler, then reopens, so the
              // reopening must keep LIBRARY.
              r.content()->LibBut_Clicked (r.content()->pageButtons[1], Lib_Manager_Comp::idLibrary);
              r.main->show_LIB_window();
          }, false, true, true, "LIBRARY", false, false },
        { "again with LIBRARY shown, during a transfer", open, true, true, true, "LIBRARY", false, false },
    };

    // Taken before any row. Every row compares against it, so cancelling the dialog must store
    // nothing.
    const auto slotsBefore = rig.presetSlots();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Preparation needs content; before the first build there is nothing to reset.
        if (rig.content() != nullptr)
        {
            // Cancels a dialog left open by the previous row, so asks reports only what this row
            // opened.
            if (rig.setCurrentShown())
                clickAt (*rig.presetPage()->setCurrentDialog->cancelButton, { 10, 10 });
            // Parks the preset page at a 1x1 rectangle. Only a fresh layout puts it back at
            // pageBounds(1000, 620), which is what laidOut checks.
            if (rig.presetPage()->isVisible())
                rig.presetPage()->setBounds (1, 1, 1, 1);
        }

        // The transfer flag is raised only around the action. Preparation and checks of the next
        // row run without it.
        rig.engine().transferRunning = row.transfer;
        row.act (rig);
        rig.engine().transferRunning = false;

        // ASSERT ends the row's checks when no window exists, since everything after dereferences
        // the content.
        ASSERT_EQ (rig.window() != nullptr, row.built);
        EXPECT_EQ (rig.visible(), row.visible);
        if (! row.built)
            continue;

        auto& content = *rig.content();
        EXPECT_EQ (content.title, row.title);
        // The title decides which page must be visible. A library page never built counts as not
        // shown.
        const bool presetShown = juce::String (row.title) == "PRESET BANK";
        EXPECT_EQ (rig.presetPage()->isVisible(), presetShown);
        EXPECT_EQ (content.libraryPage != nullptr && content.libraryPage->isVisible(), ! presetShown);
        // Equal to the laid-out bounds only if this row laid the page out again after the 1x1
        // parking above.
        EXPECT_EQ (rig.presetPage()->getBounds() == Lib_Manager_Comp::pageBounds (1000, 620), row.laidOut);
        EXPECT_EQ (rig.setCurrentShown(), row.asks);
        EXPECT_EQ (rig.presetSlots(), slotsBefore);
    }
}

TEST (LibraryWindow, ContentChildrenIdsAndCatcher)
{
    LibraryRig rig;
    rig.main->show_LIB_window();
    auto& window = *rig.window();
    auto& content = *rig.content();

    // No title bar and no name; the content paints its own title band.
    EXPECT_EQ (window.getTitleBarHeight(), 0);
    EXPECT_EQ (window.getName(), juce::String());
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xff000000));
    EXPECT_EQ (content.window, &window);
    // Compared through the ProcessorAccess base, because that is the reference the content and
    // page hold.
    EXPECT_EQ (&content.processor, static_cast<ProcessorAccess*> (rig.processor.get()));
    EXPECT_EQ (&rig.presetPage()->processor, static_cast<ProcessorAccess*> (rig.processor.get()));

    // Children in the order they were built; the PRESET BANK page came with the first press.
    ASSERT_EQ (content.pageButtons.size(), 2);
    // Build order: the two page buttons, strip, preset page, key catcher and hint label. No
    // library page exists until LIBRARY is pressed.
    const juce::Component* expected[] = { content.pageButtons[0], content.pageButtons[1], content.strip.get(),
                                          content.presetPage.get(), content.keyCatcher.get(), content.hintLabel.get() };
    // An exact count, so a library page or any other extra child built on opening would fail here.
    ASSERT_EQ (content.getNumChildComponents(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        EXPECT_EQ (content.getChildComponent (i), expected[i]) << i;
        EXPECT_TRUE (content.getChildComponent (i)->isVisible()) << i;
    }

    EXPECT_EQ (content.pageButtons[0]->label, "PRESET BANK");
    // Ids 1218 and 1217 are the ones LibBut_Clicked is driven with in the page-switching cases.
    EXPECT_EQ (content.pageButtons[0]->id, 1218);
    EXPECT_EQ (content.pageButtons[1]->label, "LIBRARY");
    EXPECT_EQ (content.pageButtons[1]->id, 1217);
    EXPECT_EQ (content.libraryPage, nullptr);

    auto& catcher = *content.keyCatcher;
    EXPECT_EQ (catcher.keyContext, 110);
    EXPECT_TRUE (sameCursor (catcher, juce::MouseCursor::DraggingHandCursor));
    // Alpha 0, so the title band painted beneath shows through the catcher.
    EXPECT_EQ (catcher.backgroundColour, juce::Colour (0x000a0a0au));
    EXPECT_EQ (catcher.textColour, juce::Colour (0xffffffffu));
    // Lies inside the title band, at the same rectangle the layout case finds at both sizes.
    EXPECT_EQ (catcher.getBounds(), juce::Rectangle<int> (100, 4, 200, 20));

    auto& hint = *content.hintLabel;
    EXPECT_EQ (hint.getText(), juce::String());
    EXPECT_EQ (hint.getFont().getHeight(), 15.0f);
    EXPECT_FALSE (hint.getFont().isBold());
    EXPECT_EQ (hint.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_FALSE (hint.isEditable());
    EXPECT_EQ (hint.findColour (juce::Label::textColourId), juce::Colour (0xffcebdbd));

    // Main is the strip's only listener, so strip close codes reach MainComp::WIN_Action.
    EXPECT_TRUE (content.strip->listeners.contains (rig.main.get()));
    EXPECT_EQ (content.strip->listeners.size(), 1);
    EXPECT_EQ (content.strip->mode, 0);
}

TEST (LibraryWindow, AKeyReachesTheMainComponentBeforeTheContent)
{
    LibraryRig rig;
    rig.main->show_LIB_window();

    // The content closes through the strip; by then the main component has already hidden the
    // window on its own Escape row.
    struct Probe : winToolListener
    {
        // Records each code the strip sends and whether the window was visible when it arrived.
        void WIN_Action (WinMovCan*, int code) override
        {
            codes.add (code);
            windowVisible = window->isVisible();
        }
        Lib_Manager_Win* window = nullptr;
        juce::Array<int> codes;
        bool windowVisible = true;
    } probe;
    // Added as a second listener. Seeing the window already hidden at its call shows main acted on
    // Escape before the strip reported.
    probe.window = rig.window();
    rig.content()->strip->listeners.add (&probe);

    EXPECT_TRUE (rig.content()->keyCatcher->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Exactly one strip action, code 122, for one Escape.
    EXPECT_EQ (probe.codes, juce::Array<int> ({ 122 }));
    EXPECT_FALSE (probe.windowVisible);
    EXPECT_FALSE (rig.visible());
    // Hidden, not deleted.
    EXPECT_NE (rig.window(), nullptr);
    // Removed before the probe goes out of scope, since the rig and its strip outlive it.
    rig.content()->strip->listeners.remove (&probe);
}

TEST (LibraryWindow, TheKeysOfTheWindowGoToItsCatcher)
{
    LibraryRig rig;
    rig.main->show_LIB_window();
    // The window refuses focus itself. pumpUntil runs the message loop until the catcher holds
    // focus, because it may not get it at once.
    EXPECT_FALSE (rig.window()->getWantsKeyboardFocus());
    EXPECT_TRUE (pumpUntil ([&] { return rig.content()->keyCatcher->hasKeyboardFocus (false); }));

    // A click anywhere else in the window leaves the focus with the catcher.
    rig.content()->pageButtons[1]->grabKeyboardFocus();
    EXPECT_TRUE (rig.content()->keyCatcher->hasKeyboardFocus (false));
}

TEST (LibraryWindow, ContentAnswersEscapeOnly)
{
    LibraryRig rig;
    rig.main->show_LIB_window();
    auto& content = *rig.content();

    // Letters, Return, codes 30 and 31, keyF5 and 205 are all refused under context 110, and each
    // leaves the window shown.
    for (int code : { (int) 'A', 13, 30, 31, 204, 205 })
    {
        EXPECT_FALSE (content.KeyPlayCommand (110, (unsigned char) code, false, false, false, false)) << code;
        EXPECT_TRUE (rig.visible()) << code;
    }
    // Escape is accepted with context 0 and every modifier flag set, so neither is consulted.
    EXPECT_TRUE (content.KeyPlayCommand (0, keyEscape, true, true, true, true)) << "context and modifiers are not read";
    EXPECT_FALSE (rig.visible());
}

TEST (LibraryWindow, LayoutAtTwoSizes)
{
    PluginRig plugin;
    // Content with no window around it, so the layout is measured alone.
    Lib_Manager_Comp content (*plugin.processor);
    EXPECT_EQ (content.getWidth(), 500) << "built narrow; the window gives the width";
    // Show_LIB builds the library page and Show_FXB returns to PRESET BANK, so both pages exist
    // and the library page is parked.
    content.Show_LIB();
    content.Show_FXB();

    struct Case { int w, h; juce::Rectangle<int> page, hint; };
    // The page spans the width from y 50 at height h - 92: 620 - 92 = 528 and 500 - 92 = 408. The
    // hint is 400 wide at x w - 400 and y h - 30: 600, 590 and 300, 470.
    for (const auto& c : { Case { 1000, 620, { 0, 50, 1000, 528 }, { 600, 590, 400, 24 } },
                           Case { 700, 500, { 0, 50, 700, 408 }, { 300, 470, 400, 24 } } })
    {
        SCOPED_TRACE (c.w);
        content.setSize (c.w, c.h);
        // Strip and page buttons keep fixed bounds at both sizes.
        EXPECT_EQ (content.strip->getBounds(), juce::Rectangle<int> (2, 3, 54, 22));
        EXPECT_EQ (content.pageButtons[0]->getBounds(), juce::Rectangle<int> (20, 22, 100, 34));
        EXPECT_EQ (content.pageButtons[1]->getBounds(), juce::Rectangle<int> (130, 22, 100, 34));
        EXPECT_EQ (content.presetPage->getBounds(), c.page);
        EXPECT_EQ (content.libraryPage->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20)) << "hidden stays parked";
        EXPECT_EQ (content.hintLabel->getBounds(), c.hint);
        EXPECT_EQ (content.keyCatcher->getBounds(), juce::Rectangle<int> (100, 4, 200, 20)) << "placed once, by its creator";
    }
}

TEST (LibraryWindow, SwitchingPagesParksTheOtherAndKeepsIt)
{
    PluginRig plugin;
    Lib_Manager_Comp content (*plugin.processor);
    content.setSize (1000, 620);
    auto* presetPage = content.presetPage.get();

    // The first LIBRARY press builds the page.
    EXPECT_EQ (content.libraryPage, nullptr);
    // The library page is built by the first LIBRARY press, not by the content's construction.
    content.LibBut_Clicked (content.pageButtons[1], Lib_Manager_Comp::idLibrary);
    ASSERT_NE (content.libraryPage, nullptr);
    auto* libraryPage = content.libraryPage.get();
    const juce::Rectangle<int> shown (0, 50, 1000, 528), parked (-1000, -1000, 20, 20);

    struct Step { int id; const char* title; bool libraryShown; };
    // LIBRARY is pressed twice to show a repeat press changes nothing. The shown page always gets
    // the page rectangle and the hidden one the parking rectangle.
    for (const auto& s : { Step { 1217, "LIBRARY", true }, Step { 1217, "LIBRARY", true },
                           Step { 1218, "PRESET BANK", false }, Step { 1217, "LIBRARY", true } })
    {
        SCOPED_TRACE (s.id);
        // Id 1218 goes with PRESET BANK's button and 1217 with LIBRARY's, as the ids checked
        // earlier.
        content.LibBut_Clicked (content.pageButtons[s.id == 1218 ? 0 : 1], s.id);
        EXPECT_EQ (content.title, s.title);
        // titleText prefixes "RIDE 5 : " to the current title.
        EXPECT_EQ (content.titleText(), juce::String ("RIDE 5 : ") + s.title);
        EXPECT_EQ (libraryPage->isVisible(), s.libraryShown);
        EXPECT_EQ (presetPage->isVisible(), ! s.libraryShown);
        EXPECT_EQ (libraryPage->getBounds(), s.libraryShown ? shown : parked);
        EXPECT_EQ (presetPage->getBounds(), s.libraryShown ? parked : shown);
        EXPECT_EQ (content.presetPage.get(), presetPage) << "built once";
        EXPECT_EQ (content.libraryPage.get(), libraryPage) << "built once";
    }
}

TEST (LibraryWindow, TitleBandAndHints)
{
    PluginRig plugin;
    Lib_Manager_Comp content (*plugin.processor);
    content.setSize (1000, 620);
    EXPECT_EQ (content.titleText(), "RIDE 5 : PRESET BANK");
    // An empty title still yields the prefix with its trailing space.
    content.title.clear();
    EXPECT_EQ (content.titleText(), "RIDE 5 : ");
    content.title = "PRESET BANK";

    // Rows 3 and 24 hold the edge colour and rows 4 to 23 the band colour. The point at (150, 6)
    // lies inside the catcher, so the band shows through it.
    const auto image = renderComponent (content);
    EXPECT_EQ (pixelAt (image, 700, 3), juce::Colour (0xff373535));
    EXPECT_EQ (pixelAt (image, 700, 4), juce::Colour (0xff0a0a0a)) << "the band, under the transparent catcher too";
    EXPECT_EQ (pixelAt (image, 150, 6), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (pixelAt (image, 990, 23), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (pixelAt (image, 700, 24), juce::Colour (0xff373535));

    // The page buttons carry no hint, so the hint line stays empty; another button's hint shows.
    content.LibBut_Enter (content.pageButtons[0], 1218);
    EXPECT_EQ (content.hintLabel->getText(), juce::String());
    // A standalone button with a hint. Entering copies the hint to the label, and leaving clears
    // it.
    LibBut other ("LOAD", 1211);
    other.hint = "Load Preset or preset bank from files.";
    content.LibBut_Enter (&other, other.id);
    EXPECT_EQ (content.hintLabel->getText(), other.hint);
    content.LibBut_Exit (&other, other.id);
    EXPECT_EQ (content.hintLabel->getText(), juce::String());
}

//==============================================================================
TEST (LibraryWindow, ClosingHidesAndTheSamePageComesBack)
{
    using Close = void (*) (LibraryRig&);
    // Five ways to close. Hiding twice shows that a second hide on a hidden window is harmless.
    const std::pair<const char*, Close> closings[] = {
        { "a page's DONE", [] (LibraryRig& r) { r.content()->LibBut_Clicked (nullptr, Lib_Manager_Comp::idDone); } },
        { "Escape", [] (LibraryRig& r) { r.content()->keyCatcher->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
        { "the strip", [] (LibraryRig& r) { clickAt (*r.content()->strip, r.content()->strip->closeBounds().getCentre().toFloat()); } },
        { "the system close", [] (LibraryRig& r) { r.window()->closeButtonPressed(); } },
        { "hiding twice", [] (LibraryRig& r) { r.hide(); r.hide(); } },
    };

    // Each closing runs on both pages, each with a fresh rig.
    for (bool libraryShown : { false, true })
    {
        for (const auto& [name, close] : closings)
        {
            SCOPED_TRACE (juce::String (name) + (libraryShown ? " on LIBRARY" : " on PRESET BANK"));
            LibraryRig rig;
            rig.main->show_LIB_window();
            auto* window = rig.window();
            auto* content = rig.content();
            auto* presetPage = rig.presetPage();
            // Builds the library page in every case so both pages exist; Show_FXB then returns to
            // PRESET BANK when that page is under test.
            content->Show_LIB();
            auto* libraryPage = content->libraryPage.get();
            if (! libraryShown)
                content->Show_FXB();
            const auto* title = libraryShown ? "LIBRARY" : "PRESET BANK";

            close (rig);
            EXPECT_FALSE (rig.visible());
            // After closing, the window and content are the same objects, hidden rather than
            // rebuilt.
            EXPECT_EQ (rig.window(), window);
            EXPECT_EQ (rig.content(), content);

            rig.main->show_LIB_window();
            EXPECT_TRUE (rig.visible());
            EXPECT_EQ (content->title, title);
            EXPECT_EQ (rig.presetPage(), presetPage);
            EXPECT_EQ (content->libraryPage.get(), libraryPage);
            // Reopening must show the page that was shown at closing.
            EXPECT_EQ (libraryPage->isVisible(), libraryShown);
        }
    }
}

TEST (LibraryWindow, ThePresetBankPagesDoneAndDoubleClickHideTheWindow)
{
    using Close = void (*) (Plugin_Bank&);
    const std::pair<const char*, Close> closings[] = {
        { "DONE", [] (Plugin_Bank& page) { clickAt (*page.button (Plugin_Bank::doneIndex), { 5.0f, 5.0f }); } },
        { "a double click in the list", [] (Plugin_Bank& page)
          {
              // The press before the double click selects the row, as a real double click would.
              auto& list = *page.list;
              list.mouseDown (mouseEvent (list, { 50.0f, 80.0f }));
              list.mouseDoubleClick (mouseEvent (list, { 50.0f, 80.0f }));
          } },
    };

    for (const auto& [name, close] : closings)
    {
        SCOPED_TRACE (name);
        LibraryRig rig;
        rig.main->show_LIB_window();
        auto* window = rig.window();
        auto* page = rig.presetPage();
        // Cancels the dialog the first opening shows, so the closing acts on the page itself.
        page->SetCur_Action_CANCEL();
        page->list->Value_Changed (42);

        close (*page);
        // The host's program is the slot selected last: the list stands there on the next opening.
        const int selected = page->list->selectedRow, first = page->list->firstVisibleRow;
        EXPECT_EQ (rig.processor->getCurrentProgram(), selected);
        EXPECT_FALSE (rig.visible());
        // Both closing paths leave the same action code on the page.
        EXPECT_EQ (page->actionCode, 1113);
        // A second close on the already hidden window.
        close (*page);
        EXPECT_FALSE (rig.visible()) << "closing twice changes nothing";

        rig.main->show_LIB_window();
        EXPECT_TRUE (rig.visible());
        EXPECT_EQ (rig.window(), window);
        EXPECT_EQ (rig.presetPage(), page) << "hidden, not deleted";
        EXPECT_EQ (rig.content()->title, "PRESET BANK");
        EXPECT_TRUE (page->isVisible());
        EXPECT_EQ (page->list->selectedRow, selected);
        EXPECT_EQ (page->list->firstVisibleRow, first);
    }
}

TEST (LibraryWindow, TheSetCurrentDialogsOkMovesTheListOnceThePresetIsSelected)
{
    LibraryRig rig;
    // The main component hears the GUI event words, as the editor's construction makes it.
    rig.engine().takeGuiEvents();
    rig.engine().addStateListener (rig.main.get());
    rig.main->show_LIB_window();
    auto& page = *rig.presetPage();
    auto& dialog = *page.setCurrentDialog;
    ASSERT_TRUE (dialog.isVisible()) << "the first opening opens it";
    ASSERT_EQ (page.list->selectedRow, 0);

    // Slot 77 with the name "Stored", committed by OK below.
    dialog.setTarget (77);
    dialog.editor->setText ("Stored");
    clickAt (*dialog.okButton, { 5.0f, 5.0f });
    EXPECT_EQ (rig.processor->getCurrentProgram(), 77);
    // Right after OK the list has not moved. It follows only once the message loop delivers the
    // preset-selected word to the main component.
    EXPECT_EQ (page.list->selectedRow, 0) << "the list follows the preset-selected word, not the dialog";
    // pumpUntil runs the loop until that word arrives, then the list's selection, item and scroll
    // all stand at 77.
    ASSERT_TRUE (pumpUntil ([&] { return page.list->selectedRow == 77; }));
    EXPECT_EQ (page.list->selectedItem, 77);
    EXPECT_EQ (page.list->firstVisibleRow, 77);
    // The new name is in the slot's text.
    EXPECT_EQ (page.list->slotTexts (77, 1).front().name, "Stored");
}

TEST (LibraryWindow, DraggingByTheTitleBandOrTheCatcher)
{
    // A press at y 19 drags and one at y 20 does not; a press on the catcher drags as well. A drag
    // of +30, -5 from (200, 150) lands at (230, 145).
    struct Case { const char* name; bool onCatcher; float y; bool moves; };
    const Case cases[] = {
        { "press at y 19", false, 19.0f, true },
        { "press at y 20", false, 20.0f, false },
        { "press on the catcher", true, 10.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LibraryRig rig;
        rig.main->show_LIB_window();
        auto& window = *rig.window();
        // A known start, so the expected end position can be computed.
        window.setTopLeftPosition (200, 150);
        const auto size = window.getBounds().withZeroOrigin();

        // The catcher reports in the content's coordinates.
        if (c.onCatcher)
            dragAlong (*rig.content()->keyCatcher, { 100.0f, c.y }, { { 130.0f, c.y - 5.0f } });
        else
            dragAlong (*rig.content(), { 400.0f, c.y }, { { 430.0f, c.y - 5.0f } });

        EXPECT_EQ (window.getPosition(), c.moves ? juce::Point<int> (230, 145) : juce::Point<int> (200, 150));
        // Dragging moves the window without resizing it.
        EXPECT_EQ (window.getBounds().withZeroOrigin(), size);
    }
}

TEST (LibraryWindow, TheTitleAreaShowsTheDraggingHand)
{
    PluginRig plugin;
    Lib_Manager_Comp content (*plugin.processor);
    content.setSize (1000, 620);

    struct Case { float y; bool hand; };
    // y 0, 5 and 21 show the hand; 22 and 400 show the normal cursor. Ending on 5 after 400 shows
    // the cursor is set again on each move.
    for (const auto& c : { Case { 0.0f, true }, Case { 21.0f, true }, Case { 22.0f, false }, Case { 400.0f, false }, Case { 5.0f, true } })
    {
        content.mouseMove (mouseEvent (content, { 500.0f, c.y }, {}));
        EXPECT_TRUE (sameCursor (content, c.hand ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor)) << c.y;
    }
}

TEST (LibraryWindow, DeletingTheMainComponentWithTheWindowHiddenDeletesItsPages)
{
    LibraryRig rig;
    rig.main->show_LIB_window();
    rig.content()->Show_LIB();
    rig.hide();

    // SafePointers turn null when their component is deleted, so each check below shows a
    // deletion.
    juce::Component::SafePointer<juce::Component> window (rig.window()), content (rig.content()),
        presetPage (rig.presetPage()), catcher (rig.content()->keyCatcher.get()),
        libraryPage (rig.content()->libraryPage.get());
    ASSERT_FALSE (rig.visible());
    ASSERT_NE (libraryPage, nullptr);

    // Deleting the main component while the window is hidden must still delete the window,
    // content, catcher and both pages.
    rig.main.reset();
    EXPECT_EQ (libraryPage, nullptr);
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (presetPage, nullptr);
    EXPECT_EQ (catcher, nullptr);
}

//==============================================================================
TEST (LibraryWindow, TheFirstLibraryPressBuildsThePageAndReadsTheDefaultLibraryOnce)
{
    LibraryRig rig;
    // 40 records from seed 1000, on disk before the window exists.
    writeDefaultLibrary (rig.engine(), 40, 1000);
    rig.main->show_LIB_window();
    auto& content = *rig.content();
    EXPECT_EQ (content.libraryPage, nullptr) << "the window opens on PRESET BANK";

    clickAt (*content.pageButtons[1], { 10.0f, 10.0f });
    ASSERT_NE (content.libraryPage, nullptr);
    auto* page = content.libraryPage.get();
    EXPECT_EQ (page->getParentComponent(), &content);
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (page->getBounds(), Lib_Manager_Comp::pageBounds (1000, 620));
    EXPECT_EQ (content.title, "LIBRARY");
    EXPECT_FALSE (rig.presetPage()->isVisible());
    // The page read all 40 records of the file written above.
    ASSERT_EQ (page->list->numRecords(), 40);

    // A view to keep: one category, scrolled, a row selected.
    auto& list = *page->list;
    // Category 2 holds the odd records, so 20 rows. Scrolled to row 4, the click at y 3 * 34 + 15
    // hits row 7, which holds record 2 * 7 + 1 = 15.
    page->Action_CatCon (2);
    list.scrollTo (4);
    clickAt (list, { 60.0f, 3 * 34.0f + 15.0f });
    const auto view = [&list] { return std::vector<int> { list.filterMode, list.categoryFilter, list.visibleRowCount,
                                                          list.selectedRow, list.selectedRecord, list.firstVisibleRow, list.scrollValue }; };
    // filterMode 1, category 2, 20 visible rows, selected row 7 holding record 15, first visible
    // row 4, scroll value 4.
    const std::vector<int> kept { 1, 2, 20, 7, 15, 4, 4 };
    ASSERT_EQ (view(), kept);

    // Another default library on disk now: the page has read its own, once.
    writeDefaultLibrary (rig.engine(), 5, 2000);
    using Act = void (*) (LibraryRig&);
    const std::pair<const char*, Act> acts[] = {
        { "PRESET BANK, then LIBRARY", [] (LibraryRig& r)
          {
              clickAt (*r.content()->pageButtons[0], { 10.0f, 10.0f });
              clickAt (*r.content()->pageButtons[1], { 10.0f, 10.0f });
          } },
        { "LIBRARY again", [] (LibraryRig& r) { clickAt (*r.content()->pageButtons[1], { 10.0f, 10.0f }); } },
        { "closed and opened again", [] (LibraryRig& r) { r.hide(); r.main->show_LIB_window(); } },
    };
    // Switching pages, pressing LIBRARY again and closing then reopening must all keep the same
    // page and the same view.
    for (const auto& [name, act] : acts)
    {
        SCOPED_TRACE (name);
        act (rig);
        EXPECT_TRUE (rig.visible());
        EXPECT_EQ (content.libraryPage.get(), page);
        EXPECT_TRUE (page->isVisible());
        EXPECT_EQ (content.title, "LIBRARY");
        EXPECT_EQ (list.numRecords(), 40);
        EXPECT_EQ (view(), kept);
    }
}

TEST (LibraryWindow, DoneAndADoubleClickOnTheLibraryPageHideTheWindow)
{
    for (bool doubleClick : { false, true })
    {
        SCOPED_TRACE (doubleClick ? "a double click in the list" : "DONE");
        LibraryRig rig;
        // Five records, so row 2 exists for the double click.
        writeDefaultLibrary (rig.engine(), 5, 3000);
        rig.main->show_LIB_window();
        // An opening on PRESET BANK asks; cancelling clears the way for the library page.
        ASSERT_TRUE (rig.setCurrentShown());
        clickAt (*rig.presetPage()->setCurrentDialog->cancelButton, { 10, 10 });
        auto& content = *rig.content();
        content.Show_LIB();
        auto* page = content.libraryPage.get();
        auto& list = *page->list;
        auto* window = rig.window();

        if (doubleClick)
        {
            // The middle of the third row, index 2, with rows spaced 34 apart as the click
            // positions use.
            const juce::Point<float> at (60.0f, 2 * 34.0f + 15.0f);
            list.mouseDown (mouseEvent (list, at));
            list.mouseUp (mouseEvent (list, at));
            // A left-button event with click count 2, after the press and release that selected
            // the row.
            list.mouseDoubleClick (mouseEvent (list, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), at, 2));
            EXPECT_EQ (list.selectedRow, 2) << "the press before it selected the row";
        }
        else
        {
            clickAt (*page->buttons[LibClass::done], { 10.0f, 10.0f });
        }

        EXPECT_FALSE (rig.visible());
        EXPECT_EQ (rig.window(), window) << "hidden, not deleted";
        EXPECT_EQ (content.libraryPage.get(), page);

        rig.main->show_LIB_window();
        EXPECT_TRUE (rig.visible());
        EXPECT_EQ (content.title, "LIBRARY");
        EXPECT_TRUE (page->isVisible());
        // After DONE no row is selected (-1); after the double click row 2 stays selected.
        EXPECT_EQ (list.selectedRow, doubleClick ? 2 : -1);
        // Reopening on LIBRARY must not open the set-current dialog.
        EXPECT_FALSE (rig.setCurrentShown()) << "only an opening on PRESET BANK asks";
    }
}

TEST (LibraryWindow, DeletingTheMainComponentWritesTheDefaultLibraryOnlyOnceTheLibraryPageWasShown)
{
    for (bool libraryShown : { false, true })
    {
        SCOPED_TRACE (libraryShown ? "LIBRARY shown" : "LIBRARY never shown");
        LibraryRig rig;
        // A three-record library, read by the page only if LIBRARY is shown.
        writeDefaultLibrary (rig.engine(), 3, 5000);
        const auto file = rig.engine().getSettingsFolder().getChildFile ("default_Lib.ride5_lib");

        rig.main->show_LIB_window();
        if (libraryShown)
            rig.content()->Show_LIB();
        rig.hide();

        // The file is deleted before teardown, so its existence afterwards shows whether deleting
        // the main component wrote it.
        ASSERT_TRUE (file.deleteFile());
        rig.main.reset();
        EXPECT_EQ (file.existsAsFile(), libraryShown);
        if (libraryShown)
        {
            // Two markers plus the three records read earlier.
            EXPECT_EQ (file.getSize(), (juce::int64) (2 * LibraryFile::markerSize + 3 * Lib_Prog_Obj::recordSize));
        }
    }
}
