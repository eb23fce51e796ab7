/*
 * Measures an output against its input in two passes over blocks of both signals. The first pass
 * reads loudness, true peaks and crest factors; the second takes its matching gain from that
 * loudness and derives the residual, the waveform overview and the tone change.
 * forEachMaterialBlock restarts both sources for each pass, so they must be readable twice. The
 * accumulators carry unfinished frames and columns from one block to the next, so these may
 * straddle block limits. A read error ends the measurement and is returned to the caller.
 */
#include "analyzers/VhMaterialMeasures.h"

#include "analyzers/VhMaterialLoudness.h"
#include "core/VhBackedReserve.h"
#include "signal/VhAveragedSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace
{
constexpr int frameLength = 8192;
constexpr int frameBins = frameLength / 2 + 1;
constexpr int toneBands = 512;
constexpr double semitone = 1.059463;
constexpr int materialPassBlock = 16384; // samples per channel read at a time in the passes

// The floor makes zero read -200 dB instead of minus infinity.
double amplitudeDb (double value)
{
    return 20.0 * std::log10 (std::max (value, 1.0e-10));
}

// Takes energies, hence the factor 10. Both sides have a floor, so two silent signals read 0 dB
// and a silent numerator stays finite.
double energyRatioDb (double numerator, double denominator)
{
    return 10.0 * std::log10 (std::max (numerator, 1.0e-20) / std::max (denominator, 1.0e-20));
}

void setMaterialProgress (std::atomic<float>* progress, float value)
{
    if (progress != nullptr)
        progress->store (value);
}

/** Sample peak over RMS of a channel pair, a block at a time. */
struct VhCrestReading
{
    float peak = 0.0f;
    double squares[2] = { 0.0, 0.0 };
    std::int64_t samples = 0;

    void add (const float* left, const float* right, int count)
    {
        const float* channels[] = { left, right };
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
            {
                const float x = channels[c][i];
                peak = std::max (peak, std::abs (x));
                squares[c] += (double) x * x;
            }
        // Values of both channels are counted, so the RMS is that of the pair as a whole: a
        // full-scale sine on the left with silence on the right has a mean square of 0.25, an RMS
        // of 0.5 and a crest factor of 6.02 dB.
        samples += 2 * (std::int64_t) count;
    }

    double db() const
    {
        // With no samples, or only silence, both levels sit at the -200 dB floor and the crest
        // factor is 0.
        const double rms = samples == 0 ? 0.0 : std::sqrt ((squares[0] + squares[1]) / (double) samples);
        return amplitudeDb (peak) - amplitudeDb (rms);
    }
};

/** The mean power spectrum of a channel pair given a block at a time: 8192-point Hann-windowed
    frames at hops of 4096, each channel's bin magnitudes (the end bins halved) squared and summed
    over the channels, divided by the number of frames. 4097 values. */
class VhMaterialSpectrumStream
{
public:
    void add (const float* left, const float* right, int count)
    {
        static const auto window = hannWindow (frameLength);
        for (int i = 0; i < count; ++i)
        {
            // Both channels grow and shrink together, so testing the first one's size is enough.
            // Samples that never fill a frame do not reach the sum.
            recent[0].push_back (left[i]);
            recent[1].push_back (right[i]);
            if (recent[0].size() < (size_t) frameLength)
                continue;
            for (auto& channel : recent)
            {
                const auto power = framePowerSpectrum (channel, 0, frameLength, window);
                // The end bins count half their magnitude, so a quarter of their power.
                for (size_t k = 0; k < sum.size(); ++k)
                    sum[k] += (k == 0 || k + 1 == sum.size()) ? 0.25 * power[k] : power[k];
                // Dropping the first half leaves 4096 samples in place, so the next frame is
                // complete after 4096 more.
                channel.erase (channel.begin(), channel.begin() + frameLength / 2);
            }
            ++frames;
        }
    }

    std::vector<double> mean() const
    {
        // Under 8192 samples there is no frame and the result is all zeros, which
        // measureMaterialTone passes over as bands without dry energy.
        auto result = sum;
        if (frames > 0)
            for (auto& s : result)
                s /= frames;
        return result;
    }

private:
    std::array<std::vector<float>, 2> recent; // the frame being filled, 4096 samples behind the next
    std::vector<double> sum = std::vector<double> ((size_t) frameBins, 0.0);
    int frames = 0;
};

/** The waveform overview's columns, filled a block at a time: per column its start time and
    the lowest and highest sample (from 0) of the dry, wet and residual channel pairs. */
class VhOverviewColumns
{
public:
    // At least 64 columns are made, but never more than there are samples, so that each column has
    // at least one: 30 columns asked for 1000 samples become 64, and 40 samples give 40. The
    // result is filled through a reference and must outlive this object.
    VhOverviewColumns (VhMaterialResult& result, std::int64_t samples, int columns, double sampleRate)
        : r (result), n (samples), count (std::min (samples, (std::int64_t) std::max (64, columns))), rate (sampleRate)
    {
        for (auto* v : { &r.overviewTimes, &r.dryMin, &r.dryMax, &r.wetMin, &r.wetMax, &r.residualMin, &r.residualMax })
        {
            v->clear();
            v->reserve ((size_t) count);
        }
        // Sets the first column's end; with columnEnd left at 0, the comparison in add would never
        // hold and no column would be written.
        beginColumn();
    }

    /** The next samples of the three pairs, in the order dry, wet, residual (left then right). */
    void add (const std::array<const float*, 6>& pairs, int samples)
    {
        for (int i = 0; i < samples && column < count; ++i)
        {
            for (size_t p = 0; p < 3; ++p)
                for (size_t c = 0; c < 2; ++c)
                {
                    const float x = pairs[2 * p + c][i];
                    lows[p] = std::min (lows[p], x);
                    highs[p] = std::max (highs[p], x);
                }
            // at counts samples over all blocks, and columnEnd is the index just past the column.
            if (++at == columnEnd)
            {
                r.overviewTimes.push_back ((float) ((double) columnStart / rate));
                r.dryMin.push_back (lows[0]);
                r.dryMax.push_back (highs[0]);
                r.wetMin.push_back (lows[1]);
                r.wetMax.push_back (highs[1]);
                r.residualMin.push_back (lows[2]);
                r.residualMax.push_back (highs[2]);
                ++column;
                beginColumn();
            }
        }
    }

private:
    void beginColumn()
    {
        // Integer division places the limits so that columns meet without gaps: 1000 samples in 64
        // columns give 0 to 15, then 15 to 31, ends excluded. The divisor is at least 1 because
        // empty material has a count of 0.
        columnStart = column * n / std::max<std::int64_t> (1, count);
        columnEnd = std::min (n, std::max (columnStart + 1, (column + 1) * n / std::max<std::int64_t> (1, count)));
        lows.fill (0.0f);
        highs.fill (0.0f);
    }

    VhMaterialResult& r;
    const std::int64_t n, count;
    const double rate;
    std::int64_t column = 0, columnStart = 0, columnEnd = 0, at = 0;
    std::array<float, 3> lows {}, highs {};
};

/** One block of the lined-up input and output, and the loudness-matched difference. */
struct VhMaterialBlock
{
    std::array<std::vector<float>, 6> channels; // dry left, dry right, wet left, wet right, residual left, right

    VhMaterialBlock()
    {
        // Sized once for a full block. A shorter last block leaves older samples behind it, so
        // users must stop at the count they are handed.
        for (auto& c : channels)
            c.resize (materialPassBlock);
    }
    float* at (size_t c) { return channels[c].data(); }
};

/** Reads both signals from their start into the block, a block at a time, and hands each block's
    sample count to use; the first read error, or empty. */
template <typename UseBlock>
juce::String forEachMaterialBlock (VhSampleBlocks& dry, VhSampleBlocks& wet, VhMaterialBlock& block, UseBlock&& use)
{
    // The wet length sets how much is read from both sources, so dry has to supply as many
    // samples.
    const auto n = wet.length();
    dry.restart();
    wet.restart();
    for (std::int64_t from = 0; from < n; from += materialPassBlock)
    {
        // 40000 samples arrive as blocks of 16384, 16384 and 7232.
        const auto count = (int) std::min<std::int64_t> (materialPassBlock, n - from);
        if (! dry.read (block.at (0), block.at (1), count))
            return dry.error();
        if (! wet.read (block.at (2), block.at (3), count))
            return wet.error();
        use (count);
    }
    return {};
}

/** The readings of the first pass: loudness, range, true peaks, crest factors and PLR. */
juce::String measureLoudnessAndPeaks (VhMaterialResult& r, VhSampleBlocks& dry, VhSampleBlocks& wet, double rate)
{
    VhMaterialLoudnessMeter dryLoudness (rate), wetLoudness (rate);
    std::array<VhTruePeakStream, 4> truePeaks;
    VhCrestReading dryCrest, wetCrest;
    VhMaterialBlock block;
    const auto error = forEachMaterialBlock (dry, wet, block, [&] (int count) {
        dryLoudness.add (block.at (0), block.at (1), (size_t) count);
        wetLoudness.add (block.at (2), block.at (3), (size_t) count);
        for (size_t c = 0; c < 4; ++c)
            truePeaks[c].add (block.at (c), (size_t) count);
        dryCrest.add (block.at (0), block.at (1), count);
        wetCrest.add (block.at (2), block.at (3), count);
    });
    // Nothing has been written to the result yet, so an error in this pass leaves it as it was.
    if (error.isNotEmpty())
        return error;

    std::tie (r.dryLufs, r.dryLra) = dryLoudness.reading();
    std::tie (r.wetLufs, r.wetLra) = wetLoudness.reading();
    // finish also reads the points still waiting in each stream, so it has to come after the last
    // block.
    r.dryTruePeakDb = amplitudeDb (std::max (truePeaks[0].finish(), truePeaks[1].finish()));
    r.wetTruePeakDb = amplitudeDb (std::max (truePeaks[2].finish(), truePeaks[3].finish()));
    r.wetOver = r.wetTruePeakDb > 0.0;
    r.dryCrestDb = dryCrest.db();
    r.wetCrestDb = wetCrest.db();
    // Peak to loudness ratio: a true peak of -1 dB over -14 LUFS gives 13.
    r.dryPlrDb = r.dryTruePeakDb - r.dryLufs;
    r.wetPlrDb = r.wetTruePeakDb - r.wetLufs;
    return {};
}

void measureMaterialTone (VhMaterialResult& r, const std::vector<double>& dry, const std::vector<double>& wet, double sampleRate)
{
    const double binWidth = sampleRate / frameLength;
    // At 48000 Hz the top is 21600 Hz, and from about 48900 Hz upwards it stays at 22000. The
    // lower limit of 200 keeps the logarithmic scale rising from 20 Hz at low rates.
    const double top = std::max (200.0, std::min (22000.0, 0.45 * sampleRate));
    const double logLow = std::log10 (20.0), logTop = std::log10 (top);

    r.toneHz.clear();
    r.toneDb.clear();
    double sums[3] = { 0.0, 0.0, 0.0 };
    int counts[3] = { 0, 0, 0 };

    for (int j = 0; j < toneBands; ++j)
    {
        const double f = std::pow (10.0, logLow + j * (logTop - logLow) / (toneBands - 1));
        // Each band reaches a semitone either side of its centre, rounded outwards to whole bins.
        // At 48000 Hz a bin is 5.86 Hz wide, so the band at 1000 Hz sums bins 161 to 181.
        // Neighbouring bands overlap, and low ones may share the same few bins.
        int lo = (int) std::floor (f / semitone / binWidth);
        // Bin 0 holds the constant offset and is kept out of the lowest bands, which would reach
        // it when the bins are wide.
        if (lo <= 0)
            lo = 1;
        lo = std::min (lo, frameBins - 1);
        // clamp needs its lower bound to be no greater than its upper one, which the limit on lo
        // above ensures.
        const int hi = std::clamp ((int) std::ceil (f * semitone / binWidth), lo, frameBins - 1);

        double d = 0.0, w = 0.0;
        for (int k = lo; k <= hi; ++k)
        {
            d += dry[(size_t) k];
            w += wet[(size_t) k];
        }
        // A band without dry energy has no meaningful change, so it adds no point. The curve can
        // therefore have fewer than 512 points, and toneHz must be read along with toneDb.
        if (d <= 1.0e-20)
            continue;

        const double db = 10.0 * std::log10 (std::max (w, 1.0e-20) / d);
        r.toneHz.push_back ((float) f);
        r.toneDb.push_back ((float) db);
        const int group = f < 200.0 ? 0 : f < 2000.0 ? 1 : 2;
        // Averages the decibel values, so each band weighs the same however much energy it holds.
        sums[group] += db;
        ++counts[group];
    }

    // A group without any bands reads 0 dB, as if unchanged.
    const auto mean = [&] (int g) { return counts[g] == 0 ? 0.0 : sums[g] / counts[g]; };
    r.toneLowDb = mean (0);
    r.toneMidDb = mean (1);
    r.toneHighDb = mean (2);
    // Positive when the highs gained more than the lows: +2 dB high and -1 dB low give a tilt of 3
    // dB.
    r.toneTiltDb = r.toneHighDb - r.toneLowDb;
}
/** The readings of the second pass, which need the first's loudness: the loudness-matched
    residual, the waveform overview and the tone change. */
juce::String measureResidualOverviewAndTone (VhMaterialResult& r, VhSampleBlocks& dry, VhSampleBlocks& wet, double rate,
                                             int columns, bool keepResidual)
{
    // The gain brings wet to the loudness of dry: -20 LUFS dry and -14 LUFS wet give -6 dB, a
    // factor of 0.501. A reading of -100 means the loudness could not be measured, and the signals
    // are then compared without a gain.
    r.matchGainDb = r.dryLufs > -100.0 && r.wetLufs > -100.0 ? r.dryLufs - r.wetLufs : 0.0;
    const double gain = std::pow (10.0, r.matchGainDb / 20.0);
    const auto n = wet.length();

    r.residualLeft.clear();
    r.residualRight.clear();
    // The two vectors stay empty unless the residual is asked for; its level and peak are measured
    // either way.
    if (keepResidual)
    {
        vhBackedReserve (r.residualLeft, (size_t) n);
        vhBackedReserve (r.residualRight, (size_t) n);
    }

    VhOverviewColumns overview (r, n, columns, rate);
    VhMaterialSpectrumStream drySpectrum, wetSpectrum;
    VhMaterialBlock block;
    double residualEnergy[2] = { 0.0, 0.0 }, dryEnergy[2] = { 0.0, 0.0 }, peak = 0.0;
    const auto error = forEachMaterialBlock (dry, wet, block, [&] (int count) {
        for (size_t c = 0; c < 2; ++c)
        {
            const float* d = block.at (c);
            const float* w = block.at (2 + c);
            float* residual = block.at (4 + c);
            for (int i = 0; i < count; ++i)
            {
                // The sums and the peak use the double value; only the stored sample is rounded to
                // float.
                const double e = (double) w[i] * gain - d[i];
                residual[i] = (float) e;
                residualEnergy[c] += e * e;
                dryEnergy[c] += (double) d[i] * d[i];
                peak = std::max (peak, std::abs (e));
            }
        }
        if (keepResidual)
        {
            r.residualLeft.insert (r.residualLeft.end(), block.at (4), block.at (4) + count);
            r.residualRight.insert (r.residualRight.end(), block.at (5), block.at (5) + count);
        }
        // The overview takes the residual from channels 4 and 5, so the loop above must have
        // filled them for this block first.
        overview.add ({ block.at (0), block.at (1), block.at (2), block.at (3), block.at (4), block.at (5) }, count);
        drySpectrum.add (block.at (0), block.at (1), count);
        wetSpectrum.add (block.at (2), block.at (3), count);
    });
    if (error.isNotEmpty())
        return error;
    r.residualDb = energyRatioDb (residualEnergy[0] + residualEnergy[1], dryEnergy[0] + dryEnergy[1]);
    r.residualPeakDb = amplitudeDb (peak);
    // The spectra are taken from wet before the matching gain, so the tone change includes any
    // overall level difference.
    measureMaterialTone (r, drySpectrum.mean(), wetSpectrum.mean(), rate);
    return {};
}
} // namespace

juce::String measureMaterial (VhMaterialResult& result, VhSampleBlocks& dry, VhSampleBlocks& wet, double sampleRate,
                              int columns, bool keepResidual, std::atomic<float>* progress)
{
    // After an error the progress stays at the last value stored, 0.75 or 0.88, and the result
    // keeps what was written up to then.
    setMaterialProgress (progress, 0.75f);
    if (const auto error = measureLoudnessAndPeaks (result, dry, wet, sampleRate); error.isNotEmpty())
        return error;
    setMaterialProgress (progress, 0.88f);
    if (const auto error = measureResidualOverviewAndTone (result, dry, wet, sampleRate, columns, keepResidual);
        error.isNotEmpty())
        return error;
    setMaterialProgress (progress, 1.0f);
    return {};
}

// Runs the same two passes over material held in memory, with the residual kept.
void measureMaterial (VhMaterialResult& result, const VhAlignedMaterial& material, int columns,
                      std::atomic<float>* progress)
{
    VhSpanBlocks dry (material.dryLeft, material.dryRight);
    VhSpanBlocks wet (material.wetLeft, material.wetRight);
    measureMaterial (result, dry, wet, material.sampleRate, columns, true, progress);
}
