/*
 * Loads single programs and program banks from files chosen in dialogs, and builds the bytes of
 * program and bank files. The Load_ methods raise the open dialog with kind 1 or 3; when a file
 * arrives they read it with OpenFileI and pass the bytes to ReadProgramSingle or ReadProgramBank,
 * which leave their result in program. The writers pack images through DUV_Program.
 */
#include "library/FileMan.h"

#include "engine/DUV_Program.h"

void FileMan::Load_Program_Single (std::function<void (bool)> onResult)
{
    messageBytes.clear();
    juce::Component::SafePointer<FileMan> self (this);
    ShowMeOpen (dirOpen, 1, {}, [self, onResult = std::move (onResult)] (const juce::File& file)
    {
        if (self == nullptr)
            return;
        // A cancelled dialog reports false without reading anything.
        const bool loaded = file != juce::File() && self->ReadProgramSingle (self->OpenFileI (file));
        if (onResult)
            onResult (loaded);
    });
}

void FileMan::Load_Program_Bank (std::function<void (bool)> onResult)
{
    juce::Component::SafePointer<FileMan> self (this);
    ShowMeOpen (dirOpen, 3, {}, [self, onResult = std::move (onResult)] (const juce::File& file)
    {
        if (self == nullptr)
            return;
        const bool loaded = file != juce::File() && self->ReadProgramBank (self->OpenFileI (file));
        if (onResult)
            onResult (loaded);
    });
}

bool FileMan::ReadProgramSingle (const juce::Array<juce::uint8>& bytes)
{
    messageBytes.clear();
    fileBytes = bytes;
    // An early return leaves program as it was; it is replaced only once a whole message is found.
    if (fileBytes.size() < minimumFileSize)
        return false;

    // Only the first message counts, whatever follows it.
    const int start = fileBytes.indexOf ((juce::uint8) 0xF0);
    if (start < 0)
        return false;
    int end = -1;
    // Takes the first F7 after the first F0. For example, 00 F0 41 F7 F0 … gives the message F0 41
    // F7.
    for (int i = start; i < fileBytes.size(); ++i)
        if (fileBytes.getUnchecked (i) == 0xF7)
        {
            end = i;
            break;
        }
    if (end < 0)
        return false;

    messageBytes.addArray (fileBytes.getRawDataPointer() + start, end - start + 1);
    program = std::make_unique<DUV_Program>();
    return program->DataFilter (messageBytes);
}

bool FileMan::ReadProgramBank (const juce::Array<juce::uint8>& bytes)
{
    // program is replaced before the size check, so a failed read still leaves an empty program
    // behind.
    program = std::make_unique<DUV_Program>();
    fileBytes = bytes;
    if (fileBytes.size() < minimumFileSize)
        return false;

    auto& frames = program->programData;
    frames.clearQuick();
    program->dumpCount = 0;

    constexpr int frameSize = DUV_Program::programDumpSize;
    const auto* data = fileBytes.getRawDataPointer();
    const int size = fileBytes.size();
    for (int i = 0; i < size;)
    {
        // The bounds test comes before the last byte is read. A frame must start with F0 and have
        // F7 exactly frameSize - 1 bytes later; otherwise the scan moves on one byte, so stray
        // bytes between frames are skipped.
        if (data[i] == 0xF0 && i + frameSize - 1 < size && data[i + frameSize - 1] == 0xF7)
        {
            frames.addArray (data + i, frameSize);
            ++program->dumpCount;
            i += frameSize;
        }
        else
        {
            ++i;
        }
    }

    if (program->dumpCount == 0)
        return false;

    // On success fileBytes holds only the frames that were found, back to back, with no bytes
    // between them.
    fileBytes = frames;
    return true;
}

juce::Array<juce::uint8> FileMan::ProgramFileBytes (const juce::uint8* image, int numBytes)
{
    // numBytes is clamped to 0..imageSize, so a negative count packs an empty image.
    return DUV_Program::Pack_Data (juce::Array<juce::uint8> (image, juce::jlimit (0, DUV_Program::imageSize, numBytes)));
}

juce::Array<juce::uint8> FileMan::BankFileBytes (int bankNumber, const juce::Array<juce::MemoryBlock>& images)
{
    juce::Array<juce::uint8> file;
    file.ensureStorageAllocated (images.size() * DUV_Program::programDumpSize);
    // Images are packed in order, each with its position p as the program number, and the storage
    // reserved assumes each dump is programDumpSize bytes.
    for (int p = 0; p < images.size(); ++p)
    {
        const auto& block = images.getReference (p);
        file.addArray (DUV_Program::Pack_ProgramDump (static_cast<const juce::uint8*> (block.getData()),
                                                      (int) block.getSize(), bankNumber, p));
    }
    return file;
}
