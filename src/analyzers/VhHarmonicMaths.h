#pragma once

#include "core/VhNotMeasured.h"
#include "signal/VhPeriodicSamples.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The spectrum arithmetic of single-tone distortion: where the tone sits, which bins are its
// harmonics, what the rest of the spectrum holds, and how steady two stretches of output are.
// The tone always sits on an exact FFT bin, so no window is needed.

/** The tone's bin for an N-point analysis: the nearest bin, moved up to the next odd bin when it
    is even, held within 1 .. N/2 - 1. */
int coherentBin (double frequency, int fftSize, double sampleRate);

/** The tolerance in bins around each harmonic: 2 % of the tone's bin, at least 3. */
int harmonicTolerance (int toneBin);

/** Whether a bin lies within tolerance of a harmonic (or the fundamental) of bin k. */
bool isNearHarmonic (int bin, int toneBin, int tolerance);

struct VhHarmonicPower
{
    double power = 0.0; // sum of the squared harmonic magnitudes, H2 upwards
    int count = 0;
};

/** The harmonics of bin k in a magnitude spectrum (bins 0 .. N/2), what THD reads: none when k
    lies outside the spectrum. */
VhHarmonicPower harmonicPower (const std::vector<double>& magnitudes, int toneBin);

/** How far a harmonic's bin must stand above the noise around it to count as a line of its own: a
    harmonic that does not is noise to this method. (A spur, the loudest of thousands of bins, must
    stand higher: vhfloor::spurAboveNoiseDb.) */
inline constexpr double lineAboveNoiseDb = 12.0;

/** Storage the thread keeps for the bins a median around a line is read from: a run reads
    thousands of such medians, each into storage that was there before. */
std::vector<double>& binsAroundStorage();

/** The median of values, the upper one of an even count; none when there are none. Reorders them.
    The thread's medians are selected in a run (VhNearbySelection), each bracketed by one before. */
std::optional<double> upperMedianOfBins (std::span<double> values);

/** The median of the bins from 1 up within `reach` of bin `centre` of a magnitude spectrum for
    which `counts (bin)` holds; none when no bin qualifies. */
template <typename Counts>
std::optional<double> medianOfBinsAround (const std::vector<double>& magnitudes, int centre, int reach, const Counts& counts)
{
    auto& around = binsAroundStorage();
    around.clear();
    const int last = (int) magnitudes.size() - 1;
    for (int i = std::max (1, centre - reach); i <= std::min (last, centre + reach); ++i)
        if (counts (i))
            around.push_back (magnitudes[(size_t) i]);
    return upperMedianOfBins (around);
}

/** The noise around bin `centre` of a magnitude spectrum: the median of the bins within `reach`
    of it that lie farther than `exclusion` from it and near no harmonic of the tone's bin k
    (harmonicTolerance); none when no bin qualifies. */
std::optional<double> localNoiseMagnitude (const std::vector<double>& magnitudes, int centre, int toneBin, int reach, int exclusion);

/** The fewest bins either side of a line that the noise around it is read from, and the fewest
    next to it that are left out of that noise. */
inline constexpr int lineNoiseMinReach = 96;
inline constexpr int lineNoiseMinExclusion = 4;

/** The reach and the exclusion of localNoiseMagnitude for a tone's bin: lineNoiseMinReach bins or
    four tolerances either side, past half a tolerance (at least lineNoiseMinExclusion bins) from
    the centre. */
int localNoiseReach (int toneBin);
int localNoiseExclusion (int toneBin);

/** The noise around bin `bin` of a magnitude spectrum around the tone's bin k: localNoiseMagnitude
    with the tone's reach and exclusion; for a tone so low that every bin around lies near some
    harmonic, the median of the bins around that are no multiple of k; 0 where there is no noise to
    read. */
double noiseAroundBin (const std::vector<double>& magnitudes, int toneBin, int bin);

/** How far bin `bin` stands above the noise around it (noiseAroundBin), in dB, either taken as no
    less than 1e-12; 0 for a bin outside the spectrum. */
double aboveNoiseAroundDb (const std::vector<double>& magnitudes, int toneBin, int bin);

/** The magnitude harmonic bin `bin` of bin k must pass to stand lineAboveNoiseDb above the noise
    around it (noiseAroundBin); 0 where there is no noise to read or it reads 0. */
double harmonicLineLimit (const std::vector<double>& magnitudes, int toneBin, int bin);

struct VhHarmonicsAboveNoise
{
    bool anyAboveNoise = false; // some harmonic's bin stands lineAboveNoiseDb above its local noise
    double limitPower = 0.0;    // the harmonic power if every harmonic read stood just at that height
};

/** How many harmonics a reader of harmonicsAboveNoise needs: all of them, or those up to the
    first that stands above its noise, for a reader of whether any does (the noise around each
    harmonic is a median of the bins around it, and a low tone has hundreds of harmonics). */
enum class VhHarmonicsRead
{
    all,
    untilOneStandsAbove // limitPower then holds the harmonics up to that one alone
};

/** Each harmonic of bin k (H2 up, below the spectrum's end) against the noise around it. Where
    there is no noise to read, or it reads 0, a harmonic stands above it unless its own bin is 0. */
VhHarmonicsAboveNoise harmonicsAboveNoise (const std::vector<double>& magnitudes, int toneBin,
                                           VhHarmonicsRead read = VhHarmonicsRead::all);

/** When no harmonic of bin k stands above the noise around it: the THD of harmonics just at that
    height, in dB re `fundamental` (the tone's magnitude), all a THD read from this spectrum can be
    said to lie under. None when some harmonic stands clear, or none lies below the end. */
std::optional<double> thdNoiseLimitDb (const std::vector<double>& magnitudes, int toneBin, double fundamental);

/** Harmonics 2 .. `highest` of bin k below the spectrum's end: the height each must pass to stand
    above the noise around it (harmonicLineLimit), in dB re `fundamental`. */
std::vector<double> harmonicLinesDb (const std::vector<double>& magnitudes, int toneBin, int highest, double fundamental);

struct VhHarmonicSummary
{
    double fundamental = 0.0;   // magnitude at the tone's bin
    double harmonicPower = 0.0; // sum of the squared harmonic magnitudes, H2 upwards
    int harmonicCount = 0;
    double otherPower = 0.0;    // every bin from 1 up except the tone's
    double worstSpur = 0.0;     // largest bin that is no harmonic and not near one
    int worstSpurBin = 0;
    double floorMedian = 0.0;   // median of those spur candidates (upper median)
    int floorBins = 0;
};

/** How much of a summary a reader needs: the floor's median sorts half the spectrum, which
    readers of the harmonics and spurs alone do without. */
enum class VhSpurFloor
{
    median,
    none // floorMedian and floorBins stay 0
};

/** Whether a reader needs otherPower, the THD+N's sum over every bin but the tone's: readers of
    the spurs alone do without its pass over the spectrum. */
enum class VhOtherPower
{
    summed,
    skipped // otherPower stays 0
};

/** Reads a magnitude spectrum (bins 0 .. N/2) around the tone's bin k. */
VhHarmonicSummary harmonicSummary (const std::vector<double>& magnitudes, int toneBin,
                                   VhSpurFloor floor = VhSpurFloor::median,
                                   VhOtherPower other = VhOtherPower::summed);

/** Magnitude spectrum of samples[start .. start + N) with DC and the last bin halved, so that
    they read on the same scale as the other bins. */
std::vector<double> toneSpectrum (const std::vector<double>& samples, int start, int fftSize);

/** The same into spectrum, whose storage is reused: for a spectrum that is read and let go, in
    storage the caller keeps. */
void toneSpectrum (const std::vector<double>& samples, int start, int fftSize, std::vector<double>& spectrum);

struct VhWindowChange
{
    double levelDb = 0.0; // change of the fundamental
    double thdnDb = 0.0;  // change of THD+N
};

/** How far two windows of one output differ, given their tone spectra (toneSpectrum). */
VhWindowChange windowChange (const std::vector<double>& first, const std::vector<double>& second, int toneBin);

/** Whether a window change counts as steady: level within 0.25 dB and THD+N within 3 dB. */
bool isSteady (const VhWindowChange& change);

struct VhOtherChannelThd
{
    double thdDb = vhNotMeasured;
    double noiseLimitDb = vhNotMeasured; // set when no harmonic stands above its noise (thdNoiseLimitDb)
    double levelDiffDb = 0.0;
};

/** What a caller has read from the main channel's tone spectrum: its thdNoiseLimitDb at the
    tone's bin, read with the fundamental max (1e-12, spectrum[k]), and, when given, the samples
    the spectrum was taken from (toneSpectrum of their first N). */
struct VhMainChannelReading
{
    const std::vector<double>& spectrum;
    std::optional<double> noiseLimitDb;
    std::span<const double> samples = {};
};

/** THD of the channel that was not measured, the noise's limit on it, and how far its tone lies
    from the main one's. When the other channel's first N samples are the main one's, bit for bit,
    so is its tone spectrum, which is then not taken again. When its tone spectrum is the main
    one's, bit for bit, the main one's noise limit (when given) is its own, and is taken instead
    of read again. */
VhOtherChannelThd otherChannelThd (const std::vector<double>& other, int toneBin, int fftSize,
                                   double mainFundamental, const VhMainChannelReading* main = nullptr);

/** Each magnitude in dB against the reference, as a spectrum chart keeps it: exactly the float
    (float) (20 log10 (max (1e-12, magnitude) / reference)), at a fraction of the library's cost. */
std::vector<float> decibelsAsFloats (const std::vector<double>& magnitudes, double reference);

/** Input samples either side of a point that the true-peak interpolator reads. */
inline constexpr int truePeakReach = 48;

/** Largest absolute value of the signal interpolated 8 times (windowed sinc, 769 taps), over the
    points whose whole filter lies on the signal: samples truePeakReach .. size - 1 - truePeakReach
    and the seven points after each; 0 when there are none. */
double truePeakOversampled (std::span<const double> samples);

/** The stimulus: sample n = amplitude x sin(2 pi ((k n) mod N) / N) in integer phase arithmetic,
    so the phase repeats exactly every N samples however long the render runs. */
VhPeriodicSamples makeBinSine (double amplitude, int toneBin, int fftSize);

/** Two such tones of one period, added sample by sample (the first's sample plus the second's). */
VhPeriodicSamples makeTwoBinSines (double firstAmplitude, int firstBin, double secondAmplitude, int secondBin, int fftSize);
