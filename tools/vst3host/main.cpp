// Loads a VST3 bundle through JUCE's VST3 hosting and checks what a host sees of it.
// Exit code 0 when every requested check passes.

#include "EditorLoopChecks.h"
#include "FactoryInfo.h"
#include "HostCopyChecks.h"
#include "HostSupport.h"
#include "LockingHostChecks.h"
#include "ParameterChecks.h"
#include "PatchOrderChecks.h"
#include "ThreadChecks.h"

#include <atomic>
#include <iostream>
#include <map>

namespace
{
int failures = 0;

// JUCE's hosting asserts when a plug-in asks it to read the values again from another thread
// than its message thread, and then reads them on its message thread. A plug-in does that where
// the host lends it no run loop (JUCE's own plug-ins do too), so that assertion is a note here.
// Every other assertion is written as JUCE writes it, which fails the test.
class AssertionLog final : public juce::Logger
{
public:
    // Installs itself as JUCE's logger for as long as it lives; main builds it after the GUI
    // initialiser, so it is removed again before JUCE shuts down.
    AssertionLog() { juce::Logger::setCurrentLogger (this); }
    ~AssertionLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        // Only a message that matches this whole text is counted and held back. Any other
        // assertion text, including a longer or differently worded one, goes through to standard
        // error unchanged.
        if (message == juce::String ("JUCE Assertion failure in ") + VEMORA_HOSTING_RESTART_ASSERTION)
        {
            ++restartsOffMessageThread;
            return;
        }
        std::cerr << message << std::endl;
    }

    // Read by summary, which prints it as a note; it never adds to the failure count.
    int restartsOffMessageThread = 0;
};

// Lets summary reach the log without passing it through run. It stays null until main sets it, and
// summary checks for that.
AssertionLog* assertionLog = nullptr;

// What JUCE's hosting hands on of the plug-in's calls back: a telling to read the values again
// (programChanged) and one to save the state again (setDirty, nonParameterStateChanged). From
// any thread.
struct HostTellings final : public juce::AudioProcessorListener
{
    // Parameter changes are ignored; only the change details below are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Each call adds at most one to each counter. A single call with both flags set counts
        // once as a read and once as a save.
        reads += details.programChanged ? 1 : 0;
        saves += details.nonParameterStateChanged ? 1 : 0;
    }

    // Atomic because the plug-in's calls may arrive on any thread, while the message thread reads
    // both counters inside pumpUntil.
    std::atomic<int> reads { 0 }, saves { 0 };
};
} // namespace

// Every check in the tool, including those in the other check files, reports here. Each one prints
// one line with a six-character prefix, and each failure adds to the count that summary turns into
// the exit code.
void hostcheck::check (bool ok, const juce::String& what)
{
    std::cout << (ok ? "ok    " : "FAIL  ") << what << std::endl;
    if (! ok)
        ++failures;
}

namespace
{
using hostcheck::check;

// The last line, and the exit code: 0 when every check passed.
int summary()
{
    // The note comes before the final line, so the final line is always the pass/fail verdict.
    if (assertionLog != nullptr && assertionLog->restartsOffMessageThread > 0)
        std::cout << "note: the plug-in asked JUCE's hosting from another thread to read the values again ("
                  << assertionLog->restartsOffMessageThread << " time(s))" << std::endl;
    std::cout << (failures == 0 ? "all checks passed" : juce::String (failures) + " check(s) failed") << std::endl;
    // Any single failed check makes the exit code 1; 2 is kept for a missing bundle argument in
    // main.
    return failures == 0 ? 0 : 1;
}

// Splits on commas and skips blank items: "3, 5,,7" gives [3, 5, 7]. An item that is not a number
// becomes 0 through getIntValue.
juce::Array<int> parseIndexes (const juce::String& list)
{
    juce::Array<int> indexes;
    for (const auto& item : juce::StringArray::fromTokens (list, ",", ""))
        if (item.trim().isNotEmpty())
            indexes.add (item.trim().getIntValue());
    return indexes;
}

struct Options
{
    juce::String bundle, name, category, version, screenshot;
    // -1 means the count was not asked for, so run skips that check; 0 is a real expectation.
    int params = -1, programs = -1;
    bool synth = false, effect = false, state = false, editor = false, stereoBuses = false;
    bool distinctIds = false, idsAreIndexes = false, threads = false, twoEditors = false, hostCopy = false;
    bool lockingHost = false, patchOrders = false;
    // Keyed by parameter index among the plug-in's own parameters, not the host's full list.
    std::map<int, juce::String> paramNames;
    hostcheck::ValueChecks values;
};

// Any argument that is not a known flag is taken as the bundle, so the last such argument wins. A
// flag that needs a value but comes last gets an empty string.
Options parse (int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        // Advances i past the value it returns, so the loop does not read that value again as a
        // flag or bundle.
        auto next = [&] { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };

        if (a == "--name")            o.name = next();
        else if (a == "--category")   o.category = next();
        else if (a == "--version")    o.version = next();
        else if (a == "--params")     o.params = next().getIntValue();
        else if (a == "--param-name")
        {
            const auto spec = next();
            // For example "--param-name 2=Cutoff" stores "Cutoff" under index 2.
            o.paramNames[spec.upToFirstOccurrenceOf ("=", false, false).getIntValue()] = spec.fromFirstOccurrenceOf ("=", false, false);
        }
        else if (a == "--programs")   o.programs = next().getIntValue();
        else if (a == "--synth")      o.synth = true;
        else if (a == "--effect")     o.effect = true;
        else if (a == "--state")      o.state = true;
        else if (a == "--editor")     o.editor = true;
        else if (a == "--stereo-buses") o.stereoBuses = true;
        else if (a == "--screenshot") o.screenshot = next();
        else if (a == "--distinct-ids") o.distinctIds = true;
        else if (a == "--ids-are-indexes") o.idsAreIndexes = true;
        else if (a == "--threads")    o.threads = true;
        else if (a == "--two-editors") o.twoEditors = true;
        else if (a == "--host-copy")  o.hostCopy = true;
        else if (a == "--locking-host") o.lockingHost = true;
        else if (a == "--patch-orders") o.patchOrders = true;
        else if (a == "--reference")  o.values.referenceTool = next();
        else if (a == "--variant")    o.values.variant = next();
        else if (a == "--check-params") o.values.params.addArray (parseIndexes (next()));
        else if (a == "--state-params") o.values.stateParams.addArray (parseIndexes (next()));
        else if (a == "--expect-text")
        {
            const auto spec = next();
            o.values.expectedTexts[spec.upToFirstOccurrenceOf ("=", false, false)] = spec.fromFirstOccurrenceOf ("=", false, false);
        }
        else                          o.bundle = a;
    }
    return o;
}

int run (const Options& o)
{
    juce::VST3PluginFormat format;
    int numTypes = 0;
    const auto described = hostsupport::describe (format, o.bundle, &numTypes);
    // Reported before the null test, so a bundle that cannot be described still prints its type
    // count. The early return that follows skips summary.
    check (numTypes == 1, "bundle holds one plug-in (" + juce::String (numTypes) + ")");
    if (described == nullptr)
        return 1;

    const auto& desc = *described;
    std::cout << "plug-in: " << desc.name << " | category: " << desc.category
              << " | instrument: " << (int) desc.isInstrument << std::endl;

    if (o.name.isNotEmpty())     check (desc.name == o.name, "name is " + o.name);
    if (o.category.isNotEmpty()) check (desc.category == o.category, "category is " + o.category);
    if (o.synth)                 check (desc.isInstrument, "instrument category");
    if (o.effect)                check (! desc.isInstrument, "effect category");
    if (o.version.isNotEmpty())
    {
        check (desc.version == o.version, "version is " + o.version + " (\"" + desc.version + "\")");
        // Resolves the bundle relative to the working directory and reads the class versions
        // straight from its factory, independently of JUCE's description.
        const auto versions = hostcheck::factoryClassVersions (juce::File::getCurrentWorkingDirectory().getChildFile (o.bundle));
        int matching = 0;
        for (const auto& v : versions)
            matching += v == o.version ? 1 : 0;
        // An empty list fails as well, so a factory that reports no classes cannot pass vacuously.
        check (! versions.isEmpty() && matching == versions.size(),
               "every factory class is version " + o.version + " (" + versions.joinIntoString (", ") + ")");
    }

    // A host of the tool's own, not JUCE's: the other checks need no instance of JUCE's hosting.
    if (o.lockingHost || o.patchOrders)
    {
        // These two checks run their own host, and the return below skips every JUCE-instance
        // check after them, even if other flags were given.
        const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (o.bundle);
        if (o.lockingHost)
            hostcheck::checkLockingHost (bundle, desc.isInstrument);
        if (o.patchOrders)
            hostcheck::checkPatchOrders (bundle, desc.isInstrument);
        return summary();
    }

    juce::String error;
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    // Timed on its own, so the reported milliseconds cover instantiation only.
    auto instance = format.createInstanceFromDescription (desc, 48000.0, 512, error);
    const auto createMs = juce::Time::getMillisecondCounterHiRes() - t0;
    check (instance != nullptr, "instantiated" + (error.isEmpty() ? juce::String() : " (" + error + ")"));
    if (instance == nullptr)
        return 1;
    std::cout << "instantiation: " << juce::String (createMs, 2) << " ms" << std::endl;

    if (o.stereoBuses)
    {
        for (bool isInput : { true, false })
        {
            const juce::String expected = isInput ? "Input" : "Output";
            // A side with any bus count other than exactly one fails without its buses being
            // inspected.
            auto* bus = instance->getBusCount (isInput) == 1 ? instance->getBus (isInput, 0) : nullptr;
            check (bus != nullptr && bus->getName() == expected && bus->getDefaultLayout() == juce::AudioChannelSet::stereo(),
                   "one stereo bus \"" + expected + "\"");
        }
    }

    const auto params = hostcheck::ownParameters (*instance);
    std::cout << "host parameters: " << instance->getParameters().size() << ", of the plug-in: " << params.size() << std::endl;

    if (o.params >= 0)
        check (params.size() == o.params, "parameters: " + juce::String (params.size()));
    // An index outside the parameter list fails, and the report then leaves out the actual name.
    for (const auto& [index, expected] : o.paramNames)
        check (juce::isPositiveAndBelow (index, params.size()) && params[index]->getName (256) == expected,
               "parameter " + juce::String (index) + " is \"" + expected + "\""
                   + (juce::isPositiveAndBelow (index, params.size()) ? " (\"" + params[index]->getName (256) + "\")" : juce::String()));

    if (o.distinctIds)
        hostcheck::checkDistinctIds (*instance);
    if (o.idsAreIndexes)
        hostcheck::checkIdsAreIndexes (*instance);

    if (o.programs >= 0)
    {
        check (instance->getNumPrograms() == o.programs, "programs: " + juce::String (instance->getNumPrograms()));
        int named = 0;
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            named += instance->getProgramName (i).isNotEmpty() ? 1 : 0;
        check (named == instance->getNumPrograms(), "every program has a name");
    }

    // Prepares the plug-in and runs one silent 512-sample stereo block through it before any state
    // or editor check.
    instance->prepareToPlay (48000.0, 512);
    {
        juce::AudioBuffer<float> audio (2, 512);
        audio.clear();
        juce::MidiBuffer midi;
        instance->processBlock (audio, midi);
    }

    if (o.state)
    {
        // A state that differs from a fresh instance's: another program chosen.
        const int chosen = instance->getNumPrograms() > 5 ? 5 : 0;
        HostTellings tellings;
        instance->addListener (&tellings);
        instance->setCurrentProgram (chosen);
        check (instance->getCurrentProgram() == chosen, "program " + juce::String (chosen) + " chosen");

        // The host made that change itself: it is told to read the values, never to save the state.
        // A telling to save would come no later than the one to read.
        const bool read = hostsupport::pumpUntil ([&] { return tellings.reads > 0; }, 10000);
        // Waits up to ten seconds for the read telling. A save telling is checked only after that
        // wait, since it would have arrived no later than the read.
        check (read && tellings.saves == 0, "the program chosen by the host: it is told to read the values again ("
                                                + juce::String (tellings.reads.load()) + "), not to save the state ("
                                                + juce::String (tellings.saves.load()) + ")");
        // The listener is a local object, so it has to be removed before it goes out of scope.
        instance->removeListener (&tellings);

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        check (saved.getSize() > 0, "state saved (" + juce::String ((int) saved.getSize()) + " bytes)");

        auto second = format.createInstanceFromDescription (desc, 48000.0, 512, error);
        check (second != nullptr, "second instance");
        if (second != nullptr)
        {
            // The saved bytes go into a fresh instance, whose own saved state must then match byte
            // for byte.
            second->setStateInformation (saved.getData(), (int) saved.getSize());
            juce::MemoryBlock restored;
            second->getStateInformation (restored);
            check (restored == saved, "state restored through the host is identical");
            // Compares against the first instance's program, which is the one chosen above.
            check (second->getCurrentProgram() == instance->getCurrentProgram(), "current program restored");
        }
    }

    if (o.values.referenceTool.isNotEmpty())
        hostcheck::checkValuesThroughHost (format, desc, o.values);

    // Until a host's editor window brings its run loop, the plug-in's message thread is one of its
    // own; after that it is the host's. Instances are built and released from both sides of each.
    if (o.threads)
        hostcheck::checkInstancesOnThreads (format, desc, "before any editor");

    if (o.editor)
    {
        const auto e0 = juce::Time::getMillisecondCounterHiRes();
        // The timer started before the editor was created and is read after the window is built,
        // so the open time covers both.
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        check (editor != nullptr, "editor created");
        if (editor != nullptr)
        {
            auto window = std::make_unique<hostsupport::EditorWindow> (*editor);
            const auto openMs = juce::Time::getMillisecondCounterHiRes() - e0;
            std::cout << "editor open: " << juce::String (openMs, 2) << " ms, size "
                      << editor->getWidth() << " x " << editor->getHeight() << std::endl;
            check (editor->getWidth() > 0 && editor->getHeight() > 0, "editor has a size");

            // Gives the editor a second and a half of message dispatch before it is measured or
            // captured.
            hostsupport::pump (1500);

            if (o.screenshot.isNotEmpty())
            {
                auto shot = hostsupport::grabScreen (editor->getScreenBounds());
                juce::File file (o.screenshot);
                // Deleted first because JUCE's FileOutputStream appends to an existing file
                // instead of replacing it.
                file.deleteFile();
                juce::FileOutputStream out (file);
                juce::PNGImageFormat png;
                check (shot.isValid() && out.openedOk() && png.writeImageToStream (shot, out),
                       "screenshot written to " + file.getFullPathName());
            }

            if (o.threads)
                hostcheck::checkInstancesOnThreads (format, desc, "while an editor is open");

            // The window goes before the editor it was built around. The pump afterwards lets
            // messages from the closing run before the next checks.
            window.reset();
            editor.reset();
            hostsupport::pump (200);
        }
    }

    if (o.twoEditors)
        hostcheck::checkTwoEditors (format, desc);

    if (o.hostCopy)
        hostcheck::checkHostCopy (format, desc);

    // Resources are released while the instance still exists, then the instance itself is
    // destroyed.
    instance->releaseResources();
    instance.reset();

    return summary();
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    // With no bundle given, usage is printed and the tool exits with 2, which sets this apart from
    // a failed check.
    if (options.bundle.isEmpty())
    {
        std::cerr << "usage: vemora_vst3host <bundle.vst3> [--name N] [--category C] [--version V] [--synth|--effect] [--stereo-buses] [--params N]\n"
                     "       [--param-name I=NAME]... (parameters counted without the wrapper's own)\n"
                     "       [--programs N] [--state] [--editor] [--screenshot file.png]\n"
                     "       [--distinct-ids] [--ids-are-indexes] [--threads] [--two-editors] [--host-copy] [--locking-host] [--patch-orders]\n"
                     "       [--reference vemora_paramref --variant instrument|control --check-params I,I,...\n"
                     "        [--state-params I,I,...] [--expect-text I@VALUE=TEXT]...]\n";
        return 2;
    }

    // JUCE must be initialised before the logger and before any hosting. Declaring them in this
    // order destroys the logger first.
    juce::ScopedJuceInitialiser_GUI init;
    AssertionLog log;
    // Published for summary only after the logger is fully built.
    assertionLog = &log;
    return run (options);
}
