#include "library/HdsFile.h"

#include "engine/Bank_Program.h"
#include "engine/DUV_Program.h"
#include "engine/ProcessorAccess.h"
#include "library/FileMan.h"
#include "library/LibraryFile.h"

namespace
{
juce::String programsText (int n)
{
    return juce::String (n) + (n == 1 ? " program" : " programs");
}

juce::String tooLargeText (const juce::File& file)
{
    return file.getFileName() + " is larger than "
           + juce::String (LibraryFile::largestFileSize / (1024 * 1024)) + " MB; not read";
}

juce::String damagedText (const juce::File& file, int records)
{
    return "Library file " + file.getFileName() + " is damaged; " + programsText (records) + " read";
}
} // namespace

void HdsFile::tell (const juce::String& text) const
{
    engine().reportFileProblem (text);
}

juce::File HdsFile::defaultLibraryFile() const
{
    return files.DefaultObjectLib();
}

//==============================================================================
HdsFile::FileRead HdsFile::readLibraryFile (const juce::File& file, std::vector<juce::uint8>& data,
                                            LibraryFile::Contents& contents) const
{
    switch (engine().readSettingsFile (file, data, LibraryFile::largestFileSize))
    {
        case MidiCntrState::FileState::missing:    return FileRead::missing;
        case MidiCntrState::FileState::unreadable: return FileRead::unreadable;
        case MidiCntrState::FileState::tooLarge:   return FileRead::tooLarge;
        case MidiCntrState::FileState::readable:   break;
    }

    contents = LibraryFile::read (data.data(), data.size());
    switch (contents.kind)
    {
        case LibraryFile::Kind::notLibrary: return FileRead::notLibrary;
        case LibraryFile::Kind::damaged:    return FileRead::damagedLibrary;
        case LibraryFile::Kind::sound:      break;
    }
    return FileRead::library;
}

HdsFile::FileRead HdsFile::Read_Default_Library_File()
{
    const auto file = defaultLibraryFile();
    std::vector<juce::uint8> data; // becomes the records, not copied again
    LibraryFile::Contents contents;
    const auto read = readLibraryFile (file, data, contents);

    // What cannot be read, or is no library file, may be all the user has: it is left alone.
    switch (read)
    {
        case FileRead::missing:
            return read;
        case FileRead::unreadable:
            engine().refuseUnreadable (defaultFileStatus, file);
            refuseDefaultFile();
            return read;
        case FileRead::tooLarge:
            refuseDefaultFile();
            tell (tooLargeText (file) + ", left untouched");
            return read;
        case FileRead::notLibrary:
            refuseDefaultFile();
            tell (file.getFileName() + " is not a library file; left untouched");
            return read;
        default:
            break;
    }

    // The default file keeps its records as they are, duplicates included.
    if (contents.numRecords > 0)
        libraryRecords.adopt (std::move (data), (size_t) contents.recordsOffset, contents.numRecords);

    const bool damaged = read == FileRead::damagedLibrary;
    defaultFileStatus.damaged = damaged;
    if (damaged)
        tell (damagedText (file, contents.numRecords));

    modified = false;
    changedThisSession = false;
    recordsAsRead.clear();
    Populate_Lib (0);
    return read;
}

namespace
{
// The kept-file names that pages of this process have stated and not yet given back: two pages
// refused in the same second must not both name one file. Message thread only.
juce::StringArray& statedKeptNames()
{
    static juce::StringArray names;
    return names;
}
} // namespace

void HdsFile::refuseDefaultFile()
{
    defaultFileStatus.unreadable = true;

    // Named now, so that the page can say where this session's library will be kept.
    if (keptFile == juce::File())
        stateKeptFile (defaultLibraryFile().getFileNameWithoutExtension() + "-kept-"
                       + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S"));
}

void HdsFile::stateKeptFile (const juce::String& stem)
{
    // The first of stem, stem_2, stem_3 ... that is neither on disk nor stated by another page
    // of this process, reserved so that the name this page states is the one it writes.
    releaseKeptName();
    auto& stated = statedKeptNames();
    const auto extension = defaultLibraryFile().getFileExtension();
    for (int n = 1;; ++n)
    {
        const auto candidate = defaultLibraryFile().getSiblingFile (stem + (n > 1 ? "_" + juce::String (n) : juce::String()) + extension);
        if (! candidate.exists() && ! stated.contains (candidate.getFullPathName()))
        {
            keptFile = candidate;
            break;
        }
    }
    statedKeptName = keptFile.getFullPathName();
    stated.add (statedKeptName);
}

void HdsFile::releaseKeptName()
{
    if (statedKeptName.isNotEmpty())
        statedKeptNames().removeString (statedKeptName);
    statedKeptName.clear();
}

HdsFile::FileRead HdsFile::Stage_Library_File (const juce::File& file)
{
    stagingRecords.clear();
    std::vector<juce::uint8> data;
    LibraryFile::Contents contents;
    const auto read = readLibraryFile (file, data, contents);

    switch (read)
    {
        case FileRead::missing:
            return read;
        case FileRead::unreadable:
            tell (file.getFileName() + " cannot be read");
            return read;
        case FileRead::tooLarge:
            tell (tooLargeText (file));
            return read;
        case FileRead::notLibrary:
        {
            // The LOAD dialog lists program bank files too: their programs are read as programs.
            const auto bank = stageBankFile (data);
            if (bank == FileRead::notLibrary)
                tell (file.getFileName() + " is neither a library nor a program bank file; not read");
            return bank;
        }
        default:
            break;
    }

    stageRecords (data.data() + contents.recordsOffset, contents.numRecords);
    if (read == FileRead::damagedLibrary)
        tell (damagedText (file, contents.numRecords));
    return read;
}

HdsFile::FileRead HdsFile::stageBankFile (const std::vector<juce::uint8>& data)
{
    FileMan reader; // of its own, so the file's bytes go with it
    if (! reader.ReadProgramBank (juce::Array<juce::uint8> (data.data(), (int) data.size())))
        return FileRead::notLibrary;

    Stage_Program_Dumps (reader.program->programData);
    return FileRead::bankFile;
}

//==============================================================================
bool HdsFile::writeLibrary (const Lib_Prog_Obj& records, const juce::File& file)
{
    auto bytes = LibraryFile::bytesOf (records.data(), records.sizeInBytes());
    MidiCntrState::SettingsFileStatus otherFile;
    return engine().saveSettingsFolderFile (file == defaultLibraryFile() ? defaultFileStatus : otherFile, bytes, file);
}

bool HdsFile::Save_Library_File (const juce::File& file)
{
    // A write of the default file is one more instance's write of it: merged like the close.
    if (file == defaultLibraryFile() && ! defaultFileStatus.unreadable)
        return writeMergedDefaultFile();

    if (! writeLibrary (libraryRecords, file))
        return false;

    modified = false;
    return true;
}

bool HdsFile::Save_Default_Library_File()
{
    if (! changedSinceRead())
        return false;

    if (defaultFileStatus.unreadable)
        return keepBesideRefusedFile();

    return writeMergedDefaultFile();
}

bool HdsFile::writeMergedDefaultFile()
{
    // What the file holds now: another instance may have written it since we read it.
    const auto file = defaultLibraryFile();
    const auto& asRead = changedThisSession ? recordsAsRead : libraryRecords;
    std::vector<juce::uint8> data;
    LibraryFile::Contents contents;
    Lib_Prog_Obj now;
    switch (const auto read = readLibraryFile (file, data, contents))
    {
        case FileRead::missing:
            now = asRead; // removed by hand: it tells us nothing of other instances
            break;
        case FileRead::library:
        case FileRead::damagedLibrary:
            if (read == FileRead::damagedLibrary)
                defaultFileStatus.damaged = true;
            now.adopt (std::move (data), (size_t) contents.recordsOffset, contents.numRecords);
            break;
        default:
            // Unreadable by now, or no library any more: never written over.
            refuseDefaultFile();
            return keepBesideRefusedFile();
    }

    auto merged = mergedRecords (libraryRecords, asRead, now);
    if (! writeLibrary (merged, file))
        return false;

    // The library is now what the file holds, and later merges start from it.
    if (merged != libraryRecords)
        ++generation; // records may have moved under an open question
    libraryRecords = std::move (merged);
    recordsAsRead.clear();
    changedThisSession = false;
    modified = false;
    Populate_Lib (filterMode);
    return true;
}

bool HdsFile::keepBesideRefusedFile()
{
    // A session that never had records has nothing to keep.
    if (libraryRecords.isEmpty())
        return false;

    // Never over a file someone else put there meanwhile.
    if (! keptFileWritten && keptFile.exists())
        stateKeptFile (keptFile.getFileNameWithoutExtension());

    if (! writeLibrary (libraryRecords, keptFile))
        return false;

    keptFileWritten = true;
    changedThisSession = false;
    recordsAsRead.clear();
    tell ("This session's library was saved as " + keptFile.getFileName());
    return true;
}

void HdsFile::Save_As_Library_File (std::function<void (SaveResult)> onDone)
{
    files.ShowMeOpen (FileMan::dirSave, saveKind, "Untitled", [this, onDone] (const juce::File& chosen)
    {
        if (chosen == juce::File())
        {
            if (onDone)
                onDone (SaveResult::cancelled);
            return;
        }

        currentLibraryFile = chosen;
        const bool saved = Save_Library_File (chosen);
        if (onDone)
            onDone (saved ? SaveResult::saved : SaveResult::failed);
    });
}

void HdsFile::Load_Library_File (std::function<void (FileRead)> onDone)
{
    files.ShowMeOpen (FileMan::dirOpen, loadKind, {}, [this, onDone] (const juce::File& chosen)
    {
        FileRead read = FileRead::cancelled;
        if (chosen == juce::File())
            stagingRecords.clear();
        else
            read = Stage_Library_File (chosen);

        if (onDone)
            onDone (read);
    });
}
