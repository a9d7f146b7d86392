#pragma once

#include "engine/VemoraJuce.h"

// The names of the modifier keys in the texts that tell the user which keys to press, as the
// keys are labelled on this platform. Every such text takes them from here.
class KeyNames
{
public:
    // The key that the command shortcuts are held with.
    static juce::String command()
    {
       #if JUCE_MAC
        return "Cmd";
       #else
        return "Ctrl";
       #endif
    }

    // The key that juce::ModifierKeys::isAltDown() reports.
    static juce::String option()
    {
       #if JUCE_MAC
        return "Option";
       #else
        return "Alt";
       #endif
    }

    // A command shortcut as the menus and tooltips name it: "Ctrl+ F" (a space before the key).
    static juce::String shortcut (const juce::String& key)
    {
        return command() + "+" + " " + key;
    }

    KeyNames() = delete;
};
