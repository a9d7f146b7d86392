/*
 * Registers a library page sheet at each gallery scale, built in groups of states. The groups
 * cover selection and category filtering, an empty library and an unreadable default library file.
 * Further groups cover LOAD, NO and CLEAR ALL, then DELETE, RENAME and ADD CURRENT, and finally a
 * duplicate ADD CURRENT and a failed save. HeldAnswers is the UiSeam responder for the whole
 * sheet: it stores the answer callbacks of menus and file dialogs the page opens, and the sheet
 * answers them later through chooseMenuItem or chooseFile. Most groups start from a fresh page
 * holding 40 factory records, with closeDialog called between steps.
 */
#include "engine/Bank_Program.h"
#include "engine/MidiCntrState.h"
#include "engine/ProcessorAccess.h"
#include "engine/UiSeam.h"
#include "kit/LibBut.h"
#include "kit/TextInputCont.h"
#include "library/LibClass.h"
#include "tools/gallery/GalleryScale.h"

#include <vector>

namespace
{
// Stands in for the user at the page's menus and file dialogs: each is held open until the
// sheet answers it, as a user would after it has appeared.
struct HeldAnswers : UiSeam::Responder
{
    // The previous responder is kept and put back in the destructor, so instances must be
    // destroyed in reverse order of creation.
    HeldAnswers() : previous (UiSeam::getResponder()) { UiSeam::setResponder (this); }
    ~HeldAnswers() override { UiSeam::setResponder (previous); }

    void menuShown (const UiSeam::MenuRequest&, UiSeam::MenuCallback answer) override { menus.push_back (std::move (answer)); }
    void fileDialogShown (const UiSeam::FileRequest&, UiSeam::FileCallback answer) override { files.push_back (std::move (answer)); }
    // Question callbacks are stored but never answered by this sheet.
    void questionShown (const UiSeam::QuestionRequest&, UiSeam::QuestionCallback answer) override { questions.push_back (std::move (answer)); }

    void chooseMenuItem (int id)
    {
        if (! menus.empty())
        {
            // Only the newest request is answered; the list is cleared before the callback runs,
            // so any request the callback opens survives.
            auto answer = std::move (menus.back());
            menus.clear();
            answer (id);
        }
    }

    void chooseFile (const juce::File& file)
    {
        if (! files.empty())
        {
            auto answer = std::move (files.back());
            files.clear();
            answer (file);
        }
    }

    UiSeam::Responder* previous;
    std::vector<UiSeam::MenuCallback> menus;
    std::vector<UiSeam::FileCallback> files;
    std::vector<UiSeam::QuestionCallback> questions;
};

// 40 factory programs of several categories.
void fill (LibClass& page, MidiCntrState& engine)
{
    juce::MemoryBlock records;
    {
        const juce::ScopedLock sl (engine.engineLock);
        // Banks 16, 17 and 18 supply records 0–15, 16–31 and 32–39, each 4096 bytes.
        for (int i = 0; i < 40; ++i)
            records.append (engine.synthBanks[16 + i / 16]->GetDataM ((i * 5) % 16).getData(), 4096);
    }
    auto& list = *page.list;
    list.libraryRecords.clear();
    list.libraryRecords.append (records.getData(), records.getSize());
    list.Populate_Lib (0);
}

void press (LibClass& page, int button)
{
    // The button's own id is passed along with it, as a click would pass it.
    page.LibBut_Clicked (page.buttons[button], page.buttons[button]->id);
}

GalleryRegistration libraryPage ("library_Page", [] (GallerySheet& sheet, GalleryContext& context)
{
    auto& engine = context.processor.getEngine();
    HeldAnswers answers;

    for (float scale : galleryScales)
    {
        // Each call gives a 1000 x 528 page holding the 40 records, owned by a unique_ptr so it is
        // destroyed at the end of its group.
        const auto fresh = [&]
        {
            auto page = std::make_unique<LibClass> (context.processor);
            page->setSize (1000, 528);
            fill (*page, engine);
            return page;
        };

        {
            auto page = fresh();
            page->list->Value_Changed (5);
            addAtScale (sheet, scale, "40 records, all shown, row 6 selected", *page);

            page->Action_CatCon (page->list->libraryRecords.categoryOf (0));
            page->list->Value_Changed (1);
            addAtScale (sheet, scale, "one category, its second row selected", *page);

            // The records are cleared directly; Action_CatCon (26) then makes the page show the
            // empty library.
            page->list->libraryRecords.clear();
            page->Action_CatCon (26);
            addAtScale (sheet, scale, "an empty library", *page);
        }
        sheet.newRow();

        {
            // Opened on a default library file that is none: the page says it is left alone.
            const auto file = engine.getSettingsFolder().getChildFile ("default_Lib.ride5_lib");
            // The file must exist before the page is constructed, which is when it is read; it is
            // deleted only after the page is destroyed.
            file.replaceWithText ("not a library");
            auto page = std::make_unique<LibClass> (context.processor);
            page->setSize (1000, 528);
            addAtScale (sheet, scale, "opened on a default library it cannot read", *page);
            page.reset();
            file.deleteFile();
        }
        sheet.newRow();

        {
            auto page = fresh();
            press (*page, LibClass::load);
            // LOAD opens a menu that is held by answers; itemFirstBank + 3 chooses from it as a
            // user would.
            answers.chooseMenuItem (LibClass::itemFirstBank + 3);
            addAtScale (sheet, scale, "LOAD into a library with records", *page);

            // The NO reply is given by calling the page's message action directly.
            page->Msg_Action_NO (LibClass::msgLoad, LibClass::extraAppend);
            addAtScale (sheet, scale, "NO to appending", *page);
            page->closeDialog();

            press (*page, LibClass::clearAll);
            addAtScale (sheet, scale, "CLEAR ALL", *page);
        }
        sheet.newRow();

        {
            auto page = fresh();
            page->list->Value_Changed (2);
            press (*page, LibClass::remove);
            addAtScale (sheet, scale, "DELETE", *page);
            page->closeDialog();

            press (*page, LibClass::rename);
            addAtScale (sheet, scale, "RENAME, with the category chooser", *page);
            page->closeDialog();

            {
                const juce::ScopedLock sl (engine.engineLock);
                // XOR with 0x5A changes byte 100, so the edit buffer matches no record.
                engine.presetBank->editBuffer[100] ^= 0x5A; // differs from every record
            }
            press (*page, LibClass::addCurrent);
            addAtScale (sheet, scale, "ADD CURRENT", *page);
            page->closeDialog();
        }
        sheet.newRow();

        {
            auto page = fresh();
            page->list->Value_Changed (4);
            {
                const juce::ScopedLock sl (engine.engineLock);
                // Copying record 4 into the edit buffer makes ADD CURRENT meet a program the
                // library already holds.
                std::memcpy (engine.presetBank->editBuffer, page->list->libraryRecords.record (4), 4096);
            }
            press (*page, LibClass::addCurrent);
            addAtScale (sheet, scale, "ADD CURRENT of a program the library holds", *page);
            page->closeDialog();

            const auto folder = engine.getSettingsFolder().getChildFile ("A Folder.ride5_lib");
            // A directory under a library file name is chosen as the save target, so the save
            // fails; it is removed afterwards.
            folder.createDirectory();
            press (*page, LibClass::save);
            answers.chooseFile (folder);
            addAtScale (sheet, scale, "a failed save", *page);
            folder.deleteRecursively();
        }
        sheet.newRow();
    }
});
} // namespace
