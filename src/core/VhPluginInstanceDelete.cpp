#include "core/VhPluginInstanceDelete.h"

#include "core/VhVst3Component.h"

// The plug-in interfaces come with the framework; they are not written for this build's warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wpedantic", "-Wunused-parameter", "-Wnon-virtual-dtor")
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void vhDeletePluginInstance (std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (instance == nullptr)
        return;
    JUCE_ASSERT_MESSAGE_THREAD

    instance->releaseResources();

    // Held across the framework's teardown, so that the component's last reference is this one.
    auto* component = vhVst3ComponentOf (*instance);
    if (component != nullptr)
        component->addRef();
    instance.reset();
    if (component != nullptr)
        component->release();
}
