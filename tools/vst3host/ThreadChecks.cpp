#include "ThreadChecks.h"

#include "HostSupport.h"
#include "ParameterChecks.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <thread>

namespace hostcheck
{
namespace
{
constexpr int waitMs = 60000;

juce::File libraryOf (const juce::File& bundle)
{
    for (const auto& dir : bundle.getChildFile ("Contents").findChildFiles (juce::File::findDirectories, false, "*-linux"))
        for (const auto& so : dir.findChildFiles (juce::File::findFiles, false, "*.so"))
            return so;
    return {};
}

// The plug-in's audio component made and released through the bundle's own factory on the
// calling thread. JUCE's hosting hands every creation to its message thread, so the tool goes
// to the factory itself, after JUCE has loaded and entered the module.
bool buildAndReleaseThroughFactory (const juce::File& bundle)
{
    juce::DynamicLibrary library;
    if (! library.open (libraryOf (bundle).getFullPathName()))
        return false;

    using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*)();
    auto getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr)
        return false;

    bool built = false;
    for (Steinberg::int32 i = 0; i < factory->countClasses() && ! built; ++i)
    {
        Steinberg::PClassInfo info;
        if (factory->getClassInfo (i, &info) != Steinberg::kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        void* object = nullptr;
        if (factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &object) == Steinberg::kResultOk
            && object != nullptr)
        {
            static_cast<Steinberg::Vst::IComponent*> (object)->release();
            built = true;
        }
    }

    factory->release();
    return built;
}

// Runs the job on a thread of its own while this (the message) thread keeps dispatching. A job
// that never ends is a deadlock: reported, and the tool ends at once rather than hang.
bool runOnOtherThread (const std::function<bool()>& job, const juce::String& what)
{
    std::atomic<bool> done { false };
    bool result = false;
    std::thread worker ([&] {
        result = job();
        done = true;
    });

    if (! hostsupport::pumpUntil ([&] { return done.load(); }, waitMs))
    {
        check (false, what + " (still waiting after " + juce::String (waitMs / 1000) + " s)");
        std::cout.flush();
        std::_Exit (1);
    }

    worker.join();
    return result;
}
} // namespace

void checkInstancesOnThreads (juce::VST3PluginFormat& format, const juce::PluginDescription& desc,
                              const juce::String& when)
{
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (desc, 48000.0, 512, error);
        const bool built = instance != nullptr;
        instance.reset();
        hostsupport::pump (50);
        check (built, "instance built and released on the message thread " + when);
    }

    const juce::File bundle (desc.fileOrIdentifier);
    const auto what = "instance built and released on another thread " + when;
    check (runOnOtherThread ([bundle] { return buildAndReleaseThroughFactory (bundle); }, what), what);
}
} // namespace hostcheck
