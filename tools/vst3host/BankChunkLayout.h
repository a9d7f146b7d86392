#pragma once

// The plug-in's bank chunk as hosts keep it, spelled out here as a host sees the bytes: the
// header, the 128 presets, the current image and its preset, then the place (synth bank,
// program, master volume). The host tool's checks read it without the plug-in's own code.

#include <juce_core/juce_core.h>

namespace hostcheck::bankChunk
{
constexpr int programSize = 4096;
constexpr int headerSize = 24;
constexpr int currentImageOffset = headerSize + 128 * programSize;
constexpr int firstLayoutBytes = currentImageOffset + programSize + 1;   // without the place
constexpr int placeBytes = 3;
constexpr int chunkBytes = firstLayoutBytes + placeBytes;

inline const juce::String& header()
{
    static const juce::String text ("vazoVemoraBankVersion100");
    return text;
}

// Where the chunk's header first stands in the bytes, -1 where it does not.
inline int find (const juce::MemoryBlock& bytes, const juce::String& text)
{
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    const auto* utf8 = text.toRawUTF8();
    const auto* at = std::search (begin, end, utf8, utf8 + text.getNumBytesAsUTF8());
    return at == end ? -1 : (int) (at - begin);
}
} // namespace hostcheck::bankChunk
