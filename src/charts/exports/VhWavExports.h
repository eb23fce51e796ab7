#pragma once

#include "core/VhBinaryFileReplace.h"
#include "signal/VhNullResult.h"

#include <juce_core/juce_core.h>

#include <vector>

class VhExportHost;

/** A two-channel 32-bit float WAV file of left and right times the gain, as many frames as left
    holds; where right is shorter its missing samples repeat left's. An empty left writes nothing.
    The file is replaced whole, so a failed write keeps any earlier file and says why when the
    system does. */
VhFileWrite writeStereoWav (const juce::File& file, double sampleRate, const std::vector<float>& left,
                     const std::vector<float>& right, float gain);

/** The null test's residual as a one-channel 32-bit float WAV file at its rate, times the gain. */
VhFileWrite writeMonoWav (const VhNullResult& result, const juce::File& file, float gain);

/** How far a quiet signal is raised so that its peak lies at -1 dBFS: -1 - peak, at least 0. */
double boostToMinusOneDb (double peakDb);

/** The boost as a file name part: rounded, halves away from zero ("39", "3"). */
juce::String boostText (double boost);

/** A-vs-B: the residual raw and, when the boost exceeds 0.5 dB, raised to a -1 dBFS peak. Shows the
    raw file, or toasts the file that could not be written and why. */
void exportResidualWavs (VhExportHost& host);

/** YOUR AUDIO: each render's output and, when loud enough to hear, what it added (raised to a
    -1 dBFS peak where quiet). Shows the first written render and toasts every file that failed, with
    its cause. */
void exportRenderWavs (VhExportHost& host);
