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
            return FileRead::unreadable;
        case MidiCntrState::FileState::tooLarge:
            defaultFileStatus.unreadable = true;
            tell (tooLargeText (file) + ", left untouched");
            return FileRead::tooLarge;
        case MidiCntrState::FileState::readable:
            break;
    }

    const auto contents = LibraryFile::read (data.data(), data.size());
    if (contents.kind == LibraryFile::Kind::notLibrary)
    {
        defaultFileStatus.unreadable = true;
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
    Populate_Lib (0);
    return damaged ? FileRead::damagedLibrary : FileRead::library;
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
bool HdsFile::Save_Library_File (const juce::File& file)
{
    const bool isDefault = file == defaultLibraryFile();

    // An empty default library is written only when it was emptied this session, so that an
    // emptied library stays empty and one that never had records writes nothing.
    if (isDefault && libraryRecords.isEmpty() && ! modified)
        return false;

    auto bytes = LibraryFile::bytesOf (libraryRecords.data(), libraryRecords.sizeInBytes());
    MidiCntrState::SettingsFileStatus otherFile;
    if (! engine().saveSettingsFolderFile (isDefault ? defaultFileStatus : otherFile, bytes, file))
        return false;

    modified = false;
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
