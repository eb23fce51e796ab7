// "--bench": one steady tone through a plug-in, its distortion figures and the verdict.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "signal/VhMeasurementFloors.h"
#include "signal/VhNumberFormat.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "core/VhPluginSlot.h"
#include "verdicts/VhDistortionVerdict.h"

#include <cmath>

namespace
{
// Three outcomes, tested in this order: no finite THD, a THD under the measurement floor, and a
// real figure. The last gives one ratio in two units; by the usual 20 log10 rule, -60.00 dB goes
// with 0.1000 %.
juce::String thdText (const VhHarmonicsResult& r)
{
    // Has to come first, since an infinity or NaN would make the floor comparison and the
    // formatting below meaningless.
    if (! std::isfinite (r.thdDb))
        return "n/a (no harmonic below Nyquist)";
    if (r.thdBelowFloor())
        return belowFloorText (r.thdFloorDb());
    return formatFixed (r.thdDb, 2) + " dB (" + formatFixed (r.thdPercent, 4) + " %)";
}

// The other channel is judged against a floor of its own, not the one thdText uses, and is given
// in dB without a percentage.
juce::String otherChannelText (const VhHarmonicsResult& r)
{
    if (r.otherChannelThdBelowFloor())
        return belowFloorText (r.otherChannelThdFloorDb());
    return flooredDbText (r.otherChannelThdDb, r.otherChannelThdFloorDb(), 2);
}

void printReport (const VhHarmonicsResult& r, const VhPluginSlot& slot)
{
    // Worked out once and added to the "repeat" line alone; the other figures are printed as
    // measured even when the output changed from pass to pass.
    const auto timeVariantNote = r.unstable ? juce::String ("  (!) TIME-VARIANT - re-fundamental metrics unreliable")
                                            : juce::String();

    benchPrint ("plugin:      " + r.pluginName + " (" + slot.getFormatName() + ")\n");
    benchPrint ("freq:        " + juce::String (r.frequency) + " Hz (bin " + juce::String (r.fundamentalBin) + ")\n");
    benchPrint ("level:       " + generalText (r.levelDb) + " dBFS @ " + generalText (r.sampleRate) + " Hz\n");
    benchPrint ("THD:         " + thdText (r) + "\n");
    // One floor, derived from the precision of the measurement, limits both THD+N and DC. THD, the
    // alias peak and the noise floor bring their own limits in the result.
    const double toneFloor = vhfloor::toneFloorDb (r.precisionBits);
    benchPrint ("THD+N:       " + flooredDbText (r.thdnDb, toneFloor, 2) + "\n");
    benchPrint ("other chan:  THD " + otherChannelText (r) + ", " + formatFixed (r.otherChannelLevelDiffDb, 2) + " dB apart\n");
    // The frequency is the bin number times the bin width: bin 1000 at 0.75 Hz per bin prints as
    // 750.0 Hz. Under the floor no frequency is given, as the bin would point at noise.
    benchPrint ("alias peak:  "
                + (r.spurBelowFloor() ? belowFloorText (r.spurFloorDb())
                                      : formatFixed (r.worstSpurDb, 2) + " dB @ " + formatFixed (r.worstSpurBin * r.binHz, 1) + " Hz")
                + "\n");
    benchPrint ("noise floor: " + medianBinDbText (r.floorDb, r.floorLimitDb) + "\n");
    benchPrint ("DC:          " + flooredDbText (r.dcDb, toneFloor, 2) + "\n");
    benchPrint ("true peak:   " + formatFixed (r.truePeakDb, 2) + " dBTP\n");
    benchPrint ("repeat:      " + formatFixed (r.instabilityDb, 4) + " dB" + timeVariantNote + "\n");
    benchPrint ("latency:     " + juce::String (r.latencySamples) + " smp\n");
    benchPrint ("CPU:         " + formatFixed (r.cpuNsPerSample, 1) + " ns/smp\n");
    if (r.cpuNote.isNotEmpty())
        benchPrint ("CPU note:    " + r.cpuNote + "\n");
    // The verdict is formed from the same result as the lines above, not from their rounded texts.
    printVerdictLine ("verdict:     ", distortionVerdict (r));
}

// Filled by the argument rows, then read by the check, the slot plan and the measurement. The rows
// pass texts to the number readers and the check passes it on, so one object serves both ends.
struct SingleToneOptions
{
    juce::String path;
    VhHarmonicsAnalyzer::Params params;
    juce::StringArray assignments;
    VhOptionTexts texts;
};

juce::String checkSingleToneOptions (const SingleToneOptions& o)
{
    const auto& p = o.params;
    // The tone frequency is checked together with the sample rate, since a rate limits which tones
    // it can carry: at 48000 Hz nothing above 24000 Hz can be represented. The rate itself is
    // listed ahead of it.
    return firstOptionProblem ({ checkSampleRateOption (p.sampleRate, o.texts),
                                 checkToneFrequencyOption (p.frequency, p.sampleRate, o.texts),
                                 checkTestLevelOption (p.levelDb, o.texts), checkFftSizeOption (p.fftSize, o.texts) });
}

VhBenchSlotPlan planSingleToneSlots (const SingleToneOptions& o)
{
    // The rate is taken from params, which the analyzer also receives, so plan and measurement
    // agree on it. The assignments travel with the plan rather than with params.
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = o.assignments };
}

int measureAndPrintSingleTone (const VhBenchSlots& slots, const SingleToneOptions& o)
{
    const auto result = VhHarmonicsAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    // A result that is not ok ends here with its error text, so printReport can count on a
    // finished measurement.
    if (! resultOk (result))
        return benchError (result.error);

    printReport (result, slots.a);
    return 0;
}

// The FFT size is read as an integer and the other three as real numbers. All four go through
// texts, which the checks are handed afterwards.
constexpr VhOptionRow<SingleToneOptions> singleToneArguments[] {
    { VhSharedOptions::toneFrequency, [] (SingleToneOptions& o, const VhOptionValue& v) { o.params.frequency = v.real (o.texts); } },
    { VhSharedOptions::testLevel, [] (SingleToneOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (SingleToneOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::fftSize, [] (SingleToneOptions& o, const VhOptionValue& v) { o.params.fftSize = v.integer (o.texts); } },
    vhParamRow<SingleToneOptions>,
};

// Designated initializers must keep the order in which VhBenchMode declares its members. The
// functions named here run without a capture, so whatever they need has to travel in
// SingleToneOptions.
constexpr VhBenchMode<SingleToneOptions> singleToneMode {
    .arguments = { "--bench", 1, "<path>", [] (SingleToneOptions& o, const juce::StringArray& v) { o.path = v[0]; },
                   singleToneArguments },
    .printsUsage = true,
    .checkOptions = checkSingleToneOptions,
    .planSlots = planSingleToneSlots,
    .measureAndPrint = measureAndPrintSingleTone,
};
} // namespace

int runBenchMode (const juce::StringArray& args)
{
    return singleToneMode.run (args);
}

// The table is fetched through a function, so it is read when someone asks for it and not while
// this object is being built.
const VhBenchModeEntry singleToneBenchMode { runBenchMode, [] { return singleToneMode.arguments.table(); } };

