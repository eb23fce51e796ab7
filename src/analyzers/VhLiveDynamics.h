#pragma once

#include "analyzers/VhLiveAnalyses.h"
#include "signal/VhDynamicsResult.h"

#include <cstdint>
#include <optional>

// The live compressor curve: a 1 kHz tone climbs a level staircase in 1.5 dB steps over and
// over, a detector reads the end of every step of each slot's output, and the analysis fits the
// compressor curve to the levels read so far.

/** What the staircase is made of. */
struct VhLiveStaircaseSpec
{
    double startDb = -60.0;
    double endDb = 6.0;
    double settleSeconds = 0.4;
    bool upAndDown = false; // climbs and comes back down (the top level played once)
    double sampleRate = 48000.0;
};

/** The staircase's geometry in samples: one second at the lowest level, then `steps` steps of
    `stepLength` samples; a cycle repeats without end. Only the last `window` samples of a step
    are read (none when a step is shorter than 2 samples). */
struct VhLiveStaircase
{
    static constexpr double stepDb = 1.5;
    static constexpr double toneHz = 1000.0;

    /** What a step's window reads; any other value reads the positive peak. */
    enum Detector
    {
        positivePeak = 0,
        negativePeak = 1,
        eitherPeak = 2,
        rms = 3
    };

    double startDb = -60.0;
    bool upAndDown = false;
    double sampleRate = 48000.0;
    int levels = 1;
    int steps = 1;
    std::int64_t stepLength = 1;
    std::int64_t leadIn = 48000;
    std::int64_t cycle = 48001;
    std::int64_t window = 0;

    static VhLiveStaircase of (const VhLiveStaircaseSpec& spec);

    /** Input level of step k, dBFS: climbing, then on the way down. */
    double levelDbOfStep (int k) const noexcept;

    /** Stimulus sample n of the endless staircase. */
    float sample (std::int64_t n) const noexcept;
};

/** Reads count measured output samples of a slot, the first answering stimulus sample
    firstPosition, into the slot's step levels: each step's level is the detector's reading over
    the step's window, the stimulus taken the reported latency earlier. Non-finite samples are
    left out. */
void detectStaircaseSteps (VhLiveSlotState& state, const VhLiveStaircase& staircase, int detector,
                           const float* measured, int count, std::int64_t firstPosition);

/** The curve of the steps read so far on the way up (and, when every step of a climb and descent
    was read, the way down); fitted once every climbing step has been read, else with ratio 0.
    Nothing before 8 steps have been read. */
std::optional<VhDynamicsResult> analyseLiveDynamics (const VhLiveSlotState& state, const VhLiveAnalysisSpec& spec,
                                                     const VhLiveStaircase& staircase);
