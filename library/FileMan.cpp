/*
 * Resolves the settings folder and the fixed-name files inside it. The default constructor
 * delegates to the folder-taking one, passing a folder beside the user's application-data
 * directory, and every file getter goes through SettingsFile, so changing the folder moves all of
 * them.
 */
#include "library/FileMan.h"

#include "engine/DUV_Program.h"

FileMan::FileMan()
    : FileMan (DefaultSettingsFolder())
{
}

FileMan::FileMan (const juce::File& settingsFolderToUse)
    : settingsFolder (settingsFolderToUse)
{
}

FileMan::~FileMan() = default;

juce::File FileMan::DefaultSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getSiblingFile ("VemoraSettings");
}

juce::File FileMan::SettingsFile (const juce::String& fileName) const
{
    return settingsFolder.getChildFile (fileName);
}

juce::File FileMan::MidiPortsFile() const { return SettingsFile ("Ride5plports.dat"); }

juce::File FileMan::DataFile() const { return SettingsFile ("RIDE5_data.dat"); }

juce::File FileMan::DefaultObjectLib() const { return SettingsFile ("default_Lib.ride5_lib"); }
