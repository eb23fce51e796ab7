/*
 * Turns the host's current results into card pictures and a reveal video in its exports folder.
 * The card exports share one path: gather the content and header, get the folder, stop if it is a
 * null File, form the file name from the base name and a suffix, then write and report. The
 * shootout sides are built from raw results and go through the same scoreboard writer as the tab's
 * metrics. The video takes three steps in order, making the job, running it and reporting, and the
 * running step gets only the job, not the host.
 */
#include "charts/exports/VhCardExports.h"

#include "charts/cards/VhCheckupCard.h"
#include "charts/cards/VhScoreboardCard.h"
#include "charts/exports/VhExportNames.h"
#include "charts/exports/VhMethodologyLine.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"
#include "verdicts/VhCheckupSummary.h"
#include "verdicts/VhCompareVerdict.h"

#include <cmath>

namespace
{
VhReportCard::Header tabHeader (const VhExportHost& host)
{
    return { tabTitle (host.currentTab()), VhReportCard::joinNames (host.loadedSlotNames()), host.methodologyLine(),
             VhReportCard::today() };
}

// Wide adds nothing, so its file is the plain base name; it leaves the switch for the final
// return, which also serves a value outside the enum.
juce::String shapeSuffix (VhCardShape shape)
{
    switch (shape)
    {
        case VhCardShape::square: return "_1x1";
        case VhCardShape::portrait: return "_9x16";
        case VhCardShape::wide: break;
    }
    return {};
}

// The write runs here, before this function returns. The callers' lambdas capture their locals by
// reference, so the function object must not be kept for a later call.
void writeAndReport (VhExportHost& host, const juce::File& target, const std::function<VhFileWrite()>& write)
{
    reportExport (host, write(), target);
}

/** One decimal and the unit; a magnitude below 0.05 prints as 0, never as a negative zero. */
juce::String oneDecimalWithUnit (double value, const char* unit)
{
    // Tested first, so the not-measured text carries no unit. With " dB", a value of -0.04 gives
    // "0 dB", while -0.05 already goes to the formatter.
    if (! isPrintableReading (value))
        return notMeasuredText;
    return (std::abs (value) < 0.05 ? juce::String ("0") : formatFixed (value, 1)) + unit;
}
} // namespace

void exportMeasurementCard (VhExportHost& host, const VhChartModel& shownChart, VhCardShape shape, float scale)
{
    const VhMeasurementCardContent content { shownChart, host.collectMetrics(), host.collectVerdicts(), tabHeader (host) };
    const auto folder = usableExportsFolder (host);
    // A null File means there is no folder to write to, so the export ends before a target name is
    // formed.
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + shapeSuffix (shape) + ".png");
    writeAndReport (host, target, [&] { return writeMeasurementCardPng (content, shape, target, scale); });
}

void exportScoreboard (VhExportHost& host, float scale)
{
    const auto verdicts = host.collectVerdicts();
    std::vector<VhScoreboardSide> sides;
    for (const auto& group : host.collectMetrics())
    {
        // The values are given in member order: slot, name, note, metrics, verdict. The group's
        // error becomes the note, so a failed group shows its error on the card in place of its
        // metrics. The verdict starts empty and stays so when no entry has the same slot; with
        // several, the search stops at the first.
        VhScoreboardSide side { group.slot, group.slot < 0 ? juce::String ("A - B") : group.name, group.error, group.metrics, {} };
        const auto found = std::find_if (verdicts.begin(), verdicts.end(), [&] (const VhSlotVerdict& v) { return v.slot == group.slot; });
        if (found != verdicts.end())
            side.verdict = found->verdict;
        sides.push_back (std::move (side));
    }
    const auto header = tabHeader (host);
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + "_scoreboard.png");
    writeAndReport (host, target, [&] { return writeScoreboardCardPng (sides, header, scale, target); });
}

void exportCheckup (VhExportHost& host, const std::vector<VhCheckupGrades>& rows, double sampleRate, float scale)
{
    // Title and method line are set here rather than by tabHeader, so they do not depend on the
    // tab that is open.
    const VhReportCard::Header header { "CHECKUP", VhReportCard::joinNames (host.loadedSlotNames()),
                                        formatRateKHz (sampleRate) + " - harmonics + response + honesty", VhReportCard::today() };
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + "_checkup.png");
    writeAndReport (host, target, [&] { return writeCheckupCardPng (rows, header, scale, target); });
}

VhScoreboardSide shootoutSide (int slot, const juce::String& name, const VhHarmonicsResult* harmonics, const VhCurveResult* curve)
{
    VhScoreboardSide side;
    side.slot = slot;
    side.name = name;
    side.verdict = overallGrade ({ .harmonics = harmonics, .curve = curve }).overall;
    // The null test must come first, because resultOk is given the dereferenced result. Both flags
    // guard the readings below; a missing or failed result leaves out its columns, and the card
    // divides its width among those that remain. With only a good curve, TONE and LAT get half
    // each.
    const auto harmonicsOk = harmonics != nullptr && resultOk (*harmonics);
    const auto curveOk = curve != nullptr && resultOk (*curve);
    // A THD that is not finite drops the whole column instead of printing the not-measured text. A
    // value below its floor is shown as floored text, not as a plain figure.
    if (harmonicsOk && std::isfinite (harmonics->thdDb))
        side.metrics.emplace_back ("THD",
                                   harmonics->thdBelowFloor() ? compactFlooredDbText (harmonics->thdDb, harmonics->thdFloorDb(), 1)
                                                              : oneDecimalWithUnit (harmonics->thdDb, " dB"),
                                   0, juce::String());
    if (harmonicsOk)
    {
        const double spurFloor = harmonics->spurFloorDb();
        side.metrics.emplace_back ("ALIAS", isBelowFloor (harmonics->worstSpurDb, spurFloor)
                                                ? compactFlooredDbText (harmonics->worstSpurDb, spurFloor, 1)
                                                : oneDecimalWithUnit (harmonics->worstSpurDb, " dB"),
                                   0, juce::String());
    }
    if (curveOk)
    {
        side.metrics.emplace_back ("TONE", oneDecimalWithUnit (curve->toneShapingDb(), " dB"), 0, juce::String());
        side.metrics.emplace_back ("LAT", juce::String (curve->reportedLatency) + " smp", 0, juce::String());
    }
    // A time of zero or less, or one that is not a number, gives no CPU column. Others are rounded
    // to whole nanoseconds, so 12.6 prints as "13 ns".
    if (harmonicsOk && harmonics->cpuNsPerSample > 0.0)
        side.metrics.emplace_back ("CPU", juce::String (static_cast<int> (std::lround (harmonics->cpuNsPerSample))) + " ns", 0, juce::String());
    return side;
}

VhScoreboardSide shootoutDifference (const VhNullResult& null)
{
    VhScoreboardSide side;
    // The negative slot is what makes the scoreboard draw the "A - B" tag in the plain text
    // colour.
    side.slot = -1;
    side.name = "A - B";
    side.verdict = compareVerdict (null);
    side.metrics.emplace_back ("NULL", nullFigureText (null, true), 0, juce::String());
    // Silence is tested first, so a gain figure is not printed when either side is silent. A gain
    // within 0.005 of zero gets a fixed text without a sign: -0.004 gives "0.00 dB", while -0.25
    // goes to the formatter with two decimals.
    const auto match = eitherSideSilent (null)                 ? juce::String ("not matched")
                       : std::abs (null.gainMatchDb) < 0.005 ? juce::String ("0.00 dB")
                                                              : formatFixed (null.gainMatchDb, 2) + " dB";
    side.metrics.emplace_back ("MATCH", match, 0, juce::String());
    return side;
}

void exportShootout (VhExportHost& host, const std::vector<VhScoreboardSide>& sides, double sampleRate)
{
    const VhReportCard::Header header { "SHOOTOUT", VhReportCard::joinNames (host.loadedSlotNames()),
                                        formatRateKHz (sampleRate) + " - harmonics + response + null, left ch", VhReportCard::today() };
    const auto folder = usableExportsFolder (host);
    if (folder == juce::File())
        return;
    const auto target = folder.getChildFile (exportBaseName (host) + "_shootout.png");
    writeAndReport (host, target, [&] { return writeScoreboardCardPng (sides, header, 2.0f, target); });
}

VhVideoJob makeVideoJob (const VhExportHost& host, const VhChartModel& shownChart, VhCardShape shape)
{
    VhVideoJob job;
    job.content = { shownChart, host.collectMetrics(), host.collectVerdicts(), tabHeader (host) };
    // Any shape other than portrait gets 1920 by 1080 and a file name without a suffix.
    const auto portrait = shape == VhCardShape::portrait;
    job.settings.width = portrait ? 1080 : 1920;
    job.settings.height = portrait ? 1920 : 1080;
    job.settings.shape = shape;
    // Without a folder the file stays null. This is not reported here: runVideoJob finds the null
    // File and returns the error text, which reportVideoOutcome then shows.
    if (const auto folder = host.exportsFolder(); folder != juce::File())
        job.file = folder.getChildFile (exportBaseName (host) + (portrait ? "_9x16" : "") + ".mp4");
    // Must follow the filling of the content, since the glyphs to load are taken from its texts.
    preloadCardGlyphs (job.content);
    return job;
}

juce::String runVideoJob (const VhVideoJob& job, std::atomic<float>* progress, const std::function<bool()>& cancel)
{
    if (job.file == juce::File())
        return noExportsFolderText();
    return writeRevealVideo (job.content, job.settings, job.file, progress, cancel);
}

void reportVideoOutcome (VhExportHost& host, const VhVideoJob& job, const juce::String& error)
{
    if (error.isEmpty())
        host.showWrittenFile (job.file);
    else
        host.showMessage ("Video export failed", error, true);
}
