/*
 * Turns a type plan into one line of text: a shared lead naming the type, then an ending chosen by
 * that type. Most endings read only their own part of the plan and check its flags first, so a
 * value that was not measured gives other words, or none, instead of a number.
 */
#include "tabs/VhTestedAsSummary.h"

#include "analyzers/VhDistortionOnset.h"
#include "core/VhPluginType.h"
#include "signal/VhNumberFormat.h"

#include <cmath>

juce::String testedAsSummary (const VhTypePlan& plan)
{
    // Leaves before the lead is built, so General gives an empty string and not a bare "tested
    // as".
    if (plan.type == VhPluginType::General)
        return {};

    auto text = "tested as " + pluginTypeName (plan.type);
    switch (plan.type)
    {
        case VhPluginType::Clipper:
        case VhPluginType::Saturator:
            // Both flags must hold before clipDbfs is printed; a measured plan without a clip
            // point takes the other wording.
            if (plan.onset.measured && plan.onset.clipFound)
                text << " at " << formatSignedDbfs (plan.onset.clipDbfs);
            else
                text << " - never distorted, so as General";
            break;
        case VhPluginType::Limiter:
        case VhPluginType::Compressor:
            if (plan.levels.valid)
                text << ", " << ratioNumberText (plan.dynamics.ratio, 1) << ":1 above " << formatSignedDbfs (plan.levels.thresholdDbfs);
            else
                text << " - no steady curve, usual levels";
            break;
        case VhPluginType::ResonanceSuppressor:
            // Without a depth measurement nothing is added, so an unmeasured plug-in is not
            // reported as having done nothing.
            if (plan.depthMeasured && ! plan.didSomething)
                text << " - it did nothing at these settings";
            break;
        case VhPluginType::PitchCorrection:
            text << " - tone tests not run (it retunes them); its tuning: YOUR AUDIO > PITCH";
            break;
        case VhPluginType::ReverbDelay:
            // A decay error and a T30 that is NaN or infinite end the same way, which keeps such
            // values out of formatFixed.
            if (plan.decay.error.isNotEmpty() || ! std::isfinite (plan.decay.t30Seconds))
                text << " - no tail timed";
            else
                text << ", T30 " << formatFixed (plan.decay.t30Seconds, 2) << " s";
            break;
        default:
            break;
    }
    return text;
}
