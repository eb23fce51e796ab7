/*
 * Holds the last 32768 output samples of a slot in a ring and counts them from a known stimulus
 * position. push moves the ring and the count together, which keeps stimulusEnd() true; read
 * changes neither.
 */
#include "analyzers/VhLiveSlotState.h"

#include <cmath>

void VhLiveSlotState::restart()
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
    samplesPushed = 0;
    stimulusStart = 0;
    processTicks = 0;
    processedSamples = 0;
    averagedCount = 0;
    crossSpectrum.clear();
    averagedPower.clear();
    stepLevelsDb.clear();
    stepMeasured.clear();
    windowPeakPositive = windowPeakNegative = windowSumSquares = 0.0;
    windowCount = 0;
}

void VhLiveSlotState::push (const float* samples, int count, std::int64_t stimulusPosition)
{
    // Must run before the count grows, as 0 marks the first block.
    if (samplesPushed == 0)
        stimulusStart = stimulusPosition;
    for (int i = 0; i < count; ++i)
    {
        ring[(size_t) writeIndex] = samples[i];
        writeIndex = (writeIndex + 1) % ringLength;
    }
    samplesPushed += count;
}

bool VhLiveSlotState::read (int back, int count, std::vector<double>& out) const
{
    out.resize ((size_t) count);
    // Adding ringLength keeps the index non-negative: writeIndex 100 and back 8192 give -8092,
    // then 24676.
    int index = ((writeIndex - back) % ringLength + ringLength) % ringLength;
    for (int i = 0; i < count; ++i)
    {
        const float v = ring[(size_t) index];
        if (! std::isfinite (v))
            return false;
        out[(size_t) i] = (double) v;
        index = (index + 1) % ringLength;
    }
    return true;
}
