// The head-to-head comparison of the markdown report.
#include "signal/VhBlockRunner.h"
#include "signal/VhChecksResult.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhPerfResult.h"
#include "signal/VhStressResult.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The results of one compared plug-in. */
struct Side
{
    // The plug-in is a reference and the results are pointers into the input's lists. Nothing is
    // copied, so a Side may be used while the input lives and its lists stay unchanged. A null
    // pointer means that the slot has no such result.
    const VhReportPlugin& plugin;
    const VhHarmonicsResult* harmonics;
    const VhCurveResult* curve;
    const VhChecksResult* checks;
    const VhStressResult* stress;
    const VhPerfResult* perf;
    const VhSoftwareResult* software;
    const VhDynamicsResult* dynamics;

    // Takes the slot's first record of each kind, whether or not that test ended in an error. Code
    // that prints measured values therefore has to filter with okOrNull or resultOk first.
    Side (const VhReportInput& input, const VhReportPlugin& p)
        : plugin (p),
          harmonics (findResultForSlot (input.harmonics, p.slot)),
          curve (findResultForSlot (input.curves, p.slot)),
          checks (findResultForSlot (input.checks, p.slot)),
          stress (findResultForSlot (input.stress, p.slot)),
          perf (findResultForSlot (input.perf, p.slot)),
          software (findResultForSlot (input.software, p.slot)),
          dynamics (findResultForSlot (input.dynamics, p.slot))
    {
    }

    bool neutral() const { return isNeutralSetting (curve, harmonics, dynamics); }
};

// Folds "no result" and "result with an error" into one null, so that callers need a single test
// before they read values.
template <typename Record>
const Record* okOrNull (const Record* r)
{
    return r != nullptr && resultOk (*r) ? r : nullptr;
}

// True when exactly one of the two is missing; a test that neither side has is no obstacle to the
// comparison.
template <typename Record>
bool oneSided (const Record* a, const Record* b)
{
    return (a == nullptr) != (b == nullptr);
}

// Collects the reasons why the two columns may not be comparable. The first notes look at how the
// tests were run, the later ones at what the plug-ins were set to do. An empty list means that
// none of these reasons was found.
juce::StringArray comparabilityNotes (const Side& a, const Side& b)
{
    juce::StringArray notes;
    for (const auto* side : { &a, &b })
        if (side->plugin.settingsBlocks.size() > 1)
            notes.add (reportSafeText (side->plugin.name) + ": controls were changed between tests (see its settings blocks)");
    // The small tolerances keep rounding from counting as a different test: levels of -12.0 and
    // -12.005 dB are the same, tones of 997 and 1000 Hz are not. FFT size and channel have to
    // match exactly.
    if (a.harmonics != nullptr && b.harmonics != nullptr
        && (std::abs (a.harmonics->levelDb - b.harmonics->levelDb) > 0.01
            || std::abs (a.harmonics->frequency - b.harmonics->frequency) > 0.5
            || a.harmonics->fftSize != b.harmonics->fftSize || a.harmonics->channel != b.harmonics->channel))
        notes.add ("the distortion tests ran with different tone, level, FFT size or channel");
    if (a.curve != nullptr && b.curve != nullptr
        && (std::abs (a.curve->levelDb - b.curve->levelDb) > 0.01 || a.curve->channel != b.curve->channel))
        notes.add ("the response sweeps ran at different levels or channels");
    // This asks whether a record exists, not whether it succeeded, so a test that failed on one
    // side still counts as run on both.
    if (oneSided (a.harmonics, b.harmonics) || oneSided (a.curve, b.curve) || oneSided (a.checks, b.checks)
        || oneSided (a.stress, b.stress))
        notes.add ("some tests were run on only one of the two plugins - compare only rows that have both");
    for (const auto* side : { &a, &b })
        if (side->neutral())
            notes.add (reportSafeText (side->plugin.name)
                       + " was measured at a NEUTRAL setting (flat, unity, clean): its rows describe its signal path, not its processing");
    // From here on measured values are compared, not test setups, so results with an error are
    // dropped first.
    const auto* curveA = okOrNull (a.curve);
    const auto* curveB = okOrNull (b.curve);
    if (curveA != nullptr && curveB != nullptr)
    {
        const double shapingA = curveA->toneShapingDb(), shapingB = curveB->toneShapingDb();
        // Tone shaping of 12.0 against 8.5 dB differs by 3.5 and brings the note; a difference of
        // exactly 3 dB does not.
        if (std::abs (shapingA - shapingB) > 3.0)
            notes.add ("they were set to do DIFFERENT jobs (tone shaping " + formatFixed (shapingA, 1) + " dB vs "
                       + formatFixed (shapingB, 1) + " dB): distortion, CPU and the null compare different amounts of "
                       "work, not engineering quality - compare those rows only at matched settings");
        // Taken without its sign, so the note gives the size of the level difference and not which
        // plug-in is louder.
        const double gainDiff = std::abs (curveA->gainAt1kDb - curveB->gainAt1kDb);
        if (gainDiff > 0.5)
            notes.add ("their output levels differ by " + formatFixed (gainDiff, 2)
                       + " dB at 1 kHz: an unmatched listening test favours the louder one (the null test below is loudness-matched)");
    }
    return notes;
}

// An empty text stands for "no result". A row that is empty on both sides is dropped, and one
// empty side becomes "-", so that every row written keeps its three cells.
void appendMetricRow (VhReportOut& out, const char* name, const juce::String& a, const juce::String& b)
{
    if (a.isEmpty() && b.isEmpty())
        return;
    out << "| " << name << " | " << (a.isEmpty() ? juce::String ("-") : a) << " | "
        << (b.isEmpty() ? juce::String ("-") : b) << " |\n";
}

/** The largest group delay of the response table's frequencies, with its frequency. */
juce::String largestGroupDelayText (const VhCurveResult* curve)
{
    // Phase and frequency are paired by index, so lists of different length cannot be read. The
    // empty text makes the cell a "-".
    if (curve == nullptr || curve->deg.size() != curve->hz.size())
        return {};
    double largest = 0.0, at = 0.0;
    for (const double f : responseTableFrequencies)
    {
        // Frequencies close to half the sample rate are left out. At 44.1 kHz the limit is 21168
        // Hz, which drops 22 kHz; at 48 kHz it is 23040 Hz and the whole table is used. Leaving
        // the loop at the first one is enough because the table ascends.
        if (f > 0.48 * curve->sampleRate)
            break;
        const double g = groupDelayAt (curve->hz, curve->deg, f, curve->sampleRate);
        // The size is compared without the sign, but the sign is kept for the text: -30 samples
        // win over 12 and print as -30.0. Frequencies whose span leaves the curve give NaN and are
        // passed over.
        if (std::isfinite (g) && std::abs (g) > std::abs (largest))
        {
            largest = g;
            at = f;
        }
    }
    return formatFixed (largest, 1) + " smp at " + reportFrequencyText (at);
}

// Gathers the kinds of failure into one cell. "all pass" is written when none of the checks below
// adds an entry, while a null result gives an empty text.
juce::String stressFailuresText (const VhStressResult* r)
{
    if (r == nullptr)
        return {};
    juce::StringArray failed;
    if (r->bufferSizesFail())
        failed.add ("buffer sizes");
    // A sample rate failure needs all three: the test was run, its repeat reading lies below 0.5
    // dB, and the drift ratio is above 1. A larger repeat reading means that the plug-in differs
    // from itself, so a drift between rates would prove nothing.
    if (r->ratesTested && r->ratesRepeatDb < 0.5 && r->ratesDriftRatio > 1.0)
        failed.add ("sample rates");
    if (r->clicks > 0)
        failed.add (juce::String (r->clicks) + (r->clicks == 1 ? " clicking control" : " clicking controls"));
    if (r->extremeFailures > 0)
        failed.add (juce::String (r->extremeFailures) + " extreme failures");
    if (r->recallFails())
        failed.add ("recall");
    return failed.isEmpty() ? juce::String ("all pass") : failed.joinIntoString (", ");
}

// Keeps apart two cases that both lack a number: "n/a" when stereo was not tested, and "none" when
// it was tested and the level is -299 dB or below.
juce::String stereoCell (bool tested, double db)
{
    if (! tested)
        return "n/a";
    return db <= -299.0 ? juce::String ("none") : reportDbText (db);
}

/** One metric cell per side, from the side's result when it is present and has no error. */
template <typename Record, typename Cell>
void appendRow (VhReportOut& out, const char* name, const Record* a, const Record* b, Cell cell)
{
    // The cell function is called with a valid record alone, so the functions passed in can take a
    // reference and skip the null check. For other records the empty text is left to
    // appendMetricRow.
    const auto text = [&cell] (const Record* r) { return r != nullptr && resultOk (*r) ? cell (*r) : juce::String(); };
    appendMetricRow (out, name, text (a), text (b));
}

// The CPU test's figure comes first. The cost seen during the distortion test replaces it when
// there is none, and "~" marks it as the rougher of the two, because the two columns may come from
// different sources.
juce::String cpuCell (const Side& side)
{
    if (const auto* perf = okOrNull (side.perf))
        return wholeText (perf->nsPerSampleAt512) + " ns/smp";
    if (const auto* h = okOrNull (side.harmonics); h != nullptr && h->cpuNsPerSample > 0.0)
        return "~" + wholeText (h->cpuNsPerSample) + " ns/smp";
    return {};
}

// Writes the table in a fixed order of rows. A test that neither plug-in has leaves no row, so the
// length of the table varies with the tests that were run.
void appendMetrics (VhReportOut& out, const Side& a, const Side& b)
{
    using H = VhHarmonicsResult;
    using C = VhCurveResult;
    using K = VhChecksResult;
    out << "| metric | A | B |\n|---|---|---|\n";
    appendRow (out, "THD", a.harmonics, b.harmonics, [] (const H& r) {
        return r.thdBelowFloor() ? belowFloorText (r.thdFloorDb()) : reportDbText (r.thdDb);
    });
    appendRow (out, "worst non-harmonic spur", a.harmonics, b.harmonics, [] (const H& r) {
        return r.spurBelowFloor() ? belowFloorText (r.spurFloorDb()) : reportDbText (r.worstSpurDb);
    });
    appendRow (out, "noise floor per bin (median, distortion test)", a.harmonics, b.harmonics,
               [] (const H& r) { return flooredDbText (r.floorDb, r.floorLimitDb, 1); });
    appendRow (out, "output true peak (distortion test)", a.harmonics, b.harmonics,
               [] (const H& r) { return formatFixed (r.truePeakDb, 1) + " dBTP"; });
    appendRow (out, "gain at 1 kHz", a.curve, b.curve, [] (const C& r) { return formatFixed (r.gainAt1kDb, 2) + " dB"; });
    appendRow (out, "tone shaping (max-min)", a.curve, b.curve, [] (const C& r) { return formatFixed (r.toneShapingDb(), 1) + " dB"; });
    appendRow (out, "top-end re 1 kHz", a.curve, b.curve, [] (const C& r) {
        // Reads the top end at 20 kHz, or lower when the sample rate does not reach that far: 44.1
        // kHz gives 19845 Hz, shown as 19.8 kHz, and 48 kHz gives 20 kHz. The cell names the
        // frequency because the two sides may have run at different rates.
        const double f = std::min (0.45 * r.sampleRate, 20000.0);
        return formatFixed (interpolateAtFrequency (r.hz, r.judgedResponse(), f) - r.gainAt1kDb, 2) + " dB at "
               + reportFrequencyText (f);
    });
    appendRow (out, "phase character", a.curve, b.curve,
               [] (const C& r) { return r.phaseCharacter.isEmpty() ? juce::String ("flat") : r.phaseCharacter; });
    appendRow (out, "largest excess group delay", a.curve, b.curve, [] (const C& r) { return largestGroupDelayText (&r); });
    appendRow (out, "time-variant", a.curve, b.curve, [] (const C& r) { return juce::String (r.timeVariant ? "YES" : "no"); });
    appendRow (out, "latency (smp)", a.checks, b.checks, [] (const K& r) {
        // Silent output is tested before the missing direct path, and both before the number,
        // since a measured latency has no meaning in either case. The reported latency is shown
        // regardless.
        const auto measured = r.silentOutput   ? juce::String (VhRenderText::silentOutput)
                              : r.noDirectPath ? juce::String (VhRenderText::noDirectPath)
                                               : formatFixed (r.measuredLatency, 1) + " measured";
        return juce::String (r.reportedLatency) + " reported / " + measured;
    });
    appendRow (out, "bypass null", a.checks, b.checks,
               [] (const K& r) { return r.bypassTested ? flooredDbText (r.bypassNullDb, vhfloor::nullDb, 1) : juce::String ("no bypass"); });
    // Without a direct path there is no polarity to read, so that case is settled before the
    // inverted flag is looked at.
    appendRow (out, "polarity", a.checks, b.checks, [] (const K& r) {
        return juce::String (r.noDirectPath ? "not judged" : r.inverted ? "INVERTED" : "normal");
    });
    appendRow (out, "DC on silence", a.checks, b.checks, [] (const K& r) { return flooredDbText (r.dcIdleDb, vhfloor::dcDb, 1, false, "dBFS"); });
    appendRow (out, "self-noise", a.checks, b.checks, [] (const K& r) {
        return r.selfNoiseDb < -140.0 ? juce::String ("silent") : formatFixed (r.selfNoiseDb, 1) + " dBFS";
    });
    appendRow (out, "stereo: side out, same signal in both", a.checks, b.checks,
               [] (const K& r) { return stereoCell (r.stereoTested, r.sameInputSideDb); });
    // The louder of the two directions stands for the pair: -80 dB from left to right and -60 dB
    // back show as -60.0 dB.
    appendRow (out, "stereo: worst crosstalk", a.checks, b.checks, [] (const K& r) {
        return stereoCell (r.stereoTested, std::max (r.crosstalkLeftToRightDb, r.crosstalkRightToLeftDb));
    });
    appendRow (out, "stress failures", a.stress, b.stress, [] (const VhStressResult& r) { return stressFailuresText (&r); });
    // These rows bypass appendRow because their texts do not come from one valid record: the
    // software text is asked for with the pointer as it is, null included, and the CPU cell
    // chooses between two results.
    appendMetricRow (out, "software failures", softwareFailuresText (a.software), softwareFailuresText (b.software));
    appendMetricRow (out, "CPU", cpuCell (a), cpuCell (b));
    out << "\n";
}
} // namespace

// Compares the first two plug-ins of the input, which must hold at least two, as the list is
// indexed without a check. The notes are joined into one line above the table, so that a reader
// meets the limits of the comparison before its numbers.
void appendHeadToHead (VhReportOut& out, const VhReportInput& input)
{
    const Side a (input, input.plugins[0]);
    const Side b (input, input.plugins[1]);
    const auto notes = comparabilityNotes (a, b);
    out << "## Head to head: A = " << reportSafeText (a.plugin.name) << ", B = " << reportSafeText (b.plugin.name) << "\n"
        << "Comparability: "
        << (notes.isEmpty() ? juce::String ("same test signals and levels for both (each plugin's own settings are listed in its section)")
                            : notes.joinIntoString ("; "))
        << "\n\n";
    appendMetrics (out, a, b);
}
