// "--bench-live": the live response curve of one plug-in, headless, against the offline sweep.

#include "analyzers/VhCurveAnalyzer.h"
#include "analyzers/VhLiveEngine.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCurveCsv.h"
#include "bench/VhCurveReport.h"
#include "signal/VhSilentOutput.h"
#include "core/VhTextFileReplace.h"
#include "core/VhUserCacheFolder.h"
#include "core/VhUserFolders.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhNumberFormat.h"

#include <cmath>

namespace
{
struct LiveBenchOptions
{
    juce::String path;
    double seconds = 4.0;
    double levelDb = -12.0;
    double sampleRate = 48000.0;
    juce::String csvPath;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkLiveOptions (const LiveBenchOptions& o)
{
    return checkSampleRateOption (o.sampleRate, o.texts);
}

VhBenchSlotPlan planLiveSlots (const LiveBenchOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.sampleRate, .blockSize = 512, .paramAssignments = o.assignments };
}

constexpr double liveFirstSnapshotGraceMs = 10000.0;

/** Runs the live engine's curve mode on slot A (left channel) for the run time, or until its first
    curve list when none came by then (at most liveFirstSnapshotGraceMs more), and returns the newest
    list it published; the engine is stopped and gone when this returns. It ends early once slot
    A's output held a NaN or an infinity, which leaves no curve to read, and nonFinite says so. */
std::vector<VhCurveResult> runLiveCurve (VhSlotManager& manager, const LiveBenchOptions& o, bool& nonFinite)
{
    VhLiveEngine engine (&manager);
    engine.setChannelMode (0);
    engine.startCurve (o.levelDb, o.sampleRate);

    // The curve is read for the seconds asked; on a busy machine the first snapshot may come later,
    // and it is waited for a while longer rather than reported as missing.
    std::vector<VhCurveResult> kept;
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    const double deadlineMs = startMs + o.seconds * 1000.0;
    const double firstSnapshotLimitMs = deadlineMs + liveFirstSnapshotGraceMs;
    const auto stillReading = [&] {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        return now < deadlineMs || (kept.empty() && now < firstSnapshotLimitMs);
    };
    while (stillReading() && ! engine.outputWasNonFinite (0) && ! VhBenchInterrupt::requested())
    {
        juce::Thread::sleep (100);
        if (auto copy = engine.curveResults(); ! copy.empty())
            kept = std::move (copy);
    }
    nonFinite = engine.outputWasNonFinite (0);
    engine.stop();
    return kept;
}

/** Root mean square of the curve's second difference from 100 Hz to 15 kHz, in dB: how jagged a
    curve is, whatever its shape. 0 with fewer than three points or none in that range. */
double curveJaggedness (const VhCurveResult& r)
{
    const auto n = std::min (r.hz.size(), r.db.size());
    double sum = 0.0;
    int counted = 0;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        if (r.hz[i] < 100.0f || r.hz[i] > 15000.0f)
            continue;
        const double d2 = (double) r.db[i - 1] - 2.0 * (double) r.db[i] + (double) r.db[i + 1];
        sum += d2 * d2;
        ++counted;
    }
    return counted > 0 ? std::sqrt (sum / counted) : 0.0;
}

juce::String liveReportText (const VhCurveResult& r)
{
    juce::String text;
    text << "plugin:      " << r.pluginName << " (live multisine)\n"
         << "level:       " << formatFixed (r.levelDb, 0) << " dBFS peak @ " << formatFixed (r.sampleRate, 0) << " Hz\n"
         << "gain @ 1k:   " << formatFixed (r.gainAt1kDb, 2) << " dB\n"
         << "latency:     reported " << r.reportedLatency << " smp, live-measured " << formatFixed (r.measuredLatency, 1)
         << " smp (period-unwrapped to reported)\n";
    return text + curveListingText (r);
}

juce::String jaggednessText (const VhCurveResult& live, const VhCurveResult& sweep)
{
    const double liveRough = curveJaggedness (live);
    const double sweepRough = sweep.error.isEmpty() ? curveJaggedness (sweep) : vhNotMeasured;
    // A ratio of two values that both print as 0.0000 would be a ratio of rounding noise.
    const double printedStep = 0.00005;
    const auto ratio = liveRough >= printedStep && sweepRough >= printedStep ? "   ratio live/sweep = " + formatFixed (liveRough / sweepRough, 1) + "x"
                                        : juce::String();
    juce::String text;
    text << "\njaggedness (RMS 2nd-diff dB, 100 Hz..15 kHz):\n"
         << "  live  = " << formatFixed (liveRough, 4) << " dB\n"
         << "  sweep = " << formatFixed (sweepRough, 4) << " dB" << ratio << "\n";
    return text;
}

/** Both curves side by side; they share the point grid at one sample rate, so one index is one
    frequency. The sweep column stays empty when the sweep failed. */
juce::String comparisonCsvText (const VhCurveResult& live, const VhCurveResult& sweep)
{
    const auto points = std::min (live.hz.size(), live.db.size());
    juce::String text;
    text.preallocateBytes (points * 32 + 32);
    text << "freqHz,liveDb,sweepDb\r\n";
    for (size_t i = 0; i < points; ++i)
    {
        text << formatFixed (live.hz[i], 2) << ',' << formatFixed (live.db[i], 4) << ',';
        if (sweep.error.isEmpty() && i < sweep.db.size())
            text << formatFixed (sweep.db[i], 4);
        text << "\r\n";
    }
    return text;
}

int writeLiveCsv (const VhCurveResult& live, const juce::String& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    const auto written = writeTextFileReplacing (file, curveCsvText (live, true));
    benchPrint ("unresolved:  " + juce::String (live.unresolvedCount) + " of " + juce::String ((int) live.hz.size())
                + " points\n");
    benchPrint ("latency:     reported " + juce::String (live.reportedLatency) + " smp, measured "
                + formatFixed (live.measuredLatency, 1) + " smp\n");
    return written ? 0 : benchError (written.failureText (file.getFullPathName()));
}

// The comparison goes to the user's own cache folder: a fixed name in a shared folder is a place
// where another user could plant a link.
int writeComparison (const VhCurveResult& live, const VhCurveResult& sweep)
{
    const auto cache = vhUserFolder (VhUserFolderKind::cache);
    if (cache.folder == juce::File())
        return benchError ("could not write keldara_live_vs_sweep.csv: there is no cache folder (" + cache.reason + ")");
    const auto file = cache.folder.getChildFile ("keldara_live_vs_sweep.csv");
    if (! ensurePrivateFolder (cache.folder))
        return benchError ("could not write " + file.getFullPathName());
    if (const auto written = writeTextFileReplacing (file, comparisonCsvText (live, sweep)); ! written)
        return benchError (written.failureText (file.getFullPathName()));
    benchPrint ("wrote " + file.getFullPathName() + "\n");
    return 0;
}

int measureAndPrintLive (const VhBenchSlots& slots, const LiveBenchOptions& o)
{
    bool nonFinite = false;
    const auto curves = runLiveCurve (slots.manager, o, nonFinite);
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);
    // As in every offline render, output that was not finite at any time ends the measurement.
    if (nonFinite)
        return benchError ("no live snapshot produced: the " + juce::String (VhRenderText::nonFinite));
    if (curves.empty() || curves.front().error.isNotEmpty())
        return benchError ("no live snapshot produced");
    const auto& live = curves.front();
    if (isSilentOutput (live))
        return benchError (benchSilentOutputText);

    if (o.csvPath.isNotEmpty())
        return writeLiveCsv (live, o.csvPath);

    benchPrint (liveReportText (live));
    VhCurveAnalyzer::Params params;
    params.sampleRate = o.sampleRate;
    const auto sweep = VhCurveAnalyzer::run (slots.a, params, nullptr, VhBenchInterrupt::cancelTest());
    if (VhBenchInterrupt::requested())
        return benchError (VhRenderText::aborted);
    benchPrint (jaggednessText (live, sweep));
    return writeComparison (live, sweep);
}

constexpr VhOptionRow<LiveBenchOptions> liveArguments[] {
    // The engine needs a good second to settle and publish a first curve.
    { { .name = "--seconds", .kind = VhOptionKind::real, .range = { nullptr, "a listening time", 0.1, 3600.0, " s" },
        .usageValue = "0.1..3600 s (less than 1 reads 1)" },
      [] (LiveBenchOptions& o, const VhOptionValue& v) { o.seconds = std::max (1.0, v.text.getDoubleValue()); } },
    { VhSharedOptions::testLevel, [] (LiveBenchOptions& o, const VhOptionValue& v) { o.levelDb = v.text.getDoubleValue(); } },
    { VhSharedOptions::sampleRate, [] (LiveBenchOptions& o, const VhOptionValue& v) { o.sampleRate = v.real (o.texts); } },
    { { .name = "--csv", .usageValue = "out.csv" }, [] (LiveBenchOptions& o, const VhOptionValue& v) { o.csvPath = v.text; } },
    vhParamRow<LiveBenchOptions>,
};

constexpr VhBenchMode<LiveBenchOptions> liveMode {
    .arguments = { "--bench-live", 1, "<path>", [] (LiveBenchOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   liveArguments },
    .printsUsage = true,
    .checkOptions = checkLiveOptions,
    .planSlots = planLiveSlots,
    .measureAndPrint = measureAndPrintLive,
};
} // namespace

int runLiveBenchMode (const juce::StringArray& args)
{
    return liveMode.run (args);
}

const VhBenchModeEntry liveBenchMode { runLiveBenchMode, [] { return liveMode.arguments.table(); } };
