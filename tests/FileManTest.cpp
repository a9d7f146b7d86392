/*
 * Tests FileMan's dialog kinds with their titles, patterns and extension rule, and its
 * asynchronous open and save dialogs. The dialogs are driven through ScriptedUi, and the file also
 * tests reading and writing program and bank sysex data. Test data starts from patternImage, a
 * fixed image per seed with a name written into it. That image is wrapped as an edit-buffer file
 * by FileMan::ProgramFileBytes or as a program dump by DUV_Program::Pack_ProgramDump. The results
 * are then concatenated or written to temporary files. Dialog tests script the answer on the
 * ScriptedUi and pump the message loop until the callback has run, because answers arrive through
 * the message queue.
 */
#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "library/FileMan.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vemora::test;

namespace
{
using Bytes = juce::Array<juce::uint8>;

// An image whose bytes follow a pattern of the seed, with a name.
Bytes patternImage (int seed, const juce::String& name = "Test Program")
{
    // Byte i is (i * 7 + seed * 31) mod 256, so for seed 1, byte 0 is 31 and byte 1 is 38.
    // Different seeds give different images, which lets a read-back be matched to its seed.
    Bytes image;
    for (int i = 0; i < DUV_Program::imageSize; ++i)
        image.add ((juce::uint8) ((i * 7 + seed * 31) & 0xFF));
    // The name overwrites the pattern at nameOffset, so the name field holds real characters.
    DUV_Program::WriteNameBytes (name, image.getRawDataPointer() + DUV_Program::nameOffset);
    return image;
}

Bytes programDump (int seed, int bank = 0, int program = 0)
{
    const auto image = patternImage (seed);
    // The bank and program numbers go only into the dump's header, so a given seed always yields
    // the same image.
    return DUV_Program::Pack_ProgramDump (image.getRawDataPointer(), image.size(), bank, program);
}

Bytes editDump (int seed)
{
    const auto image = patternImage (seed);
    // Built the way a single-program file is saved; SingleProgramCases reads it back as an
    // edit-buffer dump.
    return FileMan::ProgramFileBytes (image.getRawDataPointer(), image.size());
}

Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (auto& p : parts)
        all.addArray (p);
    return all;
}

juce::File writeTemp (const Bytes& bytes, const juce::String& name)
{
    // uniqueName keeps repeated calls from overwriting each other's files, and .syx is always
    // appended.
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (vemora::test::uniqueName (name) + ".syx");
    file.replaceWithData (bytes.getRawDataPointer(), (size_t) bytes.size());
    return file;
}
} // namespace

TEST (FileManKinds, TitlesAndPatterns)
{
    struct Case { int kind; const char* title; const char* patterns; };
    // Save kinds are the load kinds plus 100. The library kind is the exception in its patterns:
    // loading also accepts banks, while saving offers only its own extension.
    const Case cases[] = {
        { 1, "Load Single RIDE 5 Program", "*.ride5_prog;*.syx" },
        { 3, "Load RIDE 5 Program Bank", "*.ride5_bank;*.syx" },
        { 4, "Load RIDE 5 Program Library", "*.ride5_lib;*.ride5_bank" },
        { 5, "Load Sequence Templates", "*.ride5_seq" },
        { 6, "Load RIDE 5 Data", "*.ride5" },
        { 7, "Load Sysex File", "*.syx" },
        { 10, "Load FX Preset Bank", "*.fxb" },
        { 11, "Load FX Preset", "*.fxp" },
        { 101, "Save RIDE 5 Program", "*.ride5_prog;*.syx" },
        { 103, "Save RIDE 5 Program Bank", "*.ride5_bank;*.syx" },
        { 104, "Save RIDE 5 Program Library", "*.ride5_lib" },
        { 105, "Save Sequence Templates", "*.ride5_seq" },
        { 106, "Save RIDE 5 Data", "*.ride5" },
        { 110, "Save FX Preset Bank", "*.fxb" },
        { 111, "Save FX Preset", "*.fxp" },
    };
    for (const auto& c : cases)
    {
        juce::String title;
        juce::StringArray patterns;
        ASSERT_TRUE (FileMan::KindInfo (c.kind, title, patterns)) << c.kind;
        EXPECT_EQ (title, c.title);
        EXPECT_EQ (patterns.joinIntoString (";"), c.patterns);
    }
    juce::String title;
    juce::StringArray patterns;
    // Kind 2 has no entry, so KindInfo reports false.
    EXPECT_FALSE (FileMan::KindInfo (2, title, patterns));
}

TEST (FileManKinds, ExtensionRule)
{
    const juce::StringArray lib { "*.ride5_lib" };
    const juce::File folder ("/tmp/somewhere");
    struct Case { const char* typed; const char* result; };
    // A one-character extension counts as part of the name and gets the kind's extension appended.
    // A name that already ends in the kind's extension, or has one like 'Song.ab', is kept as
    // typed.
    const Case cases[] = {
        { "Mine", "Mine.ride5_lib" },
        { "Mine.ride5_lib", "Mine.ride5_lib" },
        { "Mine.b", "Mine.b.ride5_lib" },
        { "Song.x", "Song.x.ride5_lib" },
        { "Song.ab", "Song.ab" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FileMan::WithKindExtension (folder.getChildFile (c.typed), lib).getFileName(), juce::String (c.result));
    // With no patterns there is no extension to add.
    EXPECT_EQ (FileMan::WithKindExtension (folder.getChildFile ("Mine"), {}).getFileName(), "Mine");
}

TEST (FileManDialogs, SaveStartsInTheSettingsFolderAndAddsTheExtension)
{
    ScriptedUi ui;
    const auto settings = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("settings");
    // The folder given to FileMan is where the save dialog's initial file is placed.
    FileMan files (settings);
    std::vector<juce::File> answers;
    // The choice is scripted before ShowMeOpen, so the pump alone brings the answer.
    ui.chooseFile (settings.getChildFile ("Song"));
    files.ShowMeOpen (FileMan::dirSave, 104, "Untitled", [&] (const juce::File& f) { answers.push_back (f); });
    ASSERT_TRUE (pumpUntil ([&] { return answers.size() == 1; }));
    // The typed 'Song' comes back with kind 104's extension appended.
    EXPECT_EQ (answers[0], settings.getChildFile ("Song.ride5_lib"));
    ASSERT_EQ (ui.fileDialogs().size(), 1u);
    const auto& request = ui.fileDialogs()[0];
    EXPECT_TRUE (request.isSave());
    // The dialog's own overwrite warning covers only the name as typed; the test further down
    // covers a name with an appended extension.
    EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_EQ (request.initialFile, settings.getChildFile ("Untitled"));
    EXPECT_EQ (request.title, "Save RIDE 5 Program Library");
    EXPECT_EQ (request.patterns, "*.ride5_lib");
    EXPECT_EQ (files.chosenFile, settings.getChildFile ("Song.ride5_lib"));
    // No replace question is asked. The later test shows one comes only when the name with the
    // appended extension already exists.
    EXPECT_TRUE (ui.questions().empty());
}

TEST (FileManDialogs, OpenCancelUnknownKindAndBadDirection)
{
    ScriptedUi ui;
    FileMan files;
    int answers = 0;
    juce::File last ("/not/answered");
    auto record = [&] (const juce::File& f) { ++answers; last = f; };

    // A direction that is neither open nor save answers at once with an empty File and shows no
    // dialog. The kind's title has still been stored by then.
    files.ShowMeOpen (97, 1, {}, record);
    EXPECT_EQ (answers, 1);
    EXPECT_EQ (last, juce::File());
    EXPECT_TRUE (ui.fileDialogs().empty());
    EXPECT_EQ (files.title, "Load Single RIDE 5 Program") << "the kind's title was still taken";

    // A cancelled dialog answers with an empty File.
    ui.cancelFileDialog();
    // Kind 2 has no entry, so the dialog reuses the title stored by the previous call and offers
    // no patterns.
    files.ShowMeOpen (FileMan::dirOpen, 2, {}, record);
    ASSERT_TRUE (pumpUntil ([&] { return answers == 2; }));
    EXPECT_EQ (last, juce::File());
    ASSERT_EQ (ui.fileDialogs().size(), 1u);
    EXPECT_EQ (ui.fileDialogs()[0].title, "Load Single RIDE 5 Program") << "an unknown kind keeps the previous title";
    EXPECT_EQ (ui.fileDialogs()[0].patterns, "");
    EXPECT_FALSE (ui.fileDialogs()[0].isSave());

    // An open dialog answers the file as picked, whatever its extension.
    const auto picked = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Bank");
    // The file exists but has no extension, and an open dialog appends none.
    picked.replaceWithText ("x");
    ui.chooseFile (picked);
    files.ShowMeOpen (FileMan::dirOpen, 3, {}, record);
    ASSERT_TRUE (pumpUntil ([&] { return answers == 3; }));
    EXPECT_EQ (last, picked);
    EXPECT_EQ (files.chosenFile, picked);
    EXPECT_TRUE (ui.questions().empty());
}

// The save dialog's own warning is about the name as typed; a file that only the added
// extension names is replaced only when the user says so.
TEST (FileManDialogs, SaveAsksBeforeReplacingAFileTheAddedExtensionNames)
{
    // The file already present before saving: none, one under the typed name, or one under the
    // typed name plus the appended extension.
    enum class Existing { none, typedName, withExtension };
    struct Case { const char* typed; const char* written; };
    const Case names[] = {
        { "Mine", "Mine.ride5_prog" },
        { "Mine.b", "Mine.b.ride5_prog" },
        { "Mine.ride5_prog", "Mine.ride5_prog" },
        { "Mine.syx", "Mine.syx" },
    };

    for (const auto& name : names)
    {
        for (const auto existing : { Existing::none, Existing::typedName, Existing::withExtension })
        {
            for (const bool replace : { true, false })
            {
                // Each combination gets its own folder, so a file left by one case cannot prompt a
                // question in the next.
                const auto folder = ScopedTempHome::current().getChildFile (uniqueName ("save"));
                folder.createDirectory();
                const auto typed = folder.getChildFile (name.typed);
                const auto written = folder.getChildFile (name.written);
                if (existing == Existing::typedName)
                    typed.replaceWithText ("old");
                if (existing == Existing::withExtension)
                    written.replaceWithText ("old");
                SCOPED_TRACE (juce::String (name.typed) + ", existing " + juce::String ((int) existing) + (replace ? ", yes" : ", no"));

                ScriptedUi ui;
                FileMan files (folder);
                std::optional<juce::File> answer;
                ui.chooseFile (typed);
                files.ShowMeOpen (FileMan::dirSave, 101, "Untitled.syx", [&] (const juce::File& f) { answer = f; });

                // A question comes only when appending the extension changed the name and that
                // longer name already exists. A file under the typed name is left to the dialog's
                // own warning. So 'Mine' with 'Mine.ride5_prog' present asks, while 'Mine.syx'
                // never does.
                const bool asks = existing == Existing::withExtension && typed != written;
                if (asks)
                {
                    // The callback waits for the question's answer, so the pump waits for the
                    // question instead.
                    ASSERT_TRUE (pumpUntil ([&] { return ui.openQuestions() == 1; }));
                    EXPECT_FALSE (answer.has_value()) << "nothing is answered before the question is";
                    const auto& question = ui.questions()[0];
                    EXPECT_EQ (question.title, "Save RIDE 5 Program");
                    EXPECT_EQ (question.message, FileMan::ReplaceQuestion (written));
                    EXPECT_TRUE (question.message.contains ("\"" + written.getFileName() + "\""));
                    ui.answerQuestion (replace);
                }

                ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
                EXPECT_EQ (ui.questions().size(), asks ? 1u : 0u);
                // Declining answers an empty File, the same as a cancel. Every other path answers
                // the name with the extension appended.
                EXPECT_EQ (*answer, asks && ! replace ? juce::File() : written);
                if (existing == Existing::withExtension)
                {
                    // Whatever the answer, the old file keeps its content.
                    EXPECT_EQ (written.loadFileAsString(), "old") << "the dialog writes nothing itself";
                }
            }
        }
    }
}

// Each dialog keeps the kind it was opened with, whatever is opened before it is answered.
TEST (FileManDialogs, DialogsOpenAtOnceKeepTheirOwnKinds)
{
    const auto folder = ScopedTempHome::current();
    const auto fileForAnswer = [&] (int which) { return folder.getChildFile (which == 0 ? "First" : "Second"); };

    // Each case opens two dialogs, each with its own direction and kind. written is what each
    // callback must receive: the kind's extension for a save, or the picked name unchanged for an
    // open.
    struct Case { int dir[2]; int kind[2]; const char* written[2]; };
    const Case cases[] = {
        { { FileMan::dirSave, FileMan::dirSave }, { 103, 101 }, { "First.ride5_bank", "Second.ride5_prog" } },
        { { FileMan::dirSave, FileMan::dirSave }, { 110, 104 }, { "First.fxb", "Second.ride5_lib" } },
        { { FileMan::dirSave, FileMan::dirOpen }, { 111, 3 }, { "First.fxp", "Second" } },
        { { FileMan::dirOpen, FileMan::dirSave }, { 4, 103 }, { "First", "Second.ride5_bank" } },
    };

    for (const auto& c : cases)
    {
        for (const bool firstAnsweredFirst : { true, false })
        {
            SCOPED_TRACE (juce::String (c.kind[0]) + " and " + juce::String (c.kind[1]) + (firstAnsweredFirst ? ", in order" : ", second first"));
            ScriptedUi ui;
            FileMan files (folder);
            std::optional<juce::File> answers[2];
            // Both dialogs are open before either is answered, and each callback captures its own
            // index.
            for (int i = 0; i < 2; ++i)
                files.ShowMeOpen (c.dir[i], c.kind[i], "Untitled", [&answers, i] (const juce::File& f) { answers[i] = f; });
            ASSERT_EQ (ui.openFileDialogs(), 2u);

            // Both answer orders are tried, to show that neither dialog's result depends on which
            // closes first.
            const int order[2] = { firstAnsweredFirst ? 0 : 1, firstAnsweredFirst ? 1 : 0 };
            for (const int which : order)
            {
                // The dialogs still open keep their places; the one to answer is found among them.
                const size_t place = firstAnsweredFirst || which == 0 ? 0 : 1;
                // In order, both answers use place 0. When the second dialog goes first it sits at
                // place 1, and the first is then alone at place 0.
                ui.chooseFileIn (place, fileForAnswer (which));
                ASSERT_TRUE (pumpUntil ([&] { return answers[which].has_value(); }));
            }
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ (*answers[i], folder.getChildFile (c.written[i])) << i;
        }
    }
}

TEST (FileManDialogs, AFileManDeletedBeforeTheAnswerCallsNobody)
{
    ScriptedUi ui;
    // Held by unique_ptr so the FileMan can be destroyed while its dialog is still open.
    auto files = std::make_unique<FileMan>();
    bool called = false;
    files->Load_Program_Bank ([&] (bool) { called = true; });
    ASSERT_EQ (ui.openFileDialogs(), 1u);
    // The FileMan is destroyed with the dialog open and unanswered.
    files.reset();
    // The answer is a bank file holding one program dump.
    ui.chooseFile (writeTemp (concat ({ programDump (1) }), "bank"));
    // The answer travels through the message queue; a message posted after it arrives later.
    bool queueDrained = false;
    juce::MessageManager::callAsync ([&] { queueDrained = true; });
    ASSERT_TRUE (pumpUntil ([&] { return queueDrained; }));
    EXPECT_FALSE (called);
}

TEST (FileManRead, OpenFileIGivesNothingForWhatCannotBeRead)
{
    FileMan files;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // An empty file reads as no data, just like a path that does not exist.
    auto empty = home.getChildFile ("empty.syx");
    empty.create();
    auto folder = home.getChildFile ("folder.syx");
    folder.createDirectory();
    // Four inputs give an empty array: a path that does not exist, a folder with a .syx name, an
    // empty file and the default File.
    EXPECT_TRUE (files.OpenFileI (home.getChildFile ("missing.syx")).isEmpty());
    EXPECT_TRUE (files.OpenFileI (folder).isEmpty());
    EXPECT_TRUE (files.OpenFileI (empty).isEmpty());
    EXPECT_TRUE (files.OpenFileI (juce::File()).isEmpty());
    auto some = home.getChildFile ("some.syx");
    some.replaceWithText ("abc");
    // A readable file yields its bytes as they are, three for 'abc', whatever its extension.
    EXPECT_EQ (files.OpenFileI (some).size(), 3);
}

TEST (FileManRead, DefaultLibraryIsInTheSettingsFolderUnderHome)
{
    FileMan files;
    const auto expected = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                              .getChildFile ("VemoraSettings/default_Lib.ride5_lib");
    EXPECT_EQ (files.DefaultObjectLib(), expected);
    // DefaultObjectLib only builds the path; it does not create the folder.
    EXPECT_FALSE (expected.getParentDirectory().exists()) << "naming the file creates nothing";
}

TEST (FileManRead, SingleProgramCases)
{
    // A short message framed by F0 and F7. A file that starts with it fails even with a valid dump
    // after it, while junk that holds no F0 is passed over.
    const Bytes request { 0xF0, 0x01, 0x35, 0x06, 0xF7 };
    // A single message of exactly imageSize bytes, counting its F0 and F7. i & 0x7F keeps every
    // inner byte below 0x80.
    Bytes raw { 0xF0 };
    for (int i = 1; i < DUV_Program::imageSize - 1; ++i)
        raw.add ((juce::uint8) (i & 0x7F)); // no F0 or F7 inside
    raw.add (0xF7);
    // Junk that holds no F0 or F7 byte.
    const Bytes junk { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60 };

    struct Case { const char* what; Bytes file; bool loads; int seed; };
    // seed names the pattern a loaded image must match, and -1 marks a case that must not load.
    const Case cases[] = {
        { "edit-buffer dump", editDump (1), true, 1 },
        { "program dump", programDump (2, 5, 9), true, 2 },
        { "junk before the dump", concat ({ junk, programDump (4) }), true, 4 },
        { "a request first", concat ({ request, programDump (5) }), false, -1 },
        { "9 bytes", Bytes { 0xF0, 0x01, 0x35, 0x03, 1, 2, 3, 4, 0xF7 }, false, -1 },
        { "no F0", junk, false, -1 },
        { "no F7", concat ({ Bytes { 0xF0 }, junk, junk }), false, -1 },
    };
    for (const auto& c : cases)
    {
        FileMan files;
        // ReadProgramSingle returns true only when it has stored a program image.
        EXPECT_EQ (files.ReadProgramSingle (c.file), c.loads) << c.what;
        if (c.loads)
        {
            ASSERT_NE (files.program, nullptr);
            // The edit-buffer dump and the program dump both come back as the original image,
            // whatever bank and program the dump names.
            EXPECT_EQ (files.program->programData, patternImage (c.seed)) << c.what;
        }
    }

    FileMan files;
    EXPECT_TRUE (files.ReadProgramSingle (raw)) << "a 4096-byte message is taken as an image";
    // messageBytes holds the whole message, F0 and F7 included.
    EXPECT_EQ (files.messageBytes.size(), DUV_Program::imageSize);
}

TEST (FileManRead, BankFrames)
{
    // Without its final F7 this dump is unterminated, and the case below expects only the two
    // intact dumps around it to count.
    Bytes damaged = programDump (7, 0, 3);
    damaged.removeLast(); // its F7 missing

    Bytes foreign = programDump (8);
    foreign.set (1, 0x22); // another maker's header is kept here; storing decides

    // Sixteen dumps numbered 0 to 15, one per program of a bank.
    auto sixteen = Bytes();
    for (int p = 0; p < 16; ++p)
        sixteen.addArray (programDump (p, 0, p));

    struct Case { const char* what; Bytes file; int frames; };
    // frames is the number of whole program dumps found. All 17 dumps are kept, and bytes between
    // frames or a stray F0 are passed over. A nine-byte frame or a lone edit-buffer dump gives
    // none.
    const Case cases[] = {
        { "16 dumps", sixteen, 16 },
        { "17 dumps", concat ({ sixteen, programDump (16) }), 17 },
        { "a damaged dump in the middle", concat ({ programDump (1), damaged, programDump (2) }), 2 },
        { "a foreign header", concat ({ foreign }), 1 },
        { "bytes between frames", concat ({ Bytes { 1, 2, 3 }, programDump (1), Bytes { 0xF0, 9 }, programDump (2) }), 2 },
        { "9 bytes", Bytes { 0xF0, 0, 0, 0, 0, 0, 0, 0, 0xF7 }, 0 },
        { "no frame", editDump (1), 0 },
    };
    for (const auto& c : cases)
    {
        FileMan files;
        // The read succeeds exactly when at least one dump was found. program and dumpCount are
        // set even when none was.
        EXPECT_EQ (files.ReadProgramBank (c.file), c.frames > 0) << c.what;
        ASSERT_NE (files.program, nullptr);
        EXPECT_EQ (files.program->dumpCount, c.frames) << c.what;
        if (c.frames > 0)
        {
            // fileBytes keeps only the dumps found, programDumpSize bytes each, so skipped bytes
            // and damaged frames add nothing.
            EXPECT_EQ (files.fileBytes.size(), c.frames * DUV_Program::programDumpSize) << c.what;
        }
    }
}

TEST (FileManWrite, ProgramAndBankRoundTrip)
{
    const auto image = patternImage (11, "Round Trip");
    // A single-program file has the edit-dump length and reads back as the same image.
    const auto single = FileMan::ProgramFileBytes (image.getRawDataPointer(), image.size());
    EXPECT_EQ (single.size(), DUV_Program::editDumpSize);
    FileMan reader;
    ASSERT_TRUE (reader.ReadProgramSingle (single));
    EXPECT_EQ (reader.program->programData, image);

    juce::Array<juce::MemoryBlock> images;
    for (int p = 0; p < 16; ++p)
    {
        const auto img = patternImage (p + 40);
        images.add (juce::MemoryBlock (img.getRawDataPointer(), (size_t) img.size()));
    }
    const auto bankFile = FileMan::BankFileBytes (4, images);
    EXPECT_EQ (bankFile.size(), 75120);
    // The bank number sits at byte 4 of a dump and the program number at byte 5; the last dump has
    // 15 there.
    EXPECT_EQ (bankFile[4], 4);
    EXPECT_EQ (bankFile[DUV_Program::programDumpSize * 15 + 5], 15);

    ASSERT_TRUE (reader.ReadProgramBank (bankFile));
    Bank_Program bank ("User 5", 16);
    // The packed data read from the file is split back into the bank's 16 programs, each equal to
    // the image it was made from.
    bank.AddPBankPackedData (reader.program->programData);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ (bank.GetDataM (p), images[p]) << p;
}
