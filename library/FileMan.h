#pragma once

#include "engine/VemoraJuce.h"

#include <functional>
#include <memory>

class DUV_Program;

// The file utility: the open and save dialogs of the system's file kinds, whole-file reads,
// the single-program and program-bank readers and writers, and the files of the settings
// folder ("VemoraSettings" beside the user's application-data folder, or the folder it was
// given). Never shown.
//
// File dialogs. A window keeps a FileMan as a member and asks for a file with ShowMeOpen:
//
//     files.ShowMeOpen (FileMan::dirSave, 110, "Untitled.fxb", [this] (const juce::File& file)
//     {
//         if (file != juce::File())
//             save (file); // the window's own writer
//     });
//
// The callback runs later, once, on the message thread, with the confirmed file, or with
// juce::File() when the user cancelled or would not replace a file. It is dropped when the
// FileMan is gone by then, so it may use the window that owns the FileMan. Every call is a
// request of its own: its kind, patterns and answer stay its own while other dialogs are
// opened and answered, in any order.
class FileMan : public juce::Component
{
public:
    static constexpr int dirOpen = 98;
    static constexpr int dirSave = 99;
    static constexpr int minimumFileSize = 10; // the readers refuse anything shorter

    FileMan();
    explicit FileMan (const juce::File& settingsFolderToUse);
    ~FileMan() override;

    // The default settings folder; nothing is created or tested.
    static juce::File DefaultSettingsFolder();

    juce::File SettingsFile (const juce::String& fileName) const;
    juce::File MidiPortsFile() const;    // "Ride5plports.dat"
    juce::File DataFile() const;         // "RIDE5_data.dat", the bank cache
    juce::File DefaultObjectLib() const; // "default_Lib.ride5_lib"

    // The title and patterns of a file kind; false for a kind outside the table.
    static bool KindInfo (int kind, juce::String& titleOut, juce::StringArray& patternsOut);

    // A saved file whose extension (with its dot) is shorter than three characters gets the
    // first pattern's extension appended: "Mine" and "Mine.b" do, "Song.ab" is kept.
    static juce::File WithKindExtension (const juce::File& chosen, const juce::StringArray& patterns);

    // A confirmed file, or juce::File() for a cancelled or refused dialog.
    using DialogCallback = std::function<void (const juce::File& chosen)>;

    // Shows the dialog of a file kind (see KindInfo) and answers through onChosen.
    // dir 98: an open dialog; the platform chooses the folder. The file is answered as picked.
    // dir 99: a save dialog starting at name in the settings folder, which warns before the
    //   picked file is replaced. The kind's extension is then added (WithKindExtension); when
    //   that names another file that exists, the user is asked whether to replace it, and No
    //   answers juce::File(). The answered file is the one to write, as it is.
    // Any other dir shows nothing and answers juce::File() at once, inside this call.
    // title and filePatterns take the kind's at the call (an unknown kind keeps the title and
    // has no patterns, so the dialog lists every file); chosenFile takes each confirmed file.
    void ShowMeOpen (int dir, int kind, const juce::String& name, DialogCallback onChosen);

    // A default file name made of a program's name: legal on every system, without a leading
    // dot (which would hide it) or trailing dots and spaces (which some systems drop); fallback
    // when nothing is left.
    static juce::String LegalFileName (const juce::String& name, const juce::String& fallback);

    // LegalFileName with the file kind's extension (its first pattern's) always appended, so a
    // name that looks like it has one ("Pad.ab") still gets it.
    static juce::String DefaultFileName (const juce::String& name, int kind, const juce::String& fallback);

    // The question asked before an existing file is replaced under the added extension.
    static juce::String ReplaceQuestion (const juce::File& file);

    // The whole file; empty for an empty path, a missing file, a folder or an empty file.
    // Also empties fileBytes.
    juce::Array<juce::uint8> OpenFileI (const juce::File& file);

    // Open dialog, then the reader; onResult (true) when a program (or at least one bank
    // frame) is in program.
    void Load_Program_Single (std::function<void (bool)> onResult);
    void Load_Program_Bank (std::function<void (bool)> onResult);

    // The readers on bytes already read: the first F0..F7 message as one program; every
    // 4695-byte F0..F7 frame of a bank file.
    bool ReadProgramSingle (const juce::Array<juce::uint8>& bytes);
    bool ReadProgramBank (const juce::Array<juce::uint8>& bytes);

    // What the writers put in a file: one edit-buffer dump of an image; the program dumps of a
    // bank's images (each 4096 bytes, zeros past what is given), bank byte and program number
    // in each.
    static juce::Array<juce::uint8> ProgramFileBytes (const juce::uint8* image, int numBytes);
    static juce::Array<juce::uint8> BankFileBytes (int bankNumber, const juce::Array<juce::MemoryBlock>& images);

    juce::Array<juce::uint8> messageBytes;   // the first message of the last single-program read
    juce::Array<juce::uint8> fileBytes;      // the last file read; the kept frames after a bank read
    juce::File chosenFile;                   // confirmed in the last dialog answered
    juce::String title;                      // of the last dialog shown
    juce::StringArray filePatterns;          // of the last dialog shown
    std::unique_ptr<DUV_Program> program;    // made by the last read

private:
    juce::File settingsFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
