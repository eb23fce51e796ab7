/*
 * Moves one control of a plug-in between two settings, measures the frequency response in each and
 * records what the change did. Each move is followed by a stretch of silence, so that the next
 * measurement does not catch the control still gliding. The control is put back before the two
 * responses are judged, so a failed or cancelled measurement leaves it where it was. The
 * comparison itself is left to the reading functions, which work on finished curves.
 */
#include "analyzers/VhFollowUpChecks.h"

#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhFollowUpReadings.h"
#include "core/VhControlFinders.h"
#include "core/VhParameterTraits.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int settleBlockSize = 512;

VhCurveAnalyzer::Params responseParams (double sampleRate, double levelDbfs)
{
    VhCurveAnalyzer::Params params;
    params.levelDb = levelDbfs;
    params.sampleRate = sampleRate;
    return params;
}

void setProgress (std::atomic<float>* progress, float value)
{
    if (progress != nullptr)
        progress->store (value);
}

/** Sets the control, tells its listeners and the plug-in's host side, and lets it settle. */
void moveControl (VhPluginSlot& slot, double sampleRate, juce::AudioProcessorParameter& control, float value)
{
    control.setValueNotifyingHost (value);
    settleWithSilence (slot, sampleRate);
}

VhCurveResult measureResponse (VhPluginSlot& slot, const VhCurveAnalyzer::Params& params,
                               const std::function<bool()>& cancel)
{
    // Passes no progress value on, because a single run would move it from start to end; the
    // checks set the halves themselves.
    return VhCurveAnalyzer::run (slot, params, nullptr, cancel);
}

/** The value that makes a continuous phase-processing control's response linear, tried at a few
    settings; the control is put back afterwards. Nothing when none does, or a run failed. */
std::optional<float> findLinearSetting (VhPluginSlot& slot, double sampleRate, juce::AudioProcessorParameter& control,
                                        const VhCurveAnalyzer::Params& params, const std::function<bool()>& cancel)
{
    const float current = control.getValue();
    const int steps = control.getNumSteps();
    std::vector<float> candidates;
    // A control with 2 to 16 steps is tried at each of them, so three steps give 0, 0.5 and 1.
    // Continuous controls report a very large count and get three fixed settings, which limits the
    // number of renders.
    if (steps < 2 || steps > 16)
        candidates = { 0.0f, 0.5f, 1.0f };
    else
        for (int i = 0; i < steps; ++i)
            candidates.push_back ((float) i / (float) (steps - 1));

    std::optional<float> linear;
    for (const float candidate : candidates)
    {
        // The present setting is left out because the caller uses it as the other side of the
        // comparison.
        if (std::abs (candidate - current) <= 0.0001f)
            continue;
        moveControl (slot, sampleRate, control, candidate);
        const auto response = measureResponse (slot, params, cancel);
        if (! resultOk (response))
            break;
        // Linear phase needs look-ahead, so a linear reading without latency does not count as a
        // linear-phase setting.
        if (response.phaseCharacter == "linear" && response.measuredLatency > 1.0)
        {
            linear = candidate;
            break;
        }
    }
    // Reached after a hit, a failed run and an unsuccessful search alike, so the control is back
    // before the caller goes on.
    moveControl (slot, sampleRate, control, current);
    return linear;
}
} // namespace

// Takes no cancel test, so a control put back after cancelling still settles in full. Does nothing
// when the slot has no processor.
void settleWithSilence (VhPluginSlot& slot, double sampleRate)
{
    const VhPluginSlot::Access access (slot);
    auto* processor = access.processor();
    if (processor == nullptr)
        return;

    // Rounds up past half a second: at 48 kHz, 47 blocks of 512 make 24064 samples.
    const int blocks = 1 + (int) std::floor (sampleRate * 0.5 / settleBlockSize);
    VhBlockRunner<float> runner (*processor, { settleBlockSize, VhChannelMode::left, {} });
    const VhBlockLoop loop { (std::int64_t) blocks * settleBlockSize, {}, nullptr, 0.0f, 1.0f };
    juce::String unused;
    vhPlayBlocks (runner, loop, [] (auto& block, std::int64_t) { block.feed ([] (int) { return 0.0f; }); },
                  [] (auto&, const VhPlayedBlock&) { return true; }, unused);
}

void checkMix (VhPluginSlot& slot, double sampleRate, double levelDbfs, VhChecksResult& result,
               std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    // The temporary Access ends with this statement, so the slot is free again when the settling
    // and the measurements take it.
    auto* plugin = VhPluginSlot::Access (slot).firstMember();
    auto* control = plugin != nullptr ? findMixControl (*plugin) : nullptr;
    if (control == nullptr)
        return;

    const auto params = responseParams (sampleRate, levelDbfs);
    const float remembered = control->getValue();

    moveControl (slot, sampleRate, *control, 1.0f);
    const auto wet = measureResponse (slot, params, cancel);
    setProgress (progress, 0.5f);

    moveControl (slot, sampleRate, *control, 0.5f);
    // Has to be read while the control is still at half, since the text describes its current
    // value.
    const auto valueText = mixValueText (*control);
    const auto half = resultOk (wet) ? measureResponse (slot, params, cancel) : VhCurveResult {};

    // Comes before the result tests below, so each of their early returns leaves the control
    // restored.
    moveControl (slot, sampleRate, *control, remembered);
    setProgress (progress, 1.0f);

    if (! resultOk (wet) || ! resultOk (half) || half.db.empty())
        return;
    const auto comb = readMixComb (wet, half);
    if (! comb)
        return;

    result.mixTested = true;
    result.mixControl = parameterName (*control).trim();
    result.mixValueText = valueText;
    result.mixNotches = comb->notches;
    result.mixDeepestDipDb = comb->deepestDipDb;
    result.mixFirstNotchHz = comb->firstNotchHz;
    result.mixCombDelayMs = comb->combDelayMs;
    result.mixLevelDbfs = levelDbfs;
}

// Prefers a dedicated phase switch. Without one it searches a phase-processing control for a
// linear setting and treats the present value as the off side.
void checkLinearPhase (VhPluginSlot& slot, double sampleRate, VhChecksResult& result, std::atomic<float>* progress,
                       const std::function<bool()>& cancel)
{
    auto* plugin = VhPluginSlot::Access (slot).firstMember();
    if (plugin == nullptr)
        return;

    const auto params = responseParams (sampleRate, -12.0);
    auto mode = findPhaseModeControl (*plugin);
    if (mode.parameter == nullptr)
    {
        auto* control = findPhaseProcessingControl (*plugin);
        if (control == nullptr)
            return;

        const auto current = measureResponse (slot, params, cancel);
        if (! resultOk (current))
            return;
        // A response shaped by less than 1 dB has next to no phase shift to compare, so the search
        // is skipped and the result says the EQ is flat.
        if (current.toneShapingDb() < 1.0)
        {
            result.linearPhaseTested = true;
            result.linearPhaseControl = parameterName (*control).trim();
            result.flatEq = true;
            return;
        }
        const float remembered = control->getValue();
        const auto linear = findLinearSetting (slot, sampleRate, *control, params, cancel);
        if (! linear)
            return;
        mode = { control, *linear, remembered };
    }

    auto& control = *mode.parameter;
    // The switch may be in either position at the start, so its value is kept apart from the on
    // and off values.
    const float remembered = control.getValue();

    moveControl (slot, sampleRate, control, mode.otherValue);
    const auto off = measureResponse (slot, params, cancel);
    setProgress (progress, 0.5f);

    moveControl (slot, sampleRate, control, mode.linearValue);
    const auto valueText = switchedValueText (control);
    // After a failed off run the on run is skipped, but the control is still put back below.
    const auto on = resultOk (off) ? measureResponse (slot, params, cancel) : VhCurveResult {};

    moveControl (slot, sampleRate, control, remembered);
    setProgress (progress, 1.0f);

    if (resultOk (off) && resultOk (on) && ! on.deg.empty())
        recordLinearPhase (off, on, parameterName (control).trim(), valueText, result);
}
