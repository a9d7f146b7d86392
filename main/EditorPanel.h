#pragma once

#include "engine/VemoraJuce.h"
#include "main/GroupClass.h"

class ProcessorAccess;

// The front panel: the parameter sections and the bottom banner, scaled together.
class EditorPanel : public juce::Component
{
public:
    static constexpr int numSections = 21;
    static constexpr int bottomBannerIndex = 20;

    explicit EditorPanel (ProcessorAccess& processor);
    ~EditorPanel() override;

    void rescale (float newScale);
    float getScale() const noexcept { return scale; }

    const juce::OwnedArray<GroupClass>& getSections() const noexcept { return sections; }
    GroupClass* getSection (int index) const noexcept { return sections[index]; }

    void resized() override;

private:
    ProcessorAccess& processor;
    juce::OwnedArray<GroupClass> sections;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
