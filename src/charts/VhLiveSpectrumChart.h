#pragma once

#include "charts/VhChartModel.h"

#include <array>
#include <cstdint>
#include <vector>

/** What the live spectrum chart reads of the live analyser's latest state. */
struct VhLiveSpectrumReading
{
    struct Slot
    {
        std::vector<double> inputPower {};  // linear power per band
        std::vector<double> outputPower {};
        std::vector<float> heldCut {};      // deepest cut per band held for 1 s, dB
        bool active = false;             // the slot is being analysed
    };

    double sampleRate = 48000.0;
    std::vector<float> bandHz {}; // band centre frequencies
    std::array<Slot, 2> slots {}; // A, B
};

/** How a slot is named and coloured on the chart; an empty label leaves the slot out. */
struct VhLiveSpectrumLook
{
    juce::String label {};
    std::uint32_t colour = 0;
};

/** The cut chart of the live spectrum: "in" is slot A's input while A is analysed, else B's; each
    analysed slot with a label gets its output, its cut and its held cut. */
VhChartModel buildLiveSpectrumChart (const VhLiveSpectrumReading& reading, const VhLiveSpectrumLook& a,
                                     const VhLiveSpectrumLook& b, bool markResonances, const juce::String& notice);
