#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class Plugin_File;
class ProcessorAccess;

// The library window's preset-bank page, holding the preset slot list.
class Plugin_Bank : public juce::Component
{
public:
    static constexpr int numSlots = 128;

    explicit Plugin_Bank (ProcessorAccess& processor);
    ~Plugin_Bank() override;

    void resized() override;

    // Opens the set-current dialog, which stores the edit buffer into a preset slot.
    void Function_SetCurrent();

    ProcessorAccess& processor;
    std::unique_ptr<Plugin_File> list;

    // How often the set-current dialog was asked for.
    int setCurrentRequests = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
