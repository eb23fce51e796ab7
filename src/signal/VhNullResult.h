#pragma once

#include "core/VhNotMeasured.h"
#include "signal/VhMeasurementFloors.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The A-versus-B null test: how deeply B cancels A after both are lined up and matched in
    loudness, and how the remaining difference splits into tone, phase and distortion. It covers
    two slots, so its head differs from the one-slot records: error, both names, the signal, the
    rate. vhNotMeasured marks a reading not taken. */
struct VhNullResult
{
    juce::String error;             // empty on success
    juce::String nameA;             // slot A's display name
    juce::String nameB;             // slot B's display name
    juce::String source;            // "pink noise", or the file's name (with the resampling note)
    juce::File file;                // the file that played; none for the pink noise
    double sampleRate = 48000.0;

    double loudnessALufs = 0.0;     // gated loudness of A's aligned output
    double loudnessBLufs = 0.0;     // gated loudness of B's aligned output
    double gainMatchDb = 0.0;       // gain applied to B before the subtraction (A - B)
    double offsetSamples = 0.0;     // how much later B's output comes than A's (fractional)
    double fullBandNullDb = 0.0;    // residual energy relative to A's aligned output
    double residualPeakDb = vhNotMeasured; // largest absolute residual sample, dBFS
    bool bitExact = false;          // A and g x B were equal sample for sample (the residual is all zeros)
    double changeADb = vhNotMeasured; // A's output lined up with the signal, their difference relative to the signal
    double changeBDb = vhNotMeasured; // the same for B
    juce::String verdictText;       // headline of the A-versus-B verdict

    std::vector<float> spectrumHz;          // 1024 display frequencies
    std::vector<float> spectrumADb;         // A's spectrum there
    std::vector<float> spectrumBDb;         // B's spectrum plus gainMatchDb
    std::vector<float> spectrumResidualDb;  // the residual's spectrum
    std::vector<float> residual;            // A - g x B, for listening and export

    bool bandMeasured = false;        // the spectral comparison had at least one segment
    double bandNullDb = vhNotMeasured;       // null depth over 20 Hz .. 20 kHz
    double toneDiffDb = vhNotMeasured;       // part of that residual due to level per frequency
    double phaseDiffDb = vhNotMeasured;      // part due to phase
    double distortionDiffDb = vhNotMeasured; // part no linear difference explains
    double bestLinearNullDb = vhNotMeasured; // what an ideal EQ and phase correction of B would leave
    int segments = 0;                 // 8192-sample segments averaged
    double windowSeconds = 0.0;       // 8192 / sampleRate
    bool bInverted = false;           // B's output is opposite in polarity to A's
    double flippedNullDb = vhNotMeasured;    // the null with B's polarity flipped back (when inverted)

    std::vector<float> bandHz;            // third-octave band centres
    std::vector<float> bandLevelDb;       // gain-matched B relative to A
    std::vector<float> bandPhaseDeg;      // phase of B against A
    std::vector<float> bandDelaySamples;  // delay of B against A
    std::vector<float> bandDistortionDb;  // part not explained linearly, relative to A

    double incoherentADb = vhNotMeasured; // share of A's output not coherent with the input signal
    double incoherentBDb = vhNotMeasured; // the same for B
    juce::String channel = "left"; // name of the channel mode

    /** The 20 Hz .. 20 kHz null was measured. */
    bool hasBandNull() const { return bandMeasured && vhIsMeasured (bandNullDb); }

    /** The band null when measured, else the full-band null. */
    double nullDepthDb() const { return hasBandNull() ? bandNullDb : fullBandNullDb; }

    /** Both outputs equal the signal within the null test's floor: neither plug-in acted on it,
        so their sameness says nothing about them. */
    bool neitherActed() const
    {
        return error.isEmpty() && isBelowFloor (changeADb, vhfloor::nullDb) && isBelowFloor (changeBDb, vhfloor::nullDb);
    }
};
