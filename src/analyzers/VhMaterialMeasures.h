#pragma once

#include "signal/VhMaterialResult.h"
#include "signal/VhSampleBlocks.h"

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

/** Fills the readings of a render from its lined-up input (dry) and output (wet), both read
    from their start in blocks, twice, over the wet's length: loudness and range, true peaks,
    crest factors and PLR in the first pass; the loudness-matched residual (residualDb,
    matchGainDb, residualPeakDb, and residualLeft/Right when keepResidual is set), the waveform
    overview of at least 64 columns (at most one per sample) and the tone change per semitone
    band in the second. Returns the error text of a read that failed, empty when none did.
    Progress, when given, reads 0.75 before the first pass, 0.88 after it and 1.0 at the end. */
juce::String measureMaterial (VhMaterialResult& result, VhSampleBlocks& dry, VhSampleBlocks& wet, double sampleRate,
                              int columns, bool keepResidual, std::atomic<float>* progress);

/** The same for channels held in memory, all of one length, keeping the residual channels. */
void measureMaterial (VhMaterialResult& result, const VhAlignedMaterial& material, int columns,
                      std::atomic<float>* progress);
