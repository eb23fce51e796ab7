#pragma once

#include "softwaretests/VhSoftwareAnalyzer.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <cstdlib>

// The software tests' subjects: our KeldaraTestSoftware flavours with a behaviour chosen by
// KELDARA_TEST_SOFTWARE, loaded into a slot of their own, with a factory for further instances.
namespace softwarefixture
{
/** Sets the behaviour word for the instances made while it lives. */
struct ScopedBehaviour
{
    explicit ScopedBehaviour (const char* word)
    {
        if (word != nullptr && *word != 0)
            ::setenv ("KELDARA_TEST_SOFTWARE", word, 1);
        else
            ::unsetenv ("KELDARA_TEST_SOFTWARE");
    }
    ~ScopedBehaviour() { ::unsetenv ("KELDARA_TEST_SOFTWARE"); }
};

/** Makes further instances of a bundle, not prepared, as the child copy's factory does. */
inline VhSoftwareAnalyzer::InstanceFactory factoryFor (const juce::File& bundle)
{
    return [bundle] (juce::String& error) -> std::unique_ptr<juce::AudioPluginInstance> {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle.getFullPathName());
        if (types.isEmpty())
        {
            error = "no plugin in " + bundle.getFullPathName();
            return nullptr;
        }
        return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    };
}

/** Runs the software tests of mask on a bundle loaded in a lone slot with a behaviour. */
struct SoftwareRun : slotfixture::LoneSlot
{
    VhSoftwareResult run (const juce::String& bundleName, const char* behaviour, int mask,
                          VhSoftwareAnalyzer::Params params = {})
    {
        const ScopedBehaviour chosen (behaviour);
        const auto bundle = testplugins::ours (bundleName);
        load (bundle);
        VhSoftwareResult result;
        VhSoftwareAnalyzer::runTests (slot, factoryFor (bundle), params, mask, result, {}, {}, {});
        return result;
    }
};
} // namespace softwarefixture
