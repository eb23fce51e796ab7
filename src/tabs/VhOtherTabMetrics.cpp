/*
 * Builds the rows of label, value, grade and detail for a null test, a CPU run, a checks run, a
 * rendered file, a resonance score and a pitch reading. Each builder starts an empty VhMetricRows,
 * appends through addRow and returns it, so the order of the calls is the order on screen. No
 * builder looks at an error text, so callers pass records that came out usable. A row that flags
 * something has a grade from 2 to 4 and a detail that says why; the others have grade 0. The
 * checks rows lean on one helper for latency and one for the driven level test, and the pitch rows
 * may end with the key the plug-in's own controls show.
 */
#include "signal/VhMeasurementFloors.h"
#include "tabs/VhOtherTabMetrics.h"

#include "core/VhParameterTraits.h"
#include "signal/VhChecksResult.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPerfResult.h"
#include "signal/VhPitchScore.h"
#include "signal/VhSilentOutput.h"
#include "tabs/VhMetricFormats.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhVerdictText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
juce::String honestyLatency (const VhChecksResult& r, bool reportDiffers, int& grade, juce::String& detail)
{
    // A report that changed once audio had run grades the row 3, even where the real delay cannot
    // be read for comparison.
    const bool drifts = r.reportedLatency != r.reportedLatencyAfterAudio;
    if (r.latencyUnreadable())
    {
        grade = drifts ? 3 : 0;
        detail = drifts ? "lying" : "not a delayed copy";
        return "reported " + juce::String (r.reportedLatencyAfterAudio) + " / not readable";
    }
    if (r.latencyAtSearchLimit)
    {
        grade = 3;
        detail = "unknown";
        return "> search range";
    }
    // An output that is no delayed copy of the input, or none at all, has no delay to read.
    if (r.noDirectPath)
    {
        grade = drifts ? 3 : 0;
        detail = drifts ? "lying" : r.silentOutput ? "silent output" : "no direct path";
        return "reported " + juce::String (r.reportedLatencyAfterAudio) + " / not measured";
    }
    // The three cases without a usable delay have returned by now, so measuredLatency can be
    // printed and compared.
    const bool lying = drifts || reportDiffers;
    grade = lying ? 3 : 0;
    detail = lying ? "lying" : "";
    return "reported " + juce::String (r.reportedLatencyAfterAudio) + " / measured " + formatFixed (r.measuredLatency, 1);
}

void addDrivenRows (VhMetricRows& rows, const VhChecksResult& r)
{
    const auto gain = r.worstLoudnessGainLu();
    const bool louder = r.louderThanInput();
    addRow (rows, "LEVEL", formatSignedFixed (gain, 1) + " LU", louder ? 2 : 0, louder ? "louder than in" : "");

    auto peak = formatFixed (r.outputPeakDb, 1) + " / " + formatFixed (r.outputTruePeakDb, 1) + " dBTP";
    // The ceiling is appended only when one was found, as in "-0.3 / -0.1 dBTP vs -0.5".
    if (r.ceilingFound)
        peak << " vs " << formatFixed (r.ceilingDb, 1);
    const bool over = r.outputOverCeiling() || r.truePeakOverCeiling();
    // Inter-sample overs count only when the ceiling holds, so the heavier grade 3 is not replaced
    // by grade 2.
    const bool overs = ! over && r.interSampleOvers();
    addRow (rows, "PEAK", peak, over ? 3 : overs ? 2 : 0, over ? "over its ceiling" : overs ? "inter-sample overs" : "");

    if (r.autoGainFound)
    {
        const bool unmatched = r.notLevelMatched();
        // The ceiling remark needs a matched level; it explains the figure and leaves the grade at
        // 0.
        addRow (rows, "AUTO GAIN", formatSignedFixed (r.autoGainLevelDiffLu(), 1) + " LU", unmatched ? 3 : 0,
                unmatched ? "not matched" : r.levelMatchHeldByCeiling() ? "held by its ceiling" : "");
    }
}

bool isNumericText (const juce::String& text)
{
    // Digits and dots only: "7" and "0.5" pass, while "-3", "50 %" and an empty text do not.
    return text.isNotEmpty() && text.containsOnly ("0123456789.");
}
} // namespace

VhMetricRows nullMetrics (const VhNullResult& r, bool severalRecords)
{
    VhMetricRows rows;
    if (severalRecords)
        addRow (rows, "CH", r.channel == "right" ? "R" : "L");
    // With a band null the strip shows both figures. Without one there is a single figure, marked
    // "full band" unless a side is silent.
    if (r.hasBandNull())
    {
        addRow (rows, "NULL", nullFigureText (r, true));
        addRow (rows, "FULL BAND", eitherSideSilent (r) ? nullFigureText (r)
                                                        : flooredDbText (r.fullBandNullDb, vhfloor::nullDb, 1, r.bitExact));
    }
    else
    {
        addRow (rows, "NULL", eitherSideSilent (r) ? nullFigureText (r) : nullFigureText (r, true) + " full band");
    }
    if (severalRecords)
        addRow (rows, {}, r.verdictText);
    // A side under the loudness gate has no loudness, and nothing was matched to it.
    const auto loudness = [&r] (int slot, double lufs) { return isSilentOutput (r, slot) ? juce::String ("silent") : formatFixed (lufs, 1); };
    addRow (rows, "LUFS A", loudness (0, r.loudnessALufs));
    addRow (rows, "LUFS B", loudness (1, r.loudnessBLufs));
    addRow (rows, "MATCH", eitherSideSilent (r) ? juce::String ("not matched") : formatDb (r.gainMatchDb, 2));
    // An offset such as -0.03 would round to zero but could keep its minus sign, so it is set to
    // 0.0 first.
    const auto offset = std::abs (r.offsetSamples) < 0.05 ? 0.0 : r.offsetSamples;
    addRow (rows, "LATENCY DIFF", formatFixed (offset, 1) + " smp");
    return rows;
}

VhMetricRows cpuMetrics (const VhPerfResult& r)
{
    VhMetricRows rows;
    addRow (rows, "PER SAMPLE", wholeText (r.perSampleNs) + " ns");
    addRow (rows, "PER BUFFER", formatFixed (r.perBlockUs, 1) + " us");
    // Small shares get a second decimal: 3.456 reads "3.46 % @512" and 12.34 reads "12.3 % @512".
    const auto budget = r.percentOfRealtimeAt512;
    addRow (rows, "BUDGET", formatFixed (budget, budget < 10.0 ? 2 : 1) + " % @512");
    addRow (rows, "WORST", formatFixed (r.slowestBlockMsAt512, 2) + " ms/buffer");
    // A negative ratio means there is no reading and prints as "n/a (ARM)". Only a ratio above 4.0
    // is flagged; 4.0 itself passes.
    const auto d = r.silenceRatio;
    addRow (rows, "DENORM", d < 0.0 ? juce::String ("n/a (ARM)") : formatFixed (d, 1) + " x", d > 4.0 ? 4 : 0,
            d > 4.0 ? "bug" : "");
    addRow (rows, "LAT", juce::String (r.latencySamples) + " smp");
    return rows;
}

VhMetricRows honestyMetrics (const VhChecksResult& r, const juce::String& tag)
{
    VhMetricRows rows;
    const bool noPath = r.noDirectPath;
    // Compared only when the delay could be read. The flag feeds both the latency row and the
    // choice to show the group delay row.
    const bool reportDiffers = r.latencyReadable() && latencyMismatch (r.measuredLatency, r.reportedLatencyAfterAudio);

    if (tag.isNotEmpty())
        addRow (rows, "CH", tag);

    // A null of -45 dB is flagged and one of -72 dB is not; without a bypass test nothing is
    // flagged.
    const bool notTrueBypass = r.bypassTested && r.bypassNullDb > -60.0;
    addRow (rows, "BYPASS", r.bypassTested ? compactFlooredDbText (r.bypassNullDb, vhfloor::nullDb, 1) + " null" : juce::String ("no byp param"),
            notTrueBypass ? 3 : 0, notTrueBypass ? "not true bypass" : "");

    int latencyGrade = 0;
    juce::String latencyDetail;
    auto latency = honestyLatency (r, reportDiffers, latencyGrade, latencyDetail);
    addRow (rows, "LAT", std::move (latency), latencyGrade, std::move (latencyDetail));

    // Left out when the latency row already reports a mismatch or an unreadable delay, so the lane
    // does not give two explanations for one delay. The spread must exceed 16 samples.
    if (! reportDiffers && ! r.latencyUnreadable() && r.extraLowDelay > 16.0)
        addRow (rows, "GRP DELAY", "~" + wholeText (r.extraLowDelay) + " smp spread", 0, "lows trail highs - phase character");

    // Without a direct path the inverted flag has nothing to rest on, so the row reads "not
    // judged" and keeps grade 0.
    const bool flipped = r.inverted && ! noPath;
    addRow (rows, "POLARITY", noPath ? "not judged" : r.inverted ? "INVERTED" : "normal", flipped ? 4 : 0,
            noPath ? "no direct path" : flipped ? "cancels in parallel" : "");

    // The worse of the DC with signal and the DC at idle is shown.
    addRow (rows, "DC", flooredDbText (std::max (r.dcSignalDb, r.dcIdleDb), vhfloor::dcDb, 1));
    const bool hiss = r.hasHiss();
    addRow (rows, "NOISE", r.selfNoiseDb < -140.0 ? juce::String ("silent") : formatFixed (r.selfNoiseDb, 1) + " dBFS",
            hiss ? 2 : 0, hiss ? "never silent" : "");

    if (r.drivenTested)
        addDrivenRows (rows, r);
    return rows;
}

VhMetricRows programmeMetrics (const VhMaterialResult& r)
{
    VhMetricRows rows;
    // The sign goes into the label: -14 to -11 LUFS gives 3.0, shown as LOUDER "3.0 LU". No change
    // at all also counts as LOUDER.
    const auto change = r.wetLufs - r.dryLufs;
    addRow (rows, "LUFS", metricArrow (r.dryLufs, r.wetLufs, {}));
    addRow (rows, change >= 0.0 ? "LOUDER" : "QUIETER", formatFixed (std::abs (change), 1) + " LU");
    if (r.lraMeasured())
        addRow (rows, "RANGE", metricArrow (r.dryLra, r.wetLra, "LU"));
    else
        addRow (rows, "RANGE", "not measured", 0, "shorter than 4 s");
    // A fall from 14 to 8 dB is exactly -6 and already counts as squashed.
    const bool squashed = r.wetPlrDb - r.dryPlrDb <= -6.0;
    addRow (rows, "PLR", metricArrow (r.dryPlrDb, r.wetPlrDb, "dB"), squashed ? 2 : 0, squashed ? "squashed" : "");
    addRow (rows, "PEAK", formatFixed (r.wetTruePeakDb, 1) + " dBTP", r.wetOver ? 3 : 0, r.wetOver ? "over" : "");
    addRow (rows, "CHANGE", flooredDbText (r.residualDb, vhfloor::renderChangeDb, 1));
    addRow (rows, "TILT", formatSignedFixed (r.toneTiltDb, 1) + " dB");
    addRow (rows, "LAT", juce::String (r.reportedLatency) + " smp");
    if (r.alignedByReport)
        addRow (rows, "ALIGN", "by reported latency", 0, "modulating");
    if (r.fileWasCut())
        addRow (rows, "MEASURED", "first " + formatFixed (r.readSeconds, 1) + " s", 0,
                "of " + formatFixed (r.fileSeconds, 1) + " s");
    return rows;
}

VhMetricRows resonanceMetrics (const VhResonanceScore& s)
{
    // Pairs by index with plantedDb, whose size drives the loop below: both must keep the same
    // order, and plantedDb may hold at most three entries.
    static constexpr double plantedHz[] { 350.0, 2500.0, 6300.0 };
    VhMetricRows rows;
    addRow (rows, "RESONANCES", metricSignedDb (s.plantedTogetherDb));
    for (size_t i = 0; i < s.plantedDb.size(); ++i)
        addRow (rows, formatFrequency (plantedHz[i]).toUpperCase(), metricSignedDb (s.plantedDb[i]));
    addRow (rows, "THE REST", metricSignedDb (s.restDb));
    addRow (rows, "PRECISION", formatDb (s.precisionDb, 1));
    // Either an infinite or NaN time or the not-measured marker leads to "never cut it".
    const bool reacts = std::isfinite (s.reactsInMs) && vhIsMeasured (s.reactsInMs);
    addRow (rows, "REACTS IN", reacts ? wholeText (s.reactsInMs) + " ms" : juce::String ("never cut it"));
    addRow (rows, "HOLDS", "+-" + formatFixed (s.holdsDb, 1) + " dB");
    addRow (rows, "MOVING", metricSignedDb (s.movingDb));
    addRow (rows, "PLAIN NOISE", metricSignedDb (s.plainNoiseDb));
    addRow (rows, "LONE NOTE", metricSignedDb (s.loneNoteDb));
    return rows;
}

VhMetricRows pitchMetrics (const VhMaterialResult& r, const VhKey& key, const juce::AudioProcessor* plugin)
{
    VhMetricRows rows;
    const auto score = scorePitchCorrection (r.dryPitch, r.wetPitch, key);
    if (score.scored)
    {
        addRow (rows, "OFF THE NOTE", withUnit (formatFixed (score.medianCentsOff, 1), "c"));
        addRow (rows, "ON THE SCALE", withUnit (formatFixed (score.onScalePercent, 1), "%"));
        addRow (rows, "WRONG NOTE", withUnit (formatFixed (score.wrongNotePercent, 1), "%"));
        // Even a scored reading can lack a finite flicker rate or have no landings; the row is
        // then left out instead of showing an empty figure.
        if (std::isfinite (score.flickerPerSecond))
            addRow (rows, "FLICKER", formatFixed (score.flickerPerSecond, 2) + " /s");
        if (score.landings > 0)
            addRow (rows, "LANDS IN", wholeText (score.landsInMs) + " ms");
    }
    else
    {
        addRow (rows, "PITCH", "not enough clear voice to read");
    }
    // A negative count means clicks were not counted and adds no row; zero is a real result and is
    // shown.
    if (r.newClicks >= 0)
        addRow (rows, "NEW CLICKS", juce::String (r.newClicks));
    addRow (rows, "DELAY", metricMs (r.reportedLatency, r.sampleRate));
    if (plugin != nullptr)
        if (auto itsKey = pluginKeyMetric (*plugin, key))
            rows.push_back (std::move (*itsKey));
    return rows;
}

std::optional<VhMetric> pluginKeyMetric (const juce::AudioProcessor& plugin, const VhKey& key)
{
    juce::String keyText, scaleText;
    bool keyFound = false, scaleFound = false;
    // The first control that matches wins for the key, and likewise for the scale; later matches
    // change nothing.
    for (const auto* parameter : plugin.getParameters())
    {
        const auto name = parameterName (*parameter).toLowerCase().trim();
        // This is the control's present setting, so the result follows the knobs as they stand
        // when the rows are built.
        const auto text = parameter->getCurrentValueAsText().trim();
        const bool numeric = isNumericText (text);
        // The blank in " key" matters: "root key" matches, "monkey" does not.
        if (! keyFound && (name == "key" || name == "root" || name == "tonic" || name.endsWith (" key")))
        {
            // A bare number on a control with 12 steps is taken as a note index and turned into a
            // name; other texts are used as they are.
            keyText = numeric && parameter->getNumSteps() == 12 ? noteName (juce::roundToInt (text.getDoubleValue())) : text;
            keyFound = true;
        }
        else if (! scaleFound && ! numeric && (name == "scale" || name == "mode" || name.endsWith (" scale")))
        {
            scaleText = text;
            scaleFound = true;
        }
    }

    // "A" and "Minor" become "A Minor"; the trim covers the case where only one of them was found.
    const auto combined = (keyText + " " + scaleText).trim();
    const auto parsed = parseKey (combined);
    if (parsed.tonic < 0 && parsed.mode < 0)
        return std::nullopt;

    // A part the controls do not name is negative after parsing and cannot differ. When key.mode
    // is 2 the tonic is not compared at all.
    const bool modeDiffers = parsed.mode >= 0 && parsed.mode != key.mode;
    const bool tonicDiffers = key.mode != 2 && parsed.tonic >= 0 && parsed.tonic != key.tonic;
    if (modeDiffers || tonicDiffers)
        return VhMetric ("ITS KEY", combined, 3, "not " + keyName (key));
    return VhMetric ("ITS KEY", combined, 0, {});
}
