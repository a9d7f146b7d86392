#pragma once

#include "engine/MidiCntrState.h"
#include "kit/ListenerList.h"
#include "library/FileMan.h"
#include "library/HdsFileListener.h"
#include "library/Lib_Prog_Obj.h"
#include "library/LibraryFile.h"
#include "library/ScrollRowList.h"

#include <array>
#include <functional>
#include <vector>

class Bank_Program;
class ProcessorAccess;

// The program library: its record store (the library records, the records staged by a load
// before they join, the category filter and counts, the modified flag), its files, and the
// list that shows it, one row per record of the filter. The library page uses the fields
// directly and rebuilds the rows with Populate_Lib after each change of its own.
//
// Source units: HdsFile.cpp (rows, selection, reports), HdsFile_store.cpp (filling, filtering
// and adding records), HdsFile_file.cpp (library files and their dialogs).
class HdsFile : public ScrollRowList
{
public:
    static constexpr int codeSelected = 201;
    static constexpr int codeRebuilt = 202;
    static constexpr int rebuiltValue = 100;
    static constexpr int numCountEntries = 30;

    explicit HdsFile (ProcessorAccess& processor);
    ~HdsFile() override;

    void addListener (HdsFileListener* listener) { listeners.add (listener); }
    void removeListener (HdsFileListener* listener) { listeners.remove (listener); }

    //==============================================================================
    // Rows.
    int numRows() const override { return visibleRowCount; }
    juce::Image ROW_box (int row, bool selected) override;

    struct RowTexts
    {
        juce::String number, name, category;
    };
    RowTexts rowTexts (int row) const;

    // The record a row shows: its index-list entry, 0 outside the list.
    int recordOfRow (int row) const noexcept;

    // Selects a row from outside (the key commands pass the selected row - 1 or + 1) and keeps
    // it in view; a row outside the list does nothing.
    void Value_Changed (int row, bool unused = false);

    //==============================================================================
    // Record store.
    int numRecords() const noexcept { return libraryRecords.numRecords(); }

    // The whole records of data from start on become the staging records, each once.
    void m_DistributeData (const juce::MemoryBlock& data, int start);

    // Programs 0 to count - 1 of the bank become the staging records, each once.
    void Add_From_Bank (Bank_Program* bank, int count);

    // The program dumps of a program bank file (4695-byte frames back to back) become the
    // staging records, each once. Only the frames that decode as program dumps are staged, so
    // a foreign frame never stages an empty program. Returns how many were staged.
    int Stage_Program_Dumps (const juce::Array<juce::uint8>& frames);

    // The staging records join the library: appended (only those it does not hold yet) or in
    // its place. Nothing happens while none are staged.
    void from_m_Lib_to_LIB (bool append);

    // Rebuilds the rows: mode 1 the records of the category filter, any other all records.
    void Populate_Lib (int mode);

    // Adds a renamed copy of a program image. Selects its row when the filter shows it (or, for
    // a program the library holds already, the row of the identical record), which the page
    // then applies.
    void addItem (const juce::String& name, const juce::MemoryBlock& program);

    // The page's edits of the library. Each sets the modified flag; none rebuilds the rows.
    void removeRecord (int record);
    void renameRecord (int record, const std::array<juce::uint8, 16>& nameBytes, juce::uint8 category);
    void clearRecords();

    // Counts the changes that move or replace records (a delete, a clear, a replacing load), so
    // that an answer carrying a record index can tell it no longer names the record it asked about.
    int recordsGeneration() const noexcept { return generation; }

    // Whether the library differs from what the default file held when this list read it.
    bool changedSinceRead() const;

    // Merges three states of a library by whole records: ours, what the file held when we read
    // it, and what it holds now. Records another writer added since are appended (once), and
    // records it deleted leave ours; records we deleted stay deleted.
    static Lib_Prog_Obj mergedRecords (const Lib_Prog_Obj& ours, const Lib_Prog_Obj& asRead, const Lib_Prog_Obj& now);

    //==============================================================================
    // Files. Problems reach the user through the engine's file-status word.
    enum class FileRead
    {
        library,         // a sound library file
        damagedLibrary,  // its whole records were read; the user was told
        bankFile,        // a program bank file's programs (LOAD only)
        missing,
        unreadable,      // the user was told
        tooLarge,        // refused by its size, unread; the user was told
        notLibrary,      // neither kind; the user was told
        cancelled
    };

    juce::File defaultLibraryFile() const;

    // The default library file into the library, once when the page is built. A file that
    // cannot be read or is refused is not written over this session; a damaged one is copied
    // aside before it is first written over.
    FileRead Read_Default_Library_File();

    // LOAD's reader: the records of a library file, or the programs of a program bank file,
    // become the staging records. Anything else leaves them empty.
    FileRead Stage_Library_File (const juce::File& file);

    // Writes the library. Returns whether the file was written; a failed write leaves the old
    // file whole and the modified flag set. The default file is written as the close writes it
    // (merged), and what was written becomes the library.
    bool Save_Library_File (const juce::File& file);

    // The default library, when the page goes. A library unchanged since it was read writes
    // nothing, so that it never undoes another instance's work; a changed one is merged with
    // what the file gained or lost since (mergedRecords). A default file that was refused (or
    // is unreadable by now) is never written over: a changed library goes to keptLibraryFile()
    // beside it instead. Returns whether a file was written.
    bool Save_Default_Library_File();

    // Where this session's library goes while the default file is refused; empty otherwise.
    const juce::File& keptLibraryFile() const noexcept { return keptFile; }
    bool defaultFileRefused() const noexcept { return defaultFileStatus.unreadable; }

    // The save dialog for a library file, starting at "Untitled" in the settings folder; a
    // confirmed file becomes the current library file and is written. Answers later, unless
    // the list is gone by then.
    enum class SaveResult { saved, cancelled, failed };
    void Save_As_Library_File (std::function<void (SaveResult)> onDone = nullptr);

    // LOAD's open dialog for a library or program bank file, then Stage_Library_File. A
    // cancelled dialog empties the staging records. Answers later, unless the list is gone by then.
    void Load_Library_File (std::function<void (FileRead)> onDone);

    static constexpr int saveKind = 104; // the file kinds of the dialogs
    static constexpr int loadKind = 4;

    // The file confirmed in the last dialog answered.
    const juce::File& lastChosenFile() const noexcept { return files.chosenFile; }

    //==============================================================================
    int filterMode = 0;
    juce::Array<int> categoryCounts;    // by category byte; 30 entries, then one per record of a higher byte
    int categoryFilter = 0;
    bool modified = false;              // differs from the file last saved or loaded
    int visibleRowCount = 0;
    Lib_Prog_Obj libraryRecords;
    Lib_Prog_Obj stagingRecords;
    juce::File currentLibraryFile;      // set by a confirmed Save_As_Library_File
    juce::Array<int> indexList;         // row -> record
    int selectedRecord = -1;

protected:
    void rowPressed (int row, const juce::MouseEvent& e) override;
    void listDoubleClicked() override;

private:
    void selectRow (int row);
    void selectAndShow (int row); // selects, keeps it in view and reports it
    void reportSelected();
    void stageRecords (const juce::uint8* records, int count);
    FileRead stageBankFile (const std::vector<juce::uint8>& data);
    // Reads a library file and says what it holds; reports nothing.
    FileRead readLibraryFile (const juce::File& file, std::vector<juce::uint8>& data, LibraryFile::Contents& contents) const;
    static juce::MemoryBlock imagesOf (const Bank_Program& bank, int count); // zeros past the bank's data
    void tell (const juce::String& text) const;
    MidiCntrState& engine() const;

    // Called before every change of the library records: the first keeps what was read.
    void aboutToChange();
    void refuseDefaultFile();
    void stateKeptFile (const juce::String& stem);
    void releaseKeptName();
    bool keepBesideRefusedFile();
    // Merges the library with what the default file holds now, writes it there and makes it the
    // library and the point later merges start from.
    bool writeMergedDefaultFile();
    bool writeLibrary (const Lib_Prog_Obj& records, const juce::File& file);

    ProcessorAccess& processor;
    FileMan files;
    ListenerList<HdsFileListener> listeners;
    MidiCntrState::SettingsFileStatus defaultFileStatus;

    // The records as the default file held them, kept at the first change (until then they are
    // the library records themselves).
    Lib_Prog_Obj recordsAsRead;
    bool changedThisSession = false;
    juce::File keptFile;
    juce::String statedKeptName; // reserved in this process until the list goes
    bool keptFileWritten = false;
    int generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HdsFile)
};
