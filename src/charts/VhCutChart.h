#pragma once

#include "charts/VhChartModel.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/** One slot's spectra on the cut chart. */
struct VhSpectrumSeries
{
    juce::String label {};
    std::uint32_t colour = 0;
    std::vector<float> levels {};  // output level per band, dB
    std::vector<float> cut {};     // output minus input per band, dB
    std::vector<float> heldCut {}; // deepest cut per band held for 1 s, dB; empty when not available
};

/** What the cut chart shows: bands, the input levels, one series per slot. */
struct VhCutChartInput
{
    std::vector<float> bandHz {};
    std::vector<float> inputDb {};
    std::vector<VhSpectrumSeries> series {};
    bool markResonances = false; // markers at the planted resonances of the test source
    double sampleRate = 48000.0;
    juce::String notice {};
};

/** The level scale of the cut chart: level top sits at 60 on the y axis, levels down to top - 48
    at 12; lower levels rest on that floor. */
struct VhLevelScale
{
    double top = -54.0;

    /** The largest finite level of the input and of every series (at least -60), 3 dB of room,
        rounded up to a multiple of 6. */
    static VhLevelScale fitting (const VhCutChartInput& input);

    double shift() const { return 60.0 - top; }
    double place (double levelDb) const { return std::max (levelDb, top - 48.0) + shift(); }
};

/** Input and output spectra on a level scale (its top at 60 on the y axis) above the cut of every
    series on a scale from 6 down to -24 dB, where 0 is no cut. */
VhChartModel buildCutChart (const VhCutChartInput& input);

/** A level line on the scale: for every index present in both lists whose level is finite, the
    point (frequency, placed level); the readout subtracts the shift again. Colour, label, line width
    and glow are taken from style, whose points it replaces. */
VhChartTrace makeLevelTrace (const std::vector<float>& frequencies, const std::vector<float>& levelsDb,
                             VhChartTrace style, const VhLevelScale& scale);
