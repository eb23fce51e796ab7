#include "analyzers/VhMaterialMeasures.h"

#include "analyzers/VhMaterialLoudness.h"
#include "core/VhBackedReserve.h"
#include "signal/VhAveragedSpectrum.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
constexpr int frameLength = 8192;
constexpr int frameBins = frameLength / 2 + 1;
constexpr int toneBands = 512;
constexpr double semitone = 1.059463;

double amplitudeDb (double value)
{
    return 20.0 * std::log10 (std::max (value, 1.0e-10));
}

double energyRatioDb (double numerator, double denominator)
{
    return 10.0 * std::log10 (std::max (numerator, 1.0e-20) / std::max (denominator, 1.0e-20));
}

void setMaterialProgress (std::atomic<float>* progress, float value)
{
    if (progress != nullptr)
        progress->store (value);
}

double crestDb (const std::vector<float>& left, const std::vector<float>& right)
{
    float peak = 0.0f;
    double squares = 0.0;
    for (const auto* channel : { &left, &right })
        for (float x : *channel)
        {
            peak = std::max (peak, std::abs (x));
            squares += (double) x * x;
        }
    const size_t count = left.size() + right.size();
    const double rms = count == 0 ? 0.0 : std::sqrt (squares / (double) count);
    return amplitudeDb (peak) - amplitudeDb (rms);
}

void measureLoudnessAndPeaks (VhMaterialResult& r, const VhAlignedMaterial& m, std::atomic<float>* progress)
{
    std::tie (r.dryLufs, r.dryLra) = materialLoudness (m.dryLeft, m.dryRight, m.sampleRate);
    std::tie (r.wetLufs, r.wetLra) = materialLoudness (m.wetLeft, m.wetRight, m.sampleRate);
    setMaterialProgress (progress, 0.82f);

    r.dryTruePeakDb = amplitudeDb (std::max (materialTruePeak (m.dryLeft), materialTruePeak (m.dryRight)));
    r.wetTruePeakDb = amplitudeDb (std::max (materialTruePeak (m.wetLeft), materialTruePeak (m.wetRight)));
    r.wetOver = r.wetTruePeakDb > 0.0;
    r.dryCrestDb = crestDb (m.dryLeft, m.dryRight);
    r.wetCrestDb = crestDb (m.wetLeft, m.wetRight);
    r.dryPlrDb = r.dryTruePeakDb - r.dryLufs;
    r.wetPlrDb = r.wetTruePeakDb - r.wetLufs;
    setMaterialProgress (progress, 0.88f);
}

void measureResidual (VhMaterialResult& r, const VhAlignedMaterial& m)
{
    r.matchGainDb = r.dryLufs > -100.0 && r.wetLufs > -100.0 ? r.dryLufs - r.wetLufs : 0.0;
    const double gain = std::pow (10.0, r.matchGainDb / 20.0);

    double residualEnergy = 0.0, dryEnergy = 0.0, peak = 0.0;
    const auto difference = [&] (const std::vector<float>& wet, const std::vector<float>& dry)
    {
        std::vector<float> residual;
        vhBackedReserve (residual, dry.size());
        residual.resize (dry.size());
        for (size_t i = 0; i < dry.size(); ++i)
        {
            const double e = (double) wet[i] * gain - dry[i];
            residual[i] = (float) e;
            residualEnergy += e * e;
            dryEnergy += (double) dry[i] * dry[i];
            peak = std::max (peak, std::abs (e));
        }
        return residual;
    };
    r.residualLeft = difference (m.wetLeft, m.dryLeft);
    r.residualRight = difference (m.wetRight, m.dryRight);
    r.residualDb = energyRatioDb (residualEnergy, dryEnergy);
    r.residualPeakDb = amplitudeDb (peak);
}

void measureOverview (VhMaterialResult& r, const VhAlignedMaterial& m, int columns)
{
    const auto n = (long long) m.dryLeft.size();
    const long long count = std::min (n, (long long) std::max (64, columns));

    for (auto* v : { &r.overviewTimes, &r.dryMin, &r.dryMax, &r.wetMin, &r.wetMax, &r.residualMin, &r.residualMax })
    {
        v->clear();
        v->reserve ((size_t) count);
    }

    const auto span = [] (const std::vector<float>& a, const std::vector<float>& b, long long s, long long e,
                          std::vector<float>& lows, std::vector<float>& highs)
    {
        float low = 0.0f, high = 0.0f;
        for (const auto* channel : { &a, &b })
            for (long long i = s; i < e; ++i)
            {
                low = std::min (low, (*channel)[(size_t) i]);
                high = std::max (high, (*channel)[(size_t) i]);
            }
        lows.push_back (low);
        highs.push_back (high);
    };

    for (long long c = 0; c < count; ++c)
    {
        const long long s = c * n / count;
        const long long e = std::min (n, std::max (s + 1, (c + 1) * n / count));
        r.overviewTimes.push_back ((float) ((double) s / m.sampleRate));
        span (m.dryLeft, m.dryRight, s, e, r.dryMin, r.dryMax);
        span (m.wetLeft, m.wetRight, s, e, r.wetMin, r.wetMax);
        span (r.residualLeft, r.residualRight, s, e, r.residualMin, r.residualMax);
    }
}

void measureMaterialTone (VhMaterialResult& r, const VhAlignedMaterial& m)
{
    const auto dry = materialPowerSpectrum (m.dryLeft, m.dryRight);
    const auto wet = materialPowerSpectrum (m.wetLeft, m.wetRight);

    const double binWidth = m.sampleRate / frameLength;
    const double top = std::max (200.0, std::min (22000.0, 0.45 * m.sampleRate));
    const double logLow = std::log10 (20.0), logTop = std::log10 (top);

    r.toneHz.clear();
    r.toneDb.clear();
    double sums[3] = { 0.0, 0.0, 0.0 };
    int counts[3] = { 0, 0, 0 };

    for (int j = 0; j < toneBands; ++j)
    {
        const double f = std::pow (10.0, logLow + j * (logTop - logLow) / (toneBands - 1));
        int lo = (int) std::floor (f / semitone / binWidth);
        if (lo <= 0)
            lo = 1;
        lo = std::min (lo, frameBins - 1);
        const int hi = std::clamp ((int) std::ceil (f * semitone / binWidth), lo, frameBins - 1);

        double d = 0.0, w = 0.0;
        for (int k = lo; k <= hi; ++k)
        {
            d += dry[(size_t) k];
            w += wet[(size_t) k];
        }
        if (d <= 1.0e-20)
            continue;

        const double db = 10.0 * std::log10 (std::max (w, 1.0e-20) / d);
        r.toneHz.push_back ((float) f);
        r.toneDb.push_back ((float) db);
        const int group = f < 200.0 ? 0 : f < 2000.0 ? 1 : 2;
        sums[group] += db;
        ++counts[group];
    }

    const auto mean = [&] (int g) { return counts[g] == 0 ? 0.0 : sums[g] / counts[g]; };
    r.toneLowDb = mean (0);
    r.toneMidDb = mean (1);
    r.toneHighDb = mean (2);
    r.toneTiltDb = r.toneHighDb - r.toneLowDb;
}
} // namespace

std::vector<double> materialPowerSpectrum (const std::vector<float>& left, const std::vector<float>& right)
{
    static const auto window = hannWindow (frameLength);
    std::vector<double> sum ((size_t) frameBins, 0.0);
    int frames = 0;

    for (size_t end = frameLength; end <= left.size(); end += frameLength / 2, ++frames)
        for (const auto* channel : { &left, &right })
        {
            if (channel->size() < end)
                continue;
            const auto power = framePowerSpectrum (*channel, (long long) (end - frameLength), frameLength, window);
            // The end bins count half their magnitude, so a quarter of their power.
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += (k == 0 || k + 1 == sum.size()) ? 0.25 * power[k] : power[k];
        }

    if (frames > 0)
        for (auto& s : sum)
            s /= frames;
    return sum;
}

void measureMaterial (VhMaterialResult& result, const VhAlignedMaterial& material, int columns,
                      std::atomic<float>* progress)
{
    setMaterialProgress (progress, 0.75f);
    measureLoudnessAndPeaks (result, material, progress);
    measureResidual (result, material);
    measureOverview (result, material, columns);
    setMaterialProgress (progress, 0.93f);
    measureMaterialTone (result, material);
    setMaterialProgress (progress, 1.0f);
}
