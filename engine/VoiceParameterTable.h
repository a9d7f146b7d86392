#pragma once

// The voice descriptors 0-230 as constant data, one row per descriptor that is not empty.
// Descriptors missing from the rows are empty: no names, all numbers 0, no control (style -1).
struct VoiceParameterTable
{
    struct Row
    {
        int index;
        const char* shortName;
        const char* longName;
        int panelId;
        int groupId;
        int minValue;
        int maxValue;
        int x;
        int y;
        int width;
        int height;
        int controlStyle;
        int captionType;
    };

    static constexpr int numVoiceDescriptors = 231;

    // In increasing index order.
    static const Row rows[];
    static const int numRows;
};
