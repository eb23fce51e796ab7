/*
 * Loads VST3 plug-ins for tests and sets their parameters by name. Lookups go through
 * findParameter, whose null result becomes false in the setters and -1 in the latency wait. One
 * loader hosts a bundle directly, while loadOurEffect goes through a slot and then applies its
 * settings by text. After settings that change the latency, waitForClaimedLatency holds the test
 * until the host reports the same number.
 */
#include "support/TestPlugins.h"

#include "support/WaitUntil.h"

#include "core/VhPluginSlot.h"

#include <string>

namespace testplugins
{
juce::File ours (const juce::String& bundleName)
{
    return juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile (bundleName + ".vst3");
}

juce::File zam (const juce::String& bundleName)
{
    return juce::File ("/usr/lib/vst3").getChildFile (bundleName + ".vst3");
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                 int blockSize, juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    juce::OwnedArray<juce::PluginDescription> found;
    // The list starts empty, so the bundle is scanned on each call; of the plug-ins found in it,
    // only the first is created.
    juce::KnownPluginList list;
    for (auto* format : formats.getFormats())
        if (format->getName() == "VST3")
            list.scanAndAddFile (bundle.getFullPathName(), true, found, *format);

    if (found.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle.getFullPathName();
        return nullptr;
    }

    auto instance = formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);
    if (instance != nullptr)
        instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

// A parameter with more steps than this is set as a continuous one, which bounds the search in
// setByText.
static constexpr int maximumStepsToSearch = 4096;

// Asks for at most 64 characters of each name; the first match wins when names repeat.
static juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* p : processor.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

bool setNormalised (juce::AudioProcessor& processor, const juce::String& name, float value)
{
    auto* p = findParameter (processor, name);
    if (p == nullptr)
        return false;
    p->setValueNotifyingHost (value);
    return true;
}

bool setByText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& valueText)
{
    auto* p = findParameter (processor, name);
    if (p == nullptr)
        return false;

    // A continuous parameter (a VST3 parameter without steps reports the default, huge number)
    // is set through the plug-in's own text-to-value conversion, e.g. "-6" for -6 dB.
    const int steps = p->getNumSteps();
    if (steps <= 1 || steps > maximumStepsToSearch)
    {
        p->setValueNotifyingHost (p->getValueForText (valueText));
        return true;
    }

    for (int i = 0; i < steps; ++i)
    {
        // Steps lie evenly over 0 to 1: with 3 steps the values tried are 0, 0.5 and 1. At least 2
        // steps are certain here, so the divisor is never zero.
        const float v = (float) i / (float) (steps - 1);
        if (p->getText (v, 64) == valueText)
        {
            p->setValueNotifyingHost (v);
            return true;
        }
    }
    return false;
}

::testing::AssertionResult waitForClaimedLatency (juce::AudioProcessor& plugin, LatencyClaim claim)
{
    // Only ours carry the contract count; other plug-ins may have a "Latency" of their own.
    if (findParameter (plugin, "Contract Violations") == nullptr)
        return ::testing::AssertionSuccess();

    const auto claimed = [&plugin] (const juce::String& name)
    {
        auto* parameter = findParameter (plugin, name);
        return parameter != nullptr ? parameter->getCurrentValueAsText().getIntValue() : -1;
    };
    // A missing parameter reads as -1, and a negative later claim falls back to "Latency". With
    // "Latency" 64 and a later claim of 256, afterFirstBlock waits for 256; with a later claim of
    // -1 it waits for 64.
    const int later = claim == LatencyClaim::afterFirstBlock ? claimed ("Latency After First Block") : -1;
    const int wanted = later >= 0 ? later : claimed ("Latency");
    if (wanted < 0)
        return ::testing::AssertionSuccess();

    return testsupport::waitUntil ("the host to take in the claimed latency of " + std::to_string (wanted) + " samples",
                                   [&] { return plugin.getLatencySamples() == wanted; });
}

juce::String loadOurEffect (VhPluginSlot& slot, SettingsByText settings)
{
    slot.prepare (48000.0, 512);
    juce::String error;
    if (! slot.loadFromPath (ours ("KeldaraTestEffect").getFullPathName(), error, -1))
        return error;
    // Settings are applied in the order given, and the first failure ends the loop with the
    // earlier ones still in place.
    for (const auto& [name, text] : settings)
        if (! setByText (*slot.firstPlugin(), name, text))
            return "not set: " + juce::String (name);
    return {};
}
} // namespace testplugins
