#pragma once

#include "engine/VemoraJuce.h"

// One section of the front panel. It keeps its unscaled bounds and places itself at the
// panel's current scale.
class GroupClass : public juce::Component
{
public:
    explicit GroupClass (int sectionIndex);

    // Unscaled bounds inside the front panel.
    void set_LTWH (int left, int top, int width, int height);
    void setScale (float newScale);

    juce::Rectangle<int> getUnscaledBounds() const noexcept { return unscaled; }
    float getScale() const noexcept { return scale; }
    int getSectionIndex() const noexcept { return index; }

private:
    void applyBounds();

    const int index;
    juce::Rectangle<int> unscaled;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GroupClass)
};
