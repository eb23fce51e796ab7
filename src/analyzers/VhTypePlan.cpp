/*
 * Adapts the measurements to the plug-in's type. measureForType finds where the plug-in starts to
 * act, applyLevels turns that into test levels for the harmonics and checks analyzers, and
 * runFollowUps adds the type's own checks to a finished result. They share the plan's members, so
 * they have to run in that order, with the two analyzers run between the last two.
 */
#include "analyzers/VhTypePlan.h"

#include "analyzers/VhDecayAnalyzer.h"
#include "analyzers/VhDynamicsAnalyzer.h"
#include "analyzers/VhFollowUpChecks.h"
#include "verdicts/VhCompressorVerdict.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isClipType (int type)
{
    return type == VhPluginType::Clipper || type == VhPluginType::Saturator;
}

/** Music gains that put the peaks 6 and 12 dB past a level; the second is left out when the
    floor at 0 (the usual music level) makes them equal. */
std::vector<double> drivesPast (double levelDbfs, bool floorAtZero)
{
    // The extra 1 dB counts on music that peaks at -1 dBFS. A level of -10 gives gains of -3 and 3
    // dB, or 0 and 3 with the floor; a level of -20 gives 0 twice with the floor, so one gain
    // remains.
    auto first = levelDbfs + 1.0 + 6.0;
    auto second = levelDbfs + 1.0 + 12.0;
    if (floorAtZero)
    {
        first = std::max (first, 0.0);
        second = std::max (second, 0.0);
    }
    return second == first ? std::vector<double> { first } : std::vector<double> { first, second };
}

/** How far a resonance suppressor moved its response and the music's loudness. */
void judgeSuppressorDepth (VhTypePlan& plan, const VhChecksResult& checks, const VhCurveResult* curve)
{
    const bool curveUsable = curve != nullptr && resultOk (*curve);
    plan.curveChangeDb = curveUsable ? curve->toneShapingDb() : 0.0;
    plan.musicChangeLu = checks.drivenTested ? std::max (std::abs (checks.programOutLufs - checks.programInLufs),
                                                         std::abs (checks.reducedOutLufs - checks.reducedInLufs))
                                             : 0.0;
    // Tells a change of 0 that was measured from one that merely had no data.
    plan.depthMeasured = curveUsable || checks.drivenTested;
    plan.didSomething = plan.curveChangeDb >= 0.1 || plan.musicChangeLu >= 0.1;
}
} // namespace

bool isDynamicsType (int type)
{
    return type == VhPluginType::Limiter || type == VhPluginType::Compressor;
}

// Returns default levels when the run failed, the ratio is practically 1:1, or the fitted curve
// misses the measured points by more than 1 dB RMS.
VhCompressorLevels compressorLevelsFor (const VhDynamicsResult& dynamics)
{
    VhCompressorLevels levels;
    if (! resultOk (dynamics) || dynamics.ratio <= 1.05)
        return levels;
    const VhCompressorFit model { dynamics.makeupDb, dynamics.thresholdDb, dynamics.ratio, dynamics.kneeDb };
    if (compressorFitRmsError (dynamics.inDb, dynamics.outDb, model) > 1.0)
        return levels;

    // When the plug-in still compresses at the lowest input measured, that input stands in for the
    // fitted threshold.
    const double threshold = dynamics.stillCompressing ? dynamics.lowestInDb : dynamics.thresholdDb;
    levels.valid = true;
    levels.thresholdDbfs = threshold;
    // A threshold of -30 gives a quiet level of -39 and a mix level of -42; a threshold of -5
    // gives -20, held by the limit, and -17.
    levels.quietLevelDbfs = std::min (threshold - 9.0, -20.0);
    levels.mixLevelDbfs = std::clamp (threshold - 12.0, -60.0, -12.0);
    return levels;
}

void VhTypePlan::measureForType (VhPluginSlot& slot, double sampleRate, std::atomic<float>* progress,
                                 const std::function<bool()>& cancel)
{
    if (isClipType (type))
    {
        onset = measureDistortionOnset (slot, sampleRate, progress, cancel);
    }
    else if (isDynamicsType (type))
    {
        VhDynamicsAnalyzer::Params params;
        params.sampleRate = sampleRate;
        dynamics = VhDynamicsAnalyzer::run (slot, params, progress, cancel);
        levels = compressorLevelsFor (dynamics);
    }
    else if (type == VhPluginType::ReverbDelay)
    {
        VhDecayAnalyzer::Params params;
        params.sampleRate = sampleRate;
        decay = VhDecayAnalyzer::run (slot, params, progress, cancel);
    }
}

void VhTypePlan::applyLevels (VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams)
{
    if (isClipType (type) && onset.clipFound)
    {
        // Only ever raises the tone, so a level already above the clip point is kept.
        if (harmonicsParams != nullptr)
            harmonicsParams->levelDb = std::max (harmonicsParams->levelDb, onset.clipDbfs);
        checksParams.driveDb = drivesPast (onset.clipDbfs, true);
    }
    else if (isDynamicsType (type) && levels.valid)
    {
        // Compressors get only this quieter level, while limiters also have their tone and music
        // gains moved.
        checksParams.reducedLevelDb = levels.quietLevelDbfs;
        if (type == VhPluginType::Limiter)
        {
            if (harmonicsParams != nullptr)
                harmonicsParams->levelDb = std::min (levels.thresholdDbfs + 6.0, 24.0);
            // No floor at 0 here, so a low threshold can turn the music down: -20 gives gains of
            // -13 and -7 dB.
            checksParams.driveDb = drivesPast (levels.thresholdDbfs, false);
        }
    }

    // Recorded after the changes above, so the plan holds the levels really used; NaN means that
    // no harmonics run was requested.
    toneLevelDbfs = harmonicsParams != nullptr ? harmonicsParams->levelDb : std::numeric_limits<double>::quiet_NaN();
    musicDriveDb = checksParams.driveDb;
}

void VhTypePlan::runFollowUps (VhPluginSlot& slot, double sampleRate, VhChecksResult& checksResult,
                               const VhCurveResult* curveResult, std::atomic<float>* progress,
                               const std::function<bool()>& cancel)
{
    if (! resultOk (checksResult))
        return;

    if (isDynamicsType (type))
    {
        // Uses the mix level without looking at levels.valid, so the default from
        // VhCompressorLevels applies when no fit was accepted.
        checkMix (slot, sampleRate, levels.mixLevelDbfs, checksResult, progress, cancel);
    }
    else if (type == VhPluginType::EQ)
    {
        checkLinearPhase (slot, sampleRate, checksResult, progress, cancel);
    }
    else if (type == VhPluginType::ResonanceSuppressor)
    {
        // No threshold is measured for this type, so the mix check gets a fixed level.
        checkMix (slot, sampleRate, -18.0, checksResult, progress, cancel);
        judgeSuppressorDepth (*this, checksResult, curveResult);
    }
}
