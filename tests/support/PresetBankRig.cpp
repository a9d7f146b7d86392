/*
 * Drives the PRESET BANK page of the real processor as a user does: the getters and setters read
 * or write the preset bank, edit buffer and current preset under the engine's lock, and
 * menuChoice, load and save press a page button, then answer the scripted menu and file dialog
 * that follow, pumping events until each appears. Helpers at the end make named images and files
 * in the test's own folder.
 */
#include "tests/support/PresetBankRig.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"
#include "library/Plugin_File.h"
#include "tests/support/ProgramImages.h"
#include "tests/support/TestSupport.h"

namespace vemora::test
{
PresetBankRig::PresetBankRig (std::function<bool (const juce::File&)> readFails)
{
    EngineOptions options;
    backend.connect (options);
    options.hostApplicationPath = "/usr/bin/testhost";
    options.readFails = std::move (readFails);
    processor = std::make_unique<VemoraAudioProcessor> (options);

    page = std::make_unique<Plugin_Bank> (*processor);
    page->setBounds (0, 50, 1000, 528);
    page->list->addListener (&recorder);
    // Drains the GUI events from construction so later checks see only new ones.
    engine().takeGuiEvents();
}

PresetBankRig::~PresetBankRig()
{
    // The page was built on the processor, so it is destroyed first.
    page.reset();
    processor.reset();
}

PresetBankRig::Data PresetBankRig::slot (int n)
{
    const juce::ScopedLock sl (engine().engineLock);
    const auto block = engine().presetBank->GetDataM (n);
    // GetDataM's block is copied into the returned array before the lock is released.
    return Data (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
}

PresetBankRig::Data PresetBankRig::allSlots()
{
    const juce::ScopedLock sl (engine().engineLock);
    return engine().presetBank->programData;
}

PresetBankRig::Data PresetBankRig::editBuffer()
{
    const juce::ScopedLock sl (engine().engineLock);
    return Data (engine().presetBank->editBuffer, Bank_Program::programSize);
}

int PresetBankRig::currentPreset()
{
    const juce::ScopedLock sl (engine().engineLock);
    return engine().currentPreset;
}

void PresetBankRig::setSlot (int n, const Data& image)
{
    const juce::ScopedLock sl (engine().engineLock);
    engine().presetBank->WriteSlot (n, image.getRawDataPointer(), image.size());
}

void PresetBankRig::setEditBuffer (const Data& image)
{
    const juce::ScopedLock sl (engine().engineLock);
    // Copies at most programSize bytes: a longer image is cut, a shorter one leaves the rest of
    // the edit buffer as it was.
    std::memcpy (engine().presetBank->editBuffer, image.getRawDataPointer(), (size_t) juce::jmin (image.size(), Bank_Program::programSize));
}

void PresetBankRig::setCurrentPreset (int n)
{
    const juce::ScopedLock sl (engine().engineLock);
    engine().currentPreset = n;
}

bool PresetBankRig::menuChoice (int buttonIndex, int id)
{
    const auto menusBefore = ui.menus().size();
    page->LibBut_Clicked (page->button (buttonIndex), Plugin_Bank::idOf (buttonIndex));
    // Needs a new menu and exactly one open one before choosing; the choice must then close it.
    if (! pumpUntil ([&] { return ui.menus().size() > menusBefore && ui.openMenus() == 1; }))
        return false;
    ui.chooseMenuItem (id);
    return ui.openMenus() == 0;
}

bool PresetBankRig::load (int id, const juce::File& file)
{
    const auto dialogsBefore = ui.fileDialogs().size();
    if (! menuChoice (Plugin_Bank::loadIndex, id))
        return false;
    // Entries below firstLoadFrom open a file dialog; the others load without one, so for them
    // only that no dialog is open is checked.
    if (id < Plugin_Bank::firstLoadFrom)
    {
        if (! pumpUntil ([&] { return ui.fileDialogs().size() > dialogsBefore && ui.openFileDialogs() == 1; }))
            return false;
        ui.chooseFile (file);
    }
    // True only when no file dialog is left open.
    return ui.openFileDialogs() == 0;
}

bool PresetBankRig::save (int id, const juce::File& file)
{
    const auto dialogsBefore = ui.fileDialogs().size();
    if (! menuChoice (Plugin_Bank::saveIndex, id)
        || ! pumpUntil ([&] { return ui.fileDialogs().size() > dialogsBefore && ui.openFileDialogs() == 1; }))
        return false;
    ui.chooseFile (file);
    return ui.openFileDialogs() == 0;
}

juce::String PresetBankRig::message() const
{
    const auto* dialog = page->textInput.get();
    // Empty unless the text input exists, is visible and carries the page's messageId, so other
    // dialogs shown there do not count.
    if (dialog == nullptr || ! dialog->isVisible() || dialog->messageId != Plugin_Bank::messageId)
        return {};
    return dialog->title->getText();
}

//==============================================================================
juce::Array<juce::uint8> namedImage (std::uint32_t seed, const juce::String& name, int category)
{
    auto image = randomImage (seed);
    for (int i = 0; i < DUV_Program::nameLength; ++i)
        image.set (DUV_Program::nameOffset + i, (juce::uint8) (i < name.length() && i < DUV_Program::nameChars ? name[i] : ' '));
    image.set (DUV_Program::categoryOffset, (juce::uint8) category);
    return image;
}

juce::File fileWith (const juce::Array<juce::uint8>& bytes, const juce::String& prefix, const juce::String& extension)
{
    // The file lives under the current ScopedTempHome, and uniqueName keeps files made with the
    // same prefix apart.
    auto file = ScopedTempHome::current().getChildFile (uniqueName (prefix) + extension);
    file.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size());
    return file;
}

juce::Array<juce::uint8> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return juce::Array<juce::uint8> (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
}
} // namespace vemora::test
