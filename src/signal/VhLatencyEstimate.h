#pragma once

#include "signal/VhFft.h"

#include <vector>

/** A correlation at or above this says the response is mostly a delayed copy of the stimulus at
    the correlation delay, so that delay is the signal's own. */
inline constexpr double vhDelayedCopyCorrelation = 0.3;

/** How a plug-in's output lines up with its stimulus: delay, polarity and how far to trust it. */
struct VhLatencyEstimate
{
    double delaySamples = 0.0;     // from the excess phase (fractional)
    double correlationDelay = 0.0; // at the cross-correlation peak (fractional)
    double bandDelay = 0.0;        // of the 20 Hz .. 500 Hz band alone; 0 when not measured
    double extraLowDelay = 0.0;    // max(0, bandDelay - delaySamples); 0 when not measured
    double lowPhaseDegrees = 0.0;  // low-band phase after the delay is removed; 0 when not measured
    bool phaseMeasured = false;
    double correlation = 0.0;      // 0 .. 1 at the rounded correlation delay; 0 when either is silent
    bool consistent = false;       // correlation >= vhDelayedCopyCorrelation, or both delays agree
                                   // within 32 samples
    bool inverted = false;
};

/** Compares a response with its stimulus (both cut or zero-padded to the power-of-two size n,
    which should be at least twice the longer signal) and searches lags 0 .. maxLag - 1. */
VhLatencyEstimate estimateLatency (const std::vector<double>& stimulus, const std::vector<double>& response,
                                   int n, int maxLag, double sampleRate);

/** Stimulus and response with their half spectra at the transform size as realHalfSpectrumInPlace
    takes them, for callers that hold the spectra already. The estimate takes them again that way
    for an impulse that looks inverted. */
struct VhLatencySignals
{
    const std::vector<float>& stimulus;
    const std::vector<float>& response;
    const VhComplexSpectrum& stimulusSpectrum;
    const VhComplexSpectrum& responseSpectrum;
    /** When given, receives the phase (anglesOf) of the transfer Y conj(X) / (|X|^2 + eps) at the
        bins the excess phase used, NaN elsewhere (see excessPhaseSpectrum). */
    std::vector<double>* transferAngles = nullptr;
    /** When given, receives |transfer| at bins 0 .. n/2. */
    std::vector<double>* transferMagnitudes = nullptr;
    /** When given, receives that transfer, the response deconvolved by the stimulus bin for bin
        exactly as deconvolveInPlace works it out, so that a caller needs no second pass. */
    VhComplexSpectrum* transfer = nullptr;
    /** When given, the response spectrum's own storage (responseSpectrum itself), which the caller
        gives up: the cross spectrum and then the excess phase are worked out there instead of in
        a spectrum of their own, and it holds no spectrum afterwards. */
    VhComplexSpectrum* spentResponse = nullptr;
    /** When given, the stimulus spectrum's own storage (stimulusSpectrum itself), which the caller
        gives up: a wanted transfer that held nothing is written there, bin by bin as the stimulus's
        bins are read; otherwise it is freed as soon as the estimate has read it, before the
        transforms that follow. Either way it holds no spectrum afterwards. */
    VhComplexSpectrum* spentStimulus = nullptr;
    /** When given, receives the largest |X[k]| over bins 0 .. n/2, from which the transfer's
        regularisation is taken, for a caller that divides another response by the same stimulus. */
    double* stimulusPeak = nullptr;
    /** When given with transferMagnitudes, receives the largest of those at bins 1 .. n/2 - 1
        (largestOf them, least 0). */
    double* transferLargest = nullptr;
};

/** The same comparison from spectra already taken. */
VhLatencyEstimate estimateLatency (const VhLatencySignals& signals, int n, int maxLag, double sampleRate);
