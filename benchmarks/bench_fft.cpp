// The program's radix-2 FFT against FFTW's double-precision transform of the same size.
// Goal: within 2x of FFTW at 65536 points, with results equal to 1e-9 relative.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "BenchTimes.h"
#include "signal/VhFft.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace
{
const int sizes[] = { 4096, 16384, 65536, 262144 };

VhComplexSpectrum randomSignal (int n)
{
    std::mt19937_64 rng (12345);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    VhComplexSpectrum x ((size_t) n);
    for (auto& v : x)
        v = { dist (rng), dist (rng) };
    return x;
}

struct FftwInPlace
{
    explicit FftwInPlace (int n) : size (n)
    {
        data = fftw_alloc_complex ((size_t) n);
        plan = fftw_plan_dft_1d (n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    }
    ~FftwInPlace()
    {
        fftw_destroy_plan (plan);
        fftw_free (data);
    }
    void load (const VhComplexSpectrum& x) { std::memcpy (data, x.data(), sizeof (fftw_complex) * (size_t) size); }
    void run() { fftw_execute (plan); }

    int size;
    fftw_complex* data = nullptr;
    fftw_plan plan = nullptr;
};

template <typename Fn>
double timeOnce (Fn&& fn)
{
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double> (t1 - t0).count();
}

void keldaraFft (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto input = randomSignal (n);
    VhComplexSpectrum work;
    for (auto _ : state)
    {
        work = input;
        state.SetIterationTime (timeOnce ([&] { fftInPlace (work); }));
        benchmark::DoNotOptimize (work.data());
    }
}

void fftwFft (benchmark::State& state)
{
    const int n = (int) state.range (0);
    const auto input = randomSignal (n);
    FftwInPlace fftw (n);
    for (auto _ : state)
    {
        fftw.load (input);
        state.SetIterationTime (timeOnce ([&] { fftw.run(); }));
        benchmark::DoNotOptimize (fftw.data);
    }
}

BENCHMARK (keldaraFft)->Arg (4096)->Arg (16384)->Arg (65536)->Arg (262144)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (fftwFft)->Arg (4096)->Arg (16384)->Arg (65536)->Arg (262144)->UseManualTime()->Unit (benchmark::kMicrosecond);

/** Largest difference between the two transforms, relative to the largest magnitude. */
double relativeDifference (int n)
{
    auto ours = randomSignal (n);
    FftwInPlace fftw (n);
    fftw.load (ours);
    fftw.run();
    fftInPlace (ours);

    double maxDiff = 0.0, maxMag = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const std::complex<double> ref (fftw.data[k][0], fftw.data[k][1]);
        maxDiff = std::max (maxDiff, std::abs (ours[(size_t) k] - ref));
        maxMag = std::max (maxMag, std::abs (ref));
    }
    return maxDiff / maxMag;
}

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    std::printf ("\nFFT time ratio, ours / FFTW (goal at 65536: at most 2.0), and result difference (goal: below 1e-9 relative)\n");
    for (int n : sizes)
    {
        const auto key = [n] (const char* name) { return std::string (name) + "/" + std::to_string (n) + "/manual_time"; };
        const double ours = reporter.timeOf (key ("keldaraFft")).real;
        const double ref = reporter.timeOf (key ("fftwFft")).real;
        const double diff = relativeDifference (n);
        if (ours < 0.0 || ref < 0.0)
            std::printf ("N = %6d: not run   difference %.2e\n", n, diff);
        else
            std::printf ("N = %6d: ratio %.2f   difference %.2e%s\n", n, ours / ref, diff,
                         diff < 1e-9 ? "" : "  (!)");
    }
    benchmark::Shutdown();
    return 0;
}
