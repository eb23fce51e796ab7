/*
 * Turns the word of "--type" into a measured plan for a bench run. printTypePlan fixes the type
 * first, because the pre-measurement depends on it, then puts the plan's levels into the caller's
 * parameters and prints the plan last. It therefore has to be called before the main measurement
 * reads those parameters.
 */
#include "bench/VhBenchTypePlan.h"

#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "core/VhPluginSlot.h"
#include "verdicts/VhCompressorVerdict.h"

namespace
{
// Types missing here, such as General, get no "plan:" line, so a new type with a plan sentence has
// to be added.
bool hasPlanLine (int type)
{
    return type == VhPluginType::Clipper || type == VhPluginType::Saturator || isDynamicsType (type)
           || type == VhPluginType::ReverbDelay || type == VhPluginType::PitchCorrection;
}
} // namespace

const char* const pitchPlanSkipsText =
    "verdict:  not measured - a pitch corrector's plan leaves out the tone and sweep tests; "
    "--bench-audio <path> --file <voice> shows what it does to a voice\n";

int printChosenType (VhPluginSlot& slot, const juce::String& typeWord)
{
    auto* plugin = slot.firstPlugin();
    if (typeWord.isEmpty() || plugin == nullptr || plugin->getTotalNumInputChannels() <= 0)
        return VhPluginType::General;

    const bool suggested = typeWord.equalsIgnoreCase ("auto");
    // Only "auto", in any letter case, looks at the plug-in itself; any other word is parsed as a
    // type name.
    const int type = suggested ? detectPluginType (*plugin) : parsePluginType (typeWord);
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

VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::String& typeWord, double sampleRate,
                          VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams)
{
    VhTypePlan plan;
    plan.type = printChosenType (slot, typeWord);
    plan.measureForType (slot, sampleRate, nullptr, VhBenchInterrupt::cancelTest());
    plan.applyLevels (harmonicsParams, checksParams);
    printPlanLines (plan);
    return plan;
}
