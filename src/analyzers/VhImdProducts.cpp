#include "analyzers/VhImdProducts.h"
#include "signal/VhNumberFormat.h"

#include "analyzers/VhHarmonicMaths.h"
#include "signal/VhNthSmallest.h"
#include "signal/VhSilentOutput.h"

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
    made = makeTwoBinSines (tones.a1, tones.k1, tones.a2, tones.k2, fftSize);
    madeFor = key;
    return made;
}

namespace
{
/** What some products add up to: the power of those that stand clear of the noise around them,
    and that of all of them just at that height. */
struct ImdProductSum
{
    double clearPower = 0.0;
    double linePower = 0.0;
    bool anyClear = false;
};

/** A total in dB re `reference` (a tone's magnitude): the products that stand clear; when none
    does, the noise limit is that of all of them at the height they would have had to pass. */
void setImdTotal (const ImdProductSum& sum, double reference, double& db, double& noiseLimitDb)
{
    db = 20.0 * std::log10 (std::max (1e-12, std::sqrt (sum.clearPower) / reference));
    noiseLimitDb = sum.anyClear ? vhNotMeasured
                                : 10.0 * std::log10 (std::max (1e-24, sum.linePower) / (reference * reference));
}
} // namespace

void readImdProducts (const std::vector<double>& X, const VhImdTones& tones, bool ccif, int fftSize,
                      VhImdResult& result)
{
    const int half = fftSize / 2;
    auto bin = [&] (int b) { return b > 0 && b < half + 1 ? X[(size_t) b] : 0.0; };

    const bool firstGone = bin (tones.k1) < audibleBound (fftSize, tones.a1);
    const bool secondGone = bin (tones.k2) < audibleBound (fftSize, tones.a2);
    if (firstGone && secondGone)
    {
        result.error = juce::String ("output tones below -100 dB re stimulus ") + silentOutputErrorEnd;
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

    // CCIF reads the difference tone and the two third-order tones; SMPTE the sidebands of the
    // high tone up to the tenth order.
    const int k1 = tones.k1, k2 = tones.k2;
    std::vector<int> productBins;
    if (ccif)
    {
        for (int b : { k2 - k1, 2 * k1 - k2, 2 * k2 - k1 })
            if (b >= 1 && b <= half)
                productBins.push_back (b);
    }
    else
    {
        for (int order = 1; order <= 10; ++order)
            for (int b : { k2 - order * k1, k2 + order * k1 })
                if (b > 0 && b < half && b != k1 && b != k2)
                    productBins.push_back (b);
    }

    // The tones' and the products' bins, the highest first.
    std::vector<int> taken = productBins;
    for (int b : { k1, k2 })
        if (b >= 1 && b <= half)
            taken.push_back (b);
    std::sort (taken.begin(), taken.end(), std::greater<>());
    taken.erase (std::unique (taken.begin(), taken.end()), taken.end());

    // A product counts where it stands lineAboveNoiseDb above the noise around it: the bins near
    // it that lie near no tone or product.
    const double lineFactor = std::pow (10.0, lineAboveNoiseDb / 20.0);
    const auto nearTaken = [&taken] (int i)
    {
        return std::any_of (taken.begin(), taken.end(), [i] (int b) { return std::abs (i - b) <= lineNoiseMinExclusion; });
    };
    ImdProductSum all, secondOrder, thirdOrder;
    result.products.clear();
    for (int b : productBins)
    {
        const double line = lineFactor * medianOfBinsAround (X, b, lineNoiseMinReach, [&nearTaken] (int i) { return ! nearTaken (i); })
                                             .value_or (0.0);
        const bool clear = line <= 0.0 ? X[(size_t) b] > 0.0 : X[(size_t) b] > line;
        for (auto* sum : { &all, b == k2 - k1 ? &secondOrder : &thirdOrder })
        {
            sum->clearPower += clear ? X[(size_t) b] * X[(size_t) b] : 0.0;
            sum->linePower += line * line;
            sum->anyClear = sum->anyClear || clear;
        }
        result.products.push_back ({ b, 20.0 * std::log10 (std::max (1e-12, line) / tMax) });
    }
    std::sort (result.products.begin(), result.products.end(), [] (const auto& a, const auto& b) { return a.bin < b.bin; });

    // SMPTE relates the products to the high tone, CCIF to the sum of both.
    const double reference = ccif ? t1 + t2 : t2;
    setImdTotal (all, reference, result.imdDb, result.imdNoiseLimitDb);
    result.imdPercent = 100.0 * std::sqrt (all.clearPower) / reference;
    if (ccif)
    {
        setImdTotal (secondOrder, reference, result.secondOrderDb, result.secondOrderNoiseLimitDb);
        setImdTotal (thirdOrder, reference, result.thirdOrderDb, result.thirdOrderNoiseLimitDb);
    }

    // Every bin from 1 up but the tones' and the products' counts towards the floor. Its median
    // does not depend on the bins' order, so the few taken bins are dropped from a copy of the
    // spectrum by moving its last bin into their place, the highest first.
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
