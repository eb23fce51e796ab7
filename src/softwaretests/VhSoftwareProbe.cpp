/*
 * Turns single-channel renders into figures that can be judged: how deeply two of them null, how
 * far their spectra differ, whether one is silent and where its sound starts. The null tries a
 * time shift only when the plain comparison is shallow, and the spectral difference first reduces
 * both renders to band levels. The note script for instruments and small helpers for block counts,
 * knob moves and parameter lists sit beside these. Apart from the script, built once and then only
 * read, nothing is kept between calls.
 */
#include "softwaretests/VhSoftwareProbe.h"

#include "analyzers/VhStressLevels.h"
#include "signal/VhFft.h"
#include "signal/VhRenderComparison.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int alignmentSearch = 16384;
constexpr double alignedEnoughDb = -40.0;
constexpr double bandStartHz = 50.0;
constexpr double bandTopHz = 16000.0;
constexpr double bandsConsideredDb = 50.0;

int fftLengthAtLeast (size_t n)
{
    int size = 1;
    while ((size_t) size < n)
        size *= 2;
    return size;
}
} // namespace

const std::vector<VhScriptNote>& probeNoteScript()
{
    // Every note is released within the cycle, so a full pass leaves none held; the last ends at
    // 1.1 s, which leaves 0.5 s for tails before the repeat.
    static const std::vector<VhScriptNote> script {
        { 0.0007, true, 48 }, { 0.0007, true, 55 }, { 0.0007, true, 64 },
        { 0.45, false, 48 },  { 0.45, false, 55 },  { 0.45, false, 64 },
        { 0.5013, true, 60 }, { 0.7, false, 60 },
        { 0.7027, true, 67 }, { 0.85, false, 67 },
        { 0.8531, true, 72 }, { 1.1, false, 72 },
    };
    return script;
}

double alignedNullDb (const std::vector<float>& a, const std::vector<float>& b)
{
    const double unshifted = nullDepthDb (a, b, 0);
    if (unshifted <= alignedEnoughDb)
        return unshifted;
    // Lags beyond the longer render overlap nothing, and on renders shorter than the search they
    // would alias onto real lags in the circular correlation.
    const int search = (int) std::min<size_t> (alignmentSearch, std::max (a.size(), b.size()) - 1);
    const int lag = findBestAlignment (a, b, search);
    if (lag == 0)
        return unshifted;
    // The deeper null wins, so a lag that fits worse than no shift cannot spoil the result.
    return std::min (unshifted, nullDepthDb (a, b, lag));
}

std::vector<double> thirdOctaveLevelsDb (const std::vector<float>& x, double sampleRate)
{
    const double top = std::min (0.45 * sampleRate, bandTopHz);
    if (top <= bandStartHz)
        return {};

    const int n = x.size() < 2 ? 1 : fftLengthAtLeast (x.size());
    VhComplexSpectrum spectrum ((size_t) n);
    for (size_t i = 0; i < x.size(); ++i)
        spectrum[i] = x[i];
    fftInPlace (spectrum);

    std::vector<double> levels;
    for (double f = bandStartHz; f < top;)
    {
        const int lo = (int) (n * f / sampleRate);
        f *= std::pow (2.0, 1.0 / 3.0);
        // Keeps at least one bin per band: with n = 1024 at 48 kHz the first band spans 1.07 to
        // 1.34, so lo is 1 and hi becomes 2. Low bands of short renders can share a bin.
        const int hi = std::max (lo + 1, (int) (n * f / sampleRate));
        double energy = 0.0;
        for (int k = lo; k < hi && k < n / 2; ++k)
            energy += std::norm (spectrum[(size_t) k]);
        // Dividing by n gives a sum over the samples, not a mean, so a steady sound held twice as
        // long reads about 3 dB higher; compare renders of equal length.
        levels.push_back (10.0 * std::log10 (std::max (1.0e-14, energy / n)));
    }
    return levels;
}

double spectralDifferenceDb (const std::vector<float>& a, const std::vector<float>& b, double sampleRate)
{
    const auto levelsA = thirdOctaveLevelsDb (a, sampleRate);
    const auto levelsB = thirdOctaveLevelsDb (b, sampleRate);
    double loudest = -300.0;
    for (const double level : levelsA)
        loudest = std::max (loudest, level);
    for (const double level : levelsB)
        loudest = std::max (loudest, level);

    double sum = 0.0;
    int count = 0;
    for (size_t k = 0; k < std::min (levelsA.size(), levelsB.size()); ++k)
    {
        // The louder side decides: with the loudest band at -10 dB, a band at -20 in a and -80 in
        // b counts as 60 dB, while one below -60 in both is left out.
        if (std::max (levelsA[k], levelsB[k]) > loudest - bandsConsideredDb)
        {
            sum += std::abs (levelsA[k] - levelsB[k]);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

double rmsOf (const std::vector<float>& x)
{
    return rmsOfFirst (x, x.size());
}

bool isSilent (const std::vector<float>& x)
{
    return rmsOf (x) < 1.0e-5;
}

double peakOf (const std::vector<float>& x)
{
    double peak = 0.0;
    for (const float v : x)
        peak = std::max (peak, (double) std::abs (v));
    return peak;
}

int onsetIndex (const std::vector<float>& x)
{
    const double threshold = 0.01 * peakOf (x);
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs (x[i]) > threshold)
            return (int) i;
    return -1;
}

int blocksFor (double seconds, double sampleRate)
{
    return std::max (1, (int) std::ceil (seconds * sampleRate / 512.0));
}

float movedKnobValue (float v)
{
    return v < 0.5f ? v + 0.37f : v - 0.37f;
}

juce::Array<juce::AudioProcessorParameter*> firstParameters (const juce::Array<juce::AudioProcessorParameter*>& list, int a, int b)
{
    juce::Array<juce::AudioProcessorParameter*> first;
    const int count = std::min ({ list.size(), a, b });
    for (int i = 0; i < count; ++i)
        first.add (list[i]);
    return first;
}
