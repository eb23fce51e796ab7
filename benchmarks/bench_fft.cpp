// The program's transforms (plan kept per size) against raw FFTW executing the plan FFTW's
// estimate makes (FFTW_ESTIMATE, as the program plans) beforehand on arrays of its own, for real-input transforms both ways and the complex transform. Ours write
// into the caller's storage, kept between calls as raw FFTW keeps its arrays; the real transforms
// that return fresh vectors are timed too, for the price of a fresh vector per call. Goal: at most
// 1.1 times raw FFTW's time at every size for the transforms into the caller's storage, with
// results equal to 1e-12 relative. Each is repeated five times; the ratios of the fastest and of
// the median repetitions are shown. The program's plans are made first (from its wisdom file when
// there is one), so raw FFTW's planner meets the program's wisdom where the transforms agree.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "BenchTimes.h"
#include "signal/VhFft.h"
#include "signal/VhFftWisdom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
const int sizes[] = { 4096, 16384, 65536, 262144, 1048576 };
constexpr int repeats = 5;

std::vector<double> randomReal (int n)
{
    std::mt19937_64 rng (12345);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

VhComplexSpectrum randomComplex (int n)
{
    const auto re = randomReal (n);
    VhComplexSpectrum x ((size_t) n);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = { re[i], re[(i + 1) % x.size()] };
    return x;
}

// Raw FFTW with estimated plans, on arrays made for it.
struct RawFftw
{
    RawFftw (int n, int kind) : size (n)
    {
        reals = fftw_alloc_real ((size_t) n);
        complexes = fftw_alloc_complex ((size_t) n);
        if (kind == 0)
            plan = fftw_plan_dft_r2c_1d (n, reals, complexes, FFTW_ESTIMATE);
        else if (kind == 1)
            plan = fftw_plan_dft_c2r_1d (n, complexes, reals, FFTW_ESTIMATE);
        else
            plan = fftw_plan_dft_1d (n, complexes, complexes, FFTW_FORWARD, FFTW_ESTIMATE);
    }
    ~RawFftw()
    {
        fftw_destroy_plan (plan);
        fftw_free (reals);
        fftw_free (complexes);
    }
    RawFftw (const RawFftw&) = delete;
    RawFftw& operator= (const RawFftw&) = delete;

    int size;
    double* reals = nullptr;
    fftw_complex* complexes = nullptr;
    fftw_plan plan = nullptr;
};

void oursRealForward (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto input = randomReal (n);
    for (auto _ : state)
        benchmark::DoNotOptimize (realHalfSpectrum (input.data(), input.size(), n));
}

void oursRealForwardKept (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto input = randomReal (n);
    VhComplexSpectrum half;
    for (auto _ : state)
    {
        realHalfSpectrum (input.data(), input.size(), n, half);
        benchmark::DoNotOptimize (half.data());
    }
}

void fftwRealForward (benchmark::State& state)
{
    const int n = (int) state.range (0);
    RawFftw raw (n, 0);
    const auto input = randomReal (n);
    std::copy (input.begin(), input.end(), raw.reals);
    for (auto _ : state)
    {
        fftw_execute (raw.plan);
        benchmark::DoNotOptimize (raw.complexes);
    }
}

void oursRealInverse (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto half = realHalfSpectrum (randomReal (n).data(), (size_t) n, n);
    for (auto _ : state)
        benchmark::DoNotOptimize (inverseHalfSpectrum (n, half));
}

void oursRealInverseKept (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto half = realHalfSpectrum (randomReal (n).data(), (size_t) n, n);
    VhComplexSpectrum work;
    std::vector<double> samples;
    for (auto _ : state)
    {
        // The inverse uses its spectrum as scratch: it is loaded again every time, as raw FFTW's is.
        work.assign (half.begin(), half.end());
        inverseHalfSpectrum (n, work, samples);
        benchmark::DoNotOptimize (samples.data());
    }
}

void fftwRealInverse (benchmark::State& state)
{
    const int n = (int) state.range (0);
    RawFftw raw (n, 1);
    const auto half = realHalfSpectrum (randomReal (n).data(), (size_t) n, n);
    for (auto _ : state)
    {
        // The inverse uses its input as scratch: it is loaded again every time, as ours copies it.
        std::memcpy (raw.complexes, half.data(), sizeof (fftw_complex) * half.size());
        fftw_execute (raw.plan);
        for (int i = 0; i < n; ++i)
            raw.reals[i] /= n;
        benchmark::DoNotOptimize (raw.reals);
    }
}

void oursComplex (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto work = randomComplex (n);
    for (auto _ : state)
    {
        fftInPlace (work);
        benchmark::DoNotOptimize (work.data());
    }
}

void fftwComplex (benchmark::State& state)
{
    const int n = (int) state.range (0);
    RawFftw raw (n, 2);
    const auto input = randomComplex (n);
    std::memcpy (raw.complexes, input.data(), sizeof (fftw_complex) * input.size());
    for (auto _ : state)
    {
        fftw_execute (raw.plan);
        benchmark::DoNotOptimize (raw.complexes);
    }
}

void sizesOf (benchmark::internal::Benchmark* b)
{
    for (int n : sizes)
        b->Arg (n);
    b->Unit (benchmark::kMicrosecond)->Repetitions (repeats);
}

BENCHMARK (oursRealForward)->Apply (sizesOf);
BENCHMARK (oursRealForwardKept)->Apply (sizesOf);
BENCHMARK (fftwRealForward)->Apply (sizesOf);
BENCHMARK (oursRealInverse)->Apply (sizesOf);
BENCHMARK (oursRealInverseKept)->Apply (sizesOf);
BENCHMARK (fftwRealInverse)->Apply (sizesOf);
BENCHMARK (oursComplex)->Apply (sizesOf);
BENCHMARK (fftwComplex)->Apply (sizesOf);

/** Largest difference between our real-input transform and FFTW's, relative to the largest magnitude. */
double relativeDifference (int n)
{
    const auto input = randomReal (n);
    const auto ours = realHalfSpectrum (input.data(), input.size(), n);
    RawFftw raw (n, 0);
    std::copy (input.begin(), input.end(), raw.reals);
    fftw_execute (raw.plan);

    double maxDiff = 0.0, maxMag = 0.0;
    for (size_t k = 0; k < ours.size(); ++k)
    {
        const std::complex<double> ref (raw.complexes[k][0], raw.complexes[k][1]);
        maxDiff = std::max (maxDiff, std::abs (ours[k] - ref));
        maxMag = std::max (maxMag, std::abs (ref));
    }
    return maxDiff / maxMag;
}
} // namespace

int main (int argc, char** argv)
{
    // Our transforms and raw FFTW's use the same plan (the raw planner meets the program's wisdom),
    // so what tells them apart is the machine's other work while each runs: the repetitions of
    // every benchmark are run in a random order among one another, so that a busy spell falls on
    // both sides alike rather than on whichever ran then. Flags given on the command line follow.
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args (argv, argv + argc);
    args.insert (args.begin() + 1, interleaving.data());
    int count = (int) args.size();
    benchmark::Initialize (&count, args.data());
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\nTime ratio, ours into the caller's storage / raw FFTW's estimated plan (goal: at most 1.1), the same\n"
                 "for ours into fresh vectors, each as fastest / median of %d repetitions, and difference of the real\n"
                 "transform (goal: below 1e-12 relative)\n", repeats);
    std::printf ("%9s %14s %14s %14s %14s %14s %10s\n", "N", "real forward", "real inverse", "complex", "fresh fwd", "fresh inv",
                 "difference");
    for (int n : sizes)
    {
        const auto ratios = [n, &reporter] (const char* ours, const char* raw)
        {
            const auto key = [n] (const char* name)
            { return std::string (name) + "/" + std::to_string (n) + "/repeats:" + std::to_string (repeats); };
            const auto ratio = [] (double a, double b) { return a < 0.0 || b <= 0.0 ? std::nan ("") : a / b; };
            char text[32];
            std::snprintf (text, sizeof (text), "%.2f / %.2f", ratio (reporter.timeOf (key (ours)).cpu, reporter.timeOf (key (raw)).cpu),
                           ratio (reporter.medianCpuOf (key (ours)), reporter.medianCpuOf (key (raw))));
            return std::string (text);
        };
        const double diff = relativeDifference (n);
        std::printf ("%9d %14s %14s %14s %14s %14s %10.2e%s\n", n, ratios ("oursRealForwardKept", "fftwRealForward").c_str(),
                     ratios ("oursRealInverseKept", "fftwRealInverse").c_str(), ratios ("oursComplex", "fftwComplex").c_str(),
                     ratios ("oursRealForward", "fftwRealForward").c_str(), ratios ("oursRealInverse", "fftwRealInverse").c_str(),
                     diff, diff < 1e-12 ? "" : "  (!)");
    }
    benchmark::Shutdown();
    return 0;
}
