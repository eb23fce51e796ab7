#pragma once

#include <juce_core/juce_core.h>

#include "signal/VhFft.h"

#include <cstdint>
#include <vector>

/** What the live engine keeps of one slot between blocks: the last stretch of the measured
    channel, how much has been played since the work last restarted, and the scratch of the
    analyses. Engine thread only. */
struct VhLiveSlotState
{
    static constexpr int ringLength = 32768;

    std::vector<float> ring = std::vector<float> (ringLength, 0.0f);
    int writeIndex = 0;               // next write position: the oldest sample
    std::int64_t samplesPushed = 0;   // since the last restart; 0: the slot has not run
    std::int64_t stimulusStart = 0;   // stimulus sample fed with the first of them (a slot may
                                      // start later than the other, after its lock was busy)
    std::int64_t processTicks = 0;    // performance-counter ticks inside processBlock
    std::int64_t processedSamples = 0;
    VhComplexSpectrum crossSpectrum;  // curve scratch
    juce::String displayName;
    int reportedLatency = 0;
    std::vector<double> averagedPower; // harmonics spectrum average
    std::int64_t averagedCount = 0;
    std::vector<float> stepLevelsDb;  // dynamics: output level per staircase step, dB
    std::vector<float> stepMeasured;  // 1 where that step has been read
    double windowPeakPositive = 0.0;  // detector sums over the current step's window
    double windowPeakNegative = 0.0;
    double windowSumSquares = 0.0;
    int windowCount = 0;

    /** Back to the state of a fresh restart. */
    void restart();

    /** Appends the output of stimulus samples stimulusPosition .. + count - 1 to the ring,
        overwriting the oldest. */
    void push (const float* samples, int count, std::int64_t stimulusPosition);

    /** The stimulus sample whose output ends the ring. */
    std::int64_t stimulusEnd() const noexcept { return stimulusStart + samplesPushed; }

    /** The count samples that start `back` samples before the newest one's end (back = count
        gives the newest count samples), oldest first, as doubles into out. False, with out
        unusable, when one of them is not finite. back must lie within 1 .. ringLength. */
    bool read (int back, int count, std::vector<double>& out) const;
};
