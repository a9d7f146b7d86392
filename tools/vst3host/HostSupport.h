#pragma once

// What the host tool and the host benchmark share: finding a bundle's plug-in and showing an
// editor in a window of its own.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace hostsupport
{
// The plug-in description of a bundle (null when the bundle holds none).
std::unique_ptr<juce::PluginDescription> describe (juce::VST3PluginFormat& format, const juce::String& bundlePath,
                                                   int* numTypesFound = nullptr);

// Runs the message loop for a while (JUCE is built without modal loops).
void pump (int milliseconds);

// Runs the message loop until the condition holds or the time is up; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int milliseconds);

// A rectangle of the X screen (the plug-in draws into its own child window, which only the X
// server can read back); an invalid image when there is no display.
juce::Image grabScreen (juce::Rectangle<int> area);

// Keeps Xlib's default error handler (which exits) away; see HostSupport.cpp.
void ignoreXErrors();

// A plain top-level window showing an editor, as a host shows it.
class EditorWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor& editor, juce::Point<int> topLeft = {});
    ~EditorWindow();

    juce::Rectangle<int> editorScreenBounds() const;

private:
    juce::AudioProcessorEditor& editor;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace hostsupport
