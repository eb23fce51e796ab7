#include "analyzers/VhImdProducts.h"
#include "signal/VhNumberFormat.h"

#include "analyzers/VhHarmonicMaths.h"
#include "signal/VhNthSmallest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <tuple>

namespace
{
int nearestBin (double fftSize, double hz, double sampleRate)
{
    return (int) std::round (fftSize * hz / sampleRate);
}

/** The level a unity-gain plug-in would return for a tone of amplitude a, less 100 dB. */
double audibleBound (int fftSize, double amplitude)
{
    return 0.5 * fftSize * amplitude * 1e-5;
}

juce::String missingToneError (double hz)
{
    return "output tone at " + formatFixed (hz, 1) + " Hz below -100 dB re stimulus (the plugin removes it)"
           " - intermodulation cannot be measured";
}
} // namespace

VhImdTones imdTones (bool ccif, int fftSize, double sampleRate, double amplitude)
{
    VhImdTones t;
    if (ccif)
    {
        t.k1 = std::max (1, nearestBin (fftSize, 19000.0, sampleRate));
        t.k2 = std::max (t.k1 + 1, nearestBin (fftSize, 20000.0, sampleRate));
        t.a1 = t.a2 = 0.5 * amplitude;
    }
    else
    {
        t.k1 = std::max (1, nearestBin (fftSize, 60.0, sampleRate));
        t.k2 = nearestBin (fftSize, 7000.0, sampleRate);
        t.a1 = 0.8 * amplitude;
        t.a2 = 0.2 * amplitude;
    }
    t.k2 = t.k2 >= t.k1 + 1 ? std::min (fftSize / 2 - 1, t.k2) : t.k1 + 1;
    return t;
}

VhPeriodicSamples twoTonePeriod (const VhImdTones& tones, int fftSize)
{
    // The runs of one test at one setting play the same period: the last one made is kept.
    static std::mutex lock;
    static std::tuple<int, int, double, double, int> madeFor;
    static VhPeriodicSamples made;
    const auto key = std::tuple { tones.k1, tones.k2, tones.a1, tones.a2, fftSize };
    const std::lock_guard<std::mutex> guard (lock);
    if (made.period != nullptr && key == madeFor)
        return made;

    // Both tones repeat every fftSize samples, and so does their sum.
    const auto first = makeBinSine (tones.a1, tones.k1, fftSize);
    const auto second = makeBinSine (tones.a2, tones.k2, fftSize);
    const auto& firstPeriod = *first.period;
    const auto& secondPeriod = *second.period;
    auto sum = std::make_shared<std::vector<double>> (firstPeriod.size());
    for (size_t i = 0; i < sum->size(); ++i)
        (*sum)[i] = firstPeriod[i] + secondPeriod[i];
    made = { std::move (sum) };
    madeFor = key;
    return made;
}

void readImdProducts (const std::vector<double>& X, const VhImdTones& tones, bool ccif, int fftSize,
                      VhImdResult& result)
{
    const int half = fftSize / 2;
    auto bin = [&] (int b) { return b > 0 && b < half + 1 ? X[(size_t) b] : 0.0; };

    const bool firstGone = bin (tones.k1) < audibleBound (fftSize, tones.a1);
    const bool secondGone = bin (tones.k2) < audibleBound (fftSize, tones.a2);
    if (firstGone && secondGone)
    {
        result.error = "output tones below -100 dB re stimulus (silent or gated output?)";
        return;
    }
    if (firstGone || secondGone)
    {
        result.error = missingToneError (firstGone ? result.firstToneHz : result.secondToneHz);
        return;
    }

    const double t1 = std::max (1e-12, bin (tones.k1));
    const double t2 = std::max (1e-12, bin (tones.k2));
    const double tMax = std::max (t1, t2);

    std::vector<int> productBins;
    double total = 0.0;
    if (ccif)
    {
        const int k1 = tones.k1, k2 = tones.k2;
        const double d2 = bin (k2 - k1) / (t1 + t2);
        const double d3 = std::sqrt (std::pow (bin (2 * k1 - k2), 2) + std::pow (bin (2 * k2 - k1), 2)) / (t1 + t2);
        result.secondOrderDb = 20.0 * std::log10 (std::max (1e-12, d2));
        result.thirdOrderDb = 20.0 * std::log10 (std::max (1e-12, d3));
        total = std::sqrt (d2 * d2 + d3 * d3);
        productBins = { k2 - k1, 2 * k1 - k2, 2 * k2 - k1 };
    }
    else
    {
        double power = 0.0;
        for (int order = 1; order <= 10; ++order)
            for (int b : { tones.k2 - order * tones.k1, tones.k2 + order * tones.k1 })
                if (b > 0 && b < half && b != tones.k1 && b != tones.k2)
                {
                    productBins.push_back (b);
                    power += X[(size_t) b] * X[(size_t) b];
                }
        total = std::sqrt (power) / t2;
    }

    result.imdDb = 20.0 * std::log10 (std::max (1e-12, total));
    result.imdPercent = 100.0 * total;

    // Every bin from 1 up but the tones' and the products' counts towards the floor. Its median
    // does not depend on the bins' order, so the few taken bins are dropped from a copy of the
    // spectrum by moving its last bin into their place, the highest first.
    std::vector<int> taken;
    for (int b : productBins)
        if (b >= 1 && b <= half)
            taken.push_back (b);
    for (int b : { tones.k1, tones.k2 })
        if (b >= 1 && b <= half)
            taken.push_back (b);
    std::sort (taken.begin(), taken.end(), std::greater<>());
    taken.erase (std::unique (taken.begin(), taken.end()), taken.end());
    // The copy goes to storage the thread keeps: it is read once and let go.
    thread_local std::vector<double> floor;
    floor.assign (X.begin() + 1, X.begin() + 1 + std::max (0, half));
    for (int b : taken)
    {
        floor[(size_t) (b - 1)] = floor.back();
        floor.pop_back();
    }
    if (! floor.empty())
        result.floorDb = 20.0 * std::log10 (std::max (1e-12, nthSmallest (floor, floor.size() / 2)) / tMax);

    result.spectrumDb = decibelsAsFloats (X, tMax);
}
