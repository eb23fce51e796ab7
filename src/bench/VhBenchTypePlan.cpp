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

VhTypePlan printTypePlan (VhPluginSlot& slot, const juce::String& typeWord, double sampleRate,
                          VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams)
{
    VhTypePlan plan;
    auto* plugin = slot.firstPlugin();
    if (typeWord.isEmpty() || plugin == nullptr || plugin->getTotalNumInputChannels() <= 0)
    {
        plan.applyLevels (harmonicsParams, checksParams);
        return plan;
    }

    const bool suggested = typeWord.equalsIgnoreCase ("auto");
    plan.type = suggested ? detectPluginType (*plugin) : parsePluginType (typeWord);
    benchPrint ("type:     " + pluginTypeName (plan.type) + (suggested ? " (KELDARA's suggestion)" : "") + "\n");

    plan.measureForType (slot, sampleRate, nullptr, VhBenchInterrupt::cancelTest());

    if (isDynamicsType (plan.type))
    {
        const auto curve = compressorVerdict (plan.dynamics);
        benchPrint ("curve:    " + curve.headline + (curve.detail.isNotEmpty() ? " - " + curve.detail : juce::String())
                    + "\n");
    }
    plan.applyLevels (harmonicsParams, checksParams);
    if (hasPlanLine (plan.type))
        benchPrint ("plan:     " + checkupPlanText (plan) + "\n");
    return plan;
}
