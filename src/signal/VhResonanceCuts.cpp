/*
 * Scores how a processor cuts resonances by comparing its output with its input in fixed stretches
 * of a timed test signal. Powers are summed over bands and turned into dB changes, so a cut is
 * negative. measureResonanceCuts turns away short or silent signals, then reads plain noise from 1
 * to 3 s, planted resonances from 5 to 13 s, a late one from 8 s, a lone note from 14 to 16 s and
 * a glide from 16.5 to 20 s. Both signals are read at the same positions, so they must be lined up
 * beforehand.
 */
#include "signal/VhResonanceCuts.h"

#include "signal/VhAveragedSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace
{
constexpr double floorPower = 1e-30;
constexpr std::array<double, 3> plantedHz { 350.0, 2500.0, 6300.0 };
constexpr double lateHz = 1250.0;
constexpr double noteHz = 440.0;

// Output over input in dB, each term floored, so a reading never goes below -300 dB.
double changeDb (double output, double input)
{
    // A silent output reads -300 dB even when the input is silent too, so silence would pass for a
    // deep cut; measureResonanceCuts checks for energy before it measures.
    return 10.0 * std::log10 (std::max (output / std::max (input, floorPower), floorPower));
}

double below (double hz, double octaves) { return hz * std::pow (2.0, -octaves); }
double above (double hz, double octaves) { return hz * std::pow (2.0, octaves); }

// 1/24 octave each way makes one semitone in total: for 440 Hz, about 427.5 to 452.9 Hz.
double semitoneChange (const std::vector<double>& in, const std::vector<double>& out, double rate, double hz)
{
    return changeDb (bandPowerSum (out, rate, below (hz, 1.0 / 24.0), above (hz, 1.0 / 24.0)),
                     bandPowerSum (in, rate, below (hz, 1.0 / 24.0), above (hz, 1.0 / 24.0)));
}

bool carriesEnergy (const std::vector<float>& signal, double rate)
{
    const auto from = std::min ((size_t) (1.0 * rate), signal.size());
    const auto to = std::min ((size_t) (20.0 * rate), signal.size());
    double energy = 0.0;
    for (auto i = from; i < to; ++i)
        energy += (double) signal[i] * signal[i];
    return energy > floorPower;
}

// Frames of 2048 samples every 5 ms from 8 s: the first whose median change over five frames
// comes within 3 dB of the final depth tells how fast the late resonance is caught.
double reactionMs (const std::vector<float>& in, const std::vector<float>& out, double rate, double lateDb)
{
    const auto window = hannWindow (2048);
    const auto hop = std::max (1LL, (long long) (0.005 * rate));
    const auto end = (long long) (13.0 * rate);

    std::vector<double> changes, times;
    // m is the centre of a frame, which starts 1024 samples earlier, so the first frames still
    // hold sound from before 8 s.
    for (auto m = (long long) (8.0 * rate); m + 1024 < end; m += hop)
    {
        const auto [inPower, outPower] = bandPowerPair (in, out, rate, 2048, m - 1024,
                                                        below (lateHz, 1.0 / 12.0), above (lateHz, 1.0 / 12.0), window);
        changes.push_back (changeDb (outPower, inPower));
        times.push_back ((double) m / rate);
    }

    // The median needs two frames on either side, so the first two and last two centres are not
    // judged themselves. One or two stray low readings among five cannot end the search.
    for (size_t j = 2; j + 2 < changes.size(); ++j)
    {
        std::array<double, 5> around;
        std::copy_n (changes.begin() + (std::ptrdiff_t) (j - 2), 5, around.begin());
        std::nth_element (around.begin(), around.begin() + 2, around.end());
        // With a final depth of -9 dB, the first median at or below -6 dB is taken.
        if (around[2] <= lateDb + 3.0)
            return (times[j] - 8.0) * 1000.0;
    }
    return vhNotMeasured;
}

// The mean, over the planted resonances, of the standard deviation of their cut read every 0.1 s.
double holdsDb (const std::vector<float>& in, const std::vector<float>& out, double rate)
{
    const auto window = hannWindow (4096);
    const auto hop = std::max (1LL, (long long) (0.1 * rate));
    const auto end = (long long) (13.0 * rate);

    double sumOfDeviations = 0.0;
    for (double hz : plantedHz)
    {
        std::vector<double> changes;
        for (auto start = (long long) (5.0 * rate); start + 4096 <= end; start += hop)
        {
            const auto [inPower, outPower] = bandPowerPair (in, out, rate, 4096, start,
                                                            below (hz, 1.0 / 24.0), above (hz, 1.0 / 24.0), window);
            changes.push_back (changeDb (outPower, inPower));
        }
        // The 1 avoids a division by zero when no frame fits.
        const double count = (double) std::max ((size_t) 1, changes.size());
        const double mean = std::accumulate (changes.begin(), changes.end(), 0.0) / count;
        double variance = 0.0;
        for (double c : changes)
            variance += (c - mean) * (c - mean);
        // Readings of -6 and -8 dB give a deviation of 1 dB; a steady cut gives 0 however deep it
        // is.
        sumOfDeviations += std::sqrt (variance / count);
    }
    return sumOfDeviations / (double) plantedHz.size();
}

// The gliding resonance, read in 4096-sample frames every 1024 samples around its frequency at
// each frame's centre.
double movingDb (const std::vector<float>& in, const std::vector<float>& out, double rate)
{
    const auto window = hannWindow (4096);
    const auto last = (long long) (20.0 * rate);
    double inTotal = 0.0, outTotal = 0.0;
    // e is the end of a frame, so the first frame begins at 16.5 s.
    for (auto e = (long long) (16.5 * rate) + 4096; e <= last; e += 1024)
    {
        // The glide goes from 800 Hz at 16 s to 3200 Hz at 20 s, evenly in octaves: a frame
        // centred on 18 s has progress 0.5 and is read around 1600 Hz.
        const double progress = std::clamp (((double) (e - 2048) / rate - 16.0) * 0.25, 0.0, 1.0);
        const double glideHz = 800.0 * std::pow (4.0, progress);
        const auto [inPower, outPower] = bandPowerPair (in, out, rate, 4096, e - 4096,
                                                        below (glideHz, 1.0 / 12.0), above (glideHz, 1.0 / 12.0), window);
        // Powers are added before the step to dB, so frames with more energy weigh more.
        inTotal += inPower;
        outTotal += outPower;
    }
    return changeDb (outTotal, inTotal);
}
} // namespace

std::pair<double, double> bandPowerPair (const std::vector<float>& input, const std::vector<float>& output,
                                         double sampleRate, int n, long long start, double fromHz, double toHz,
                                         const std::vector<double>& window)
{
    return { bandPowerSum (framePowerSpectrum (input, start, n, window), sampleRate, fromHz, toHz),
             bandPowerSum (framePowerSpectrum (output, start, n, window), sampleRate, fromHz, toHz) };
}

std::pair<double, double> thirdOctaveChange (const std::vector<double>& a, const std::vector<double>& b,
                                             double sampleRate, bool leaveOutResonances)
{
    constexpr std::array<double, 4> resonancesHz { 350.0, 1250.0, 2500.0, 6300.0 };
    const auto touchesResonance = [&] (double lowHz, double highHz)
    {
        // A band is left out if it overlaps the third of an octave on either side of a resonance:
        // for 350 Hz that is 278 to 441 Hz, which removes the bands centred near 252, 317 and 400
        // Hz.
        return std::any_of (resonancesHz.begin(), resonancesHz.end(), [&] (double r)
                            { return lowHz < above (r, 1.0 / 3.0) && highHz > below (r, 1.0 / 3.0); });
    };

    double totalA = 0.0, totalB = 0.0, worst = 0.0;
    // The centres are 50, 63, 79 Hz and so on up to 12800 Hz; the next, about 16127 Hz, is past
    // the end.
    for (double hz = 50.0; hz <= 16000.0; hz *= std::pow (2.0, 1.0 / 3.0))
    {
        const double lowHz = below (hz, 1.0 / 6.0), highHz = above (hz, 1.0 / 6.0);
        if (leaveOutResonances && touchesResonance (lowHz, highHz))
            continue;

        const double powerA = bandPowerSum (a, sampleRate, lowHz, highHz);
        const double powerB = bandPowerSum (b, sampleRate, lowHz, highHz);
        totalA += powerA;
        totalB += powerB;
        const double change = changeDb (powerB, powerA);
        // Compared by size but kept with its sign: -4 dB replaces +3 dB.
        if (std::abs (change) > std::abs (worst))
            worst = change;
    }
    return { changeDb (totalB, totalA), worst };
}

VhResonanceScore measureResonanceCuts (const std::vector<float>& input, const std::vector<float>& output,
                                       double sampleRate)
{
    VhResonanceScore score;
    const auto shortest = (size_t) std::max (0.0, 19.5 * sampleRate);
    // This return and the next hand back the score as constructed, without setting measured.
    if (input.size() < shortest || output.size() < shortest)
        return score;
    if (! carriesEnergy (input, sampleRate) || ! carriesEnergy (output, sampleRate))
        return score;

    const auto rate = sampleRate;
    const auto inPlanted = averagedPowerSpectrum (input, rate, 5.0, 13.0);
    const auto outPlanted = averagedPowerSpectrum (output, rate, 5.0, 13.0);
    double inTogether = 0.0, outTogether = 0.0;
    for (size_t i = 0; i < plantedHz.size(); ++i)
    {
        const double low = below (plantedHz[i], 1.0 / 24.0), high = above (plantedHz[i], 1.0 / 24.0);
        const double inPower = bandPowerSum (inPlanted, rate, low, high);
        const double outPower = bandPowerSum (outPlanted, rate, low, high);
        score.plantedDb[i] = changeDb (outPower, inPower);
        inTogether += inPower;
        outTogether += outPower;
    }
    score.plantedTogetherDb = changeDb (outTogether, inTogether);

    std::tie (score.restDb, score.restWorstBandDb) = thirdOctaveChange (inPlanted, outPlanted, rate, true);
    // A rest at -1 dB and resonances at -7 dB give 6 dB: the higher the figure, the more the cut
    // stayed on the resonances.
    score.precisionDb = score.restDb - score.plantedTogetherDb;

    // Read from 10 s, two seconds after the point reactionMs counts from, so the onset is not
    // averaged into the final depth.
    score.lateDb = semitoneChange (averagedPowerSpectrum (input, rate, 10.0, 13.0),
                                   averagedPowerSpectrum (output, rate, 10.0, 13.0), rate, lateHz);
    // reactionMs accepts a median up to 3 dB above the final depth. For a cut of 2 dB that limit
    // would be +1 dB, and an unchanged signal would pass at once.
    if (score.lateDb <= -3.0)
        score.reactsInMs = reactionMs (input, output, rate, score.lateDb);

    score.holdsDb = holdsDb (input, output, rate);

    // The false keeps the bands around the resonance frequencies in, unlike the reading of the
    // planted stretch above.
    std::tie (score.plainNoiseDb, score.plainNoiseWorstBandDb)
        = thirdOctaveChange (averagedPowerSpectrum (input, rate, 1.0, 3.0),
                             averagedPowerSpectrum (output, rate, 1.0, 3.0), rate, false);

    score.loneNoteDb = semitoneChange (averagedPowerSpectrum (input, rate, 14.0, 16.0),
                                       averagedPowerSpectrum (output, rate, 14.0, 16.0), rate, noteHz);
    score.movingDb = movingDb (input, output, rate);
    score.measured = true;
    return score;
}
