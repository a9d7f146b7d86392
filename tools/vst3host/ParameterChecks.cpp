/*
 * Checks the plug-in's parameters as a VST3 host addresses them, through a JUCE hosted instance,
 * and reports each result through check. ownParameters drops what the wrapper adds, so the id
 * checks can require plug-in ids to equal indexes followed by the wrapper's own.
 * checkValuesThroughHost runs a separate reference process on the same ordered (index, value)
 * list, sets each value through the host, and compares the edit controller's text with the
 * reference's line of the same position. It then saves the state, restores it into a fresh
 * instance, and compares the texts of the state parameters.
 */
#include "ParameterChecks.h"

#include "HostSupport.h"

#include <functional>
#include <iostream>
#include <vector>

namespace hostcheck
{
namespace
{
// Ending on the maximum, so that most saved values differ from a fresh instance's.
constexpr float setValues[] = { 0.0f, 0.3f, 1.0f };
// Upper bound for each runUntil; a value that never arrives costs this long, and the comparison
// made afterwards reports it.
constexpr int waitMs = 3000;

// Recognised by identity with the bypass parameter or by name, so a plug-in parameter named
// "Program" or starting "MIDI CC " would be dropped too.
bool isWrapperParameter (juce::AudioPluginInstance& instance, juce::AudioProcessorParameter* p)
{
    const auto name = p->getName (256);
    return p == instance.getBypassParameter() || name == "Program" || name.startsWith ("MIDI CC ");
}

// The VST3 id a host stores for the parameter.
juce::String vst3Id (juce::AudioProcessorParameter* p)
{
    // Parameters that are not hosted VST3 ones get an empty id, so several of them would collide
    // with each other in checkDistinctIds.
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
    return hosted != nullptr ? hosted->getParameterID() : juce::String();
}

// Uses juce::String's float formatting, so keys in expectedTexts must be written the same way to
// be found.
juce::String key (int index, float value)
{
    return juce::String (index) + "@" + juce::String (value);
}

// Runs audio blocks and the message loop until the condition holds or the time is up; the
// host's values reach the plug-in with its next block, its replies through the message loop.
bool runUntil (juce::AudioPluginInstance& instance, const std::function<bool()>& done)
{
    // Stereo, 512 samples, cleared before every block, so the plug-in only ever receives silence
    // and no MIDI.
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;

    for (;;)
    {
        audio.clear();
        midi.clear();
        instance.processBlock (audio, midi);
        hostsupport::pump (1);

        // The condition is tested before the deadline, so one met on the last pass still counts as
        // reached.
        if (done())
            return true;
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
    }
}

juce::String hostText (juce::AudioProcessorParameter& p)
{
    // The edit controller's text of the current value, as a host shows it.
    return p.getText (p.getValue(), 1024);
}

// The processor's own texts after each of the values, in order, from the reference tool.
juce::StringArray referenceTexts (const ValueChecks& options, const std::vector<std::pair<int, float>>& sets)
{
    // A fresh, nonexistent folder, so the reference processor starts from default settings; it is
    // deleted afterwards.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vemora_paramref", "");
    folder.createDirectory();

    juce::StringArray args { options.referenceTool, options.variant, folder.getFullPathName() };
    for (const auto& [index, value] : sets)
        args.add (juce::String (index) + ":" + juce::String (value));

    juce::ChildProcess child;
    juce::StringArray lines;
    // If the tool fails to start, takes over 30 s or exits non-zero, the result is empty, which
    // the caller's size check reports.
    if (child.start (args, juce::ChildProcess::wantStdOut))
    {
        const auto output = child.readAllProcessOutput();
        if (child.waitForProcessToFinish (30000) && child.getExitCode() == 0)
            lines = juce::StringArray::fromLines (output);
    }

    folder.deleteRecursively();
    return lines;
}
} // namespace

juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : instance.getParameters())
        if (! isWrapperParameter (instance, p))
            params.add (p);
    return params;
}

void checkDistinctIds (juce::AudioPluginInstance& instance)
{
    // The first parameter with an id stays in the map; each later one with that id is a collision,
    // and only the first five are printed.
    std::map<juce::String, juce::AudioProcessorParameter*> seen;
    int collisions = 0;

    for (auto* p : instance.getParameters())
    {
        const auto id = vst3Id (p);
        const auto [it, inserted] = seen.emplace (id, p);
        if (! inserted)
        {
            if (++collisions <= 5)
                std::cout << "      id " << id << ": \"" << it->second->getName (256) << "\" (index "
                          << it->second->getParameterIndex() << ") and \"" << p->getName (256) << "\" (index "
                          << p->getParameterIndex() << ")" << std::endl;
        }
    }

    check (collisions == 0, "every one of the " + juce::String (instance.getParameters().size())
                                + " hosted parameters has a VST3 id of its own (" + juce::String (collisions) + " collisions)");
}

void checkIdsAreIndexes (juce::AudioPluginInstance& instance)
{
    const auto params = ownParameters (instance);
    int wrong = 0;
    for (int i = 0; i < params.size(); ++i)
    {
        // Compares with the position among the plug-in's own parameters, not with
        // getParameterIndex.
        if (vst3Id (params[i]) != juce::String (i))
        {
            if (++wrong <= 5)
                std::cout << "      parameter " << i << " has id " << vst3Id (params[i]) << std::endl;
        }
    }

    check (wrong == 0, "the VST3 id of each plug-in parameter is its index (" + juce::String (wrong) + " differ)");

    // The wrapper's own follow: bypass, program list, then the MIDI controllers.
    const int n = params.size();
    // With 40 own parameters the wrapper's must have ids 40, 41 and 42; one that is absent leaves
    // its id empty and fails.
    juce::String bypassId, programId, firstControllerId;
    for (auto* p : instance.getParameters())
    {
        const auto name = p->getName (256);
        if (p == instance.getBypassParameter())
            bypassId = vst3Id (p);
        else if (name == "Program")
            programId = vst3Id (p);
        else if (name == "MIDI CC 0|0")
            firstControllerId = vst3Id (p);
    }

    check (bypassId == juce::String (n) && programId == juce::String (n + 1) && firstControllerId == juce::String (n + 2),
           "bypass, program and the first MIDI controller follow as " + juce::String (n) + ", " + juce::String (n + 1) + ", "
               + juce::String (n + 2) + " (" + bypassId + ", " + programId + ", " + firstControllerId + ")");
}

void checkValuesThroughHost (juce::VST3PluginFormat& format, const juce::PluginDescription& desc, const ValueChecks& options)
{
    // For params {4, 9} the list is (4,0), (4,0.3), (4,1), (9,0) and so on; the reference prints
    // one line per entry, so expected[n] belongs to sets[n].
    std::vector<std::pair<int, float>> sets;
    for (int index : options.params)
        for (float value : setValues)
            sets.emplace_back (index, value);

    const auto expected = referenceTexts (options, sets);
    check (expected.size() >= (int) sets.size(), "the reference processor answered (" + juce::String (expected.size()) + " texts)");
    // Fewer texts than entries would index past the end of expected.
    if (expected.size() < (int) sets.size())
        return;

    juce::String error;
    auto probe = format.createInstanceFromDescription (desc, 48000.0, 512, error);
    check (probe != nullptr, "instance for the value checks");
    if (probe == nullptr)
        return;
    probe->prepareToPlay (48000.0, 512);
    const auto params = ownParameters (*probe);

    // Each parameter set to each value through the host; its text, read back through the edit
    // controller, is the processor's.
    for (size_t n = 0; n < sets.size();)
    {
        const int index = sets[n].first;
        // A missing parameter still skips its three entries, keeping n aligned with expected.
        if (! juce::isPositiveAndBelow (index, params.size()))
        {
            check (false, "parameter " + juce::String (index) + " exists");
            n += std::size (setValues);
            continue;
        }

        auto& param = *params[index];
        juce::StringArray mismatches, seenTexts;

        // Consumes every consecutive entry of this index, so an index listed twice in a row is
        // handled in one pass.
        for (; n < sets.size() && sets[n].first == index; ++n)
        {
            const float value = sets[n].second;
            const auto& want = expected[(int) n];

            param.setValue (value);
            // The result is ignored: the text is read again below, so a timeout shows up as a
            // mismatch.
            runUntil (*probe, [&] { return hostText (param) == want; });
            const auto got = hostText (param);
            seenTexts.add (got);

            if (got != want)
                mismatches.add ("at " + juce::String (value) + " \"" + got + "\", processor \"" + want + "\"");

            // Literal texts are checked beside the reference's, and both can add a mismatch for
            // one value.
            const auto literal = options.expectedTexts.find (key (index, value));
            if (literal != options.expectedTexts.end() && got != literal->second)
                mismatches.add ("at " + juce::String (value) + " \"" + got + "\", expected \"" + literal->second + "\"");
        }

        check (mismatches.isEmpty(), "parameter " + juce::String (index) + " \"" + param.getName (256)
                                         + "\" set through the host reads back as the processor's text ("
                                         + (mismatches.isEmpty() ? seenTexts.joinIntoString (" / ") : mismatches.joinIntoString ("; "))
                                         + ")");
    }

    // The state saved through the host brings the values back in a fresh instance.
    std::map<int, juce::String> before;
    // Read from the first instance before saving, after the value loop left each parameter at 1.
    for (int index : options.stateParams)
        if (juce::isPositiveAndBelow (index, params.size()))
            before[index] = hostText (*params[index]);

    juce::MemoryBlock saved;
    probe->getStateInformation (saved);
    probe->releaseResources();
    // The first instance is gone before the fresh one is made, so nothing it holds can reach the
    // restore.
    probe.reset();

    auto restored = format.createInstanceFromDescription (desc, 48000.0, 512, error);
    check (restored != nullptr, "fresh instance for the restore");
    if (restored == nullptr)
        return;
    restored->prepareToPlay (48000.0, 512);
    const auto restoredParams = ownParameters (*restored);
    // With different counts the saved indexes would not name the same parameters.
    if (restoredParams.size() != params.size())
    {
        check (false, "fresh instance has the same parameters");
        return;
    }

    // Counts values the fresh instance already showed differently, before any restore.
    int differedBefore = 0;
    for (const auto& [index, text] : before)
        differedBefore += hostText (*restoredParams[index]) != text ? 1 : 0;

    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    // Waits until every saved text is back or time is up; each parameter is then checked on its
    // own below.
    runUntil (*restored, [&] {
        for (const auto& [index, text] : before)
            if (hostText (*restoredParams[index]) != text)
                return false;
        return true;
    });

    for (const auto& [index, text] : before)
    {
        const auto got = hostText (*restoredParams[index]);
        check (got == text, "parameter " + juce::String (index) + " restored through the host: \"" + got + "\""
                                + (got == text ? juce::String() : ", saved \"" + text + "\""));
    }

    // Otherwise a restore that did nothing would pass.
    check (differedBefore > 0, juce::String (differedBefore) + " of the restored values differed in the fresh instance");

    restored->releaseResources();
}
} // namespace hostcheck
