#pragma once

#include "analyzers/VhLiveSpectrum.h"
#include "charts/VhChartModel.h"

#include <cstdint>

/** How a slot is named and coloured on the chart; an empty label leaves the slot out. */
struct VhLiveSpectrumLook
{
    juce::String label {};
    std::uint32_t colour = 0;
};

/** The cut chart of the live spectrum: "in" is slot A's input while A is analysed, else B's; each
    analysed slot with a label gets its output, its cut and its held cut. */
VhChartModel buildLiveSpectrumChart (const VhLiveSnapshot& snapshot, const VhLiveSpectrumLook& a,
                                     const VhLiveSpectrumLook& b, bool markResonances, const juce::String& notice);
