#pragma once

#include "engine/VemoraJuce.h"

#include <memory>

class Plugin_File;

// The library window's preset-bank page, holding the preset slot list.
class Plugin_Bank : public juce::Component
{
public:
    static constexpr int numSlots = 128;

    Plugin_Bank();
    ~Plugin_Bank() override;

    void resized() override;

    std::unique_ptr<Plugin_File> list;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_Bank)
};
