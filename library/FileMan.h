#pragma once

#include "engine/VemoraJuce.h"

// The file utility. For now it names the files of the settings folder: the folder
// "VemoraSettings" beside the user's application-data folder (in the home folder), or the
// folder it was given.
class FileMan : public juce::Component
{
public:
    FileMan();
    explicit FileMan (const juce::File& settingsFolderToUse);
    ~FileMan() override;

    // The default settings folder; nothing is created or tested.
    static juce::File DefaultSettingsFolder();

    juce::File SettingsFile (const juce::String& fileName) const;
    juce::File MidiPortsFile() const;    // "Ride5plports.dat"
    juce::File DataFile() const;         // "RIDE5_data.dat", the bank cache
    juce::File DefaultObjectLib() const; // "default_Lib.ride5_lib"

private:
    juce::File settingsFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
