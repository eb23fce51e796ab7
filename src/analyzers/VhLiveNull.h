#pragma once

#include "analyzers/VhLiveSlotState.h"
#include "signal/VhNullResult.h"

#include <optional>
#include <vector>

// The live A-minus-B null: the same signal plays through both slots; the newest 8192 samples of
// each output are lined up by the latencies the slots report (and a lag their correlation shows),
// matched in loudness, and subtracted.

/** What the null carries from one analysis to the next; cleared at every restart of the work. */
struct VhLiveNullSmoothing
{
    double smoothedGainDb = 0.0;
    bool gainValid = false;
    std::vector<double> powerA, powerB, powerResidual; // smoothed power spectra
    bool spectraValid = false;

    void clear() noexcept { gainValid = spectraValid = false; }
};

/** The rest of what the null record reports. */
struct VhLiveNullSpec
{
    double sampleRate = 48000.0;
    juce::String channel { "left" };
    bool playsFile = false; // the looped file, else live pink noise
    const VhLiveSlotState* stimulus = nullptr; // what both slots were fed; without it neither
                                               // side's change from it is measured
};

/** Ungated K-weighted loudness of one channel, LUFS, from sample 1024 on (the filters settle
    before). */
double liveLoudness (double sampleRate, const std::vector<double>& samples);

/** Magnitudes of bins 0 .. N/2 of the symmetric-Hann-windowed samples (N a power of two), the
    first and the last halved. */
std::vector<double> hannSpectrum (const std::vector<double>& samples);

/** The null of B against A, both slots having run since the restart. Nothing while either holds
    too little audio or a capture holds a non-finite sample; an error record when the latencies
    differ too much for the ring. The gain and the spectra are smoothed over the analyses. Each
    side's change from the stimulus, lined up by its reported latency, is read where
    `spec.stimulus` is given and still holds that stretch. */
std::optional<VhNullResult> analyseLiveNull (const VhLiveSlotState& a, const VhLiveSlotState& b,
                                             VhLiveNullSmoothing& smoothing, const VhLiveNullSpec& spec);
