#pragma once

#include "engine/VemoraJuce.h"

class Lib_Manager_Comp;

// The library window: a desktop window of its own, without a title bar, that owns its content.
// Built on first use, hidden (not deleted) when closed.
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    Lib_Manager_Win();
    ~Lib_Manager_Win() override;

    void closeButtonPressed() override;

    Lib_Manager_Comp* getContent() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
