/*
 * Compares two finished response curves and turns the difference into findings: the notches a
 * half-wet mix adds, or what a linear-phase switch changes in phase and latency. It also tidies
 * the control's value text for display. Nothing here touches a plug-in's settings, and curves
 * whose sizes do not match are turned down before anything is recorded.
 */
#include "analyzers/VhFollowUpReadings.h"

#include "core/VhParameterTraits.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The upper middle element. */
double upperMedian (std::vector<double> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** A narrow notch falls between grid points; the cell's lowest level catches it. */
double lowestInCell (const VhCurveResult& curve, size_t i)
{
    if (i < curve.cellMin.size() && std::isfinite (curve.cellMin[i]))
        return curve.cellMin[i];
    return curve.db[i];
}

bool isBareNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.");
}
} // namespace

// Pairs the curves by index, so both must come from the same frequency grid. Fewer than 16 points
// between 50 Hz and 16 kHz give nothing.
std::optional<VhMixComb> readMixComb (const VhCurveResult& wet, const VhCurveResult& half)
{
    if (wet.db.size() != half.db.size() || half.hz.size() < half.db.size())
        return std::nullopt;

    std::vector<double> hz, difference;
    for (size_t i = 0; i < half.db.size(); ++i)
    {
        if (half.hz[i] < 50.0 || half.hz[i] > 16000.0)
            continue;
        hz.push_back (half.hz[i]);
        difference.push_back (lowestInCell (half, i) - wet.db[i]);
    }
    if (difference.size() < 16)
        return std::nullopt;

    // The median is the plain level change between the settings. If that is -3 dB, a notch has to
    // lie below -9.
    const double median = upperMedian (difference);
    VhMixComb comb;
    std::vector<double> notchHz;
    for (size_t i = 1; i + 1 < difference.size(); ++i)
    {
        comb.deepestDipDb = std::min (comb.deepestDipDb, difference[i] - median);
        const bool isNotch = difference[i] < median - 6.0 && difference[i] <= difference[i - 1]
                             && difference[i] <= difference[i + 1];
        // Neighbouring points of one flat-bottomed dip count once: after 1000 Hz, 1005 is dropped
        // and 1015 is kept.
        if (isNotch && (notchHz.empty() || hz[i] > 1.01 * notchHz.back()))
            notchHz.push_back (hz[i]);
    }

    comb.notches = (int) notchHz.size();
    comb.firstNotchHz = notchHz.empty() ? 0.0 : notchHz.front();
    // Two spacings are the least to take a median of. Notches at 500, 1500 and 2500 Hz lie 1000 Hz
    // apart, which is a delay of 1 ms.
    if (notchHz.size() >= 3)
    {
        std::vector<double> spacings;
        for (size_t i = 1; i < notchHz.size(); ++i)
            spacings.push_back (notchHz[i] - notchHz[i - 1]);
        const double spacing = upperMedian (spacings);
        if (spacing > 0.0)
            comb.combDelayMs = 1000.0 / spacing;
    }
    return comb;
}

juce::String mixValueText (const juce::AudioProcessorParameter& parameter)
{
    const auto text = parameter.getCurrentValueAsText().trim();
    // A bare number up to 1 is taken as a share, so 0.5 reads "50 %". Larger numbers, or text with
    // a unit, keep their form and gain the label if there is one.
    if (isBareNumber (text) && text.getDoubleValue() <= 1.0)
        return juce::String (juce::roundToInt (text.getDoubleValue() * 100.0)) + " %";
    const auto label = parameter.getLabel();
    return label.isNotEmpty() ? text + " " + label : text;
}

// Shortens whole numbers, so "1.00" becomes "1"; "0.5" and words such as "On" stay as they are.
juce::String switchedValueText (const juce::AudioProcessorParameter& parameter)
{
    const auto text = parameter.getCurrentValueAsText().trim();
    if (text.isNotEmpty() && text.containsOnly ("-0123456789."))
    {
        const double value = text.getDoubleValue();
        if (std::abs (value - std::round (value)) <= 0.0001)
            return juce::String ((juce::int64) std::round (value));
    }
    return text;
}

bool recordLinearPhase (const VhCurveResult& off, const VhCurveResult& on, const juce::String& control,
                        const juce::String& valueText, VhChecksResult& result)
{
    if (! resultOk (off) || ! resultOk (on) || off.deg.size() != on.deg.size())
        return false;

    result.linearPhaseTested = true;
    result.linearPhaseControl = control;
    result.linearPhaseValueText = valueText;
    // Both curves have to be flat: an EQ that shapes the tone in just one setting is still
    // compared.
    if (std::max (off.toneShapingDb(), on.toneShapingDb()) < 1.0)
    {
        result.flatEq = true;
        return true;
    }

    double largest = 0.0;
    for (size_t i = 0; i < on.deg.size() && i < on.hz.size(); ++i)
        if (on.hz[i] >= 30.0 && on.hz[i] <= 16000.0)
            largest = std::max (largest, (double) std::abs (on.deg[i] - off.deg[i]));

    result.linearPhaseDiffDeg = largest;
    result.linearOnLatency = on.measuredLatency;
    result.linearOffLatency = off.measuredLatency;
    // Both limits must hold. An equal phase with clearly different latency still counts as a
    // change.
    result.linearChangesNothing = largest < 2.0 && std::abs (on.measuredLatency - off.measuredLatency) < 1.0;
    result.isLinear = on.phaseCharacter == "linear";
    result.linearDeviationDeg = on.phaseDevLinearDeg;
    return true;
}
