#include "bench/VhBenchTypePlan.h"

#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "core/VhPluginSlot.h"
#include "verdicts/VhCompressorVerdict.h"

namespace
{
bool hasPlanLine (int type)
{
    return type == VhPluginType::Clipper || type == VhPluginType::Saturator || isDynamicsType (type)
           || type == VhPluginType::ReverbDelay || type == VhPluginType::PitchCorrection;
}
} // namespace

const char* const pitchPlanSkipsText =
    "verdict:  not measured - a pitch corrector's plan leaves out the tone and sweep tests; "
    "--bench-audio <path> --file <voice> shows what it does to a voice\n";

int printChosenType (VhPluginSlot& slot, const juce::StringArray& args)
{
    const int option = args.indexOf ("--type");
    auto* plugin = slot.firstPlugin();
    if (option < 0 || option + 1 >= args.size() || plugin == nullptr || plugin->getTotalNumInputChannels() <= 0)
        return VhPluginType::General;

    const auto& word = args[option + 1];
    const bool suggested = word.equalsIgnoreCase ("auto");
    const int type = suggested ? detectPluginType (*plugin) : parsePluginType (word);
    benchPrint ("type:     " + pluginTypeName (type) + (suggested ? " (KELDARA's suggestion)" : "") + "\n");
    return type;
}

void printPlanLines (const VhTypePlan& plan)
{
    if (isDynamicsType (plan.type))
    {
        const auto curve = compressorVerdict (plan.dynamics);
        benchPrint ("curve:    " + curve.headline + (curve.detail.isNotEmpty() ? " - " + curve.detail : juce::String())
                    + "\n");
    }
    if (hasPlanLine (plan.type))
        benchPrint ("plan:     " + checkupPlanText (plan) + "\n");
}

VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::StringArray& args, double sampleRate,
                          VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams)
{
    VhTypePlan plan;
    plan.type = printChosenType (slot, args);
    plan.measureForType (slot, sampleRate, nullptr, VhBenchInterrupt::cancelTest());
    plan.applyLevels (harmonicsParams, checksParams);
    printPlanLines (plan);
    return plan;
}
