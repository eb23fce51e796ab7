#include "charts/VhLiveSpectrumChart.h"

#include "charts/VhCutChart.h"

#include <algorithm>
#include <cmath>

namespace
{
// Powers are floored before the logarithm; an input below the second floor is taken as no signal,
// whose cut reads 0 rather than a huge gain.
constexpr double powerFloor = 1e-14;
constexpr double inputFloor = 1e-12;

std::vector<float> powerDb (const std::vector<double>& power)
{
    std::vector<float> db;
    db.reserve (power.size());
    for (const double p : power)
        db.push_back ((float) (10.0 * std::log10 (std::max (p, powerFloor))));
    return db;
}

std::vector<float> cutDb (const VhLiveSpectrumReading::Slot& slot)
{
    const auto n = std::min (slot.inputPower.size(), slot.outputPower.size());
    std::vector<float> cut (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        if (slot.inputPower[i] >= inputFloor)
            cut[i] = (float) (10.0 * std::log10 (std::max (slot.outputPower[i], powerFloor) / slot.inputPower[i]));
    return cut;
}
} // namespace

VhChartModel buildLiveSpectrumChart (const VhLiveSpectrumReading& reading, const VhLiveSpectrumLook& a,
                                     const VhLiveSpectrumLook& b, bool markResonances, const juce::String& notice)
{
    VhCutChartInput input;
    input.bandHz = reading.bandHz;
    input.inputDb = powerDb (reading.slots[reading.slots[0].active ? 0 : 1].inputPower);
    input.markResonances = markResonances;
    input.sampleRate = reading.sampleRate;
    input.notice = notice;

    const VhLiveSpectrumLook* looks[] = { &a, &b };
    for (size_t s = 0; s < reading.slots.size(); ++s)
    {
        const auto& slot = reading.slots[s];
        if (slot.active && looks[s]->label.isNotEmpty())
            input.series.push_back ({ .label = looks[s]->label, .colour = looks[s]->colour,
                                      .levels = powerDb (slot.outputPower), .cut = cutDb (slot),
                                      .heldCut = slot.heldCut });
    }
    return buildCutChart (input);
}
