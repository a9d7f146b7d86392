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
HdsFile::FileRead HdsFile::Read_Default_Library_File()
{
    const auto file = defaultLibraryFile();
    std::vector<juce::uint8> data; // becomes the records, not copied again

    // What cannot be read, or is no library file, may be all the user has: it is left alone.
    switch (engine().readSettingsFile (file, data, LibraryFile::largestFileSize))
    {
        case MidiCntrState::FileState::missing:
            return FileRead::missing;
        case MidiCntrState::FileState::unreadable:
            engine().refuseUnreadable (defaultFileStatus, file);
            refuseDefaultFile();
            return FileRead::unreadable;
        case MidiCntrState::FileState::tooLarge:
            refuseDefaultFile();
            tell (tooLargeText (file) + ", left untouched");
            return FileRead::tooLarge;
        case MidiCntrState::FileState::readable:
            break;
    }

    const auto contents = LibraryFile::read (data.data(), data.size());
    if (contents.kind == LibraryFile::Kind::notLibrary)
    {
        refuseDefaultFile();
        tell (file.getFileName() + " is not a library file; left untouched");
        return FileRead::notLibrary;
    }

    // The default file keeps its records as they are, duplicates included.
    if (contents.numRecords > 0)
        libraryRecords.adopt (std::move (data), (size_t) contents.recordsOffset, contents.numRecords);

    const bool damaged = contents.kind == LibraryFile::Kind::damaged;
    defaultFileStatus.damaged = damaged;
    if (damaged)
        tell (damagedText (file, contents.numRecords));

    modified = false;
    changedThisSession = false;
    recordsAsRead.clear();
    Populate_Lib (0);
    return damaged ? FileRead::damagedLibrary : FileRead::library;
}

void HdsFile::refuseDefaultFile()
{
    defaultFileStatus.unreadable = true;

    // Named now, so that the page can say where this session's library will be kept.
    if (keptFile == juce::File())
    {
        const auto file = defaultLibraryFile();
        keptFile = file.getSiblingFile (file.getFileNameWithoutExtension() + "-kept-"
                                        + juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S")
                                        + file.getFileExtension())
                       .getNonexistentSibling (false);
    }
}

HdsFile::FileRead HdsFile::Stage_Library_File (const juce::File& file)
{
    stagingRecords.clear();
    juce::MemoryBlock data;

    switch (engine().readSettingsFile (file, data, LibraryFile::largestFileSize))
    {
        case MidiCntrState::FileState::missing:
            return FileRead::missing;
        case MidiCntrState::FileState::unreadable:
            tell (file.getFileName() + " cannot be read");
            return FileRead::unreadable;
        case MidiCntrState::FileState::tooLarge:
            tell (tooLargeText (file));
            return FileRead::tooLarge;
        case MidiCntrState::FileState::readable:
            break;
    }

    const auto contents = LibraryFile::read (data.getData(), data.getSize());
    if (contents.kind == LibraryFile::Kind::notLibrary)
    {
        // The LOAD dialog lists program bank files too: their programs are read as programs.
        const auto read = stageBankFile (data);
        if (read == FileRead::notLibrary)
            tell (file.getFileName() + " is neither a library nor a program bank file; not read");
        return read;
    }

    stageRecords (static_cast<const juce::uint8*> (data.getData()) + contents.recordsOffset, contents.numRecords);

    if (contents.kind == LibraryFile::Kind::damaged)
    {
        tell (damagedText (file, contents.numRecords));
        return FileRead::damagedLibrary;
    }
    return FileRead::library;
}

HdsFile::FileRead HdsFile::stageBankFile (const juce::MemoryBlock& data)
{
    FileMan reader; // of its own, so the file's bytes go with it
    if (! reader.ReadProgramBank (juce::Array<juce::uint8> (static_cast<const juce::uint8*> (data.getData()), (int) data.getSize())))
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

    // What the file holds now: another instance may have written it since we read it.
    const auto file = defaultLibraryFile();
    Lib_Prog_Obj now;
    std::vector<juce::uint8> data;
    switch (engine().readSettingsFile (file, data, LibraryFile::largestFileSize))
    {
        case MidiCntrState::FileState::missing:
            now = recordsAsRead; // removed by hand: it tells us nothing of other instances
            break;
        case MidiCntrState::FileState::unreadable:
        case MidiCntrState::FileState::tooLarge:
            refuseDefaultFile();
            return keepBesideRefusedFile();
        case MidiCntrState::FileState::readable:
        {
            const auto contents = LibraryFile::read (data.data(), data.size());
            if (contents.kind == LibraryFile::Kind::notLibrary)
            {
                refuseDefaultFile();
                return keepBesideRefusedFile();
            }
            if (contents.kind == LibraryFile::Kind::damaged)
                defaultFileStatus.damaged = true;
            now.adopt (std::move (data), (size_t) contents.recordsOffset, contents.numRecords);
            break;
        }
    }

    auto merged = mergedRecords (libraryRecords, recordsAsRead, now);
    if (! writeLibrary (merged, file))
        return false;

    // The library is now what the file holds.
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
        keptFile = keptFile.getNonexistentSibling (false);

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
