// "--list-params": the parameters of a plug-in, as "--param" names and numbers them.
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModes.h"
#include "core/VhSlotManager.h"

namespace
{
void printParameter (const juce::AudioProcessorParameter& p)
{
    const int steps = p.getNumSteps();
    auto line = "[" + juce::String (p.getParameterIndex()) + "]  " + p.getName (128) + "  =  "
                + p.getText (p.getValue(), 64) + "   (norm " + juce::String (p.getValue(), 3) + ")";
    if (p.isDiscrete() || steps < 129)
        line << "  steps " << steps;
    if (! p.isAutomatable())
        line << "  not-automatable";
    benchPrint (line + "\n");
}

void printValueTexts (const juce::AudioProcessorParameter& p)
{
    juce::StringArray texts;
    for (int i = 0; i <= 10; ++i)
        texts.add (p.getText ((float) i / 10.0f, 32));
    benchPrint ("   [" + juce::String (p.getParameterIndex()) + "] " + texts.joinIntoString (" | ") + "\n");
}
} // namespace

int runListParamsMode (const juce::StringArray& args)
{
    juce::String path;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--list-params")
            path = args[i + 1];
    const bool withTexts = args.contains ("--texts");

    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::String error;
    if (! loadPluginArg (slot, path, error))
        return benchError (error);

    if (auto* plugin = slot.firstPlugin())
    {
        const auto& params = plugin->getParameters();
        for (auto* p : params)
            printParameter (*p);
        if (withTexts)
            for (auto* p : params)
                printValueTexts (*p);
    }
    return 0;
}
