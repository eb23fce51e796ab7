// The distortion, intermodulation and decay sections of the markdown report.
#include "signal/VhMeasurementFloors.h"
#include "signal/VhDecayResult.h"
#include "signal/VhHarmonicsResult.h"
#include "signal/VhImdResult.h"
#include "signal/VhImpulseResult.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhThdSweepResult.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The largest value of the five entries around index that lie inside the list; -999 when none does. */
double windowPeakDb (const std::vector<float>& values, long index)
{
    // The flag, not the start value, decides whether an entry was seen, so a list entry below -999
    // is still returned as it is. The signed index may run below zero before the range check: for
    // index 1 the loop starts at -1 and reads entries 0 to 3.
    double peak = -999.0;
    bool found = false;
    for (long i = index - 2; i <= index + 2; ++i)
        if (i >= 0 && i < (long) values.size())
        {
            peak = found ? std::max (peak, (double) values[(size_t) i]) : (double) values[(size_t) i];
            found = true;
        }
    return peak;
}

// A decay time that is not finite stands for a decay that could not be read, so the reason is
// printed in place of a number.
juce::String decayTimeText (double seconds)
{
    return std::isfinite (seconds) ? formatFixed (seconds, 2) + " s" : juce::String ("n/a (decay range too short)");
}

// The order of the cases matters. A plug-in that moves by itself puts peaks around the tone and
// elsewhere, so that explanation comes before the test for closeness to the tone; what passes both
// is called a real spur, with its height above the local floor.
juce::String spurRemark (const VhHarmonicsResult& r)
{
    if (r.unstable)
        return " (the plugin moves while it plays: peaks around the tone are its own modulation, not aliasing)";
    if (r.spurNearTone())
        return " (within 5 % of the tone: the level or pitch moving - a compressor riding the gain, a "
               "modulation - not aliasing, which folds in from the top)";
    return " (a real spur, " + formatFixed (r.spurAboveLocalFloorDb, 1) + " dB above its local floor)";
}

// A negative instabilityDb means that the repeat check was not made. The time-variant remark
// excludes the one about settling: a plug-in that keeps moving has no moment from which the
// readings hold.
juce::String repeatabilityText (const VhHarmonicsResult& r)
{
    juce::String text = r.instabilityDb < 0.0 ? juce::String ("not checked") : formatFixed (r.instabilityDb, 2) + " dB";
    if (r.unstable)
        text << " - TIME-VARIANT";
    else if (r.settleSeconds > 0.0)
        text << " - an adaptive plugin: still moving 1 s into the tone, it held still from "
             << formatFixed (r.settleSeconds, 1) << " s on (three windows in a row repeat); every reading here is from then on";
    return text;
}

/** A total of intermodulation products: below its floor it names the floor, not its number. */
juce::String imdTotalReportText (const VhImdTotal& total)
{
    return total.belowFloor ? belowFloorText (total.floorDb) : reportDbText (total.db);
}

// Lists the harmonics from H2 up and sums the even and odd ones separately. It needs a
// fundamentalBin above 0, which appendSingleTone checks before the call, because harmonic i is
// looked up at i times that bin.
void appendHarmonicLadder (VhReportOut& out, const VhHarmonicsResult& r)
{
    const auto& spectrum = r.spectrumDb;
    juce::StringArray entries;
    double even = 0.0, odd = 0.0;
    // The bound keeps the two bins above a harmonic inside the spectrum, so windowPeakDb sees its
    // whole window. With 1025 bins and the tone at bin 100, H10 at bin 1000 is the last that fits
    // below 1023, if the list's own limit allows it.
    for (long i = 2; i <= VhHarmonicsResult::highestListedHarmonic && i * r.fundamentalBin < (long) spectrum.size() - 2; ++i)
    {
        // A harmonic that does not stand clear of the noise around it is that noise: it reads
        // as below its floor and adds nothing to the even or odd sum.
        if (r.harmonicBelowFloor ((int) i))
        {
            entries.add ("H" + juce::String (i) + " <" + wholeText (r.harmonicFloorDb ((int) i)));
            continue;
        }
        // The peak may lie a bin or two beside the exact multiple, so the highest of five bins is
        // taken as the harmonic's level. For the sums, decibels become powers first: two harmonics
        // at -60 dB add up to -57.0 dB, not to -120.
        const double level = windowPeakDb (spectrum, i * r.fundamentalBin);
        entries.add ("H" + juce::String (i) + " " + formatFixed (level, 1));
        (i % 2 == 0 ? even : odd) += std::pow (10.0, level / 10.0);
    }
    out << "- Harmonic ladder (dB re tone): "
        << (entries.isEmpty() ? juce::String ("none below Nyquist") : entries.joinIntoString (", ")) << "\n";

    // Both sums must be above zero, which also keeps log10 away from 0. Together they must exceed
    // -130 dB and lie 20 dB above the noise floor, or the even/odd balance would describe noise: a
    // floor of -140 dB asks for more than -120 dB, a floor of -160 dB for more than -130 dB.
    if (even > 0.0 && odd > 0.0 && 10.0 * std::log10 (even + odd) > std::max (-130.0, r.floorDb + 20.0))
        out << "- Even harmonics (H2+H4+..) " << reportDbText (10.0 * std::log10 (even)) << ", odd (H3+H5+..) "
            << reportDbText (10.0 * std::log10 (odd))
            << " - even-dominant = asymmetric curve (tube/tape-like), odd-dominant = symmetric (clipper/transistor-like)\n";
}

// Collects local maxima that belong to no harmonic and lists the loudest. Like the ladder it needs
// a fundamentalBin above 0, because it divides by it.
void appendNonHarmonicPeaks (VhReportOut& out, const VhHarmonicsResult& r)
{
    const auto& spectrum = r.spectrumDb;
    if (spectrum.size() <= 4)
        return;
    struct Peak { size_t bin; double level; };
    std::vector<Peak> peaks;
    const long tone = r.fundamentalBin;
    for (size_t j = 3; j + 1 < spectrum.size(); ++j)
    {
        // The distance in bins to the nearest multiple of the tone. With the tone at bin 100, bin
        // 303 is 3 away from H3 and counts as part of it, while bin 350 is 50 away from H4 and may
        // be a peak of its own. Multiple 0 counts too, which keeps the bins next to DC out.
        const long d = (long) j - tone * std::lround ((double) j / (double) tone);
        // The comparison is strict on the left and not on the right, so a top made of two equal
        // bins is counted once, at the lower bin. With two strict comparisons it would be missed.
        if (std::abs (d) > 4 && j >= 8 && spectrum[j] > spectrum[j - 1] && spectrum[j] >= spectrum[j + 1]
            && spectrum[j] > r.floorDb + 15.0)
            peaks.push_back ({ j, spectrum[j] });
    }
    if (peaks.empty())
    {
        out << "- No non-harmonic peaks more than 15 dB above the noise floor\n";
        return;
    }
    // Sorting by level must come before the cut, so that the six kept are the loudest and not the
    // lowest in frequency. The minimum keeps resize from growing a shorter list with empty peaks.
    std::sort (peaks.begin(), peaks.end(), [] (const Peak& a, const Peak& b) { return a.level > b.level; });
    peaks.resize (std::min<size_t> (peaks.size(), 6));

    juce::StringArray listed;
    // Starting from true is sound because the list cannot be empty here. The flag covers the peaks
    // listed, at most six, so the remark below speaks of those and not of quieter ones that were
    // cut.
    bool allNearTone = true;
    for (const auto& p : peaks)
    {
        const double hz = (double) p.bin * r.binHz;
        listed.add (reportFrequencyText (hz) + " " + formatFixed (p.level, 1) + " dB");
        allNearTone = allNearTone && r.nearTone (hz);
    }
    out << "- Loudest non-harmonic peaks: " << listed.joinIntoString (", ");
    if (r.unstable)
        out << " - the plugin moves while it plays: sidebands of its own modulation, not aliasing";
    else if (allNearTone)
        out << " - all within 5 % of the tone: the level or pitch moving, not aliasing";
    out << "\n";
}

// Writes the whole section for one tone. Each reading is compared with its own floor first, so
// that a value the measurement cannot resolve is shown as a limit and not as a result.
void appendSingleTone (VhReportOut& out, const VhHarmonicsResult& r)
{
    // The floor is asked first. A THD that is not finite comes after it and means that no harmonic
    // fits below half the sample rate.
    const auto thdText = r.thdBelowFloor()         ? belowFloorText (r.thdFloorDb())
                         : std::isfinite (r.thdDb) ? reportDbText (r.thdDb) + " (" + formatFixed (r.thdPercent, 4) + " %)"
                                                   : juce::String ("n/a (no harmonic below Nyquist)");
    // This one answer steers three places in the spur line: the level, the frequency and the
    // remark. Below the floor there is no spur to place or explain, so the last two are left out.
    // A worstSpurBin of 0 also drops the frequency.
    const bool spurBelowFloor = r.spurBelowFloor();
    out << "### Distortion (one tone)\n"
        << "- Tone " << formatFixed (r.frequency, 2) << " Hz at " << (r.levelDb > 0.0 ? "+" : "")
        << formatFixed (r.levelDb, 1) << " dBFS, FFT " << r.fftSize << ", channel " << r.channel << ", "
        << r.precisionBits << "-bit processing path\n"
        << "- THD " << thdText << ", THD+N "
        << (isBelowFloor (r.thdnDb, vhfloor::toneFloorDb (r.precisionBits)) ? belowFloorText (vhfloor::toneFloorDb (r.precisionBits))
                                                                           : reportDbText (r.thdnDb))
        << "\n"
        << "- Worst non-harmonic spur " << (spurBelowFloor ? belowFloorText (r.spurFloorDb()) : flooredDbText (r.worstSpurDb, vhfloor::toneFloorDb (r.precisionBits), 1))
        << (r.worstSpurBin > 0 && ! spurBelowFloor ? " at " + reportFrequencyText (r.worstSpurBin * r.binHz) : juce::String())
        << (spurBelowFloor ? juce::String() : spurRemark (r)) << "\n";
    // The tone and the frequency of the spur are named in the second case alone, since below the
    // floor there is no distinct spur that they could describe.
    if (r.aliasMeasured)
    {
        if (r.aliasBelowFloor())
            out << "- High notes (6.3 and 10 kHz at the same level): worst spur " << belowFloorText (r.aliasFloorDb) << "\n";
        else
            out << "- High notes (6.3 and 10 kHz at the same level): worst spur "
                << dbBelowReferenceText (r.aliasSpurDb, "a " + reportFrequencyText (r.aliasToneHz) + " tone")
                << ", at " << reportFrequencyText (r.aliasSpurHz)
                << " - not a harmonic of the note: aliasing, which a 1 kHz tone barely provokes\n";
    }
    // The noise floor has a limit of its own, while DC uses the floor for the bit depth of the
    // processing path. The warning about full scale starts above -1.0 dBTP: -0.5 brings it,
    // exactly -1.0 does not.
    out << "- Noise floor (median bin) " << flooredDbText (r.floorDb, r.floorLimitDb, 1) << ", DC "
        << flooredDbText (r.dcDb, vhfloor::toneFloorDb (r.precisionBits), 1)
        << ", output true peak " << formatFixed (r.truePeakDb, 1) << " dBTP"
        << (r.truePeakDb > -1.0 ? " - the settings drive the output to full scale: the distortion measured here may "
                                  "come from an output stage or clipper reacting to that level, not from the processing itself"
                                : "")
        << "\n"
        << "- Repeatability " << repeatabilityText (r) << "\n";
    // Both parts multiply or divide by the tone's bin and read the spectrum, so a result without
    // either keeps its summary lines and skips them.
    if (r.fundamentalBin > 0 && ! r.spectrumDb.empty())
    {
        appendHarmonicLadder (out, r);
        appendNonHarmonicPeaks (out, r);
    }
    out << "\n";
}

/** Harmonic H(2 + j) at point i of a sweep: "<-122" where it does not stand clear of the noise
    around it, as in the bench's table. */
juce::String sweepHarmonicCell (const VhThdSweepResult& r, size_t j, size_t i)
{
    // Index j counts from H2, so 0 is H2 and 1 is H3. The list for j must exist, as harmonicDb is
    // indexed directly; a missing point i inside it reads "n/a".
    return r.harmonicBelowFloorAt (j, i) ? "<" + wholeText (r.harmonicFloorDbAt (j, i)) : floatCellAt (r.harmonicDb[j], i);
}

// One table serves both kinds of sweep: againstLevel decides whether the axis holds levels or
// frequencies, and the fixed quantity moves into the heading.
void appendThdSweep (VhReportOut& out, const VhThdSweepResult& r)
{
    out << "### Distortion vs " << (r.againstLevel ? "level" : "frequency")
        << (r.againstLevel ? " (tone " + reportFrequencyText (r.frequency) + ")" : " (at " + formatFixed (r.levelDb, 1) + " dBFS)")
        << ", channel " << r.channel << "\n"
        << (r.againstLevel ? "| level dBFS" : "| freq")
        << " | THD dB | THD+N dB | H2 dB | H3 dB | worst spur dB |\n|---|---|---|---|---|---|\n";
    const size_t n = r.axis.size();
    // Thins a long sweep to a readable table. 100 points give a step of 7 and the 15 rows 0, 7 ..
    // 98, so the last point can fall between steps. The minimum of 1 matters for fewer than 14
    // points, where the division gives 0 and the loop would not advance.
    const size_t step = std::max<size_t> (1, n / 14);
    for (size_t i = 0; i < n; i += step)
        out << "| " << (r.againstLevel ? formatFixed (r.axis[i], 1) : reportFrequencyText (r.axis[i])) << " | "
            << (r.thdBelowFloorAt (i) ? "<" + wholeText (r.thdFloorDbAt (i)) : floatCellAt (r.thdDb, i)) << " | "
            << (r.thdnBelowFloorAt (i) ? "<" + wholeText (vhfloor::toneFloorDb (r.precisionBits)) : floatCellAt (r.thdnDb, i))
            << " | " << sweepHarmonicCell (r, 0, i) << " | " << sweepHarmonicCell (r, 1, i)
            << " | " << (r.spurBelowFloorAt (i) ? "<" + wholeText (r.spurFloorDbAt (i)) : floatCellAt (r.worstSpurDb, i)) << " |\n";
    out << "\n";
}

// The total is written in every case, the second and third order parts when they were measured.
// Each goes through the same text function, so each is held against its own floor.
void appendImd (VhReportOut& out, const VhImdResult& r)
{
    out << "### Intermodulation (" << r.standard << ", " << reportFrequencyText (r.firstToneHz) << " + "
        << reportFrequencyText (r.secondToneHz) << ")\n"
        << "- IMD " << imdTotalReportText (r.imd());
    if (vhIsMeasured (r.secondOrderDb))
        out << ", d2 " << imdTotalReportText (r.secondOrder());
    if (vhIsMeasured (r.thirdOrderDb))
        out << ", d3 " << imdTotalReportText (r.thirdOrder());
    out << "\n\n";
}

// Expects at least two harmonic lists, H2 and H3, because the table indexes both directly; points
// missing inside a list read "n/a".
void appendEssSweep (VhReportOut& out, const VhImpulseResult& r)
{
    out << "### Distortion vs frequency (one synchronized ESS sweep at " << formatFixed (r.levelDbfs, 1)
        << " dBFS, THD = H2..H" << r.orders << ")\n"
        << "| freq | THD dB | H2 dB | H3 dB |\n|---|---|---|---|\n";
    const size_t n = r.frequencies.size();
    // The same thinning as in the other sweep table, with a divisor of 12: 100 points give a step
    // of 8 and 13 rows. The minimum of 1 keeps the loop moving for short sweeps.
    const size_t step = std::max<size_t> (1, n / 12);
    for (size_t i = 0; i < n; i += step)
        out << "| " << reportFrequencyText (r.frequencies[i]) << " | " << floatCellAt (r.thdDb, i) << " | "
            << floatCellAt (r.harmonicDb[0], i) << " | " << floatCellAt (r.harmonicDb[1], i) << " |\n";

    // Finds the model point closest to 1 kHz. The strict comparison keeps the earlier one on a
    // tie, so of 900 and 1100 Hz the one listed first stays. An empty list leaves index 0, which
    // the size check in the loop below catches.
    size_t kernel = 0;
    for (size_t i = 1; i < r.modelFrequencies.size(); ++i)
        if (std::abs (r.modelFrequencies[i] - 1000.0) < std::abs (r.modelFrequencies[kernel] - 1000.0))
            kernel = i;
    out << "- Hammerstein kernels at 1 kHz (dB, x in full scale):";
    for (size_t k = 0; k < r.modelResponseDb.size(); ++k)
        if (kernel < r.modelResponseDb[k].size())
            out << " G" << (int) k + 1 << " " << floatCellAt (r.modelResponseDb[k], kernel);
    out << "\n\n";
}

void appendDecay (VhReportOut& out, const VhDecayResult& r)
{
    out << "### Reverb decay (ungated IR, " << wholeText (r.tailSeconds) << " s tail)\n"
        << "- Pre-delay " << formatFixed (r.preDelayMs, 1) << " ms, T30 " << decayTimeText (r.t30Seconds) << ", T20 "
        << decayTimeText (r.t20Seconds) << ", EDT " << decayTimeText (r.edtSeconds) << ", noise floor "
        << wholeText (r.noiseFloorDb) << " dB\n";
    if (! r.bandCentresHz.empty())
    {
        juce::StringArray bands;
        for (size_t i = 0; i < r.bandCentresHz.size(); ++i)
        {
            // A band without an entry becomes NaN, so a missing value and one that could not be
            // read share the same "n/a" below.
            const double t30 = i < r.bandT30Seconds.size() ? (double) r.bandT30Seconds[i] : std::nan ("");
            bands.add (reportFrequencyText (r.bandCentresHz[i]) + " "
                       + (std::isfinite (t30) ? formatFixed (t30, 2) + " s" : juce::String ("n/a")));
        }
        out << "- T30 per octave: " << bands.joinIntoString (", ") << "\n";
    }
    out << "\n";
}

// Unlike findResultForSlot, which stops at the first record, this writes every valid record of the
// slot in list order, so repeated runs each get a section. A null list writes nothing.
template <typename Record, typename Append>
void appendEachOfSlot (VhReportOut& out, const std::vector<Record>* list, int slot, Append append)
{
    if (list != nullptr)
        for (const auto& r : *list)
            if (r.slot == slot && resultOk (r))
                append (out, r);
}
} // namespace

// Fixes the order of the sections for one slot. The single tone comes from the slot's first
// record, the other tests from all of its records. The two sweeps are wrapped in a check for
// points, since an empty sweep would leave a table heading without rows.
void appendDistortionSections (VhReportOut& out, const VhReportInput& input, int slot)
{
    if (const auto* harmonics = findResultForSlot (input.harmonics, slot); harmonics != nullptr && resultOk (*harmonics))
        appendSingleTone (out, *harmonics);
    appendEachOfSlot (out, input.thdSweeps, slot, [] (VhReportOut& o, const VhThdSweepResult& r) {
        if (! r.axis.empty())
            appendThdSweep (o, r);
    });
    appendEachOfSlot (out, input.imd, slot, appendImd);
    appendEachOfSlot (out, input.essSweeps, slot, [] (VhReportOut& o, const VhImpulseResult& r) {
        if (! r.frequencies.empty())
            appendEssSweep (o, r);
    });
    appendEachOfSlot (out, input.decays, slot, appendDecay);
}
