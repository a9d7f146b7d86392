/*
 * Maps numeric file kinds to dialog titles and file patterns, shows open and save dialogs through
 * UiSeam, and reads the bytes of a chosen file. ShowMeOpen looks the kind up in a fixed table and
 * copies the title and patterns into a DialogRequest that both nested callbacks share, so each
 * answer belongs to the dialog that raised it. On save, a name typed without an extension gets the
 * kind's first extension, and if that new file exists the user is asked before it is replaced.
 * answer stores the file in chosenFile and passes it to the caller's callback, unless the FileMan
 * is gone by then.
 */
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

// Searches the table in order. For kind 3 the title becomes "Load " + "RIDE 5" + " Program Bank"
// and the patterns become {"*.ride5_bank", "*.syx"}. An unknown kind returns false and leaves both
// outputs as they were.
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
    // getFileExtension includes the dot, so ".syx" (length 4) is kept, but "a.x" (".x", length 2)
    // still gets the extension appended and becomes "a.x.ride5_lib".
    if (chosen == juce::File() || patterns.isEmpty() || chosen.getFileExtension().length() >= 3)
        return chosen;

    // For "MyLib" with the first pattern "*.ride5_lib", this yields "MyLib.ride5_lib".
    const auto extension = patterns[0].trimCharactersAtStart ("*");
    return juce::File (chosen.getFullPathName() + extension);
}

juce::String FileMan::LegalFileName (const juce::String& name, const juce::String& fallback)
{
    // Illegal characters are stripped first. Leading dots and trailing dots or spaces then go, so
    // "..My Lib. " becomes "My Lib". The fallback is returned as given, without this cleaning.
    auto base = juce::File::createLegalFileName (name.trim()).trim();
    base = base.trimCharactersAtStart (".").trimCharactersAtEnd (". ");
    return base.isEmpty() ? fallback : base;
}

juce::String FileMan::DefaultFileName (const juce::String& name, int kind, const juce::String& fallback)
{
    juce::String kindTitle;
    juce::StringArray patterns;
    // The result is not checked. For an unknown kind the patterns stay empty, patterns[0] is an
    // empty string, and the name gets no extension.
    KindInfo (kind, kindTitle, patterns);
    return LegalFileName (name, fallback) + patterns[0].trimCharactersAtStart ("*");
}

juce::String FileMan::ReplaceQuestion (const juce::File& file)
{
    return "\"" + file.getFileName() + "\" already exists in \"" + file.getParentDirectory().getFullPathName()
           + "\". Do you want to replace it?";
}

namespace
{
// One dialog, from its showing to its answer: another dialog shown meanwhile never changes it.
struct DialogRequest
{
    bool save = false;
    juce::String title;
    juce::StringArray patterns;
    juce::File chosen;      // the file to be answered, once the user has settled it
    FileMan::DialogCallback onChosen;
};

void answer (juce::Component::SafePointer<FileMan> files, DialogRequest& request, const juce::File& file)
{
    // The FileMan may be deleted while a dialog is open; its answer is then dropped.
    if (files == nullptr)
        return;
    request.chosen = file;
    // A cancel (empty file) leaves chosenFile at the last confirmed file.
    if (file != juce::File())
        files->chosenFile = file;
    if (request.onChosen)
        request.onChosen (file);
}
} // namespace

void FileMan::ShowMeOpen (int dir, int kind, const juce::String& name, DialogCallback onChosen)
{
    // title and filePatterns are members. An unknown kind leaves the patterns empty but keeps the
    // previous title.
    filePatterns.clear();
    juce::String kindTitle;
    juce::StringArray kindPatterns;
    if (KindInfo (kind, kindTitle, kindPatterns))
    {
        title = kindTitle;
        filePatterns = kindPatterns;
    }

    if (dir != dirSave && dir != dirOpen)
    {
        // A direction other than save or open answers at once, as a cancel.
        if (onChosen)
            onChosen (juce::File());
        return;
    }

    // The request is shared, so it outlives this call and both nested callbacks see the same
    // chosen file.
    auto request = std::make_shared<DialogRequest>();
    request->save = dir == dirSave;
    request->title = title;
    request->patterns = filePatterns;
    request->onChosen = std::move (onChosen);

    UiSeam::FileRequest shown;
    shown.title = title;
    shown.patterns = filePatterns.joinIntoString (";");
    if (request->save)
    {
        // A save dialog starts at the given name in the settings folder; an open dialog gets no
        // initial file.
        shown.initialFile = settingsFolder.getChildFile (name);
        shown.flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;
    }
    else
    {
        shown.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    }

    juce::Component::SafePointer<FileMan> self (this);
    UiSeam::showFileDialog (shown, [self, request] (const juce::File& picked)
    {
        if (self == nullptr)
            return;
        // Cancels and open answers pass straight through; only a save may need the kind's
        // extension.
        if (picked == juce::File() || ! request->save)
        {
            answer (self, *request, picked);
            return;
        }

        // The dialog's own warning was about the name as typed; the added extension names
        // another file, which is not replaced without asking.
        const auto file = WithKindExtension (picked, request->patterns);
        // The unchanged name was already covered by the dialog's overwrite warning, and a new name
        // that does not exist needs no question.
        if (file == picked || ! file.existsAsFile())
        {
            answer (self, *request, file);
            return;
        }

        // Stored here so that the answer callback of the question reads it from the request.
        request->chosen = file;
        UiSeam::askQuestion ({ request->title, ReplaceQuestion (file) }, [self, request] (bool replace)
        {
            // Answering no reports an empty file, the same as a cancel.
            answer (self, *request, replace ? request->chosen : juce::File());
        });
    });
}

juce::Array<juce::uint8> FileMan::OpenFileI (const juce::File& file)
{
    fileBytes.clear();
    juce::Array<juce::uint8> result;
    // An empty, missing, unreadable or zero-length file all give the same empty result, and
    // fileBytes is cleared in every case.
    if (file == juce::File() || ! file.existsAsFile())
        return result;

    juce::MemoryBlock block;
    if (! file.loadFileAsData (block) || block.getSize() == 0)
        return result;

    result.addArray (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
    return result;
}
