// The A vs B null-test sections of the markdown report.
#include "signal/VhCurveResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhNullResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"
#include "verdicts/VhCompareVerdict.h"
#include "verdicts/VhRenderVerdict.h"
#include "verdicts/VhResponseVerdict.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

namespace
{
// Must stay in ascending order: appendSpectra stops at the first frequency that is too high and
// would lose any lower one placed after it.
constexpr double nullSpectrumFrequencies[] { 31.5, 63.0, 125.0, 250.0, 500.0, 1000.0,
                                             2000.0, 4000.0, 8000.0, 12500.0, 16000.0, 20000.0 };

// Prints a thinned table with one row for every third band. appendSplit calls it only when there
// are bands.
void appendBandTable (VhReportOut& out, const VhNullResult& r)
{
    out << "| band | B re A magnitude dB | B re A phase deg | B re A group delay smp | not-linear dB re A |\n"
           "|---|---|---|---|---|\n";
    const size_t n = r.bandHz.size();
    // A list shorter than bandHz yields NaN for the missing cells, so a partly filled result
    // cannot be read out of bounds.
    const auto cell = [] (const std::vector<float>& list, size_t i) { return i < list.size() ? (double) list[i] : std::nan (""); };
    // The last band is added even when it is not a multiple of three, so the table reaches the top
    // of the range: 30 bands give rows 0, 3 ... 27 and 29.
    for (size_t i = 0; i < n; ++i)
        if (i % 3 == 0 || i == n - 1)
            out << "| " << reportFrequencyText (r.bandHz[i]) << " | " << formatFixed (cell (r.bandLevelDb, i), 2) << " | "
                << wholeText (cell (r.bandPhaseDeg, i)) << " | " << formatFixed (cell (r.bandDelaySamples, i), 1) << " | "
                << reportDbText (cell (r.bandDistortionDb, i)) << " |\n";
    out << "\n";
}

void appendSplit (VhReportOut& out, const VhNullResult& r)
{
    // A band null more than 10 dB deeper than the full-band null means the rest lies outside the
    // band: -60 against -45 prints the line, -60 against -52 does not.
    if (r.bandNullDb < r.fullBandNullDb - 10.0)
        out << "- Most of the full-band residual is ABOVE 20 kHz\n";
    // The shares come in the order tone, phase, distortion, the same order as the three dB figures
    // they are printed after.
    const auto shares = differenceShares (r);
    out << "- Why they differ (residual split 20 Hz - 20 kHz, re A): tone " << reportDbText (r.toneDiffDb) << ", phase "
        << reportDbText (r.phaseDiffDb) << ", distortion/noise/motion " << reportDbText (r.distortionDiffDb) << " = "
        << wholeText (shares[0]) << " % / " << wholeText (shares[1]) << " % / " << wholeText (shares[2]) << " % of the residual\n"
        << "- Best linear null (an ideal EQ + phase correction of B): " << reportDbText (r.bestLinearNullDb) << " ("
        << r.segments << " averages of " << wholeText (r.windowSeconds * 1000.0) << " ms frames)\n";
    // The reading is optional: an empty text means no line.
    if (const auto kind = differenceKind (r); kind.isNotEmpty())
        out << "- Reading: " << kind << "\n";
    if (! r.bandHz.empty())
        appendBandTable (out, r);
}

void appendSpectra (VhReportOut& out, const VhNullResult& r)
{
    out << "Average spectra of the two outputs and of their difference (dBFS, B loudness-matched):\n"
           "| freq | A dB | B dB | difference dB |\n|---|---|---|---|\n";
    for (const double f : nullSpectrumFrequencies)
    {
        // Stops just short of half the sample rate. At 44100 Hz the limit is 21609 Hz and all rows
        // appear; at 32000 Hz it is 15680 Hz, so the table ends at 12.5 kHz.
        if (f > 0.49 * r.sampleRate)
            break;
        // All three columns are interpolated on the same frequency grid, because the table's
        // frequencies need not fall on a measured point.
        out << "| " << reportFrequencyText (f) << " | " << formatFixed (interpolateAtFrequency (r.spectrumHz, r.spectrumADb, f), 1)
            << " | " << formatFixed (interpolateAtFrequency (r.spectrumHz, r.spectrumBDb, f), 1) << " | "
            << formatFixed (interpolateAtFrequency (r.spectrumHz, r.spectrumResidualDb, f), 1) << " |\n";
    }
}

// Counts the plugins whose curve, harmonics and dynamics results for their slot together pass
// isNeutralSetting.
int neutralPlugins (const VhReportInput& input)
{
    int count = 0;
    for (const auto& p : input.plugins)
        if (isNeutralSetting (findResultForSlot (input.curves, p.slot), findResultForSlot (input.harmonics, p.slot),
                              findResultForSlot (input.dynamics, p.slot)))
            ++count;
    return count;
}

// Writes one comparison, from the verdict down to the spectra. The split and the spectra depend on
// their own data and are left out without a note when it is absent.
void appendNull (VhReportOut& out, const VhNullResult& r, bool bothNeutral)
{
    out << "## A vs B null test\n"
        << "- KELDARA verdict: " << verdictLine (compareVerdict (r)) << "\n";
    if (bothNeutral)
        out << "- BOTH plugins were at neutral settings: a deep null here only says both pass audio untouched. It says "
               "nothing about how they sound when they process.\n";
    // A silent side leaves nothing to match, cancel or measure the loudness of.
    const bool compared = ! eitherSideSilent (r);
    // Slot 0 is A and slot 1 is B. A silent side gets a word in place of a loudness figure.
    const auto loudness = [&r] (int slot, double lufs)
    { return isSilentOutput (r, slot) ? juce::String ("silent") : formatFixed (lufs, 1) + " LUFS"; };
    out << "- " << reportSafeText (r.nameA) << " vs " << reportSafeText (r.nameB) << " on " << reportSafeText (r.source)
        << (compared ? ", loudness-matched (" + formatFixed (r.gainMatchDb, 2) + " dB applied to B)" : juce::String (", not matched"))
        << ", aligned by " << formatFixed (r.offsetSamples, 2) << " smp\n";
    // With a band null the headline figure covers 20 Hz - 20 kHz and the full-band figure follows
    // it; otherwise the headline itself is labelled full band.
    if (compared)
        out << "- Null depth " << nullFigureText (r)
            << (r.hasBandNull() ? " over 20 Hz - 20 kHz, " + flooredDbText (r.fullBandNullDb, vhfloor::nullDb, 1, r.bitExact) + " full band"
                                : juce::String (" full band"))
            << " (difference re A; -60 dB or deeper = practically identical), residual peak " << formatFixed (r.residualPeakDb, 1)
            << " dBFS, channel " << r.channel << "\n";
    else
        out << "- Null depth not compared: a silent output leaves nothing to cancel (channel " << r.channel << ")\n";
    out << "- Loudness A " << loudness (0, r.loudnessALufs) << ", B " << loudness (1, r.loudnessBLufs)
        << (compared ? " (before the match)\n" : "\n");
    // Gives the null with B flipped as well, so that a poor null caused by polarity alone is not
    // taken for a difference in sound.
    if (r.bInverted)
        out << "- RELATIVE POLARITY: B is A upside down. With B flipped back the null would be " << reportDbText (r.flippedNullDb) << "\n";
    // Values at or below -998 count as not measured. One measured side is enough to print the line
    // with both.
    if (r.incoherentADb > -998.0 || r.incoherentBDb > -998.0)
        out << "- Not-linear share of each output on this signal: A " << reportDbText (r.incoherentADb) << ", B "
            << reportDbText (r.incoherentBDb) << "\n";
    if (r.bandMeasured)
        appendSplit (out, r);
    // The difference column is read against spectrumHz, so the two lists must have the same
    // length.
    if (! r.spectrumHz.empty() && r.spectrumResidualDb.size() == r.spectrumHz.size())
        appendSpectra (out, r);
    out << "\n";
}
} // namespace

void appendNullSections (VhReportOut& out, const VhReportInput& input)
{
    if (input.nulls == nullptr)
        return;
    // Worked out once for the whole report, since neutrality belongs to the plugins and not to one
    // comparison. A single neutral plugin does not bring up the warning.
    const bool bothNeutral = neutralPlugins (input) > 1;
    for (const auto& r : *input.nulls)
        if (resultOk (r))
            appendNull (out, r, bothNeutral);
}
