#include "library/FileMan.h"

#include "engine/UiSeam.h"

namespace
{
struct Kind
{
    int kind;
    const char* titleStart;
    bool namesSynth;        // the title is start + "RIDE 5" + end
    const char* titleEnd;
    const char* patterns;   // ";"-separated
};

constexpr Kind kinds[] = {
    { 1, "Load Single ", true, " Program", "*.ride5_prog;*.syx" },
    { 3, "Load ", true, " Program Bank", "*.ride5_bank;*.syx" },
    { 4, "Load ", true, " Program Library", "*.ride5_lib;*.ride5_bank" },
    { 5, "Load Sequence Templates", false, "", "*.ride5_seq" },
    { 6, "Load ", true, " Data", "*.ride5" },
    { 7, "Load Sysex File", false, "", "*.syx" },
    { 10, "Load FX Preset Bank", false, "", "*.fxb" },
    { 11, "Load FX Preset", false, "", "*.fxp" },
    { 101, "Save ", true, " Program", "*.ride5_prog;*.syx" },
    { 103, "Save ", true, " Program Bank", "*.ride5_bank;*.syx" },
    { 104, "Save ", true, " Program Library", "*.ride5_lib" },
    { 105, "Save Sequence Templates", false, "", "*.ride5_seq" },
    { 106, "Save ", true, " Data", "*.ride5" },
    { 110, "Save FX Preset Bank", false, "", "*.fxb" },
    { 111, "Save FX Preset", false, "", "*.fxp" },
};
} // namespace

bool FileMan::KindInfo (int kind, juce::String& titleOut, juce::StringArray& patternsOut)
{
    for (const auto& k : kinds)
    {
        if (k.kind != kind)
            continue;
        titleOut = juce::String (k.titleStart) + (k.namesSynth ? "RIDE 5" : "") + k.titleEnd;
        patternsOut = juce::StringArray::fromTokens (k.patterns, ";", "");
        return true;
    }
    return false;
}

juce::File FileMan::WithKindExtension (const juce::File& chosen, const juce::StringArray& patterns)
{
    if (chosen == juce::File() || patterns.isEmpty() || chosen.getFileExtension().length() >= 3)
        return chosen;

    const auto extension = patterns[0].trimCharactersAtStart ("*");
    return juce::File (chosen.getFullPathName() + extension);
}

void FileMan::ShowMeOpen (int dir, int kind, const juce::String& name, std::function<void (bool)> onResult)
{
    filePatterns.clear();
    juce::String kindTitle;
    juce::StringArray kindPatterns;
    if (KindInfo (kind, kindTitle, kindPatterns))
    {
        title = kindTitle;
        filePatterns = kindPatterns;
    }

    UiSeam::FileRequest request;
    request.title = title;
    request.patterns = filePatterns.joinIntoString (";");

    if (dir == dirSave)
    {
        request.initialFile = settingsFolder.getChildFile (name);
        request.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
    }
    else if (dir == dirOpen)
    {
        request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }
    else
    {
        if (onResult)
            onResult (false);
        return;
    }

    const bool isSave = dir == dirSave;
    juce::Component::SafePointer<FileMan> self (this);
    UiSeam::showFileDialog (request, [self, isSave, onResult = std::move (onResult)] (const juce::File& chosen)
    {
        if (self == nullptr)
            return;
        if (chosen == juce::File())
        {
            if (onResult)
                onResult (false);
            return;
        }
        self->chosenFile = isSave ? WithKindExtension (chosen, self->filePatterns) : chosen;
        if (onResult)
            onResult (true);
    });
}

juce::Array<juce::uint8> FileMan::OpenFileI (const juce::File& file)
{
    fileBytes.clear();
    juce::Array<juce::uint8> result;
    if (file == juce::File() || ! file.existsAsFile())
        return result;

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return result;

    result.addArray (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
    return result;
}
