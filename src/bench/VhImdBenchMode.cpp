// "--bench-imd": a two-tone intermodulation measurement after SMPTE or CCIF.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhDistortionBenchReports.h"
#include "core/VhPluginSlot.h"
#include "signal/VhMeasurementFloors.h"
#include "verdicts/VhVerdictText.h"

// Prints a finished result only; the caller has to sort out failed runs first. Each total is shown
// either as a dB figure or as a floor text, decided for that total alone, so IMD can be a reading
// while d2 or d3 is below its floor.
void printImdReport (const VhImdResult& r, const juce::String& formatName)
{
    benchPrint ("plugin:      " + r.pluginName + " (" + formatName + ")\n");
    benchPrint ("test:        IMD " + r.standard + "  f1 " + formatFixed (r.firstToneHz, 1) + " Hz + f2 "
                + formatFixed (r.secondToneHz, 1) + " Hz @ " + generalText (r.levelDb) + " dBFS peak, "
                + generalText (r.sampleRate) + " Hz, N " + juce::String (r.fftSize) + "\n");
    // Products in the noise around them, or under the float tones' own rounding, are no readings.
    const auto totalText = [] (const VhImdTotal& total)
    { return total.belowFloor ? belowFloorText (total.floorDb) : formatFixed (total.db, 2) + " dB"; };
    // Fetched once, so the dB text and the percentage go by the same total. Below the floor the
    // percentage is dropped too, as it would put a number on something that was not resolved.
    const auto imd = r.imd();
    benchPrint ("IMD:         " + totalText (imd) + (imd.belowFloor ? juce::String() : " (" + formatFixed (r.imdPercent, 4) + " %)")
                + "\n");
    // The split into second and third order is printed for CCIF only. The test compares the
    // standard's text exactly, so this spelling must match the one the analyzer stores.
    if (r.standard == "CCIF")
    {
        benchPrint ("d2:          " + totalText (r.secondOrder()) + "\n");
        benchPrint ("d3:          " + totalText (r.thirdOrder()) + "\n");
    }
    benchPrint ("noise floor: " + medianBinDbText (r.floorDb, r.floorLimitDb()) + "\n");
    benchPrint ("latency:     " + juce::String (r.latencySamples) + " smp\n");
}

namespace
{
// What the command line sets for one run. Params not named there keep the defaults of ImdParams.
struct ImdOptions
{
    juce::String path;
    VhHarmonicsAnalyzer::ImdParams params;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

// Checks the three numeric options; the --imd word needs no check here, since its row lists the
// words it takes.
juce::String checkImdOptions (const ImdOptions& o)
{
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkTestLevelOption (o.params.levelDb, o.texts),
                                 checkFftSizeOption (o.params.fftSize, o.texts) });
}

// No block size is given, so the plan's own default applies. The rate is the one the analyzer also
// gets, which keeps slot and measurement alike.
VhBenchSlotPlan planImdSlots (const ImdOptions& o)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = o.assignments };
}

// Measures on the single planned slot. A run that failed returns its error before anything of the
// report is printed.
int measureAndPrintImd (const VhBenchSlots& slots, const ImdOptions& o)
{
    const auto result = VhHarmonicsAnalyzer::runImd (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);

    printImdReport (result, slots.a.getFormatName());
    return 0;
}

// The --imd row stores true for "ccif" and false for "smpte", so either word sets the choice
// outright, whatever the default is.
constexpr VhOptionRow<ImdOptions> imdArguments[] {
    { { "--imd", VhOptionKind::words, {}, "smpte|ccif" }, [] (ImdOptions& o, const VhOptionValue& v) { o.params.ccif = v.text == "ccif"; } },
    { VhSharedOptions::testLevel, [] (ImdOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (ImdOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::fftSize, [] (ImdOptions& o, const VhOptionValue& v) { o.params.fftSize = v.integer (o.texts); } },
    vhParamRow<ImdOptions>,
};

// The three functions below take the options as const, so only the argument lambdas change them.
constexpr VhBenchMode<ImdOptions> imdMode {
    .arguments = { "--bench-imd", 1, "<path>", [] (ImdOptions& o, const juce::StringArray& v) { o.path = v[0]; }, imdArguments },
    .printsUsage = true,
    .checkOptions = checkImdOptions,
    .planSlots = planImdSlots,
    .measureAndPrint = measureAndPrintImd,
};
} // namespace

int runImdBenchMode (const juce::StringArray& args)
{
    return imdMode.run (args);
}

// Pairs the run function with a getter for the option table, so the options can be read without
// starting a measurement.
const VhBenchModeEntry imdBenchMode { runImdBenchMode, [] { return imdMode.arguments.table(); } };
