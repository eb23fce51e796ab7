/*
 * Words the checkup's plan for one plug-in: which levels its tests used and why, as found by the
 * measurements already held in the plan. The entry point picks a wording by plug-in type, and each
 * wording first checks that its measurement succeeded before quoting numbers from it. Nothing is
 * measured or changed here. The compressor text is also callable by itself, and the limiter reuses
 * it under its own name.
 */
#include "analyzers/VhTypePlan.h"

#include "signal/VhNumberFormat.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
const char* const mixNotCheckedText = "; its Mix is not checked: a delay's Mix combs by design";

juce::String tonesPart (const VhTypePlan& plan)
{
    // NaN stands for no tone level, and the sentence then goes straight on to the music.
    if (std::isnan (plan.toneLevelDbfs))
        return {};
    juce::String text = "its tones were measured at " + formatSignedDbfs (plan.toneLevelDbfs);
    // Up to 0.05 dB above the clip point still counts as being at it, so rounding does not trigger
    // the remark.
    if (plan.toneLevelDbfs > plan.onset.clipDbfs + 0.05)
        text << " (the DISTORTION LEVEL setting, above that point)";
    return text + ", ";
}

juce::String musicPart (const VhTypePlan& plan)
{
    if (plan.musicDriveDb.empty())
        return "music at its usual -1.0 dBFS peaks";
    juce::StringArray items;
    // The undriven music peaks at -1 dBFS, so a drive of 6 dB peaks at 5 dBFS; with a clip point
    // of -7 dBFS that is 12 dB past it.
    for (const double drive : plan.musicDriveDb)
        items.add (formatSignedDbfs (drive - 1.0) + " (" + wholeText (drive - 1.0 - plan.onset.clipDbfs) + " dB past it)");
    return "music at " + items.joinIntoString (" and ") + " peaks";
}

juce::String clipPlanText (const VhTypePlan& plan, const juce::String& name)
{
    const auto& onset = plan.onset;
    // This comes before the clipFound test: a failed measurement must not be reported as a plug-in
    // that did not distort.
    if (! onset.measured || onset.error.isNotEmpty())
        return name + " - the clip point could not be measured, tested as General";
    if (! onset.clipFound)
        return name + " - did not distort up to " + formatSignedDbfs (24.0)
               + " in, so tested as General (a -6 dBFS tone, music at -1 dBFS peaks)";
    return name + " - distorts " + describeOnsetLevel (onset) + " (" + formatFixed (onset.clipDistortionDb, 1)
           + " dB of distortion at " + formatSignedDbfs (onset.clipDbfs) + "): " + tonesPart (plan) + musicPart (plan)
           + "; only the input moved, never its controls";
}

juce::String dynamicsPlanText (const VhTypePlan& plan, const juce::String& name)
{
    // Relies on both texts of compressorCheckText beginning with exactly "Compressor - "; if that
    // opening changes, a limiter would be announced as a compressor.
    auto text = compressorCheckText (plan.levels, plan.dynamics).replace ("Compressor - ", name + " - ");
    // The threshold is quoted only when the levels are valid. One of -10 dBFS gives tones at -4
    // dBFS, and the level shown stops at 24 dBFS.
    if (plan.type == VhPluginType::Limiter && plan.levels.valid)
        text << "; its tones were measured with 6 dB of limiting ("
             << formatSignedDbfs (std::min (plan.levels.thresholdDbfs + 6.0, 24.0))
             << "), music pushed 6 and 12 dB past its threshold";
    return text;
}

juce::String suppressorPlanText (const VhTypePlan& plan, const juce::String& name)
{
    auto text = name + " - its Mix (if it has one) checked at 50 % with a -18 dBFS sweep and put back";
    // The warning needs a depth measurement that was made and found no effect; when none was made,
    // the text stays silent about it.
    if (plan.depthMeasured && ! plan.didSomething)
        text << "; it DID NOTHING at these settings (curve within " << formatFixed (plan.curveChangeDb, 2)
             << " dB, music within " << formatFixed (plan.musicChangeLu, 2)
             << " LU): switch a band on or raise its depth, "
             << "then run the CHECKUP again - a clean result here says nothing about its processing";
    return text;
}

juce::String decayPlanText (const VhTypePlan& plan, const juce::String& name)
{
    const auto& decay = plan.decay;
    // A result can be free of errors and still hold no finite T30, so both are tested before any
    // time is printed.
    if (! resultOk (decay) || ! std::isfinite (decay.t30Seconds))
        return name + " - no decay could be timed at these settings (dry, or no tail)" + mixNotCheckedText;
    auto text = name + " - pre-delay " + formatFixed (decay.preDelayMs, 1) + " ms, T30 "
                + formatFixed (decay.t30Seconds, 2) + " s";
    if (decay.stillDecaying)
        text << " (still decaying after " << generalText (decay.tailSeconds) << " s: longer than measured)";
    return text + mixNotCheckedText;
}
} // namespace

juce::String compressorCheckText (const VhCompressorLevels& levels, const VhDynamicsResult& dynamics)
{
    // Without a valid curve the ratio, threshold and makeup are not quoted, and the text names the
    // fixed fallback levels instead.
    if (! levels.valid)
        return "Compressor - no steady compressor curve at these settings, so the usual levels (quiet pass 20 dB "
               "down); its Mix, if it has one, checked at -30 dBFS";

    // Above 100:1 the fit cannot tell one steep ratio from another: a limiter's curve.
    const auto ratio = dynamics.ratio > 100.0 ? juce::String ("steeper than 100:1") : formatFixed (dynamics.ratio, 1) + ":1";
    juce::String text = "Compressor - measured " + ratio + " above " + formatSignedDbfs (levels.thresholdDbfs);
    if (dynamics.stillCompressing)
        text << " (still compressing at the quietest level measured)";
    // The quiet level is relative to the usual music, which peaks at -1 dBFS: a level of -40 reads
    // as 40 dB down with peaks at -41 dBFS.
    text << ", makeup " << formatFixed (dynamics.makeupDb, 1)
         << " dB; the 'does it add gain when it does nothing' pass played " << wholeText (-levels.quietLevelDbfs)
         << " dB down (music peaks at " << formatSignedDbfs (levels.quietLevelDbfs - 1.0)
         << ", at least 10 dB under that), its Mix checked at 50 % with a " << formatSignedDbfs (levels.mixLevelDbfs)
         << " sweep and put back";
    return text;
}

// A new plug-in type needs its own case here to get a plan text.
juce::String checkupPlanText (const VhTypePlan& plan)
{
    const auto name = pluginTypeName (plan.type);
    switch (plan.type)
    {
        case VhPluginType::Clipper:
        case VhPluginType::Saturator:
            return clipPlanText (plan, name);
        case VhPluginType::Limiter:
        case VhPluginType::Compressor:
            return dynamicsPlanText (plan, name);
        case VhPluginType::EQ:
            return name + " - a control that claims linear phase is switched off and on for one sweep each and put back "
                          "(the result is under Honesty; no such control = nothing extra measured)";
        case VhPluginType::ResonanceSuppressor:
            return suppressorPlanText (plan, name);
        case VhPluginType::ReverbDelay:
            return decayPlanText (plan, name);
        case VhPluginType::PitchCorrection:
            return name + " - a corrector moves a test tone to the nearest note by design, so the tone and sweep tests "
                          "(distortion, frequency, honesty, stress) were not run - only how it is built. What it does "
                          "to a voice: YOUR AUDIO, view PITCH";
        // The remaining types get an empty string, which callers can take as nothing to say about
        // the plan.
        default:
            return {};
    }
}
