#include "main/GroupClass.h"

GroupClass::GroupClass (int sectionIndex) : index (sectionIndex) {}

void GroupClass::set_LTWH (int left, int top, int width, int height)
{
    unscaled = { left, top, juce::jmax (0, width), juce::jmax (0, height) };
    applyBounds();
}

void GroupClass::setScale (float newScale)
{
    scale = newScale > 0.0f ? newScale : 1.0f;
    applyBounds();
}

void GroupClass::applyBounds()
{
    setBounds (unscaled.toFloat().transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer());
}
