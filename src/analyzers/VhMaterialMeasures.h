#pragma once

#include "signal/VhMaterialResult.h"

#include <atomic>
#include <vector>

/** The rendered material lined up: input and output channels, all of one length. */
struct VhAlignedMaterial
{
    const std::vector<float>& dryLeft;
    const std::vector<float>& dryRight;
    const std::vector<float>& wetLeft;
    const std::vector<float>& wetRight;
    double sampleRate = 48000.0;
};

/** The mean power spectrum of a channel pair: 8192-point Hann-windowed frames at hops of 4096
    over the first channel's length, each channel's bin magnitudes (the end bins halved) squared
    and summed over the channels, divided by the number of frames. 4097 values. */
std::vector<double> materialPowerSpectrum (const std::vector<float>& left, const std::vector<float>& right);

/** Fills the readings of a render: loudness and range, true peaks, crest factors and PLR, the
    loudness-matched residual (residualLeft/Right, residualDb, matchGainDb, residualPeakDb), the
    waveform overview of at least 64 columns (at most one per sample) and the tone change per
    semitone band. Progress, when given, reads 0.75 before the loudness, 0.82, 0.88, 0.93 along
    the way and 1.0 at the end. */
void measureMaterial (VhMaterialResult& result, const VhAlignedMaterial& material, int columns,
                      std::atomic<float>* progress);
