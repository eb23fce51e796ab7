/*
 * Searches a plug-in's parameter list for controls by their names, step counts and value texts.
 * Each finder walks the parameters in the plug-in's order and skips those that isHostParameter
 * reports. The mix search compares all candidates before it answers, while the two phase searches
 * return the first match. Names are trimmed and lowered before they are matched, so case and outer
 * blanks do not matter.
 */
#include "core/VhControlFinders.h"

#include "core/VhParameterTraits.h"

namespace
{
juce::String lowerTrimmedName (const juce::AudioProcessorParameter& parameter)
{
    return parameterName (parameter).trim().toLowerCase();
}

bool isMixCandidate (const juce::String& p)
{
    // For "output mix" this leaves "mix". With neither separator both searches give -1, so the
    // substring starts at 0 and the whole name is tested; "mixer" does not match.
    const auto last = p.substring (juce::jmax (p.lastIndexOfChar (' '), p.lastIndexOfChar ('_')) + 1);
    if (last == "mix" || last == "blend" || last == "drywet" || last == "wetdry")
        return true;
    for (auto* pair : { "dry/wet", "wet/dry", "dry-wet", "dry wet" })
        if (p.contains (pair))
            return true;
    return false;
}
} // namespace

juce::AudioProcessorParameter* findMixControl (juce::AudioProcessor& plugin)
{
    juce::AudioProcessorParameter* best = nullptr;
    int bestLength = 0;
    for (auto* parameter : plugin.getParameters())
    {
        // More than 20 steps are required, so switches and short choice lists whose name ends in
        // "mix" are passed over.
        if (isHostParameter (*parameter) || parameter->isBoolean() || parameter->getNumSteps() <= 20)
            continue;
        const auto trimmed = parameterName (*parameter).trim();
        if (! isMixCandidate (trimmed.toLowerCase()))
            continue;
        // The comparison is strict, so of two equally long names the earlier parameter stays:
        // "Mix" beats "Reverb Mix" in either order.
        if (best == nullptr || trimmed.length() < bestLength)
        {
            best = parameter;
            bestLength = trimmed.length();
        }
    }
    return best;
}

VhPhaseModeControl findPhaseModeControl (juce::AudioProcessor& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (isHostParameter (*parameter))
            continue;
        const auto p = lowerTrimmedName (*parameter);

        if (isSwitchParameter (*parameter) && p.contains ("linear"))
            return { parameter, 1.0f, 0.0f };

        const int steps = parameter->getNumSteps();
        // At least 2 steps also keeps the division by steps - 1 below from dividing by zero.
        if (steps < 2 || steps > 16 || ! (p.contains ("phase") || p.contains ("mode")))
            continue;

        std::optional<float> linearValue, otherValue;
        for (int i = 0; i < steps; ++i)
        {
            // Spreads the steps evenly over the normalised range: 3 steps are probed at 0, 0.5 and
            // 1. The first linear and the first other position are kept.
            const float v = (float) i / (float) (steps - 1);
            const bool isLinear = parameterValueText (*parameter, v).toLowerCase().contains ("linear");
            if (isLinear && ! linearValue)
                linearValue = v;
            if (! isLinear && ! otherValue)
                otherValue = v;
        }

        // A current setting that is not linear replaces the probed one, so switching linear phase
        // off leads back to what the plug-in had.
        const float current = parameter->getValue();
        if (! parameterValueText (*parameter, current).toLowerCase().contains ("linear"))
            otherValue = current;

        if (linearValue && otherValue)
            return { parameter, *linearValue, *otherValue };
    }
    return {};
}

juce::AudioProcessorParameter* findPhaseProcessingControl (juce::AudioProcessor& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        if (isHostParameter (*parameter) || parameter->isBoolean())
            continue;
        const auto p = lowerTrimmedName (*parameter);
        if (! (p.contains ("phase") || p.contains ("processing")))
            continue;
        // Only digits, minus and point may appear: "-3.5" passes, while "50 %" and "Off" do not.
        const auto text = parameterValueText (*parameter, parameter->getValue()).trim();
        if (text.isNotEmpty() && text.containsOnly ("-0123456789."))
            return parameter;
    }
    return nullptr;
}
