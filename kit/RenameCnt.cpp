/*
 * Paints a black backdrop and, when destroyed, removes and deletes each child from the last index
 * down.
 */
#include "kit/RenameCnt.h"

RenameCnt::RenameCnt() = default;

RenameCnt::~RenameCnt()
{
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        removeChildComponent (i);
        delete child;
    }
}

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}
