// The analysis half of the A-versus-B null test at its defaults (8 s of pink noise at 48 kHz plus
// a second of tail), without the renders: the coarse lag, the cross spectra and the loudness.
// Goal: the whole analysis of one pair well under a second, so that the renders dominate a run.
#include <benchmark/benchmark.h>

#include "analyzers/VhNullAlignment.h"
#include "analyzers/VhNullSignal.h"
#include "analyzers/VhNullSpectra.h"
#include "signal/VhLoudnessMeter.h"

namespace
{
constexpr double rate = 48000.0;

const std::vector<float>& signal()
{
    static const auto s = makeNullPinkNoise (rate, 8.0, -18.0);
    return s;
}

const std::vector<float>& output()
{
    static const auto o = []
    {
        std::vector<float> out (signal().size() + (size_t) rate, 0.0f);
        std::copy (signal().begin(), signal().end(), out.begin() + 480);
        return out;
    }();
    return o;
}

void coarseLagOfOneSlot (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (coarseLag (lagReference (signal(), output().size()), output(), (int) rate));
}

void crossSpectraOfAPair (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (crossSpectra (signal(), signal()));
}

void loudnessOfOneOutput (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (integratedLoudness (signal(), rate));
}
} // namespace

BENCHMARK (coarseLagOfOneSlot)->Unit (benchmark::kMillisecond);
BENCHMARK (crossSpectraOfAPair)->Unit (benchmark::kMillisecond);
BENCHMARK (loudnessOfOneOutput)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
