#pragma once

// Which deliverable a processor belongs to; each deliverable's createPluginFilter() picks one.
enum class BuildVariant
{
    Instrument, // instrument category: host-MIDI bridges, clock and latency settings
    Control     // effect category, without them
};
