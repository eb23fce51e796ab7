#include "analyzers/VhNullSpectra.h"

#include "signal/VhAveragedSpectrum.h"
#include "signal/VhFft.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int fftSize = 8192;
constexpr int hop = fftSize / 2;
constexpr int segmentBins = fftSize / 2 + 1;

// The loops over a segment's samples and bins take 256-bit registers where the processor has
// them: each value still takes the same products and sums, none fused into another.
#define VH_SEGMENT_LOOP __attribute__ ((target_clones ("avx2", "default")))

VH_SEGMENT_LOOP void applyWindow (const float* __restrict samples, const double* __restrict window, double* __restrict work)
{
    for (int i = 0; i < fftSize; ++i)
        work[i] = window[i] * (double) samples[i];
}

// The windowed segment's bins in place in spectrum, whose storage serves segment after segment:
// a transform in place takes the library less time than one into a second array, and one in a
// spectrum's storage (which starts on a cache line) less than one in a plain vector's.
void transformSegment (const std::vector<float>& signal, size_t start, const std::vector<double>& window,
                       VhComplexSpectrum& spectrum)
{
    applyWindow (signal.data() + start, window.data(), halfSpectrumSamples (spectrum, fftSize).data());
    toHalfSpectrumInPlace (spectrum, fftSize);
}

// The segments' Hann window, made once: every pass takes the same values.
const std::vector<double>& segmentWindow()
{
    static const auto window = hannWindow (fftSize);
    return window;
}

double powerShareDb (double share, double reference)
{
    return (reference > 0.0 && share > 0.0) ? 10.0 * std::log10 (share / reference) : vhNotMeasured;
}

// |z|^2 written out, so that a cross spectrum of a signal with itself equals its power exactly.
double squared (std::complex<double> z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// Bin l's share of the residual a - g b that no linear difference of B explains:
// Saa - |Sab|^2 / Sbb, written so that it is exactly 0 when B is A.
double incoherentShare (double saa, double sbb, std::complex<double> sab, double g)
{
    if (g * g * sbb <= 1.0e-300)
        return saa;
    return std::max (0.0, (saa * sbb - squared (sab)) / sbb);
}

void splitResidual (const VhCrossSpectra& ab, double g, double sampleRate, VhNullResult& result)
{
    const double df = sampleRate / fftSize;
    double incoherent = 0.0, tone = 0.0, phase = 0.0, reference = 0.0;

    for (int l = 1; l < segmentBins; ++l)
    {
        const double hz = l * df;
        if (hz < 20.0 || hz > 20000.0)
            continue;

        const double saa = ab.powerX[(size_t) l];
        const auto sab = ab.cross[(size_t) l];
        const double c = g * std::abs (sab);
        const double q = g * g * ab.powerY[(size_t) l];

        incoherent += incoherentShare (saa, ab.powerY[(size_t) l], sab, g);
        if (q > 1.0e-300)
            tone += (q - c) * (q - c) / q; // (sqrt(q) - c / sqrt(q))^2
        phase += std::max (0.0, 2.0 * (c - g * sab.real()));
        reference += saa;
    }

    result.bandNullDb = reference > 0.0 ? 10.0 * std::log10 (std::max (incoherent + tone + phase, 1.0e-30) / reference)
                                        : vhNotMeasured;
    result.toneDiffDb = powerShareDb (tone, reference);
    result.phaseDiffDb = powerShareDb (phase, reference);
    result.distortionDiffDb = powerShareDb (incoherent, reference);
    result.bestLinearNullDb = result.distortionDiffDb;
    result.segments = ab.segments;
    result.windowSeconds = fftSize / sampleRate;
    result.bandMeasured = ab.segments > 0;
}

void thirdOctaveBands (const VhCrossSpectra& ab, double g, double sampleRate, VhNullResult& result)
{
    const double df = sampleRate / fftSize;
    const double edge = std::pow (2.0, 1.0 / 6.0);

    for (int k = -16; k <= 13; ++k)
    {
        const double fc = 1000.0 * std::pow (2.0, k / 3.0);
        if (fc * edge > 0.49 * sampleRate)
            break;

        const int lo = std::max (1, (int) std::ceil (fc / edge / df));
        const int hi = std::min ((int) std::floor (fc * edge / df), segmentBins - 2);
        if (hi < lo)
            continue;

        double sa = 0.0, sb = 0.0, si = 0.0, re = 0.0, im = 0.0, w = 0.0, f = 0.0;
        for (int l = lo; l <= hi; ++l)
        {
            const auto sab = ab.cross[(size_t) l];
            sa += ab.powerX[(size_t) l];
            sb += g * g * ab.powerY[(size_t) l];
            si += incoherentShare (ab.powerX[(size_t) l], ab.powerY[(size_t) l], sab, g);
            re += sab.real();
            im += sab.imag();

            const auto z = std::conj (sab) * ab.cross[(size_t) l + 1];
            w += std::abs (z);
            f += std::arg (z) * std::abs (z);
        }

        if (sa <= 0.0)
            continue;

        result.bandHz.push_back ((float) fc);
        result.bandLevelDb.push_back ((float) (10.0 * std::log10 (std::max (sb, 1.0e-300) / sa)));
        result.bandPhaseDeg.push_back ((float) (std::atan2 (im, re) * 180.0 / M_PI));
        result.bandDelaySamples.push_back ((float) (w > 0.0 ? -(f / w) * fftSize / (2.0 * M_PI) : 0.0));
        result.bandDistortionDb.push_back ((float) (si > 0.0 ? 10.0 * std::log10 (si / sa) : vhNotMeasured));
    }
}
} // namespace

namespace
{
// What one pass over the segments accumulates: the cross spectra of pairs of signals and the
// display power of single signals, each in segment order as a pass of its own would.
struct CrossPair
{
    size_t x = 0, y = 0; // indices into the pass's signals
    VhCrossSpectra* sums = nullptr;
};

struct DisplayPower
{
    size_t signal = 0;
    std::vector<double>* power = nullptr; // bins; |X|^2 with DC and the last bin halved
    int* segments = nullptr;
};

// One signal's |X|^2 summed over the segments that end within limit: the shorter signal's length
// for a pair, the signal's own for a display. Every pair and display that reads the same signal
// over the same segments takes its power from the one sum, instead of adding the same squares
// again.
struct PowerSum
{
    size_t signal = 0;
    size_t limit = 0;
    std::vector<double> sum;
};

// Each bin's real and imaginary values are read and summed as plain doubles, the same operations
// as on the complex values: building complex temporaries from the loaded values costs a trip
// through memory.
VH_SEGMENT_LOOP void addCross (const double* __restrict x, const double* __restrict y, double* __restrict cross)
{
    for (size_t k = 0; k < (size_t) segmentBins; ++k)
    {
        const double xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
        cross[2 * k] += xr * yr + xi * yi;     // conj(x) y
        cross[2 * k + 1] += xr * yi - xi * yr;
    }
}

void addCross (const VhComplexSpectrum& X, const VhComplexSpectrum& Y, VhCrossSpectra& s)
{
    addCross (reinterpret_cast<const double*> (X.data()), reinterpret_cast<const double*> (Y.data()),
              reinterpret_cast<double*> (s.cross.data()));
    ++s.segments;
}

// |X|^2 summed from the real and imaginary values, rather than by squaring std::abs: a call of hypot per bin cost
// more than the segment's transform, and the two squares differ by a few units in the last place.
VH_SEGMENT_LOOP void addPower (const double* __restrict x, double* __restrict power)
{
    for (size_t k = 0; k < (size_t) segmentBins; ++k)
        power[k] += x[2 * k] * x[2 * k] + x[2 * k + 1] * x[2 * k + 1];
}

void addPower (const VhComplexSpectrum& X, std::vector<double>& power)
{
    addPower (reinterpret_cast<const double*> (X.data()), power.data());
}

/** Transforms every whole segment of each signal once (a signal only while it still holds the
    segment) and adds the spectra to every pair and display that reads them. */
template <size_t signalCount>
void segmentPass (const std::array<const std::vector<float>*, signalCount>& signals,
                  std::initializer_list<CrossPair> pairs, std::initializer_list<DisplayPower> displays)
{
    std::vector<PowerSum> powers;
    const auto powerOf = [&] (size_t signal, size_t limit)
    {
        for (size_t i = 0; i < powers.size(); ++i)
            if (powers[i].signal == signal && powers[i].limit == limit)
                return i;
        powers.push_back ({ signal, limit, std::vector<double> (segmentBins, 0.0) });
        return powers.size() - 1;
    };

    struct PairPowers { size_t x, y; };
    std::vector<PairPowers> pairPowers;
    std::vector<size_t> displayPowers;
    std::array<bool, signalCount> used {};
    size_t longest = 0;
    for (const auto& p : pairs)
    {
        p.sums->cross.assign (segmentBins, {});
        p.sums->segments = 0;
        used[p.x] = used[p.y] = true;
        const size_t limit = std::min (signals[p.x]->size(), signals[p.y]->size());
        pairPowers.push_back ({ powerOf (p.x, limit), powerOf (p.y, limit) });
        longest = std::max (longest, limit);
    }
    for (const auto& d : displays)
    {
        d.power->assign (segmentBins, 0.0);
        *d.segments = 0;
        used[d.signal] = true;
        displayPowers.push_back (powerOf (d.signal, signals[d.signal]->size()));
        longest = std::max (longest, signals[d.signal]->size());
    }

    const auto reaches = [&] (size_t i, size_t start) { return start + fftSize <= signals[i]->size(); };
    const auto& window = segmentWindow();
    std::array<VhComplexSpectrum, signalCount> X; // each signal's segment, then its bins in place
    const auto last = (size_t) segmentBins - 1;

    for (size_t start = 0; start + fftSize <= longest; start += hop)
    {
        for (size_t i = 0; i < signalCount; ++i)
            if (used[i] && reaches (i, start))
                transformSegment (*signals[i], start, window, X[i]);
        for (auto& p : powers)
            if (start + fftSize <= p.limit)
                addPower (X[p.signal], p.sum);
        for (const auto& p : pairs)
            if (reaches (p.x, start) && reaches (p.y, start))
                addCross (X[p.x], X[p.y], *p.sums);
        // A display's DC and last bin count a quarter (their magnitude halved); its other bins
        // are its signal's power sum.
        for (const auto& d : displays)
            if (reaches (d.signal, start))
            {
                auto& power = *d.power;
                const auto& values = X[d.signal];
                power[0] += 0.25 * squared (values[0]);
                power[last] += 0.25 * squared (values[last]);
                ++*d.segments;
            }
    }

    size_t index = 0;
    for (const auto& p : pairs)
    {
        p.sums->powerX = powers[pairPowers[index].x].sum;
        p.sums->powerY = powers[pairPowers[index].y].sum;
        ++index;
    }
    index = 0;
    for (const auto& d : displays)
    {
        const auto& sum = powers[displayPowers[index++]].sum;
        std::copy (sum.begin() + 1, sum.begin() + (std::ptrdiff_t) last, d.power->begin() + 1);
    }
}

// Bin k of the averaged magnitude spectrum in dBFS from the display power of count segments.
double displayDbAt (const std::vector<double>& power, int count, size_t k)
{
    return count > 0 ? 20.0 * std::log10 (std::max (1.0e-10, std::sqrt (power[k] / count) / 2048.0)) : -200.0;
}
} // namespace

VhCrossSpectra crossSpectra (const std::vector<float>& x, const std::vector<float>& y)
{
    VhCrossSpectra xy;
    segmentPass<2> ({ &x, &y }, { { 0, 1, &xy } }, {});
    return xy;
}

std::array<VhCrossSpectra, 2> crossSpectra (const std::vector<float>& x, const std::vector<float>& y1,
                                            const std::vector<float>& y2)
{
    std::array<VhCrossSpectra, 2> all;
    segmentPass<3> ({ &x, &y1, &y2 }, { { 0, 1, &all[0] }, { 0, 2, &all[1] } }, {});
    return all;
}

VhOutputSpectra outputSpectra (const std::vector<float>& a, const std::vector<float>& b)
{
    VhOutputSpectra s;
    segmentPass<2> ({ &a, &b }, { { 0, 1, &s.ab } }, { { 0, &s.powerA, &s.segmentsA }, { 1, &s.powerB, &s.segmentsB } });
    return s;
}

VhOutputSpectra outputSpectra (const std::vector<float>& signal, const std::vector<float>& a,
                               const std::vector<float>& b, std::array<VhCrossSpectra, 2>& againstSignal)
{
    VhOutputSpectra s;
    segmentPass<3> ({ &signal, &a, &b },
                    { { 0, 1, &againstSignal[0] }, { 0, 2, &againstSignal[1] }, { 1, 2, &s.ab } },
                    { { 1, &s.powerA, &s.segmentsA }, { 2, &s.powerB, &s.segmentsB } });
    return s;
}

double incoherentFractionDb (const VhCrossSpectra& spectra, double sampleRate)
{
    double s = 0.0, t = 0.0;
    for (int k = 1; k < segmentBins - 1; ++k)
    {
        const double hz = k * sampleRate / fftSize;
        if (hz < 20.0 || hz > 0.49 * sampleRate)
            continue;

        const double p = spectra.powerY[(size_t) k];
        const double c = p * spectra.powerX[(size_t) k];
        const double coherence = c > 1.0e-300 ? std::clamp (squared (spectra.cross[(size_t) k]) / c, 0.0, 1.0) : 1.0;
        s += (1.0 - coherence) * p;
        t += p;
    }
    return (t > 0.0 && s > 0.0) ? 10.0 * std::log10 (s / t) : vhNotMeasured;
}

std::vector<double> averagedSpectrumDb (const std::vector<float>& signal)
{
    std::vector<double> power;
    int count = 0;
    segmentPass<1> ({ &signal }, {}, { { 0, &power, &count } });
    std::vector<double> db (segmentBins);
    for (size_t k = 0; k < (size_t) segmentBins; ++k)
        db[k] = displayDbAt (power, count, k);
    return db;
}

void compareSpectra (const VhCrossSpectra& ab, double g, double sampleRate, VhNullResult& result)
{
    splitResidual (ab, g, sampleRate, result);
    thirdOctaveBands (ab, g, sampleRate, result);
}

void fillDisplaySpectra (const VhOutputSpectra& outputs, const std::vector<float>& residual, double sampleRate,
                         VhNullResult& result)
{
    // Only the bins the grid reads are turned into decibels. A residual of zeros alone (a null that
    // is bit-exact) has no power in any bin of any segment: it is not transformed, and its display
    // reads the floor, as a display of no segments does.
    std::vector<double> powerR;
    int segmentsR = 0;
    if (! std::all_of (residual.begin(), residual.end(), [] (float x) { return x == 0.0f; }))
        segmentPass<1> ({ &residual }, {}, { { 0, &powerR, &segmentsR } });

    constexpr int points = 1024;
    const double lo = std::log10 (20.0);
    const double hi = std::log10 (0.5 * 0.99 * sampleRate);
    for (auto* v : { &result.spectrumHz, &result.spectrumADb, &result.spectrumBDb, &result.spectrumResidualDb })
    {
        v->clear();
        v->reserve (points);
    }

    for (int i = 0; i < points; ++i)
    {
        const double f = std::pow (10.0, lo + i * (hi - lo) / (points - 1));
        const auto bin = (size_t) std::clamp<long> (std::lround (f * fftSize / sampleRate), 1, segmentBins - 1);
        result.spectrumHz.push_back ((float) f);
        result.spectrumADb.push_back ((float) displayDbAt (outputs.powerA, outputs.segmentsA, bin));
        result.spectrumBDb.push_back ((float) (displayDbAt (outputs.powerB, outputs.segmentsB, bin) + result.gainMatchDb));
        result.spectrumResidualDb.push_back ((float) displayDbAt (powerR, segmentsR, bin));
    }
}
