// The frequency response and compressor sections of the markdown report.
#include "signal/VhCurveResult.h"
#include "signal/VhDynamicsResult.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhSilentOutput.h"
#include "verdicts/VhCompressorVerdict.h"
#include "verdicts/VhVerdictText.h"
#include "verdicts/report/VhReportSections.h"

#include <cmath>

namespace
{
// Names a run by the setting that was changed for it, or by its sweep level when no setting is
// named.
juce::String runLabel (const VhCurveResult& run)
{
    if (run.settingName.isNotEmpty())
        return reportSafeText (run.settingName) + " = " + reportSafeText (run.settingValue);
    return "sweep at " + formatFixed (run.levelDb, 1) + " dBFS";
}

void appendAcrossRuns (VhReportOut& out, const std::vector<const VhCurveResult*>& runs)
{
    out << "### Frequency response across runs (" << (int) runs.size() << " runs)\n"
        << "| run | gain at 1 kHz dB | shaping dB | phase |\n|---|---|---|---|\n";
    for (const auto* run : runs)
    {
        // A silent run keeps its row, so the number of rows matches the count in the heading, but
        // gets dashes in place of shape and phase.
        if (isSilentOutput (*run))
        {
            out << "| " << runLabel (*run) << " | " << VhRenderText::silentOutput << " | - | - |\n";
            continue;
        }
        out << "| " << runLabel (*run) << " | " << formatFixed (run->gainAt1kDb, 2) << " | "
            << formatFixed (run->toneShapingDb(), 1) << " | "
            << (run->phaseCharacter.isEmpty() ? juce::String ("-") : run->phaseCharacter) << " |\n";
    }
    out << "\n";
}

// Needs a non-empty run.hz because it reads the first frequency; appendResponseSections drops
// empty curves before they get here.
void appendResponseTable (VhReportOut& out, const VhCurveResult& run)
{
    out << "| freq | magnitude dB | phase deg | group delay smp | note |\n|---|---|---|---|---|\n";
    const auto& magnitude = run.judgedResponse();
    // Phase and group delay can be looked up only if there is one angle per frequency. Otherwise
    // both become NaN and end up as dashes.
    const bool hasPhase = run.deg.size() == run.hz.size();
    for (const double f : responseTableFrequencies)
    {
        // Skips rows outside the measured range rather than extrapolating. At 44100 Hz the upper
        // limit is 21168 Hz.
        if (f > 0.48 * run.sampleRate || f < run.hz.front())
            continue;
        const double m = interpolateAtFrequency (run.hz, magnitude, f);
        const double p = hasPhase ? interpolateAtFrequency (run.hz, run.deg, f) : std::nan ("");
        const double g = hasPhase ? groupDelayAt (run.hz, run.deg, f, run.sampleRate) : std::nan ("");
        // A magnitude that does not clear the floor is only an upper bound, so the row shows "<="
        // with the floor and withholds phase and delay, which would be those of the noise.
        const bool counts = run.clearsFloor (m);
        // The floor note takes precedence over the steep skirt note, and a row carries at most
        // one.
        const char* note = ! counts ? "at the floor (upper bound)" : ! run.isAboveAt (f, 1.0) ? "unresolved (steep skirt)" : "";
        // The angle is wrapped after interpolation; wrapping first could put a jump between two
        // neighbouring points and give a false value in between.
        out << "| " << reportFrequencyText (f) << " | "
            << (counts ? formatFixed (m, 2) : "<= " + formatFixed (run.floorDb, 1)) << " | "
            << (counts && std::isfinite (p) ? wholeText (wrapDegrees (p)) : juce::String ("-")) << " | "
            << (counts && std::isfinite (g) ? formatFixed (g, 1) : juce::String ("-")) << " | " << note << " |\n";
    }
    out << "\n";
}

// Writes the full block for one run: heading, summary lines, then the table. The setting name goes
// into the heading only if there is one, as the sweep level is printed there anyway.
void appendRun (VhReportOut& out, const VhCurveResult& run)
{
    out << "### Frequency response ("
        << (run.settingName.isNotEmpty() ? runLabel (run) + ", " : juce::String())
        << "sine sweep at " << formatFixed (run.levelDb, 1) << " dBFS, channel " << run.channel << ")\n";
    // A response of silence has no gain, shape, delay or phase to read.
    if (isSilentOutput (run))
    {
        out << "- Gain, shape, delay and phase " << VhRenderText::silentOutput
            << ": every point of the sweep came back more than 100 dB below the input\n\n";
        // Leaves before the table too, so a silent run does not produce rows of floor values.
        return;
    }
    // A level-dependent gain belongs to this sweep alone, so the warning stands right beside the
    // two numbers it limits.
    out << "- Gain at 1 kHz " << formatFixed (run.gainAt1kDb, 2) << " dB, shaping (max-min in band) "
        << formatFixed (run.toneShapingDb(), 1) << " dB"
        << (run.changesWithLevel() ? " (level-dependent: both numbers hold for this test signal at this level only, "
                                     "not for a steady tone or for music)"
                                   : "")
        << "\n"
        << "- Latency reported " << run.reportedLatency << " smp, measured " << formatFixed (run.measuredLatency, 1)
        << " smp, lows vs highs delay spread " << formatFixed (run.groupDelaySpread, 1) << " smp"
        << (run.groupDelaySpread > 16.0 ? " (dispersive: group delay)" : "") << "\n"
        << "- Polarity " << (run.noDirectPath ? "not judged (no direct path)" : run.inverted ? "INVERTED" : "normal")
        << ", phase character " << (run.phaseCharacter.isEmpty() ? juce::String ("flat / not classified") : run.phaseCharacter);
    // A negative deviation means the phase was not compared with the linear and minimum phase
    // models.
    if (run.phaseDevLinearDeg >= 0.0)
        out << " (residual vs linear phase " << wholeText (run.phaseDevLinearDeg) << " deg, vs minimum phase "
            << wholeText (run.phaseDevMinPhaseDeg) << " deg)";
    // Below zero means no repeat was made, while 0.00 dB is a real result: two identical sweeps.
    out << "\n- Repeat sweep delta "
        << (run.repeatabilityDb < 0.0 ? juce::String ("not checked") : formatFixed (run.repeatabilityDb, 2) + " dB")
        << (run.timeVariant ? " - TIME-VARIANT" : "") << "\n";
    // A negative value again means not measured. The difference is printed from 0 dB up, but is
    // called signal-dependent only above 2 dB.
    if (run.adaptivityDb >= 0.0)
        out << "- Sweep vs broadband-signal response differs by " << formatFixed (run.adaptivityDb, 1) << " dB"
            << (run.adaptivityDb > 2.0 ? " (signal-dependent processing)" : "") << "\n";
    out << "- Measurement floor "
        << (run.hasMeasurementFloor() ? formatFixed (run.floorDb, 1) + " dB re input" : juce::String ("not measured"));
    if (run.floorClampCount >= 1)
        out << ", " << run.floorClampCount << " points at the floor";
    if (run.unresolvedCount >= 1)
        out << ", " << run.unresolvedCount << " points on skirts steeper than the grid";
    out << "\n";
    appendResponseTable (out, run);
}

// Finds the level where the downward ramp differs most from the upward one. It reads outDownDb by
// the indices of outDb, so the caller must first check that the lengths match.
void appendHysteresis (VhReportOut& out, const VhDynamicsResult& r)
{
    double worstDiff = 0.0;
    double worstInput = 0.0;
    for (size_t i = 0; i < r.outDb.size(); ++i)
    {
        // Down minus up, with the sign kept for the report. Sizes are compared without it: an up
        // value of -20 and a down value of -21.5 give -1.5, which beats an earlier +1.0. Of equal
        // sizes the first one stays.
        const double diff = (double) r.outDownDb[i] - (double) r.outDb[i];
        if (std::abs (diff) > std::abs (worstDiff))
        {
            worstDiff = diff;
            worstInput = i < r.inDb.size() ? (double) r.inDb[i] : 0.0;
        }
    }
    out << "- Hysteresis (level ramp up vs down): worst " << formatFixed (worstDiff, 2) << " dB at "
        << formatFixed (worstInput, 1)
        << " dBFS in (above ~1 dB = the gain depends on what came before: slow release or program dependence)\n";
}

// Writes the static figures first, then the burst timing, and last the two parts that need
// complete ramp data.
void appendCompression (VhReportOut& out, const VhDynamicsResult& r)
{
    out << "### Compression\n";
    // A ratio above 100 is printed as "inf", since the exact figure says nothing more at that
    // slope. When no compression is found, the tested range is given so that the finding is not
    // read as holding beyond it.
    if (r.compressionFound())
        out << "- Threshold " << formatFixed (r.thresholdDb, 1) << " dBFS, ratio "
            << (r.ratio > 100.0 ? juce::String ("inf") : formatFixed (r.ratio, 2)) << ":1, knee " << formatFixed (r.kneeDb, 1)
            << " dB, gain at quiet levels " << formatFixed (r.makeupDb, 1) << " dB\n";
    else
        out << "- No compression found from " << formatFixed (r.lowestInDb, 1) << " to "
            << formatFixed (r.inDb.empty() ? r.lowestInDb : (double) r.inDb.back(), 1) << " dBFS: the gain does not fall with level; gain "
            << formatFixed (r.makeupDb, 1) << " dB\n";
    out << "- Attack " << burstTimeText (r.attackMs, r.attackUnmeasured) << ", release "
        << burstTimeText (r.releaseMs, r.releaseUnmeasured)
        << (r.viaSidechain ? " (external sidechain)" : "") << ", burst " << formatFixed (r.burstLowDb, 1) << " -> "
        << formatFixed (r.burstHighDb, 1) << " dBFS at " << reportFrequencyText (r.frequencyHz) << ", channel "
        << r.channel << "\n";
    // The downward ramp is optional. The equal-length test also protects the indexing in
    // appendHysteresis.
    if (! r.outDownDb.empty() && r.outDownDb.size() == r.outDb.size())
        appendHysteresis (out, r);
    if (! r.inDb.empty() && r.outDb.size() == r.inDb.size())
    {
        // Thins the curve to roughly ten pairs: 61 points give a step of 6 and 11 pairs. The
        // minimum of 1 matters for fewer than ten points, where the division gives 0 and the loop
        // would never advance.
        const size_t step = std::max<size_t> (1, r.inDb.size() / 10);
        juce::StringArray pairs;
        for (size_t i = 0; i < r.inDb.size(); i += step)
            pairs.add (formatFixed (r.inDb[i], 1) + " -> " + formatFixed (r.outDb[i], 1));
        out << "- Transfer (in -> out dBFS): " << pairs.joinIntoString (", ") << "\n";
    }
    out << "\n";
}
} // namespace

// Gathers the usable curves of one slot, prints the table across runs, then each run in full, and
// the compressor block last.
void appendResponseSections (VhReportOut& out, const VhReportInput& input, int slot)
{
    std::vector<const VhCurveResult*> runs;
    // Stores pointers into input.curves instead of copies, so that list must stay unchanged until
    // the sections are written. Curves without points are dropped here, which the table code
    // relies on.
    if (input.curves != nullptr)
        for (const auto& r : *input.curves)
            if (r.slot == slot && resultOk (r) && ! r.hz.empty())
                runs.push_back (&r);
    // A comparison needs at least two runs; a single run goes straight to its own block.
    if (runs.size() >= 2)
        appendAcrossRuns (out, runs);
    for (const auto* run : runs)
        appendRun (out, *run);

    // Does not depend on the curves: a slot with only a dynamics result still gets its compression
    // block.
    if (const auto* dynamics = findResultForSlot (input.dynamics, slot); dynamics != nullptr && resultOk (*dynamics))
        appendCompression (out, *dynamics);
}
