// The DISTORTION chart of two single-tone spectra of 65536 bins each, as it is rebuilt on every
// live tick, against one plain maximum scan over the same spectra in the same run.
// Goal: the chart within 3x of the scan, so the 50 ms live tick stays cheap. The resampling of the
// two spectra alone is timed beside them: it is nearly all of the chart's cost.
#include <benchmark/benchmark.h>

#include "charts/VhChartPoints.h"
#include "charts/VhDistortionCharts.h"

#include <algorithm>
#include <cmath>

namespace
{
const std::vector<VhHarmonicsResult>& twoSpectra()
{
    static const auto tones = []
    {
        std::vector<VhHarmonicsResult> list;
        for (int slot = 0; slot < 2; ++slot)
        {
            VhHarmonicsResult r;
            r.slot = slot;
            r.pluginName = "Plug-in";
            r.fundamentalBin = 1365;
            r.binHz = 48000.0 / 131072.0;
            r.floorDb = -130.0 + 10.0 * slot;
            r.spectrumDb.resize (65536);
            for (size_t i = 0; i < r.spectrumDb.size(); ++i)
                r.spectrumDb[i] = (float) (-130.0 + 8.0 * std::sin (0.001 * (double) i * (slot + 1)));
            for (size_t k = 1; k * 1365 < r.spectrumDb.size(); ++k)
                r.spectrumDb[k * 1365] = (float) (-20.0 * (double) k);
            list.push_back (std::move (r));
        }
        return list;
    }();
    return tones;
}

void distortionChartOfTwoSpectra (benchmark::State& state)
{
    const VhChartFeedContext context { .sampleRate = 48000.0, .isSlotShown = [] (int) { return true; } };
    for (auto _ : state)
    {
        auto model = freshChartModel (48000.0);
        addDistortionChart (model, { .kind = VhDistortionKind::singleTone, .tones = &twoSpectra() }, context);
        benchmark::DoNotOptimize (model);
    }
}

void resampleOfTwoSpectra (benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& tone : twoSpectra())
            benchmark::DoNotOptimize (logResample1400 (tone.spectrumDb, tone.binHz, 20.0, 24000.0));
}

void maximumScanOfTwoSpectra (benchmark::State& state)
{
    for (auto _ : state)
    {
        float loudest = -1000.0f;
        for (const auto& tone : twoSpectra())
            loudest = std::max (loudest, *std::max_element (tone.spectrumDb.begin(), tone.spectrumDb.end()));
        benchmark::DoNotOptimize (loudest);
    }
}
} // namespace

BENCHMARK (distortionChartOfTwoSpectra)->Unit (benchmark::kMicrosecond);
BENCHMARK (resampleOfTwoSpectra)->Unit (benchmark::kMicrosecond);
BENCHMARK (maximumScanOfTwoSpectra)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
