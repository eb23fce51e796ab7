#pragma once

#include "signal/VhLatencyEstimate.h"
#include "signal/VhResultHead.h"

#include <vector>

// The frequency and phase response of one slot on one channel: the curve on the 2048-point
// logarithmic display grid, latency and polarity, and the checks that say whether one curve
// describes the plug-in at all. vhNotMeasured marks a reading that was not taken; -1 a difference not measured.
struct VhCurveResult : VhResultHead
{
    double levelDb = -12.0;           // level of the run, dBFS peak
    std::vector<float> hz, db, shown, deg, cellMin, cellMax, cellMinHz, cellMaxHz;
    double measuredLatency = 0.0;     // samples, from the sweep, sub-sample
    double groupDelaySpread = 0.0;    // samples the lows trail the highs
    int reportedLatency = 0;          // the processor's latency after the sweeps
    double gainAt1kDb = 0.0;
    double cpuNsPerSample = 0.0;      // median processBlock time of the sweep per sample
    juce::String cpuNote;             // empty, or why cpuNsPerSample rests on few blocks
    double repeatabilityDb = -1.0;    // largest difference between two sweeps (-1: not run)
    bool timeVariant = false;         // repeatabilityDb > 0.75
    double adaptivityDb = -1.0;       // sweep curve against noise curve
    double levelCheckDb = 0.0;        // level of the second-level run, dBFS
    double levelDependenceDb = -1.0;  // largest third-octave difference between the two levels
    double leftRightDb = -1.0;        // largest third-octave difference between the channels
    double offlineLevelDb = -1.0;     // largest third-octave difference, offline against real time
    int offlineLatency = -1;          // reported latency while rendering offline
    double offlineDifferenceDb = vhNotMeasured; // offline-minus-real-time energy re the response
    double musicDifferenceDb = vhNotMeasured; // music-minus-noise energy re the response
    bool noDirectPath = false;        // no direct path found: polarity and latency not judged
    double latencyCorrelation = 1.0;  // how much the output follows the path at measuredLatency, 0 .. 1
    bool inverted = false;
    juce::String phaseCharacter;      // "linear", "minimum", "mixed"; empty when flat
    double phaseDevLinearDeg = -1.0;
    double phaseDevMinPhaseDeg = -1.0;
    juce::String channel { "left" };
    double floorDb = vhNotMeasured;       // measurement floor in dB re excitation
    int floorClampCount = 0;          // points raised to the floor
    std::vector<float> res;           // per-point resolution figure, dB
    int unresolvedCount = 0;          // points whose resolution figure exceeds 1 dB
    juce::String settingName;         // a control the caller set for this run, with its value text
    juce::String settingValue;

    bool hasMeasurementFloor() const { return vhIsMeasured (floorDb); }

    /** Index of the point whose frequency lies nearest (the earlier one on a tie); 0 when empty. */
    size_t nearestPointTo (double frequencyHz) const;

    // Readings shared by the verdict, the report, the charts and the bench report.

    /** The magnitude as judged: `shown` wherever it covers every frequency, else `db`. */
    const std::vector<float>& judgedResponse() const;

    bool hasLevelSpread() const;
    bool clearsFloor (double levelDb) const;
    bool isAboveAt (double frequencyHz, double boundDb) const;
    double toneShapingDb() const;
    bool changesWithLevel() const;
    bool leftRightDiffer() const;
    bool realtimeLatencyDiffers() const;
    bool bounceDiffers() const;
    bool reactsToMusic() const;

    /** The measured latency can be held against the reported one: there is a direct path and the
        output is mostly a delayed copy of the input at its lag (see VhChecksResult). */
    bool latencyReadable() const noexcept { return ! noDirectPath && latencyCorrelation >= vhDelayedCopyCorrelation; }
};
