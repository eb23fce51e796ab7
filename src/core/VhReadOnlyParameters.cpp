#include "core/VhReadOnlyParameters.h"

#include "core/VhMessageThreadCall.h"
#include "core/VhVst3Component.h"

// The plug-in interfaces come with the framework; they are not written for this build's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wpedantic", "-Wunused-parameter", "-Wnon-virtual-dtor")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

// A named namespace: its use of the plug-in interfaces' names stays inside it in a unity build.
namespace vhreadonlyparameters
{
using namespace Steinberg;

constexpr int listingTimeoutMs = 8000;

/** The least a controller may ask of its host while it lists its parameters. */
struct ParameterListingHost final : Vst::IHostApplication
{
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        name[0] = 0;
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

/** The factory of the bundle's module, which the framework's host has already loaded. */
IPluginFactory* loadedFactory (const juce::File& bundle)
{
    for (const auto& library : bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so"))
        if (auto* handle = ::dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD))
        {
            using GetFactory = IPluginFactory* (*)();
            auto* getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));
            ::dlclose (handle); // only drops the count this call added
            if (getFactory != nullptr)
                return getFactory();
        }
    return nullptr;
}

void addReadOnlyIds (Vst::IEditController& controller, std::set<juce::String>& ids)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controller.getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsReadOnly) != 0)
            ids.insert (juce::String (info.id));
    }
}

std::set<juce::String> readOnlyIdsOf (juce::AudioPluginInstance& instance)
{
    std::set<juce::String> ids;
    auto* component = vhVst3ComponentOf (instance);
    if (component == nullptr)
        return ids;

    // A plug-in whose component is its controller answers at once.
    Vst::IEditController* controller = nullptr;
    if (component->queryInterface (Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) == kResultOk && controller != nullptr)
    {
        addReadOnlyIds (*controller, ids);
        controller->release();
        return ids;
    }

    TUID controllerClass {};
    auto* factory = loadedFactory (juce::File (instance.getPluginDescription().fileOrIdentifier));
    // The factory is not released: modules differ in whether GetPluginFactory counts a
    // reference, and the framework's host keeps the module loaded anyway.
    if (factory == nullptr || component->getControllerClassId (controllerClass) != kResultOk
        || factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
        || controller == nullptr)
        return ids;
    ParameterListingHost host;
    if (controller->initialize (&host) == kResultOk)
    {
        addReadOnlyIds (*controller, ids);
        controller->terminate();
    }
    controller->release();
    return ids;
}
} // namespace vhreadonlyparameters

std::set<juce::String> vhReadOnlyParameterIds (juce::AudioPluginInstance& instance)
{
    // A host makes and asks controllers on the message thread; so does this listing.
    const auto listed = vhstress::onMessageThreadInto<std::set<juce::String>> (
        [&instance] (std::set<juce::String>& ids) { ids = vhreadonlyparameters::readOnlyIdsOf (instance); }, vhreadonlyparameters::listingTimeoutMs);
    return listed.call.ran() ? *listed.value : std::set<juce::String>();
}
