#include "analyzers/VhHarmonicsAnalyzer.h"

#include "analyzers/VhHarmonicMaths.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockTimes.h"
#include "signal/VhChannelMode.h"
#include "signal/VhNthSmallest.h"
#include "signal/VhPerformanceCounter.h"
#include "signal/VhSilentOutput.h"
#include "signal/VhSlotRender.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace
{
constexpr double aliasToneHz[] = { 6300.0, 10000.0 };
constexpr int steadinessWindows = 6;

double dbRatio (double value, double reference)
{
    return 20.0 * std::log10 (std::max (1e-12, value) / reference);
}

/** How far apart, in samples, the windows the steadiness reading compares start. At 44.1 and
    48 kHz they follow one another; at a whole multiple of those rates they lie that many windows
    apart, as far apart in time, so that how long a plug-in takes to settle and how long it must
    hold still mean the same at every rate. A window keeps its length in samples, which sets the
    spacing of the bins. */
int steadinessHop (int fftSize, double sampleRate)
{
    return fftSize * std::max (1, (int) std::floor (sampleRate / 44100.0));
}

/** Where a long render settles: the first window of two steady changes in a row, that window's
    tone spectrum and its change against the next window. window is 0 when it never settles. */
struct SteadyStretch
{
    int window = 0;
    std::vector<double> spectrum;
    VhWindowChange change;
};

// Searches a long render for the first stretch whose windows hold still. Each window's spectrum
// is taken once, though it takes part in up to four comparisons.
SteadyStretch firstSteadyStretch (const std::vector<double>& longOutput, int n, int hop, int k)
{
    std::vector<std::vector<double>> spectra ((size_t) steadinessWindows + 3);
    const auto spectrumOf = [&] (int window) -> const std::vector<double>&
    {
        auto& x = spectra[(size_t) window];
        if (x.empty())
            x = toneSpectrum (longOutput, window * hop, n);
        return x;
    };
    for (int i = 1; i <= steadinessWindows; ++i)
    {
        const auto change = windowChange (spectrumOf (i), spectrumOf (i + 1), k);
        if (isSteady (change) && isSteady (windowChange (spectrumOf (i + 1), spectrumOf (i + 2), k)))
            return { i, spectrumOf (i), change };
    }
    return {};
}

std::vector<double> slice (const std::vector<double>& v, size_t start, size_t length)
{
    if (v.size() < start + length)
        return {};
    return { v.begin() + (std::ptrdiff_t) start, v.begin() + (std::ptrdiff_t) (start + length) };
}

// What a single-tone run reads. An alias probe only looks for spurs, so it skips the CPU figure,
// the other channel, the THD and THD+N, the true peak and the spectrum in dB.
enum class ToneReading { full, spursOnly };

VhHarmonicsResult measureTone (VhSlotRender& render, const VhHarmonicsAnalyzer::Params& params, int latency,
                               std::atomic<float>* progress, const std::function<bool()>& abort, ToneReading reading);

// Each probe plays through the main reading's open render, in its precision, after a reset of its
// own. Its start needs the latency only to pass the plug-in's delay before the settling second; a
// reset like the main reading's leaves the latency that reading found at its end, so the probe
// takes that one instead of letting messages through again.
void searchAliasing (VhHarmonicsResult& result, VhSlotRender& render, const VhHarmonicsAnalyzer::Params& params,
                     const std::function<bool()>& abort)
{
    for (const double tone : aliasToneHz)
    {
        if (abort && abort())
            return;
        auto probe = params;
        probe.frequency = tone;
        probe.checkAliasing = false;
        render.processor()->reset();
        const auto sub = measureTone (render, probe, result.latencySamples, nullptr, abort, ToneReading::spursOnly);
        if (! resultOk (sub))
            continue;
        result.aliasMeasured = true;
        if (sub.spurBelowFloor())
        {
            result.aliasFloorDb = std::max (result.aliasFloorDb, sub.spurFloorDb());
        }
        else if (sub.worstSpurDb > result.aliasSpurDb)
        {
            result.aliasSpurDb = sub.worstSpurDb;
            result.aliasToneHz = sub.frequency;
            result.aliasSpurHz = sub.worstSpurBin * sub.binHz;
        }
    }
}

/** The head of a single-tone result, before the render. */
VhHarmonicsResult toneResult (const VhSlotRender& render, const VhHarmonicsAnalyzer::Params& params)
{
    VhHarmonicsResult r;
    r.levelDb = params.levelDb;
    r.fftSize = params.fftSize;
    r.channel = channelModeName (params.channelMode);
    fillResultHead (r, render, params.sampleRate);
    return r;
}

// One reading on an open render whose processor has just been reset and reports `latency`.
VhHarmonicsResult measureTone (VhSlotRender& render, const VhHarmonicsAnalyzer::Params& params, int latency,
                               std::atomic<float>* progress, const std::function<bool()>& abort, ToneReading reading)
{
    auto r = toneResult (render, params);
    const int n = params.fftSize;
    const int hop = steadinessHop (n, params.sampleRate);
    const int k = coherentBin (params.frequency, n, params.sampleRate);
    const double amplitude = std::pow (10.0, params.levelDb / 20.0);
    auto* processor = render.processor();

    r.fundamentalBin = k;
    r.frequency = k * params.sampleRate / n;
    r.binHz = params.sampleRate / n;
    r.precisionBits = render.precisionBits();
    r.latencySamples = latency;

    const int skip = latency + (int) params.sampleRate;
    auto source = makeBinSine (amplitude, k, n);
    const bool full = reading == ToneReading::full;
    const bool secondChannel = full && (params.channelMode == VhChannelMode::left || params.channelMode == VhChannelMode::right);
    // The other channel is read in one window, the first of the stretch the reading takes: the
    // first render keeps it for that window alone.
    const auto renderTone = [&] (int length, std::vector<double>& out, std::vector<double>& second, int secondLength,
                                 juce::String& error, std::atomic<float>* progressValue, VhBlockTimes* blockTimes,
                                 VhRepeatCheck* repeatCheck)
    {
        return render.renderTimed (params.blockSize, params.channelMode, skip, length, source, out, error,
                                   progressValue, 0.0f, 1.0f, abort, blockTimes,
                                   secondChannel ? &second : nullptr, secondLength, repeatCheck);
    };

    // The first window is kept, and the one a hop later only where it differs from it: a plug-in
    // that has settled plays a tone that repeats every window.
    std::vector<double> output, other;
    VhBlockTimes blockTimes;
    VhRepeatCheck later;
    later.window = n;
    later.hop = hop;
    if (! renderTone (hop + n, output, other, n, r.error, progress, full ? &blockTimes : nullptr, &later))
        return r;
    // Both channels often leave a plug-in the same: the other channel's copy then goes before the
    // readings below take storage, and the main channel's samples stand in for it.
    const auto otherGoesIfSame = [&]
    {
        const bool same = secondChannel && other.size() >= (size_t) n && output.size() >= (size_t) n
                          && std::memcmp (output.data(), other.data(), (size_t) n * sizeof (double)) == 0;
        if (same)
            std::vector<double>().swap (other);
        return same;
    };
    bool otherAsMain = otherGoesIfSame();
    if (const auto& ticks = blockTimes.ticks(); ! ticks.empty())
    {
        const auto sum = std::accumulate (ticks.begin(), ticks.end(), (std::int64_t) 0);
        const auto samples = (double) ticks.size() * params.blockSize;
        r.cpuNsPerSample = (double) sum / (double) vhPerformanceTicksPerSecond * 1e9 / samples;
    }
    r.cpuNote = blockTimes.note ("blocks of " + juce::String (params.blockSize) + " samples");

    // The first window's spectrum and its change against the window a hop later, replaced when a
    // later stretch replaces the two windows.
    // The spectra go to storage the thread keeps, which is written whole: the first window's, which
    // the alias probes take over at the end of a full reading, once it has read all it needs of it;
    // the later window's is read once.
    thread_local std::vector<double> firstWindow;
    auto& x = firstWindow;
    toneSpectrum (output, 0, n, x);
    // A later window that holds the first one's samples has its spectrum.
    const bool sameWindows = later.repeated;
    thread_local std::vector<double> secondWindow;
    if (! sameWindows)
        toneSpectrum (later.differing, 0, n, secondWindow);
    auto change = windowChange (x, sameWindows ? x : secondWindow, k);
    if (! isSteady (change))
    {
        processor->reset();
        std::vector<double> longOutput, longOther;
        juce::String longError;
        if (renderTone ((steadinessWindows + 2) * hop + n, longOutput, longOther, -1, longError, nullptr, nullptr, nullptr))
        {
            if (auto stretch = firstSteadyStretch (longOutput, n, hop, k); stretch.window > 0)
            {
                const int i = stretch.window;
                output = slice (longOutput, (size_t) i * (size_t) hop, (size_t) n);
                other = slice (longOther, (size_t) i * (size_t) hop, (size_t) n);
                otherAsMain = otherGoesIfSame();
                r.settleSeconds = ((double) i * hop + skip - latency) / params.sampleRate;
                x = std::move (stretch.spectrum);
                change = stretch.change;
            }
        }
        else if (longError == "aborted")
        {
            r.error = longError;
            return r;
        }
    }

    // An alias probe's latency is read by nobody: the probes start from the main reading's.
    if (full)
        r.latencySamples = vhReportedLatency (*processor);

    const double f = std::max (1e-12, x[(size_t) k]);
    if (0.5 * n * amplitude * 1e-5 > f)
    {
        r.error = benchSilentOutputText;
        return r;
    }

    const auto s = harmonicSummary (x, k, VhSpurFloor::median, full ? VhOtherPower::summed : VhOtherPower::skipped);
    const bool thdRead = full && s.harmonicCount >= 1;
    const auto noiseLimit = thdRead ? thdNoiseLimitDb (x, k, f) : std::nullopt;
    if (secondChannel)
    {
        const VhMainChannelReading main { x, noiseLimit, { output.data(), std::min (output.size(), (size_t) n) } };
        const auto o = otherChannelThd (otherAsMain ? output : other, k, n, f, &main);
        r.otherChannelThdDb = o.thdDb;
        r.otherChannelThdNoiseLimitDb = o.noiseLimitDb;
        r.otherChannelLevelDiffDb = o.levelDiffDb;
    }

    r.worstSpurBin = s.worstSpurBin;
    if (full)
    {
        if (s.harmonicCount >= 1)
        {
            r.thdDb = 10.0 * std::log10 (std::max (1e-24, s.harmonicPower) / (f * f));
            r.thdPercent = 100.0 * std::pow (10.0, r.thdDb / 20.0);
            r.thdNoiseLimitDb = noiseLimit.value_or (vhNotMeasured);
            r.harmonicLineDb = harmonicLinesDb (x, k, VhHarmonicsResult::highestListedHarmonic, f);
        }
        else
        {
            r.thdDb = r.thdPercent = std::numeric_limits<double>::quiet_NaN();
        }
        r.thdnDb = 10.0 * std::log10 (std::max (1e-24, s.otherPower) / (f * f));
    }
    r.worstSpurDb = dbRatio (s.worstSpur, f);
    r.dcDb = dbRatio (x[0], f);
    if (s.floorBins > 0)
    {
        r.floorDb = dbRatio (s.floorMedian, f);
        r.floorLimitDb = medianBinFloorDb (vhfloor::toneFloorDb (r.precisionBits), s.floorBins);
    }

    r.spurAboveLocalFloorDb = aboveNoiseAroundDb (x, k, r.worstSpurBin);

    if (full)
    {
        r.truePeakDb = 20.0 * std::log10 (std::max (1e-12, truePeakOversampled ({ output.data(), (size_t) n })));
        r.spectrumDb = decibelsAsFloats (x, f);
    }

    r.instabilityDb = std::max (change.levelDb, change.thdnDb);
    r.unstable = ! isSteady (change);

    if (params.checkAliasing && ! r.unstable && params.sampleRate >= 32000.0)
    {
        // The probes render tones of this length too: this reading lets its render and its
        // stimulus go first, so that the probes take that storage instead of the heap's top.
        std::vector<double>().swap (output);
        std::vector<double>().swap (other);
        source.period.reset();
        searchAliasing (r, render, params, abort);
    }
    return r;
}
} // namespace

VhHarmonicsResult VhHarmonicsAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                            const std::function<bool()>& abort)
{
    VhSlotRender render (slot, params.doublePrecision, params.sampleRate, params.blockSize);
    if (render.processor() == nullptr)
    {
        auto r = toneResult (render, params);
        r.error = VhSlotRender::noPluginText;
        return r;
    }
    return measureTone (render, params, render.reportedLatency(), progress, abort, ToneReading::full);
}
