/*
 * Fixture that builds a MainComp on the PluginRig processor. It then creates any bank browser,
 * grid, buttons or keyboard panel that construction left null. Next it opens output 0 and drains
 * the sent MIDI and pending parameter pairs, so each test starts with nothing queued. Accessors
 * read and write the engine's edit buffer and bank slots under engineLock. Static helpers build
 * predictable program images, their names and their dumps.
 */
#pragma once

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "main/AppBar.h"
#include "main/BankComp.h"
#include "main/EditorPanel.h"
#include "main/MainComp.h"
#include "main/WriteSnd.h"
#include "kit/HdsGrid.h"
#include "kit/KeyBrd.h"
#include "kit/LCD_Comp.h"
#include "tests/support/PluginRig.h"
#include "tests/support/ScriptedUi.h"

#include <gtest/gtest.h>

namespace vemora::test
{
// A main window on a plug-in with an open output, a scripted menu seam, and the bank browser's
// grid and buttons and the keyboard panel's key catcher in place for the commands to act on.
struct CommandRig : PluginRig
{
    CommandRig()
    {
        main = std::make_unique<MainComp> (*processor);
        main->Constuct();

        // Each part is created only where Constuct left it null, so parts it already built are
        // kept.
        if (main->bankBrowser == nullptr)
            main->bankBrowser = std::make_unique<BankComp> (*processor);
        auto& browser = *main->bankBrowser;
        if (browser.grid == nullptr)
            browser.grid = std::make_unique<HdsGrid> (processor.get());
        if (browser.presetsButton == nullptr)
            browser.presetsButton = std::make_unique<HdsBut> ("PRESETS", 0);
        if (browser.okButton == nullptr)
            browser.okButton = std::make_unique<HdsBut> ("OK", 0);
        // The main window listens to the grid, so grid actions reach the commands under test.
        browser.grid->addListener (main.get());

        if (main->keyboardPanel == nullptr)
            main->keyboardPanel = std::make_unique<KeyBrd> (engine());

        // The traffic from opening the output, and any parameter changes from setup, are thrown
        // away here.
        openOutput (0);
        clearSent();
        takeParamPairs();
    }

    // Destroys the MainComp before the rest of the rig.
    ~CommandRig() { main.reset(); }

    HdsBut& appButton (int id)
    {
        for (auto* b : main->getFrontPanel()->appBar->commandButtons)
            if (b->id == id)
                return *b;
        // An unknown id is a non-fatal failure. The first button is returned so the test can carry
        // on.
        ADD_FAILURE() << "no app-bar button " << id;
        return *main->getFrontPanel()->appBar->commandButtons.getFirst();
    }

    HdsGrid& grid() { return *main->bankBrowser->grid; }
    int keyContext() { return main->keyboardPanel->keyCatcher->keyContext; }

    // The last menu shown, as ScriptedUi pictures it.
    juce::String lastMenu() const
    {
        // Gives an empty string when no menu has been shown yet.
        return ui.menus().empty() ? juce::String() : ScriptedUi::layoutOf (ui.menus().back().entries);
    }

    Bytes editBuffer()
    {
        const juce::ScopedLock sl (engine().engineLock);
        const auto* p = engine().presetBank->editBuffer;
        // Copies exactly programSize bytes out while the lock is held.
        return { p, p + Bank_Program::programSize };
    }

    void setEditBuffer (const Bytes& image)
    {
        const juce::ScopedLock sl (engine().engineLock);
        // Writes image.size() bytes into the edit buffer, so the image must be no longer than
        // programSize.
        std::copy (image.begin(), image.end(), engine().presetBank->editBuffer);
    }

    Bytes slot (int bank, int program)
    {
        const juce::ScopedLock sl (engine().engineLock);
        // The slot's block is copied out before the lock is released.
        const auto block = engine().synthBanks[bank]->GetDataM (program);
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    void setSlot (int bank, int program, const Bytes& image)
    {
        const juce::ScopedLock sl (engine().engineLock);
        engine().synthBanks[bank]->WriteSlot (program, image.data(), (int) image.size());
    }

    // An image of its own for each seed, with a 20-character name.
    static Bytes image (int seed, const juce::String& name = {})
    {
        Bytes out ((size_t) Bank_Program::programSize);
        // Each byte is (i*7 + seed*31) & 0x7F, which keeps values in 0..127. For example, seed 1
        // at i = 2 gives 14 + 31 = 45.
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = (juce::uint8) ((i * 7 + (size_t) seed * 31) & 0x7F);
        // The default name is "Prog <seed>". Names are padded with spaces to 20 characters, and
        // only the first 20 characters are written.
        const auto text = (name.isEmpty() ? "Prog " + juce::String (seed) : name).paddedRight (' ', 20);
        for (int i = 0; i < 20; ++i)
            out[(size_t) (DUV_Program::nameOffset + i)] = (juce::uint8) text[i];
        // The category cycles through 0..25. For example, seed 30 gives 4.
        out[DUV_Program::categoryOffset] = (juce::uint8) (seed % 26);
        return out;
    }

    static juce::String nameOf (const Bytes& image)
    {
        // Reads nameLength raw bytes from nameOffset, trailing padding included.
        return juce::String (reinterpret_cast<const char*> (image.data()) + DUV_Program::nameOffset, DUV_Program::nameLength);
    }

    static Bytes programDump (int bank, int program, const Bytes& image)
    {
        const auto dump = DUV_Program::Pack_ProgramDump (image.data(), (int) image.size(), bank, program);
        return { dump.begin(), dump.end() };
    }

    static Bytes editDump (const Bytes& image)
    {
        const auto dump = DUV_Program::Pack_Data (juce::Array<juce::uint8> (image.data(), (int) image.size()));
        return { dump.begin(), dump.end() };
    }

    // Every (id, value) pair waiting for the processor, taken out.
    std::vector<std::pair<int, int>> takeParamPairs()
    {
        juce::Array<int> ids, values;
        // Fills two parallel arrays, which are paired here by index.
        engine().takeParamChanges (ids, values);
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < ids.size(); ++i)
            out.emplace_back (ids[i], values[i]);
        return out;
    }

    ScriptedUi ui;
    std::unique_ptr<MainComp> main;
};
} // namespace vemora::test
