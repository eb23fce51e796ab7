/*
 * Checks the functions that turn measurement results into labelled rows of text for display. Each
 * test fills a result struct by hand, hands it to a row builder or format function, and compares
 * labels, texts, details and grades with expected ones. Helpers look rows up by label, so a test
 * can pin the order of the labels once and then read single rows. The tests share no changeable
 * state and can run in any order. Within a test the same struct is often edited and rendered
 * again, so fields set earlier still count in later steps.
 */
#include "signal/VhChecksResult.h"
#include "signal/VhCurveResult.h"
#include "signal/VhDecayResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhKey.h"
#include "signal/VhMaterialResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhPerfResult.h"
#include "signal/VhThdSweepResult.h"
#include "signal/VhWaveformResult.h"
#include "support/FakePluginInstance.h"
#include "tabs/VhMetricFormats.h"
#include "tabs/VhOtherTabMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Stands in the tests for a value that could not be measured. The float lists take it through a
// cast, which keeps it a NaN.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Counts down through the rows with this label, so occurrence 0 is the first match and 1 the
// second. The result points into rows: on a temporary it may be used only within the same
// expression. It is null when no such row exists.
const VhMetric* rowLabelledAt (const VhMetricRows& rows, const juce::String& label, int occurrence = 0)
{
    // The label is compared first, so the count drops only on a matching row. For occurrence 1 the
    // first match tests 1 == 0 and leaves 0, and the second match is returned.
    for (const auto& row : rows)
        if (row.label == label && occurrence-- == 0)
            return &row;
    return nullptr;
}

// Returns a copy of the text, so it also works on a temporary list. A row that does not exist
// gives a marker text, which makes a comparison fail with a readable message instead of following
// a null pointer.
juce::String valueOf (const VhMetricRows& rows, const juce::String& label, int occurrence = 0)
{
    const auto* row = rowLabelledAt (rows, label, occurrence);
    return row != nullptr ? row->value : juce::String ("<missing>");
}

// Keeps the order and any duplicates, so one comparison of the joined labels catches a missing, an
// extra and a misplaced row.
juce::StringArray rowLabels (const VhMetricRows& rows)
{
    juce::StringArray out;
    for (const auto& row : rows)
        out.add (row.label);
    return out;
}

// Keeps percentage and decibels in step: 1 % gives 20 log10 (0.01) = -40 dB. The percentage must
// be above zero, since the logarithm of zero is minus infinity. The spur lies 10 dB over the
// floor, too little to count as a real one.
VhHarmonicsResult toneWithThdPercent (double thdPercent)
{
    VhHarmonicsResult r;
    r.thdPercent = thdPercent;
    r.thdDb = 20.0 * std::log10 (thdPercent / 100.0);
    r.worstSpurDb = -130.0;
    r.floorDb = -140.0;
    r.truePeakDb = -6.0;
    return r;
}

// Varies the ratio alone, so differences between the texts come from it. Attack, release and
// sidechain keep their defaults, which the tests rely on for the rows without a measured time.
VhDynamicsResult compressorResult (double ratio)
{
    VhDynamicsResult r;
    r.ratio = ratio;
    r.thresholdDb = -20.0;
    r.kneeDb = 6.0;
    r.makeupDb = 1.5;
    return r;
}
} // namespace

// Pins the rounding, the signs and the placeholder for values that are not finite.
TEST (MetricFormats, TextsOfTheSharedFormats)
{
    struct Case
    {
        juce::String got, expected;
    };
    // A value that rounds to zero carries no sign, so both 0.04 and -0.04 read "0.0 dB". Times in
    // ms come from a sample count and a rate: 480 / 48000 is 0.01 s, or 10.0 ms.
    const Case cases[] {
        { metricSeconds (notANumber), "-" },
        { metricSeconds (std::numeric_limits<double>::infinity()), "-" },
        { metricSeconds (1.234), "1.23 s" },
        { metricSignedDb (0.04), "0.0 dB" },
        { metricSignedDb (-0.04), "0.0 dB" },
        { metricSignedDb (2.0), "+2.0 dB" },
        { metricSignedDb (-3.24), "-3.2 dB" },
        { metricArrow (-14.0, -9.96, {}), "-14.0 -> -10.0" },
        { metricArrow (5.0, 3.26, "LU"), "5.0 -> 3.3 LU" },
        { metricMs (480.0, 48000.0), "10.0 ms" },
        { metricMs (441.0, 44100.0), "10.0 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected);

    // An empty list gives 0 as well, which is no valid index into it, so a caller has to check for
    // an empty list before using the result.
    EXPECT_EQ (nearestIndex ({}, 1000.0), 0u);
    EXPECT_EQ (nearestIndex ({ 5000.0f }, 1000.0), 0u);
    // Distance is taken in Hz, not as a ratio: 990 and 1010 are both 10 Hz away and the first
    // wins, while by ratio 1010 would be the nearer one.
    EXPECT_EQ (nearestIndex ({ 500.0f, 990.0f, 1010.0f, 2000.0f }, 1000.0), 1u) << "the first of two equally near";
    EXPECT_EQ (nearestIndex ({ 100.0f, 200.0f, 1200.0f }, 1000.0), 2u);
}

// Two decimals at 2 %, three at 0.5 %, and an upper bound below 0.001 %. Exactly 0.001 is still
// written as a number.
TEST (MetricRows, SingleToneThdPercentTakesItsDecimalsFromItsSize)
{
    const struct
    {
        double percent;
        const char* text;
    } cases[] { { 0.0004, "< 0.001 %" }, { 0.5, "0.500 %" }, { 2.0, "2.00 %" }, { 0.001, "0.001 %" } };
    for (const auto& c : cases)
    {
        const auto rows = singleToneMetrics (toneWithThdPercent (c.percent), {}, {});
        EXPECT_EQ (valueOf (rows, "THD"), c.text) << c.percent;
    }

    // The decibel value decides whether there is a reading: with a NaN there, the percentage row
    // says "n/a" although the percentage is still 1.0, and the decibel row is left out.
    auto r = toneWithThdPercent (1.0);
    r.thdDb = notANumber;
    const auto rows = singleToneMetrics (r, {}, {});
    EXPECT_EQ (valueOf (rows, "THD"), "n/a");
    EXPECT_EQ (rowLabelledAt (rows, "THD dB"), nullptr);
}

TEST (MetricRows, SingleToneRowsInOrderWithFlags)
{
    // The left record triggers the optional rows, among them CPU, REPEAT and the channel
    // difference. Its true peak of -1000 dB means no level and must read "-".
    auto left = toneWithThdPercent (1.0);
    left.truePeakDb = -1000.0;
    left.latencySamples = 64;
    left.cpuNsPerSample = 12.6;
    left.instabilityDb = 0.25;
    left.unstable = true;
    left.worstSpurDb = -50.0;           // a real spur: 90 dB over the floor and 20 dB over its neighbours
    left.spurAboveLocalFloorDb = 20.0;
    auto right = toneWithThdPercent (2.0);
    right.channel = "right";
    right.worstSpurDb = -130.0;

    // The list holds copies, so later edits to right change just the record passed as the first
    // argument, not the one the channel comparison finds here.
    const std::vector<VhHarmonicsResult> list { left, right };
    const auto rows = singleToneMetrics (left, "L", list);
    // The order is part of what is checked: the channel comes first and the left/right difference
    // last.
    EXPECT_EQ (rowLabels (rows).joinIntoString (","), "CH,THD,THD dB,ALIAS,TP,LAT,CPU,REPEAT,L/R DTHD");
    EXPECT_EQ (valueOf (rows, "CH"), "L");
    EXPECT_EQ (valueOf (rows, "THD dB"), "-40.0 dB");
    EXPECT_EQ (rowLabelledAt (rows, "ALIAS")->grade, 3);
    EXPECT_EQ (rowLabelledAt (rows, "ALIAS")->detail, "audible");
    EXPECT_EQ (valueOf (rows, "TP"), "-");
    EXPECT_EQ (valueOf (rows, "LAT"), "64 smp");
    EXPECT_EQ (valueOf (rows, "CPU"), "13 ns/smp");
    EXPECT_EQ (valueOf (rows, "REPEAT"), "0.250 dB");
    EXPECT_EQ (rowLabelledAt (rows, "REPEAT")->detail, "signal-dependent");
    // 20 log10 (2) = 6.02 dB between the two channels' THD.
    EXPECT_EQ (valueOf (rows, "L/R DTHD"), "6.02 dB");

    const auto rightRows = singleToneMetrics (right, "R", list);
    EXPECT_EQ (rowLabelledAt (rightRows, "L/R DTHD"), nullptr) << "only the left record carries the difference";
    // At -130 dB the spur is under the line of -125 dB, which is the floor of -140 dB plus 15, so
    // it is reported as floor and not graded.
    EXPECT_EQ (rowLabelledAt (rightRows, "ALIAS")->detail, "floor");
    EXPECT_EQ (rowLabelledAt (rightRows, "ALIAS")->grade, 0);

    // A spur under the noise around it is no number: a median bin of -140 dB puts the line a
    // spur must pass at -125 dB. One that stands clear of its noise but under the float tone's own
    // rounding (-140 dB re the tone) is none either.
    right.worstSpurDb = -183.0;
    EXPECT_EQ (valueOf (singleToneMetrics (right, "R", list), "ALIAS"), "< -125 dB");
    // With the floor at -230 dB the noise line drops far below the spur at -183 dB, and 40 dB over
    // its neighbours it stands clear. What limits the text now is the fixed -140 dB.
    right.floorDb = -230.0;
    right.spurAboveLocalFloorDb = 40.0;
    EXPECT_EQ (valueOf (singleToneMetrics (right, "R", list), "ALIAS"), "< -140 dB");
}

// A ratio of 0 means no result and blanks all four texts, although the struct still holds a
// threshold, knee and makeup. A ratio of 1.05 is too close to 1 to be compression, yet its makeup
// gain is still shown.
TEST (MetricRows, CompressionRatioTexts)
{
    // The number of decimals and the upper bound depend on the ratio: 20 keeps one decimal, 40 has
    // none, and 150 is capped as "> 100 : 1".
    const struct
    {
        double ratio;
        const char *thresh, *ratioText, *knee, *makeup;
    } cases[] {
        { 1.05, "none found", "none found", "-", "1.50 dB" },
        { 0.0, "-", "-", "-", "-" },
        { 150.0, "-20.0 dB", "> 100 : 1", "6.0 dB", "1.50 dB" },
        { 4.0, "-20.0 dB", "4.0 : 1", "6.0 dB", "1.50 dB" },
        { 20.0, "-20.0 dB", "20.0 : 1", "6.0 dB", "1.50 dB" },
        { 40.0, "-20.0 dB", "40 : 1", "6.0 dB", "1.50 dB" },
    };
    for (const auto& c : cases)
    {
        const auto rows = compressionMetrics (compressorResult (c.ratio), {});
        EXPECT_EQ (valueOf (rows, "THRESH"), c.thresh) << c.ratio;
        EXPECT_EQ (valueOf (rows, "RATIO"), c.ratioText) << c.ratio;
        EXPECT_EQ (valueOf (rows, "KNEE"), c.knee) << c.ratio;
        EXPECT_EQ (valueOf (rows, "MAKEUP"), c.makeup) << c.ratio;
        // No attack time was set and no sidechain was used: the first gives a dash, the second
        // leaves its row out.
        EXPECT_EQ (valueOf (rows, "ATTACK"), "-");
        EXPECT_EQ (rowLabelledAt (rows, "SC"), nullptr);
    }
    auto sidechained = compressorResult (4.0);
    sidechained.viaSidechain = true;
    sidechained.attackMs = 12.34;
    const auto rows = compressionMetrics (sidechained, "R");
    EXPECT_EQ (rowLabels (rows).joinIntoString (","), "CH,THRESH,RATIO,KNEE,ATTACK,RELEASE,MAKEUP,SC");
    EXPECT_EQ (valueOf (rows, "ATTACK"), "12.3 ms");
    EXPECT_EQ (valueOf (rows, "SC"), "ext");

    // A time the burst could not give reads "not measured", its reason beside it; never a number.
    sidechained.releaseUnmeasured = "longer than the 2.5 s measured after the burst";
    const auto unmeasured = compressionMetrics (sidechained, "R");
    EXPECT_EQ (valueOf (unmeasured, "RELEASE"), "not measured");
    EXPECT_EQ (rowLabelledAt (unmeasured, "RELEASE")->detail, "longer than the 2.5 s measured after the burst");
}

// Each worst row is the maximum of its own list, with its place read from the axis at the same
// index.
TEST (MetricRows, SweepWorstPointsTakeTheFirstOfEqualMaxima)
{
    VhThdSweepResult r;
    r.axis = { 100.0f, 1000.0f, 2500.0f, 10000.0f };
    // The two values of -40 dB are at 1 kHz and 10 kHz, and the first must win. The NaN between
    // them must neither win nor stop the search.
    r.thdDb = { -60.0f, -40.0f, (float) notANumber, -40.0f };
    r.thdnDb = { -50.0f, -50.0f, -30.0f, -35.0f };
    // A NaN at the front is the hard case: comparisons with NaN are false, so a search that
    // started from it would never move on to -80 dB.
    r.worstSpurDb = { (float) notANumber, -90.0f, -80.0f, -85.0f };
    const auto rows = thdSweepMetrics (r, {});
    EXPECT_EQ (valueOf (rows, "WORST THD"), "-40.0 dB @ 1.0 kHz");
    EXPECT_EQ (valueOf (rows, "WORST THD+N"), "-30.0 dB @ 2.5 kHz");
    EXPECT_EQ (valueOf (rows, "WORST ALIAS"), "-80.0 dB @ 2.5 kHz");
    // The count is that of the axis, so points with a NaN in one of the lists are included.
    EXPECT_EQ (valueOf (rows, "POINTS"), "4");

    // The same lists are now read against level: the axis values turn into dBFS without decimals,
    // so -20.4 shows as -20.
    r.againstLevel = true;
    r.axis = { -30.0f, -20.4f, -10.0f, 0.0f };
    // Leaves three spur values for four axis points, so an index can no longer be trusted to mean
    // the same point in both.
    r.worstSpurDb.pop_back();
    const auto levelRows = thdSweepMetrics (r, "L");
    EXPECT_EQ (valueOf (levelRows, "WORST THD"), "-40.0 dB @ -20 dBFS");
    EXPECT_EQ (rowLabelledAt (levelRows, "WORST ALIAS"), nullptr) << "a spur list that misses a point is not read";
    EXPECT_EQ (rowLabels (levelRows)[0], "CH");

    // A clean plug-in's THD+N lies under what a tone in its processing precision resolves
    // (-140 dB for 32-bit floats): no number under that floor is shown, at the worst point or any.
    r.thdnDb = { -153.1f, -160.0f, -155.0f, -139.0f };
    EXPECT_EQ (valueOf (thdSweepMetrics (r, {}), "WORST THD+N"), "-139.0 dB @ 0 dBFS");
    // Now the loudest point is under the floor too, so the row gives the bound alone, without a
    // place.
    r.thdnDb[3] = -150.0f;
    EXPECT_EQ (valueOf (thdSweepMetrics (r, {}), "WORST THD+N"), "< -140 dB");
}

// Covers four smaller row builders in turn, each with its own result struct.
TEST (MetricRows, ImdEssDecayAndWaveformRows)
{
    VhImdResult imd;
    imd.standard = "CCIF";
    imd.imdPercent = 0.0123;
    imd.imdDb = -78.2;
    imd.secondOrderDb = -80.0;
    imd.thirdOrderDb = -90.04;
    imd.floorDb = -140.0;
    // The label IMD occurs twice, first for the percentage and then for the decibels, which is why
    // the lookups below pass an occurrence.
    EXPECT_EQ (rowLabels (imdMetrics (imd, {})).joinIntoString (","), "IMD,IMD,D2,D3,NOISE,LAT");
    EXPECT_EQ (valueOf (imdMetrics (imd, {}), "IMD"), "0.012 %");
    EXPECT_EQ (valueOf (imdMetrics (imd, {}), "IMD", 1), "-78.2 dB");
    // The second and third order values are still set, but their rows are left out for this
    // standard.
    imd.standard = "SMPTE";
    EXPECT_EQ (rowLabels (imdMetrics (imd, {})).joinIntoString (","), "IMD,IMD,NOISE,LAT");

    // Products lost in the noise: one IMD row, the floor it lies under, and no percentage of it.
    imd.standard = "CCIF";
    imd.imdDb = imd.secondOrderDb = imd.thirdOrderDb = -240.0;
    // Each product has its own noise limit, shown rounded to whole decibels: -80.99 gives -81,
    // -85.76 gives -86 and -82.75 gives -83.
    imd.imdNoiseLimitDb = -80.99;
    imd.secondOrderNoiseLimitDb = -85.76;
    imd.thirdOrderNoiseLimitDb = -82.75;
    imd.imdPercent = 0.0;
    EXPECT_EQ (rowLabels (imdMetrics (imd, {})).joinIntoString (","), "IMD,D2,D3,NOISE,LAT");
    EXPECT_EQ (valueOf (imdMetrics (imd, {}), "IMD"), "< -81 dB");
    EXPECT_EQ (valueOf (imdMetrics (imd, {}), "D2"), "< -86 dB");
    EXPECT_EQ (valueOf (imdMetrics (imd, {}), "D3"), "< -83 dB");

    VhImpulseResult ess;
    // 990 and 1010 Hz are equally near 1 kHz, so the "@1k" rows must all read index 1: -60 for
    // THD, -61 and -75 for the harmonics.
    ess.frequencies = { 100.0f, 990.0f, 1010.0f, 5000.0f };
    ess.thdDb = { -70.0f, -60.0f, -65.0f, -50.0f };
    // Harmonic lists start at the second harmonic, so index 0 is shown as H2 and index 1 as H3.
    ess.harmonicDb[0] = { -71.0f, -61.0f, -66.0f, -51.0f };
    ess.harmonicDb[1] = { -80.0f, -75.0f, -70.0f, -60.0f };
    ess.peakIndex = 128;
    const auto essRows = essMetrics (ess, {});
    EXPECT_EQ (valueOf (essRows, "THD @1k"), "-60.0 dB");
    EXPECT_EQ (valueOf (essRows, "WORST THD"), "-50.0 dB @ 5.0 kHz");
    EXPECT_EQ (valueOf (essRows, "H2 / H3 @1k"), "-61.0 / -75.0 dB");
    EXPECT_EQ (valueOf (essRows, "LATENCY"), "128 smp");

    VhDecayResult decay;
    decay.t30Seconds = 1.234;
    decay.bandCentresHz = { 125.0f, 1000.0f, 2000.0f };
    // A band without a reading keeps its place in the text with a dash, so the remaining times
    // stay beside the right frequencies.
    decay.bandT30Seconds = { 0.5f, (float) notANumber, 1.234f };
    // A tail that had not finished decaying is what raises the grade of the TAIL row to 3.
    decay.stillDecaying = true;
    decay.noiseFloorDb = -87.0;
    const auto decayRows = decayMetrics (decay, {});
    EXPECT_EQ (rowLabels (decayRows).joinIntoString (","), "PRE-DELAY,T30,T20,EDT,TAIL,T30 BANDS,FLOOR");
    EXPECT_EQ (valueOf (decayRows, "T30"), "1.23 s");
    EXPECT_EQ (valueOf (decayRows, "T20"), "-");
    EXPECT_EQ (valueOf (decayRows, "T30 BANDS"), "125 0.50  1k -  2k 1.23");
    EXPECT_EQ (rowLabelledAt (decayRows, "TAIL")->grade, 3);
    EXPECT_EQ (valueOf (decayRows, "FLOOR"), "-87 dB");

    // The gain is the output peak less the input peak: -12.02 - (-6.0) = -6.02 dB. The RMS value
    // has no part in it.
    VhWaveformResult wave;
    wave.inputPeakDbfs = -6.0;
    wave.outputPeakDbfs = -12.02;
    wave.outputRmsDb = -15.03;
    EXPECT_EQ (valueOf (waveformMetrics (wave), "GAIN"), "-6.02 dB");
    EXPECT_EQ (rowLabels (waveformMetrics (wave)).joinIntoString (","), "IN,OUT,RMS,GAIN,LAT");
}

// Besides the curve itself, the builder reads the whole list, to count levels and to find the
// other channel for the comparison rows.
TEST (MetricRows, FrequencyRowsFlagWhatOneCurveCannotTell)
{
    VhCurveResult a;
    a.gainAt1kDb = -6.0206;
    a.reportedLatency = 0;
    a.measuredLatency = 64.0;
    a.inverted = true;
    a.phaseCharacter = "minimum";
    a.unresolvedCount = 3;
    a.hz = { 20.0f, 100.0f, 1000.0f, 20000.0f };
    a.db = { 0.0f, 0.0f, 0.0f, 0.0f };
    a.deg = { 0.0f, 0.0f, 0.0f, 0.0f };
    a.repeatabilityDb = 0.001;
    a.channel = "left";
    // Copied once a is filled, so both channels agree in everything but what is changed below.
    auto b = a;
    b.channel = "right";
    b.db = { 9.0f, 0.05f, -0.02f, 0.0f }; // 20 Hz is below the compared band, 20 kHz above 0.4 x 48 kHz
    // The largest differences are 0.05 dB and 45 degrees, both at 100 Hz, which lies inside the
    // compared band.
    b.deg = { 0.0f, 45.0f, 0.0f, 0.0f };
    // Same channel at another level: LEVELS becomes 2, while b at the level of a adds none.
    auto a2 = a;
    a2.levelDb = -24.0;

    const std::vector<VhCurveResult> list { a, a2, b };
    const auto rows = frequencyMetrics (a, "L", list);
    EXPECT_EQ (rowLabels (rows).joinIntoString (","),
               "GAIN@1K,LAT,MEASURED,UNRESOLVED,LEVELS,PHASE,POLARITY,REPEAT,L/R DMAX,L/R DPHASE");
    EXPECT_EQ (valueOf (rows, "GAIN@1K"), "-6.02 dB");
    EXPECT_EQ (rowLabelledAt (rows, "MEASURED")->detail, "mismatch");
    EXPECT_EQ (valueOf (rows, "UNRESOLVED"), "3 of 4 pts");
    EXPECT_EQ (valueOf (rows, "LEVELS"), "2");
    EXPECT_EQ (rowLabelledAt (rows, "POLARITY")->grade, 4);
    EXPECT_EQ (valueOf (rows, "REPEAT"), "< 0.005 dB");
    EXPECT_EQ (valueOf (rows, "L/R DMAX"), "0.050 dB");
    EXPECT_EQ (valueOf (rows, "L/R DPHASE"), "45.0 deg");
    EXPECT_EQ (rowLabelledAt (rows, "L/R DPHASE")->detail, "mono risk");

    // The reported 0 and the measured 64 samples still disagree, and the inverted flag is still
    // set, but without a direct path neither may be held against the plug-in.
    a.noDirectPath = true;
    a.settingName = "Drive";
    // Two identical curves still count as two steps, so the row counts curves and not distinct
    // settings.
    const auto stepped = frequencyMetrics (a, {}, { a, a });
    EXPECT_EQ (rowLabelledAt (stepped, "MEASURED")->grade, 0) << "without a direct path the latency is not judged";
    EXPECT_EQ (rowLabelledAt (stepped, "POLARITY"), nullptr);
    EXPECT_EQ (valueOf (stepped, "STEPS"), "2");
}

// The second argument asks for the channel row. With no band measured, NULL shows the full-band
// depth and says so in its text.
TEST (MetricRows, NullRowsWithAndWithoutChannels)
{
    VhNullResult r;
    r.fullBandNullDb = -20.0;
    r.loudnessALufs = -14.04;
    r.loudnessBLufs = -14.2;
    r.gainMatchDb = 0.155;
    r.offsetSamples = 0.04;
    r.verdictText = "B matches A";
    const auto single = nullMetrics (r, false);
    EXPECT_EQ (rowLabels (single).joinIntoString (","), "NULL,LUFS A,LUFS B,MATCH,LATENCY DIFF");
    EXPECT_EQ (valueOf (single, "NULL"), "-20.0 dB full band");
    EXPECT_EQ (valueOf (single, "LATENCY DIFF"), "0.0 smp");

    // Once a band is measured its depth takes the NULL row, and the full-band figure moves to a
    // row of its own.
    r.bandMeasured = true;
    r.bandNullDb = -42.0;
    r.channel = "right";
    const auto both = nullMetrics (r, true);
    EXPECT_EQ (rowLabels (both).joinIntoString (","), "CH,NULL,FULL BAND,,LUFS A,LUFS B,MATCH,LATENCY DIFF");
    EXPECT_EQ (valueOf (both, "CH"), "R");
    EXPECT_EQ (valueOf (both, "NULL"), "-42.0 dB");
    // The verdict row has an empty label, so it is looked up by the empty string.
    EXPECT_EQ (valueOf (both, ""), "B matches A");
}

// A negative ratio means that the denormal check does not apply, so its row says so and stays
// ungraded.
TEST (MetricRows, CpuDenormalRatio)
{
    VhPerfResult r;
    r.perSampleNs = 12.5;
    r.perBlockUs = 3.25;
    // The decimals are chosen before rounding: 9.999 is under 10, so it keeps two and reads 10.00,
    // while 12.34 below gets one.
    r.percentOfRealtimeAt512 = 9.999;
    r.slowestBlockMsAt512 = 0.125;
    r.silenceRatio = -1.0;
    auto rows = cpuMetrics (r);
    EXPECT_EQ (rowLabels (rows).joinIntoString (","), "PER SAMPLE,PER BUFFER,BUDGET,WORST,DENORM,LAT");
    EXPECT_EQ (valueOf (rows, "PER SAMPLE"), "13 ns");
    EXPECT_EQ (valueOf (rows, "BUDGET"), "10.00 % @512");
    EXPECT_EQ (valueOf (rows, "DENORM"), "n/a (ARM)");
    EXPECT_EQ (rowLabelledAt (rows, "DENORM")->grade, 0);

    r.silenceRatio = 4.5;
    r.percentOfRealtimeAt512 = 12.34;
    rows = cpuMetrics (r);
    EXPECT_EQ (valueOf (rows, "BUDGET"), "12.3 % @512");
    EXPECT_EQ (valueOf (rows, "DENORM"), "4.5 x");
    EXPECT_EQ (rowLabelledAt (rows, "DENORM")->grade, 4);
    EXPECT_EQ (rowLabelledAt (rows, "DENORM")->detail, "bug");
}

// The latency reported after audio is the one shown. It equals the measured 64 samples, yet the
// row is graded 3, because the report was 0 before audio ran.
TEST (MetricRows, HonestyLatencyThatChangesAfterAudioIsFlagged)
{
    VhChecksResult r;
    r.reportedLatency = 0;
    r.reportedLatencyAfterAudio = 64;
    r.measuredLatency = 64.0;
    r.selfNoiseDb = -150.0;
    r.dcSignalDb = -120.0;
    r.dcIdleDb = -130.0;
    auto rows = honestyMetrics (r, {});
    EXPECT_EQ (rowLabels (rows).joinIntoString (","), "BYPASS,LAT,POLARITY,DC,NOISE") << "no driven pass: no LEVEL, PEAK, AUTO GAIN";
    EXPECT_EQ (valueOf (rows, "LAT"), "reported 64 / measured 64.0");
    EXPECT_EQ (rowLabelledAt (rows, "LAT")->grade, 3);
    EXPECT_EQ (rowLabelledAt (rows, "LAT")->detail, "lying");
    EXPECT_EQ (valueOf (rows, "BYPASS"), "no byp param");
    EXPECT_EQ (valueOf (rows, "NOISE"), "silent");
    EXPECT_EQ (valueOf (rows, "DC"), "-120.0 dB");

    // Makes both reports agree, so the change between them no longer decides the LAT row and the
    // search limit can show.
    r.reportedLatency = 64;
    r.noDirectPath = true;
    r.latencyAtSearchLimit = true;
    rows = honestyMetrics (r, "L");
    EXPECT_EQ (valueOf (rows, "CH"), "L");
    EXPECT_EQ (valueOf (rows, "LAT"), "> search range");
    EXPECT_EQ (rowLabelledAt (rows, "LAT")->detail, "unknown");
    EXPECT_EQ (valueOf (rows, "POLARITY"), "not judged");
    EXPECT_EQ (rowLabelledAt (rows, "POLARITY")->detail, "no direct path");

    // A path that too little of the output follows gives no delay to hold against the report.
    r.noDirectPath = false;
    // The search limit flag is still set from the step above, so this also pins that a low
    // correlation takes precedence over it. The 621 samples must not appear in the text.
    r.correlation = 0.2;
    r.measuredLatency = 621.0;
    r.extraLowDelay = 40.0;
    rows = honestyMetrics (r, {});
    EXPECT_EQ (valueOf (rows, "LAT"), "reported 64 / not readable");
    EXPECT_EQ (rowLabelledAt (rows, "LAT")->grade, 0);
    EXPECT_EQ (rowLabelledAt (rows, "LAT")->detail, "not a delayed copy");
    EXPECT_EQ (rowLabelledAt (rows, "GRP DELAY"), nullptr) << "no spread around a delay not read";
}

// The loudness change picks its own label: -16.5 - (-14.0) is -2.5, shown as QUIETER with the sign
// dropped. PLR falls from 14 to 8 dB, exactly the 6 dB that count as squashed.
TEST (MetricRows, ProgrammeAndResonanceRows)
{
    VhMaterialResult r;
    r.dryLufs = -14.0;
    r.wetLufs = -16.5;
    r.dryPlrDb = 14.0;
    r.wetPlrDb = 8.0;
    r.wetTruePeakDb = 0.4;
    r.wetOver = true;
    r.toneTiltDb = 1.25;
    r.alignedByReport = true;
    const auto rows = programmeMetrics (r);
    EXPECT_EQ (rowLabels (rows).joinIntoString (","), "LUFS,QUIETER,RANGE,PLR,PEAK,CHANGE,TILT,LAT,ALIGN");
    EXPECT_EQ (valueOf (rows, "LUFS"), "-14.0 -> -16.5");
    EXPECT_EQ (valueOf (rows, "QUIETER"), "2.5 LU");
    EXPECT_EQ (rowLabelledAt (rows, "PLR")->detail, "squashed") << "6 dB less punch is the threshold";
    EXPECT_EQ (rowLabelledAt (rows, "PEAK")->grade, 3);

    // A file longer than what was read says how much of it the numbers cover.
    r.fileSeconds = 1800.0;
    r.readSeconds = 30.0;
    const auto cut = programmeMetrics (r);
    EXPECT_EQ (valueOf (cut, "MEASURED"), "first 30.0 s");
    EXPECT_EQ (rowLabelledAt (cut, "MEASURED")->detail, "of 1800.0 s");

    VhResonanceScore s;
    s.plantedTogetherDb = -6.0;
    // The three values follow the order of the rows 350 Hz, 2.5 kHz and 6.3 kHz. The -0.02 rounds
    // to zero and loses its sign.
    s.plantedDb = { -3.0, -0.02, 1.0 };
    s.restDb = -0.5;
    s.precisionDb = 5.5;
    s.holdsDb = 0.44;
    const auto res = resonanceMetrics (s);
    EXPECT_EQ (rowLabels (res).joinIntoString (","),
               "RESONANCES,350 HZ,2.5 KHZ,6.3 KHZ,THE REST,PRECISION,REACTS IN,HOLDS,MOVING,PLAIN NOISE,LONE NOTE");
    EXPECT_EQ (valueOf (res, "2.5 KHZ"), "0.0 dB");
    EXPECT_EQ (valueOf (res, "6.3 KHZ"), "+1.0 dB");
    // No reaction time was set in the score, and the default must read as words, not as a time.
    EXPECT_EQ (valueOf (res, "REACTS IN"), "never cut it");
    EXPECT_EQ (valueOf (res, "HOLDS"), "+-0.4 dB");
}

// The key parameter shows its root as the number 9, counted in semitones from C, which is A. The
// scale comes from a second parameter.
TEST (MetricRows, ItsKeyComparesThePluginsKeyWithTheOneInUse)
{
    testfakes::ParamSpec keyParam;
    keyParam.name = "Key";
    keyParam.steps = 12;
    keyParam.fixedText = "9";
    testfakes::ParamSpec scaleParam;
    scaleParam.name = "Scale";
    scaleParam.fixedText = "Minor";
    // The unrelated knob stands in front, so taking the first parameter as the key would fail
    // here.
    testfakes::FakePluginInstance plugin ("Tuner", { testfakes::knob ("Speed"), keyParam, scaleParam });

    const auto same = pluginKeyMetric (plugin, VhKey { 9, 1, false });
    // Stops the test here if there is no row, since the lines below read through the optional.
    ASSERT_TRUE (same.has_value());
    EXPECT_EQ (same->value, "A Minor");
    EXPECT_EQ (same->grade, 0);

    const auto other = pluginKeyMetric (plugin, VhKey { 0, 0, false });
    ASSERT_TRUE (other.has_value());
    EXPECT_EQ (other->grade, 3);
    EXPECT_EQ (other->detail, "not C Major");

    const auto chromatic = pluginKeyMetric (plugin, VhKey { 0, 2, false });
    EXPECT_EQ (chromatic->grade, 3) << "a chromatic key still differs in its mode";

    // A plug-in without a key parameter gets no row at all, rather than an empty one.
    testfakes::FakePluginInstance plain ("Plain", { testfakes::knob ("Gain") });
    EXPECT_FALSE (pluginKeyMetric (plain, VhKey { 0, 0, false }).has_value());
}

// Steps each input from the last value that passes to one just beyond, so a changed limit or a
// swapped > and >= fails here.
TEST (MetricRows, GradesChangeExactlyAtTheirThresholds)
{
    // A missing row gives -1, so it cannot pass for an ungraded row, whose grade is 0.
    const auto gradeOf = [] (const VhMetricRows& rows, const juce::String& label)
    {
        const auto* row = rowLabelledAt (rows, label);
        return row != nullptr ? row->grade : -1;
    };

    VhPerfResult perf;
    perf.silenceRatio = 4.0;
    EXPECT_EQ (gradeOf (cpuMetrics (perf), "DENORM"), 0);
    perf.silenceRatio = 4.01;
    EXPECT_EQ (gradeOf (cpuMetrics (perf), "DENORM"), 4);

    VhChecksResult checks;
    checks.bypassTested = true;
    checks.bypassNullDb = -60.0;
    EXPECT_EQ (gradeOf (honestyMetrics (checks, {}), "BYPASS"), 0);
    checks.bypassNullDb = -59.9;
    EXPECT_EQ (gradeOf (honestyMetrics (checks, {}), "BYPASS"), 3);
    checks.measuredLatency = 3.0;
    EXPECT_EQ (gradeOf (honestyMetrics (checks, {}), "LAT"), 0) << "3 samples apart is still honest";
    checks.measuredLatency = 3.5;
    EXPECT_EQ (gradeOf (honestyMetrics (checks, {}), "LAT"), 3);

    // The spur is far over the floor and 20 dB over its neighbours, so it counts as real and its
    // level alone decides the grade.
    auto spur = toneWithThdPercent (1.0);
    spur.floorDb = -140.0;
    spur.spurAboveLocalFloorDb = 20.0;
    spur.worstSpurDb = -60.0;
    EXPECT_EQ (gradeOf (singleToneMetrics (spur, {}, {}), "ALIAS"), 0);
    EXPECT_EQ (rowLabelledAt (singleToneMetrics (spur, {}, {}), "ALIAS")->detail, "");
    spur.worstSpurDb = -59.9;
    EXPECT_EQ (gradeOf (singleToneMetrics (spur, {}, {}), "ALIAS"), 3);

    VhCurveResult curve;
    curve.groupDelaySpread = 16.0;
    EXPECT_EQ (rowLabelledAt (frequencyMetrics (curve, {}, {}), "GRP DELAY"), nullptr);
    curve.groupDelaySpread = 16.4;
    EXPECT_EQ (rowLabelledAt (frequencyMetrics (curve, {}, {}), "GRP DELAY")->value, "~16 smp spread");
    // The spread stays at 16.4 from above, so its row disappears further down solely because of
    // the latency.
    curve.measuredLatency = 3.0;
    EXPECT_EQ (gradeOf (frequencyMetrics (curve, {}, {}), "MEASURED"), 0);
    curve.measuredLatency = 3.01;
    EXPECT_EQ (gradeOf (frequencyMetrics (curve, {}, {}), "MEASURED"), 3);
    EXPECT_EQ (rowLabelledAt (frequencyMetrics (curve, {}, {}), "GRP DELAY"), nullptr) << "a latency mismatch hides the spread";

    // Here the limit itself is flagged, unlike the limits above: 12.0 - 6.1 = 5.9 dB passes, and
    // 12.0 - 6.0 = 6.0 dB does not.
    VhMaterialResult render;
    render.dryPlrDb = 12.0;
    render.wetPlrDb = 6.1;
    EXPECT_EQ (gradeOf (programmeMetrics (render), "PLR"), 0);
    render.wetPlrDb = 6.0;
    EXPECT_EQ (gradeOf (programmeMetrics (render), "PLR"), 2);
}
