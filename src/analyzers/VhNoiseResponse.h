#pragma once

#include "analyzers/VhStressRenderer.h"

#include <cstdint>
#include <vector>

class VhPluginSlot;

/** The magnitude response of the renderer's plug-in, in dB, on a sixth-octave grid from startHz to
    endHz: band-limited xorshift white noise (up to noiseBandHz; the generator advanced seedIndex
    times first) is played after 0.3 s of silence, lined up with the output and compared by Welch
    averaging of Hann-windowed segments (16384 samples up to 70 kHz, 32768 above); each grid point
    averages nine interpolated bins within +-1/12 octave. frequencies receives the grid. A point
    that has no valid bin reads -300; a silent plug-in reads -300 everywhere. */
std::vector<double> measureNoiseResponse (VhStressRenderer& renderer, double rate, double startHz, double endHz,
                                          double noiseBandHz, std::int64_t seedIndex, std::vector<double>& frequencies);

/** The mean of four measurements from 30 Hz, each on a plug-in freshly prepared (rate, 512-sample
    blocks) and reset, with the seeds (seedBase + i) x 1000003; firstRun (when given) receives the
    first measurement. */
std::vector<double> averageNoiseResponse (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                          double endHz, double noiseBandHz, int seedBase,
                                          std::vector<double>& frequencies, std::vector<double>* firstRun = nullptr);

/** One measurement from 30 Hz on the freshly prepared and reset plug-in. */
std::vector<double> singleNoiseResponse (VhPluginSlot& slot, juce::AudioPluginInstance& instance, double rate,
                                         double endHz, double noiseBandHz, std::int64_t seedIndex,
                                         std::vector<double>& frequencies);
