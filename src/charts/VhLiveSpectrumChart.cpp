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

std::vector<float> cutDb (const std::vector<double>& inputPower, const std::vector<double>& outputPower)
{
    const auto n = std::min (inputPower.size(), outputPower.size());
    std::vector<float> cut (n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        if (inputPower[i] >= inputFloor)
            cut[i] = (float) (10.0 * std::log10 (std::max (outputPower[i], powerFloor) / inputPower[i]));
    return cut;
}
} // namespace

VhChartModel buildLiveSpectrumChart (const VhLiveSnapshot& snapshot, const VhLiveSpectrumLook& a,
                                     const VhLiveSpectrumLook& b, bool markResonances, const juce::String& notice)
{
    // The snapshot's band powers are in ring order: input A, output A, input B, output B.
    const auto& inputOf = [&] (size_t slot) -> const std::vector<double>& { return snapshot.bandPower[2 * slot]; };
    const auto& outputOf = [&] (size_t slot) -> const std::vector<double>& { return snapshot.bandPower[2 * slot + 1]; };

    VhCutChartInput input;
    input.bandHz = snapshot.bandHz;
    input.inputDb = powerDb (inputOf (snapshot.slotRan[0] ? 0 : 1));
    input.markResonances = markResonances;
    input.sampleRate = snapshot.sampleRate;
    input.notice = notice;

    const VhLiveSpectrumLook* looks[] = { &a, &b };
    for (size_t s = 0; s < 2; ++s)
        if (snapshot.slotRan[s] && looks[s]->label.isNotEmpty())
            input.series.push_back ({ .label = looks[s]->label, .colour = looks[s]->colour,
                                      .levels = powerDb (outputOf (s)), .cut = cutDb (inputOf (s), outputOf (s)),
                                      .heldCut = snapshot.cutDb[s] });
    return buildCutChart (input);
}
