/*
 * Turns the measured result of each test into the rows of label, value, grade and detail that a
 * tab lists as its metrics. Each public builder works from one result, and rows appear in the
 * order they are added. Values at or below what the measurement can resolve are written as limits
 * rather than as readings, and values that were not measured get a dash, a reason or no row.
 * Builders that also take the list search it for related records of the same slot, such as the
 * right channel or other runs. Nothing is kept between calls.
 */
#include "tabs/VhTabMetrics.h"

#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhThdSweepResult.h"
#include "signal/VhWaveformResult.h"
#include "tabs/VhMetricFormats.h"
#include "verdicts/VhDistortionVerdict.h"
#include "verdicts/VhSweepVerdicts.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>
#include <optional>

// The strings are taken by value and moved into the row. The builders here pass grade 0 for plain
// readings, 3 for rows that call for attention and 4 for inverted polarity.
void addRow (VhMetricRows& rows, juce::String label, juce::String value, int grade, juce::String detail)
{
    rows.emplace_back (std::move (label), std::move (value), grade, std::move (detail));
}

namespace
{
// An empty tag leaves the list empty, so the CH row appears only when the caller names a channel.
VhMetricRows startRows (const juce::String& tag)
{
    VhMetricRows rows;
    if (tag.isNotEmpty())
        addRow (rows, "CH", tag);
    return rows;
}

juce::String dbText (double x, int decimals)
{
    return formatFixed (x, decimals) + " dB";
}

juce::String samplesText (int samples)
{
    return juce::String (samples) + " smp";
}

/** The first of the highest values among the first `count` entries; finite ones only when asked. */
std::optional<size_t> worstIndex (const std::vector<float>& values, size_t count, bool finiteOnly)
{
    std::optional<size_t> worst;
    for (size_t i = 0; i < std::min (count, values.size()); ++i)
    {
        // A NaN taken as the first worst would never be replaced, since every comparison with it
        // is false.
        if (finiteOnly && ! std::isfinite (values[i]))
            continue;
        // The strict comparison keeps the earliest of equal values: -80, -62, -62 gives index 1.
        // With no usable entry the result stays empty.
        if (! worst || values[i] > values[*worst])
            worst = i;
    }
    return worst;
}

// An index past the end counts as not finite, so callers need no separate check for an empty or
// short curve.
bool finiteAt (const std::vector<float>& values, size_t i)
{
    return i < values.size() && std::isfinite (values[i]);
}

// The casts drop fractions: 500 reads "500", 4000 reads "4k".
juce::String bandCentreText (float hz)
{
    if (hz >= 1000.0f)
        return juce::String (static_cast<int> (hz / 1000.0f)) + "k";
    return juce::String (static_cast<int> (hz));
}

juce::String aliasDetail (const VhHarmonicsResult& r)
{
    // The order matters: a spur near the overall noise floor is named "floor" before its
    // surroundings are looked at, and only one that stands out from both can be called "audible".
    if (r.worstSpurDb <= r.floorDb + vhfloor::spurAboveNoiseDb)
        return "floor";
    if (r.spurAboveLocalFloorDb <= vhfloor::spurAboveNoiseDb)
        return "broadband";
    if (r.worstSpurDb > -60.0)
        return "audible";
    return {};
}

juce::String ratioText (double r)
{
    if (r <= 0.0)
        return "-";
    // One decimal up to 20, none above, where tenths of a ratio no longer tell much.
    return ratioNumberText (r, r <= 20.0 ? 1 : 0) + " : 1";
}

/** A time of the burst: its value, "not measured" with the reason as the row's detail, or "-"
    before the burst ran. */
void addBurstTimeRow (VhMetricRows& rows, const juce::String& label, double milliseconds, const juce::String& unmeasured)
{
    // Zero is a valid time; a negative value means there is none.
    if (milliseconds >= 0.0)
        addRow (rows, label, formatFixed (milliseconds, 1) + " ms");
    else if (unmeasured.isNotEmpty())
        addRow (rows, label, "not measured", 0, unmeasured);
    else
        addRow (rows, label, "-");
}

juce::String offlineText (const VhCurveResult& r)
{
    // The first difference that applies is named: latency, then level, then what remains after
    // both. With an offline latency of 128 and a reported one of 64 the text is "128 vs 64 smp".
    if (r.realtimeLatencyDiffers())
        return juce::String (r.offlineLatency) + " vs " + samplesText (r.reportedLatency);
    if (r.offlineLevelDb > 0.2)
        return dbText (r.offlineLevelDb, 1) + " apart";
    return dbText (r.offlineDifferenceDb, 1) + " residual";
}

void addRepeatRow (VhMetricRows& rows, const VhCurveResult& first, const std::vector<VhCurveResult>& list)
{
    for (const auto& s : list)
    {
        // A negative repeatability means the record holds no such figure, so the search goes on to
        // the slot's next record. The first one that has it gives the only row.
        if (s.slot != first.slot || ! resultOk (s) || s.repeatabilityDb < 0.0)
            continue;
        const auto d = s.repeatabilityDb;
        // A steady 0.003 dB reads "< 0.005 dB" and 0.012 dB reads "0.012 dB"; a time-variant
        // result needs just two decimals.
        const auto value = s.timeVariant ? dbText (d, 2) : d < 0.005 ? juce::String ("< 0.005 dB") : dbText (d, 3);
        addRow (rows, "REPEAT", value, s.timeVariant ? 3 : 0, s.timeVariant ? "signal-dependent" : "");
        return;
    }
}

void addLeftRightRows (VhMetricRows& rows, const VhCurveResult& left, const std::vector<VhCurveResult>& list)
{
    // The partner must share slot and level, and have as many points, because the loop below reads
    // both curves with the same index.
    const VhCurveResult* right = nullptr;
    for (const auto& p : list)
        if (p.slot == left.slot && resultOk (p) && p.channel == "right" && std::abs (p.levelDb - left.levelDb) < 0.01
            && p.db.size() == left.db.size())
        {
            right = &p;
            break;
        }
    if (right == nullptr)
        return;

    // Phases are compared only when both lists have the same length, for the same reason.
    const bool phases = left.deg.size() == right->deg.size();
    // Leaves out the top of the band: at 48000 Hz, points above 19200 Hz are skipped, as are those
    // below 50 Hz.
    const auto top = static_cast<float> (0.4 * left.sampleRate);
    double dmax = 0.0, dphase = 0.0;
    for (size_t i = 0; i < std::min (left.hz.size(), left.db.size()); ++i)
    {
        if (left.hz[i] < 50.0f || left.hz[i] > top)
            continue;
        dmax = std::max (dmax, (double) std::abs (left.db[i] - right->db[i]));
        if (phases && i < left.deg.size())
            dphase = std::max (dphase, (double) std::abs (left.deg[i] - right->deg[i]));
    }
    addRow (rows, "L/R DMAX", dbText (dmax, dmax < 0.1 ? 3 : 2));
    addRow (rows, "L/R DPHASE", juce::String (dphase, dphase < 1.0 ? 2 : 1) + " deg", dphase > 30.0 ? 3 : 0,
            dphase > 30.0 ? "mono risk" : "");
}
} // namespace

VhMetricRows thdSweepMetrics (const VhThdSweepResult& r, const juce::String& tag)
{
    auto rows = startRows (tag);
    const auto points = r.axis.size();
    // The axis holds frequencies or levels, depending on againstLevel, and the point's text has to
    // follow.
    const auto at = [&r] (size_t i) { return sweepPointText (r.axis[i], r.againstLevel); };

    // A resolved worst point gives its value and place; a sweep wholly below the floor gives the
    // limit; otherwise there is no row.
    if (const auto worst = worstSweepThd (r); worst.point)
        addRow (rows, "WORST THD", dbText (r.thdDb[*worst.point], 1) + " @ " + at (*worst.point));
    else if (worst.thd.belowFloor)
        addRow (rows, "WORST THD", compactBelowFloorText (worst.thd.floorDb));
    if (const auto w = worstIndex (r.thdnDb, points, false))
        addRow (rows, "WORST THD+N", r.thdnBelowFloorAt (*w) ? compactBelowFloorText (vhfloor::toneFloorDb (r.precisionBits))
                                                             : dbText (r.thdnDb[*w], 1) + " @ " + at (*w));
    // The spur list counts only when it has one entry per axis point, since its index is also used
    // on the axis.
    if (r.worstSpurDb.size() == points)
    {
        if (const auto spur = worstSweepSpur (r); spur.point)
            addRow (rows, "WORST ALIAS", dbText (r.worstSpurDb[*spur.point], 1) + " @ " + at (*spur.point));
        else if (spur.belowFloor)
            addRow (rows, "WORST ALIAS", compactBelowFloorText (spur.floorDb));
    }
    addRow (rows, "POINTS", juce::String (static_cast<int> (points)));
    return rows;
}

VhMetricRows imdMetrics (const VhImdResult& r, const juce::String& tag)
{
    auto rows = startRows (tag);
    const auto totalText = [] (const VhImdTotal& total)
    { return total.belowFloor ? compactBelowFloorText (total.floorDb) : dbText (total.db, 1); };
    const auto imd = r.imd();
    // A resolved total gets two rows, percent and then dB; one below the floor gets only its
    // limit, as a percentage would suggest a reading.
    if (! imd.belowFloor)
        addRow (rows, "IMD", percentOrTiny (r.imdPercent));
    addRow (rows, "IMD", totalText (imd));
    if (r.standard == "CCIF")
    {
        addRow (rows, "D2", totalText (r.secondOrder()));
        addRow (rows, "D3", totalText (r.thirdOrder()));
    }
    addRow (rows, "NOISE", compactFlooredDbText (r.floorDb, r.floorLimitDb(), 1));
    addRow (rows, "LAT", samplesText (r.latencySamples));
    return rows;
}

VhMetricRows essMetrics (const VhImpulseResult& r, const juce::String& tag)
{
    auto rows = startRows (tag);
    // The @1k rows show the point nearest to 1 kHz, with no interpolation.
    const auto k = nearestIndex (r.frequencies, 1000.0);
    if (finiteAt (r.thdDb, k))
        addRow (rows, "THD @1k", dbText (r.thdDb[k], 1));
    if (const auto w = worstIndex (r.thdDb, std::min (r.thdDb.size(), r.frequencies.size()), true))
        addRow (rows, "WORST THD", dbText (r.thdDb[*w], 1) + " @ " + sweepPointText (r.frequencies[*w], false));
    // Index 0 is H2 and index 1 is H3. The row needs both, so one missing value drops the pair.
    if (finiteAt (r.harmonicDb[0], k) && finiteAt (r.harmonicDb[1], k))
        addRow (rows, "H2 / H3 @1k",
                formatFixed (r.harmonicDb[0][k], 1) + " / " + formatFixed (r.harmonicDb[1][k], 1) + " dB");
    addRow (rows, "LATENCY", samplesText (r.peakIndex));
    return rows;
}

VhMetricRows decayMetrics (const VhDecayResult& r, const juce::String& tag)
{
    auto rows = startRows (tag);
    addRow (rows, "PRE-DELAY", formatFixed (r.preDelayMs, 1) + " ms");
    addRow (rows, "T30", metricSeconds (r.t30Seconds));
    addRow (rows, "T20", metricSeconds (r.t20Seconds));
    addRow (rows, "EDT", metricSeconds (r.edtSeconds));
    if (r.stillDecaying)
        addRow (rows, "TAIL", "cut off", 3, "still ringing at the end - raise TAIL");

    juce::StringArray bands;
    for (size_t i = 0; i < r.bandCentresHz.size(); ++i)
    {
        // A band without a time becomes NaN and is printed as "-", which keeps each centre in the
        // list: "500 0.42  1k -".
        const auto t = i < r.bandT30Seconds.size() ? r.bandT30Seconds[i] : std::numeric_limits<float>::quiet_NaN();
        bands.add (bandCentreText (r.bandCentresHz[i]) + " " + (std::isfinite (t) ? formatFixed (t, 2) : juce::String ("-")));
    }
    if (! bands.isEmpty())
        addRow (rows, "T30 BANDS", bands.joinIntoString ("  "));
    addRow (rows, "FLOOR", dbText (r.noiseFloorDb, 0));
    return rows;
}

VhMetricRows waveformMetrics (const VhWaveformResult& r)
{
    VhMetricRows rows;
    addRow (rows, "IN", formatFixed (r.inputPeakDbfs, 1) + " dBFS");
    addRow (rows, "OUT", formatFixed (r.outputPeakDbfs, 1) + " dBFS");
    addRow (rows, "RMS", dbText (r.outputRmsDb, 1));
    // A difference of peaks, not of RMS: -6.0 in and -4.5 out gives 1.50 dB.
    addRow (rows, "GAIN", dbText (r.outputPeakDbfs - r.inputPeakDbfs, 2));
    addRow (rows, "LAT", samplesText (r.latency));
    return rows;
}

VhMetricRows compressionMetrics (const VhDynamicsResult& r, const juce::String& tag)
{
    auto rows = startRows (tag);
    const bool compresses = r.compressionFound();
    // A positive ratio means the curve was measured. That separates "none found" from "-", which
    // stands for no measurement.
    const bool noneFound = r.ratio > 0.0 && ! compresses;
    addRow (rows, "THRESH", compresses ? dbText (r.thresholdDb, 1) : juce::String (noneFound ? "none found" : "-"));
    addRow (rows, "RATIO", noneFound ? juce::String ("none found") : ratioText (r.ratio));
    addRow (rows, "KNEE", compresses ? dbText (r.kneeDb, 1) : juce::String ("-"));
    addBurstTimeRow (rows, "ATTACK", r.attackMs, r.attackUnmeasured);
    addBurstTimeRow (rows, "RELEASE", r.releaseMs, r.releaseUnmeasured);
    // Makeup depends only on a measured curve, so it is shown even when no compression was found.
    addRow (rows, "MAKEUP", r.ratio <= 0.0 ? juce::String ("-") : dbText (r.makeupDb, 2));
    if (r.viaSidechain)
        addRow (rows, "SC", "ext");
    return rows;
}

VhMetricRows singleToneMetrics (const VhHarmonicsResult& r, const juce::String& tag,
                                const std::vector<VhHarmonicsResult>& list)
{
    auto rows = startRows (tag);
    // The floor is tested first, so a THD that cannot be resolved is shown as a limit; "n/a" is
    // left for a value that is neither below the floor nor finite.
    if (r.thdBelowFloor())
    {
        addRow (rows, "THD", compactFlooredDbText (r.thdDb, r.thdFloorDb(), 1));
    }
    else if (std::isfinite (r.thdDb))
    {
        addRow (rows, "THD", percentOrTiny (r.thdPercent));
        addRow (rows, "THD dB", dbText (r.thdDb, 1));
    }
    else
    {
        addRow (rows, "THD", "n/a");
    }

    // Both conditions are needed for the raised grade: a loud spur that is not aliasing keeps
    // grade 0, though its detail text may still say "audible".
    const bool audibleSpur = r.spurIsAliasing() && r.worstSpurDb > -60.0;
    addRow (rows, "ALIAS", compactFlooredDbText (r.worstSpurDb, r.spurFloorDb(), 1), audibleSpur ? 3 : 0, aliasDetail (r));

    if (otherChannelWorthNoting (resolvedThd (r), resolvedOtherChannelThd (r), r.otherChannelLevelDiffDb))
        addRow (rows, "OTHER CH",
                "THD " + (r.otherChannelThdBelowFloor() ? compactBelowFloorText (r.otherChannelThdFloorDb()) : dbText (r.otherChannelThdDb, 1)),
                3, "set CHANNEL to stereo");

    addRow (rows, "TP", r.truePeakDb < -500.0 ? juce::String ("-") : formatFixed (r.truePeakDb, 2) + " dBTP");
    addRow (rows, "LAT", samplesText (r.latencySamples));
    addRow (rows, "CPU", wholeText (r.cpuNsPerSample) + " ns/smp");
    // A negative instability means there is no figure to show.
    if (r.instabilityDb >= 0.0)
        addRow (rows, "REPEAT", dbText (r.instabilityDb, 3), r.unstable ? 3 : 0, r.unstable ? "signal-dependent" : "");

    // Only the left result adds this row, so the pair is not reported twice. Both values must be
    // resolved, because the difference of two limits says nothing: -60.0 and -57.5 give "2.50 dB".
    if (tag == "L")
        for (const auto& right : list)
            if (right.slot == r.slot && resultOk (right) && right.channel == "right" && std::isfinite (r.thdDb)
                && std::isfinite (right.thdDb) && ! r.thdBelowFloor() && ! right.thdBelowFloor())
                addRow (rows, "L/R DTHD", formatFixed (std::abs (r.thdDb - right.thdDb), 2) + " dB");
    return rows;
}

VhMetricRows frequencyMetrics (const VhCurveResult& r, const juce::String& tag, const std::vector<VhCurveResult>& list)
{
    VhMetricRows rows;
    // An unreadable latency can never count as a mismatch, since its estimate is no real delay.
    const bool mismatch = r.latencyReadable() && latencyMismatch (r.measuredLatency, r.reportedLatency);

    addRow (rows, "GAIN@1K", dbText (r.gainAt1kDb, 2));
    addRow (rows, "LAT", samplesText (r.reportedLatency));
    // A response that is no delayed copy of the input has no delay: the estimate would name where
    // its strongest stretch lies, not a latency.
    if (r.noDirectPath)
        addRow (rows, "MEASURED", "not measured", 0, "no direct path");
    else if (! r.latencyReadable())
        addRow (rows, "MEASURED", "not readable", 0, "not a delayed copy");
    else
        addRow (rows, "MEASURED", formatFixed (r.measuredLatency, 1) + " smp", mismatch ? 3 : 0, mismatch ? "mismatch" : "");
    // Shown only without a mismatch, so the list does not give two timing explanations at once.
    if (! mismatch && r.groupDelaySpread > 16.0)
        addRow (rows, "GRP DELAY", "~" + wholeText (r.groupDelaySpread) + " smp spread", 0, "lows trail highs - phase character");
    if (r.adaptivityDb > 2.0)
        addRow (rows, "ADAPTIVE", dbText (r.adaptivityDb, 1) + " vs sweep", 0, "curve depends on the program");
    if (r.leftRightDiffer())
        addRow (rows, "L/R", dbText (r.leftRightDb, 1) + " apart", 3, "set CHANNEL to stereo");
    if (r.bounceDiffers())
        addRow (rows, "OFFLINE", offlineText (r), 3, "a bounce differs from real time");
    if (r.reactsToMusic())
        addRow (rows, "REACTS", dbText (r.musicDifferenceDb, 1) + " on music-like", 3,
                "run YOUR AUDIO - this curve is a flat signal only");
    if (r.changesWithLevel())
        addRow (rows, "LEVEL", dbText (r.levelDependenceDb, 1) + " at " + formatFixed (r.levelCheckDb, 0) + " dBFS", 3,
                "this curve is one level only");
    if (r.unresolvedCount > 0)
        addRow (rows, "UNRESOLVED", juce::String (r.unresolvedCount) + " of " + juce::String (static_cast<int> (r.hz.size())) + " pts", 3,
                "these points may be off by over 1 dB");
    if (r.cpuNsPerSample > 0.0)
        addRow (rows, "CPU", wholeText (r.cpuNsPerSample) + " ns/smp");

    // The count includes r itself when it is in the list, hence the test for more than one. Other
    // channels are left out, or a stereo run would look like two steps.
    int runs = 0;
    for (const auto& other : list)
        if (other.slot == r.slot && resultOk (other) && other.channel == r.channel)
            ++runs;
    if (runs > 1)
        addRow (rows, r.settingName.isNotEmpty() ? "STEPS" : "LEVELS", juce::String (runs));

    if (r.phaseCharacter.isNotEmpty())
        addRow (rows, "PHASE", r.phaseCharacter);
    // Without a direct path there is no delayed copy whose sign could be called inverted.
    if (r.inverted && ! r.noDirectPath)
        addRow (rows, "POLARITY", "INVERTED", 4, "cancels in parallel");
    addRepeatRow (rows, r, list);
    // The left result carries the comparison, so the right one does not repeat it.
    if (tag == "L")
        addLeftRightRows (rows, r, list);
    return rows;
}
