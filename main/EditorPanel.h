#pragma once

#include "engine/VemoraJuce.h"
#include "main/GroupClass.h"

class ProcessorAccess;

// The front panel: the parameter sections and the bottom banner, scaled together.
class EditorPanel : public juce::Component
{
public:
    static constexpr int numSections = GroupClass::numSections;
    static constexpr int bottomBannerIndex = GroupClass::bannerSection;

    explicit EditorPanel (ProcessorAccess& processor);
    ~EditorPanel() override;

    // A section's place on the virtual panel, unscaled; the banner's width is the panel's.
    static juce::Rectangle<int> sectionPlace (int sectionNumber, int bannerWidth) noexcept;

    // The parameters whose changes make their section update other displays.
    static bool hasDependents (int parIndex) noexcept;

    void ScaleEditor (float newScale);
    float getScale() const noexcept { return scale; }

    const juce::OwnedArray<GroupClass>& getSections() const noexcept { return sections; }
    GroupClass* getSection (int index) const noexcept { return sections[index]; }

    void resized() override;

private:
    void buildSection (GroupClass& section);

    ProcessorAccess& processor;
    juce::OwnedArray<GroupClass> sections;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
