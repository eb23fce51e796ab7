#include "bench/VhBenchFrame.h"

#include "core/VhPlayHead.h"
#include "core/VhPluginSlot.h"

#include <iostream>

namespace
{
constexpr int settleBlocks = 50;
constexpr int settleBlockSize = 512;
constexpr int messageDeliveryMs = 30;

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const auto& params = plugin.getParameters();
    for (auto* p : params)
        if (name == juce::String (p->getParameterIndex()) || name.equalsIgnoreCase (p->getName (128)))
            return p;
    for (auto* p : params)
        if (p->getName (128).containsIgnoreCase (name))
            return p;
    return nullptr;
}

void settle (juce::AudioPluginInstance& plugin)
{
    const int channels = juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, settleBlockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < settleBlocks; ++i)
    {
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
        VhPlayHead::advance (plugin, settleBlockSize);
    }
}
} // namespace

void benchPrint (const juce::String& text)
{
    std::cout << text.toStdString() << std::flush;
}

int benchError (const juce::String& message)
{
    benchPrint ("error: " + message + "\n");
    return 1;
}

bool loadPluginArg (VhPluginSlot& slot, const juce::String& path, juce::String& error)
{
    if (path.startsWithIgnoreCase ("native:"))
    {
        error = "native: sources are not available in this build";
        return false;
    }
    const auto resolved = path.isEmpty() ? path
                                         : juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
    return slot.loadFromPath (resolved, error, -1);
}

void applyParamArgs (juce::AudioPluginInstance* plugin, const juce::StringArray& assignments)
{
    if (plugin == nullptr)
        return;

    for (const auto& assignment : assignments)
    {
        const bool hasValue = assignment.containsChar ('=');
        const auto name = (hasValue ? assignment.upToFirstOccurrenceOf ("=", false, false) : assignment).trim();
        const auto value = hasValue ? (float) assignment.fromFirstOccurrenceOf ("=", false, false).getDoubleValue() : 0.0f;

        if (auto* p = findParameter (*plugin, name))
        {
            p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
            benchPrint ("set [" + juce::String (p->getParameterIndex()) + "] " + p->getName (128) + " = "
                        + p->getText (p->getValue(), 64) + "\n");
        }
        else
        {
            benchPrint ("param not found: " + name + "\n");
        }
    }
    settle (*plugin);
}

void deliverPendingMessages()
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (messageDeliveryMs);
}

bool isWithoutAudioInput (const VhPluginSlot& slot)
{
    const auto* plugin = slot.firstPlugin();
    return plugin == nullptr || plugin->getTotalNumInputChannels() <= 0;
}

int printInstrumentNotMeasured (const VhPluginSlot& slot)
{
    benchPrint ("plugin:   " + slot.getDisplayName() + " (" + slot.getFormatName() + ")\n");
    benchPrint ("verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it\n");
    return 0;
}

void printVerdictLine (const juce::String& label, const VhVerdict& verdict)
{
    auto line = label + verdict.headline;
    if (verdict.detail.isNotEmpty())
        line << " - " << verdict.detail;
    benchPrint (line + "\n");
}

juce::String benchDbText (double value)
{
    return juce::String (value, 2) + " dB";
}
