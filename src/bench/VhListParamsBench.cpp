// "--list-params": the parameters of a plug-in, as "--param" names and numbers them.
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "core/VhPluginSlot.h"

namespace
{
// Builds the whole line first and prints it in one call; a parameter at the middle of its range
// might read "[3]  Mix  =  50 %   (norm 0.500)". The 128 and 64 are the longest name and value
// text asked of the plug-in.
void printParameter (const juce::AudioProcessorParameter& p)
{
    const int steps = p.getNumSteps();
    auto line = "[" + juce::String (p.getParameterIndex()) + "]  " + p.getName (128) + "  =  "
                + p.getText (p.getValue(), 64) + "   (norm " + juce::String (p.getValue(), 3) + ")";
    // The second test catches a parameter that has few steps but does not call itself discrete: 5
    // steps are shown either way, 1000 steps only when it says it is discrete.
    if (p.isDiscrete() || steps < 129)
        line << "  steps " << steps;
    if (! p.isAutomatable())
        line << "  not-automatable";
    benchPrint (line + "\n");
}

void printValueTexts (const juce::AudioProcessorParameter& p)
{
    juce::StringArray texts;
    // Eleven points from 0.0 to 1.0. Dividing the integer anew keeps rounding from building up, so
    // the last point is exactly 1.0.
    for (int i = 0; i <= 10; ++i)
        texts.add (p.getText ((float) i / 10.0f, 32));
    benchPrint ("   [" + juce::String (p.getParameterIndex()) + "] " + texts.joinIntoString (" | ") + "\n");
}

struct ListParamsOptions
{
    juce::String path;
    bool withTexts = false;
};

juce::String checkListParamsOptions (const ListParamsOptions&)
{
    return {};
}

// Listed as loaded: no gate, no preparation and no "--param", so the values are the plug-in's own.
VhBenchSlotPlan planListParamsSlots (const ListParamsOptions& o)
{
    return { .pluginPaths = { o.path }, .instrumentGate = false, .prepare = false };
}

int measureAndPrintListParams (const VhBenchSlots& slots, const ListParamsOptions& o)
{
    // With no plug-in to ask, nothing is printed and the result is still 0.
    if (auto* plugin = slots.a.firstPlugin())
    {
        const auto& params = plugin->getParameters();
        for (auto* p : params)
            printParameter (*p);
        // A second pass, so the value texts follow the complete list; the index in brackets ties a
        // row of texts to its parameter.
        if (o.withTexts)
            for (auto* p : params)
                printValueTexts (*p);
    }
    return 0;
}

constexpr VhOptionRow<ListParamsOptions> listParamsArguments[] {
    { { "--texts", VhOptionKind::flag }, [] (ListParamsOptions& o, const VhOptionValue&) { o.withTexts = true; } },
};

constexpr VhBenchMode<ListParamsOptions> listParamsMode {
    .arguments = { "--list-params", 1, "<path>", [] (ListParamsOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   listParamsArguments },
    .printsUsage = false,
    .checkOptions = checkListParamsOptions,
    .planSlots = planListParamsSlots,
    .measureAndPrint = measureAndPrintListParams,
};
} // namespace

int runListParamsMode (const juce::StringArray& args)
{
    return listParamsMode.run (args);
}

const VhBenchModeEntry listParamsBenchMode { runListParamsMode, [] { return listParamsMode.arguments.table(); } };
