// "--bench-thd": a table of THD, THD+N, aliasing and the 2nd to 5th harmonics against frequency
// at one level, or against level at one tone.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhDistortionBenchReports.h"
#include "signal/VhSilentOutput.h"
#include "core/VhPluginSlot.h"
#include "signal/VhMeasurementFloors.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>

namespace
{
/** A reading below what its method resolves (the render's precision, or the noise around a
    harmonic or a spur) is no number: "<-140", one word like every other cell. */
juce::String thdTableCell (float value, bool belowFloor, double floorDb)
{
    // The finite test comes first, so a missing reading becomes "-" even if it is also marked as
    // below the floor. With a floor of -140, a marked reading gives "<-140", and an unmarked
    // -93.456 gives "-93.46".
    const auto text = ! std::isfinite (value) ? juce::String ("-")
                      : belowFloor            ? "<" + wholeText (floorDb)
                                              : formatFixed (value, 2);
    // Padding fills up to nine characters but does not shorten, so a longer text would push the
    // rest of its row to the right.
    return text.paddedLeft (' ', 9);
}

/** The same for a reading whose floor is the render's precision alone. */
juce::String thdTableCell (float value, double floorDb)
{
    return thdTableCell (value, isBelowFloor (value, floorDb), floorDb);
}
} // namespace

// Prints one row per axis value and reads the THD, THD+N and harmonic lists at the same index.
// Those lists must be at least as long as the axis, as only the alias list has its length
// compared.
void printThdSweepReport (const VhThdSweepResult& r, const juce::String& formatName)
{
    // The quantity that is held still goes into the title; the one that varies fills the first
    // column.
    const auto title = r.againstLevel ? "THD vs level, tone " + formatFixed (r.frequency, 1) + " Hz"
                                      : "THD vs frequency @ " + generalText (r.levelDb) + " dBFS";
    benchPrint ("plugin:  " + r.pluginName + " (" + formatName + ")\n");
    benchPrint ("sweep:   " + title + " @ " + generalText (r.sampleRate) + " Hz, N " + juce::String (r.fftSize) + "\n");
    // The juce::String around the choice is needed: both branches are plain character pointers,
    // and two of those cannot be joined with +.
    benchPrint (juce::String (r.againstLevel ? "  dBFS" : "    Hz")
                + "     THD dB    THD+N dB    ALIAS dB      H2 dB      H3 dB      H4 dB      H5 dB\n");

    // Without one spur reading per axis value the column stays in place and is filled with "-"
    // through the NAN below, so the harmonics keep their position under the headings.
    const bool aliasColumn = r.worstSpurDb.size() == r.axis.size();
    // One floor from the render's precision serves all THD+N cells. THD, alias and harmonics ask
    // the result for a floor at each point instead.
    const double floor = vhfloor::toneFloorDb (r.precisionBits);
    for (size_t i = 0; i < r.axis.size(); ++i)
    {
        const auto x = r.againstLevel ? formatFixed (r.axis[i], 1) : generalText (r.axis[i]);
        auto row = "  " + x.paddedLeft (' ', 7) + "  " + thdTableCell (r.thdDb[i], r.thdBelowFloorAt (i), r.thdFloorDbAt (i))
                   + "  " + thdTableCell (r.thdnDb[i], floor) + "    "
                   + (aliasColumn ? thdTableCell (r.worstSpurDb[i], r.spurBelowFloorAt (i), r.spurFloorDbAt (i))
                                  : thdTableCell (NAN, floor));
        // The outer index is the harmonic and the inner one the row, with index 0 under "H2 dB".
        // The heading names four harmonics, so a longer list would need more headings.
        for (size_t j = 0; j < r.harmonicDb.size(); ++j)
            row << "  " << thdTableCell (r.harmonicDb[j][i], r.harmonicBelowFloorAt (j, i), r.harmonicFloorDbAt (j, i));
        benchPrint (row + "\n");
    }
}

namespace
{
// params holds both the tone and the level although a sweep varies one of them; againstLevel
// decides which one is the axis and which is held.
struct ThdSweepOptions
{
    juce::String path;
    VhHarmonicsAnalyzer::SweepParams params;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

// The window's sweeps measure 31 points; more would run for hours without showing more.
constexpr VhOptionRange pointsRange { "--points", "a whole number of points", 2.0, 31.0 };

// All four checks are evaluated, in the order written, before firstOptionProblem gets the list, so
// none may rely on an earlier one having passed. Tone and level are both checked whichever of them
// is swept.
juce::String checkThdSweepOptions (const ThdSweepOptions& o)
{
    const auto& p = o.params;
    return firstOptionProblem ({ checkSampleRateOption (p.sampleRate, o.texts),
                                 checkToneFrequencyOption (p.frequency, p.sampleRate, o.texts),
                                 checkTestLevelOption (p.levelDb, o.texts), checkOptionRange (pointsRange, p.points, o.texts) });
}

// Sets no block size, unlike the stress mode, and so leaves that field of the plan at its default.
VhBenchSlotPlan planThdSweepSlots (const ThdSweepOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = o.assignments };
}

// Prints the table only after both checks have passed and then returns 0. The slot supplies just
// the format name to the report; the plugin's name comes from the result.
int measureAndPrintThdSweep (const VhBenchSlots& slots, const ThdSweepOptions& o)
{
    const auto result = VhHarmonicsAnalyzer::runThdSweep (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);
    // Asked after the error test, so a failed run reports its own error and not silence. A silent
    // plugin ends the mode with an error because there is no signal to relate distortion to.
    if (isSilentOutput (result))
        return benchError (benchSilentOutputText);

    printThdSweepReport (result, slots.a.getFormatName());
    return 0;
}

// "--vs" becomes a single flag: "level" sets it and "freq" clears it. The "--points" row uses the
// same pointsRange as checkThdSweepOptions, so the limits 2 to 31 are changed in one place.
constexpr VhOptionRow<ThdSweepOptions> thdArguments[] {
    { { "--vs", VhOptionKind::words, {}, "freq|level" },
      [] (ThdSweepOptions& o, const VhOptionValue& v) { o.params.againstLevel = v.text == "level"; } },
    { VhSharedOptions::toneFrequency, [] (ThdSweepOptions& o, const VhOptionValue& v) { o.params.frequency = v.real (o.texts); } },
    { VhSharedOptions::testLevel, [] (ThdSweepOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (ThdSweepOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { "--points", VhOptionKind::integer, pointsRange }, [] (ThdSweepOptions& o, const VhOptionValue& v) { o.params.points = v.integer (o.texts); } },
    vhParamRow<ThdSweepOptions>,
};

// The axis choice, the tone and the level all travel in ThdSweepOptions, so one set of steps
// serves both kinds of sweep.
constexpr VhBenchMode<ThdSweepOptions> thdSweepMode {
    .arguments = { "--bench-thd", 1, "<path>", [] (ThdSweepOptions& o, const juce::StringArray& v) { o.path = v[0]; }, thdArguments },
    .printsUsage = true,
    .checkOptions = checkThdSweepOptions,
    .planSlots = planThdSweepSlots,
    .measureAndPrint = measureAndPrintThdSweep,
};
} // namespace

int runThdBenchMode (const juce::StringArray& args)
{
    return thdSweepMode.run (args);
}

// The table is fetched through a function, so listing the options does not start a measurement.
const VhBenchModeEntry thdBenchMode { runThdBenchMode, [] { return thdSweepMode.arguments.table(); } };
