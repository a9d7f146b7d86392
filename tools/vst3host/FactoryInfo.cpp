/*
 * Loads a VST3 bundle's Linux shared library directly with dlopen and asks its factory for the
 * version string of each class. The calls follow a fixed order: ModuleEntry, then
 * GetPluginFactory, then a query for IPluginFactory2 and a read of each class's record, then
 * releasing the interfaces, ModuleExit and dlclose.
 */
#include "FactoryInfo.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

namespace hostcheck
{
juce::StringArray factoryClassVersions (const juce::File& bundle)
{
    // For example, Foo.vst3 resolves to Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    void* handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr)
        return {};

    using Entry = bool (*) (void*);
    using Exit = bool (*)();
    using GetFactory = Steinberg::IPluginFactory* (*)();
    const auto moduleEntry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<Exit> (::dlsym (handle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));

    juce::StringArray versions;
    // ModuleEntry must succeed before the factory is used, and ModuleExit is called only when it
    // did.
    if (moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr && moduleEntry (handle))
    {
        if (auto* factory = getFactory())
        {
            Steinberg::IPluginFactory2* factory2 = nullptr;
            // Only IPluginFactory2 offers getClassInfo2; the reference that queryInterface adds is
            // released after the loop.
            if (factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)) == Steinberg::kResultOk
                && factory2 != nullptr)
            {
                for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
                {
                    Steinberg::PClassInfo2 info;
                    // Classes whose record cannot be read are skipped, so the list can be shorter
                    // than countClasses().
                    if (factory2->getClassInfo2 (i, &info) == Steinberg::kResultOk)
                        versions.add (juce::String (juce::CharPointer_UTF8 (info.version)));
                }
                factory2->release();
            }
            factory->release();
        }
        // Called after both factory references have been released, so the module is left with none
        // of them held.
        moduleExit();
    }

    ::dlclose (handle);
    return versions;
}
} // namespace hostcheck
