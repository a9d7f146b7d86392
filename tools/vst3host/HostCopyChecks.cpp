#include "HostCopyChecks.h"

#include "BankChunkLayout.h"
#include "EditorClicks.h"
#include "HostSupport.h"
#include "ParameterChecks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace hostcheck
{
namespace
{
constexpr int waitMs = 10000;

// The bank chunk as hosts keep it: the first layout, then the place (synth bank, program,
// master volume). Inside the state that JUCE's hosting keeps (the bundles are built without
// VST2 replacement, so nothing comes before it), the wrapper's private data follows it: 8 zero
// bytes, the data, its size and "JUCEPrivateData". The wrapper reads it from the end, so a chunk
// of another length can take the place of ours without any size field changing.
using namespace bankChunk;
const juce::String privateDataMagic ("JUCEPrivateData");

using Values = std::vector<float>;

struct Hosted
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::Array<juce::AudioProcessorParameter*> params;

    // What the host reads: its copy.
    Values hostValues() const
    {
        Values v;
        for (auto* p : params)
            v.push_back (p->getValue());
        return v;
    }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock m;
        instance->getStateInformation (m);
        return m;
    }

    void restore (const juce::MemoryBlock& s) { instance->setStateInformation (s.getData(), (int) s.getSize()); }

    // One audio block: what the host set reaches the processor, with the MIDI given.
    void block (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        instance->processBlock (audio, midi);
    }
};

Hosted host (juce::VST3PluginFormat& format, const juce::PluginDescription& desc)
{
    Hosted h;
    juce::String error;
    h.instance = format.createInstanceFromDescription (desc, 48000.0, 512, error);
    if (h.instance != nullptr)
    {
        h.instance->prepareToPlay (48000.0, 512);
        h.params = ownParameters (*h.instance);
    }
    return h;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

juce::MemoryBlock componentBytes (const juce::XmlElement* xml)
{
    juce::MemoryBlock bytes;
    if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
        bytes.fromBase64Encoding (component->getAllSubText());
    return bytes;
}

// Where the bank chunk begins in the component's state, -1 when the state is not laid out as
// expected: the wrapper's private data must begin where a chunk of the full length ends.
int chunkOffset (const juce::MemoryBlock& component)
{
    const int chunk = find (component, header());
    const int magic = (int) component.getSize() - privateDataMagic.length();
    const auto* bytes = static_cast<const char*> (component.getData());
    const int privateData = chunk + chunkBytes + 8;

    const bool known = chunk >= 0 && magic - 8 >= privateData
                       && std::memcmp (bytes + magic, privateDataMagic.toRawUTF8(), (size_t) privateDataMagic.length()) == 0
                       && (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes + magic - 8) == (juce::int64) (magic - 8 - privateData);
    return known ? chunk : -1;
}

juce::MemoryBlock ourChunk (const juce::MemoryBlock& state)
{
    const auto component = componentBytes (stateXml (state).get());
    const int at = chunkOffset (component);
    return at < 0 ? juce::MemoryBlock() : juce::MemoryBlock (static_cast<const char*> (component.getData()) + at, chunkBytes);
}

// The state with another bank chunk in place of ours.
juce::MemoryBlock withChunk (const juce::MemoryBlock& state, const juce::MemoryBlock& chunk)
{
    auto xml = stateXml (state);
    const auto component = componentBytes (xml.get());
    const int at = chunkOffset (component);
    if (at < 0)
        return {};

    const auto* bytes = static_cast<const char*> (component.getData());
    juce::MemoryBlock rebuilt (bytes, (size_t) at);
    rebuilt.append (chunk.getData(), chunk.getSize());
    rebuilt.append (bytes + at + chunkBytes, component.getSize() - (size_t) (at + chunkBytes));

    auto* element = xml->getChildByName ("IComponent");
    element->deleteAllTextElements();
    element->addTextElement (rebuilt.toBase64Encoding());

    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return out;
}

juce::String placeText (const juce::MemoryBlock& chunk)
{
    if ((int) chunk.getSize() != chunkBytes)
        return "none";
    const auto* p = static_cast<const juce::uint8*> (chunk.getData()) + firstLayoutBytes;
    return "synth bank " + juce::String (p[0]) + ", program " + juce::String (p[1]) + ", volume " + juce::String (p[2]);
}

int placeByte (const Hosted& h, int which)
{
    const auto chunk = ourChunk (h.state());
    return (int) chunk.getSize() == chunkBytes ? static_cast<const juce::uint8*> (chunk.getData())[firstLayoutBytes + which] : -1;
}

// The plug-in's own values, as a host reads them right after restoring its state: the VST3
// wrapper then takes every value from the processor.
Values ownValues (Hosted& oracle, const juce::MemoryBlock& state)
{
    oracle.restore (state);
    return oracle.hostValues();
}

int differing (const Values& a, const Values& b)
{
    int n = 0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n + (int) std::max (a.size(), b.size()) - (int) std::min (a.size(), b.size());
}

juce::String firstDifferences (const Hosted& h, const Values& read, const Values& own)
{
    juce::StringArray items;
    for (size_t i = 0; i < read.size() && i < own.size() && items.size() < 4; ++i)
        if (read[i] != own[i])
            items.add (juce::String ((int) i) + " \"" + h.params[(int) i]->getName (64) + "\" " + juce::String (read[i], 4)
                       + " for " + juce::String (own[i], 4));
    return juce::String (differing (read, own)) + " differ: " + items.joinIntoString ("; ");
}

//==============================================================================
using namespace editorPlaces;

struct OpenEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<hostsupport::EditorWindow> window;

    juce::Point<int> origin() const { return window->editorScreenBounds().getPosition(); }

    // Opens it and waits until it is painted on the screen.
    bool open (Hosted& h)
    {
        editor.reset (h.instance->createEditorIfNeeded());
        if (editor == nullptr)
            return false;
        window = std::make_unique<hostsupport::EditorWindow> (*editor);
        return hostsupport::pumpUntil ([&] { return bankColumnsPainted (origin()); }, waitMs);
    }

    void close()
    {
        window.reset();
        editor.reset();
        hostsupport::pump (200);
    }
};

// After a road that changes values, the host's copy comes to equal the plug-in's own, with or
// without an editor open: JUCE's hosting lends a run loop only to an editor, so without one the
// plug-in asks it from a thread of its own to read the values again.
void checkRoad (Hosted& a, Hosted& oracle, const juce::String& road, const std::function<void()>& take,
                const std::function<bool()>& taken = nullptr)
{
    const auto before = a.hostValues();
    take();
    if (taken != nullptr && ! hostsupport::pumpUntil (taken, waitMs))
    {
        check (false, road + ": it happened");
        return;
    }

    const auto own = ownValues (oracle, a.state());
    check (differing (before, own) > 0, road + ": " + juce::String (differing (before, own)) + " values changed");

    const bool follows = hostsupport::pumpUntil ([&] { return a.hostValues() == own; }, waitMs);
    check (follows, road + ": the values the host reads are the plug-in's own"
                        + (follows ? juce::String() : " (" + firstDifferences (a, a.hostValues(), own) + ")"));
}

// A project saved and reopened: the state restored into a new instance, then every value the
// host had read written back in index order, as text with six decimals, the way hosts keep them.
void checkReopen (juce::VST3PluginFormat& format, const juce::PluginDescription& desc, Hosted& a, Hosted& oracle,
                  const juce::String& where)
{
    const auto read = a.hostValues();
    const auto saved = a.state();
    const auto savedChunk = ourChunk (saved);

    auto b = host (format, desc);
    if (b.instance == nullptr || b.params.size() != a.params.size())
    {
        check (false, "an instance to reopen the project in");
        return;
    }

    b.restore (saved);
    for (int i = 0; i < b.params.size(); ++i)
        b.params[i]->setValue (juce::String (read[(size_t) i], 6).getFloatValue());
    b.block(); // the values written reach the processor with the next block too

    const auto after = b.state();
    const auto afterChunk = ourChunk (after);
    check (afterChunk == savedChunk,
           "reopened with a place in " + where + " (" + placeText (savedChunk) + "), the values written back change no byte of the bank chunk"
               + (afterChunk == savedChunk ? juce::String() : " (now " + placeText (afterChunk) + ")"));

    const auto own = ownValues (oracle, after);
    check (own == read, "reopened with a place in " + where + ", the plug-in's values are those the host had read"
                            + (own == read ? juce::String() : " (" + firstDifferences (b, read, own) + ")"));

    b.instance->releaseResources();
}

void checkEditorRoads (juce::VST3PluginFormat& format, const juce::PluginDescription& desc, Hosted& a, Hosted& oracle)
{
    // The first editor of an instance shows the about panel, which holds the clicks while it is
    // up; an editor closed and opened again does not.
    OpenEditor first;
    check (first.open (a), "the editor is on the screen");
    first.close();

    OpenEditor e;
    check (e.open (a), "the editor is on the screen again");
    if (e.editor == nullptr)
        return;

    const auto beforeBanks = grabBankColumns (e.origin());
    const bool browser = clickAt (e.origin() + banksButton)
                         && hostsupport::pumpUntil ([&] { return bankBrowserShows (beforeBanks, e.origin()); }, waitMs);
    check (browser, "a click on BANKS shows the bank browser");

    if (browser)
    {
        const int program = placeByte (a, 1);
        checkRoad (a, oracle, "the bank browser chose a factory bank", [&] { clickAt (e.origin() + bankButton (18)); },
                   [&] { return placeByte (a, 0) == 18; });
        checkRoad (a, oracle, "the bank browser chose a program", [&] { clickAt (e.origin() + gridRow (2)); },
                   [&] { return placeByte (a, 0) == 18 && placeByte (a, 1) != program; });
    }

    if (desc.isInstrument)
    {
        // The audio block selects the program of the host's program change, as the engine does.
        checkRoad (a, oracle, "a program change in the host's MIDI", [&] {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::programChange (1, 11), 0);
            a.block (midi);
        }, [&] { return placeByte (a, 1) == 11; });
    }

    if (placeByte (a, 0) >= 16)
        checkReopen (format, desc, a, oracle, "a factory bank");
    else
        check (false, "the place is in a factory bank for the reopen");

    e.close();
}

// The first layout (without the place) still loads; a chunk of any other length is refused whole.
void checkChunkLengths (juce::VST3PluginFormat& format, const juce::PluginDescription& desc, const juce::MemoryBlock& saved)
{
    auto c = host (format, desc);
    if (c.instance == nullptr)
    {
        check (false, "an instance for the chunk lengths");
        return;
    }

    const auto chunk = ourChunk (saved);
    const auto fresh = ourChunk (c.state());
    const juce::MemoryBlock firstLayout (chunk.getData(), (size_t) firstLayoutBytes);
    c.restore (withChunk (saved, firstLayout));
    const auto loaded = ourChunk (c.state());
    const bool same = loaded.getSize() == (size_t) chunkBytes && juce::MemoryBlock (loaded.getData(), (size_t) firstLayoutBytes) == firstLayout;
    check (same && placeText (loaded) == placeText (fresh),
           "a state without the place loads whole and keeps the instance's place (" + placeText (loaded) + ")");

    for (int length : { firstLayoutBytes - 1, firstLayoutBytes + 1, chunkBytes - 1, chunkBytes + 1 })
    {
        // Another current image, which a chunk taken would bring.
        auto odd = chunk;
        odd[currentImageOffset + 100] = (char) (odd[currentImageOffset + 100] ^ 0x55);
        odd.setSize ((size_t) length, true);

        const auto before = ourChunk (c.state());
        c.restore (withChunk (saved, odd));
        check (ourChunk (c.state()) == before, "a state whose bank chunk is " + juce::String (length) + " bytes is refused whole");
    }

    c.instance->releaseResources();
}
} // namespace

void checkHostCopy (juce::VST3PluginFormat& format, const juce::PluginDescription& desc)
{
    auto a = host (format, desc);
    auto oracle = host (format, desc);
    check (a.instance != nullptr && oracle.instance != nullptr, "instances for the host's copy");
    if (a.instance == nullptr || oracle.instance == nullptr)
        return;

    const auto layoutKnown = ourChunk (a.state()).getSize() == (size_t) chunkBytes;
    check (layoutKnown, "the state holds the bank chunk with its place where the VST3 wrapper puts it");
    if (! layoutKnown)
        return;

    checkRoad (a, oracle, "the host chose preset 5", [&] { a.instance->setCurrentProgram (5); });
    checkRoad (a, oracle, "the host wrote BANK and PROGRAM", [&] {
        a.params[0]->setValue (3.0f / 15.0f);
        a.params[1]->setValue (7.0f / 15.0f);
    });

    a.params[2]->setValue (73.0f / 127.0f); // VOLUME, which only the state's place keeps
    checkReopen (format, desc, a, oracle, "a user bank");

    checkEditorRoads (format, desc, a, oracle);
    checkChunkLengths (format, desc, a.state());

    a.instance->releaseResources();
    oracle.instance->releaseResources();
}
} // namespace hostcheck
