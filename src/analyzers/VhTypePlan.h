#pragma once

#include "analyzers/VhChecksAnalyzer.h"
#include "analyzers/VhDistortionOnset.h"
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "core/VhPluginType.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"

#include <atomic>
#include <functional>
#include <limits>
#include <vector>

class VhPluginSlot;

/** The test levels a steady compressor curve suggests. */
struct VhCompressorLevels
{
    bool valid = false;            // a steady compressor curve was found
    double thresholdDbfs = -999.0;
    double quietLevelDbfs = -20.0; // the trust checks' quiet music pass
    double mixLevelDbfs = -30.0;   // the Mix check's sweep
};

/** The levels for a measured compressor curve: a curve whose ratio is above 1.05 and whose model
    fits the measured levels within 1 dB RMS puts the quiet pass 9 dB under its threshold (at most
    -20 dBFS) and the Mix sweep 12 dB under it (-60 .. -12 dBFS); any other keeps the defaults. */
VhCompressorLevels compressorLevelsFor (const VhDynamicsResult& dynamics);

/** How one checkup fits its measurements to the plug-in's type: a pre-measurement (clip point,
    compressor curve or reverb decay), the levels derived from it, the follow-up checks after the
    measurements, and the sentence that tells the user what was done. Filled per slot and per
    checkup in the order measureForType, applyLevels, runFollowUps. */
struct VhTypePlan
{
    int type = VhPluginType::General;
    VhDistortionOnset onset;  // Clipper, Saturator
    VhDynamicsResult dynamics; // Limiter, Compressor
    VhCompressorLevels levels;
    VhDecayResult decay;      // Reverb / delay

    // Resonance suppressor: whether it changed anything that was measured.
    bool depthMeasured = false;
    bool didSomething = true;
    double curveChangeDb = 0.0;
    double musicChangeLu = 0.0;

    double toneLevelDbfs = std::numeric_limits<double>::quiet_NaN(); // NaN: no single-tone measurement
    std::vector<double> musicDriveDb; // the trust checks' drive gains; music peaks at gain - 1 dBFS

    /** The type's pre-measurement on the caller's thread; nothing for types without one. */
    void measureForType (VhPluginSlot& slot, double sampleRate, std::atomic<float>* progress,
                         const std::function<bool()>& cancel);

    /** Writes the levels derived from the pre-measurement into the single-tone parameters (may be
        null) and the trust checks' parameters, and keeps the tone level and drives it set. */
    void applyLevels (VhHarmonicsAnalyzer::Params* harmonicsParams, VhChecksAnalyzer::Params& checksParams);

    /** The type's follow-up checks into the trust-checks result; nothing when that carries an
        error. curveResult is the frequency response just measured, or null. */
    void runFollowUps (VhPluginSlot& slot, double sampleRate, VhChecksResult& checksResult,
                       const VhCurveResult* curveResult, std::atomic<float>* progress,
                       const std::function<bool()>& cancel);
};

/** True for Limiter and Compressor. */
bool isDynamicsType (int type);

/** The compressor part of the plan sentence. */
juce::String compressorCheckText (const VhCompressorLevels& levels, const VhDynamicsResult& dynamics);

/** One sentence for the report: what was measured for this type and why; empty for General. */
juce::String checkupPlanText (const VhTypePlan& plan);
