// "--bench-null": the same signal through slot A and slot B, and how deeply B cancels A.
#include "analyzers/VhNullAnalyzer.h"
#include "signal/VhSilentOutput.h"
#include "signal/VhNumberFormat.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "verdicts/VhCompareVerdict.h"

namespace
{
/** A side's loudness, or that it stayed under the gate. */
juce::String nullSideLoudness (const VhNullResult& r, int slot)
{
    // Slot 0 reads A's loudness and another number reads B's. The silence test comes first, so a
    // side under the gate shows a word instead of a figure.
    return isSilentOutput (r, slot) ? juce::String ("silent") : formatFixed (slot == 0 ? r.loudnessALufs : r.loudnessBLufs, 2);
}

void printNullReport (const VhNullResult& r)
{
    // Decides two lines below: the gain match and the difference peak are shown only when both
    // sides were heard.
    const bool bothHeard = ! eitherSideSilent (r);
    benchPrint ("A:          " + r.nameA + "\n");
    benchPrint ("B:          " + r.nameB + "\n");
    benchPrint ("signal:     " + r.source + " @ " + generalText (r.sampleRate) + " Hz\n");
    benchPrint ("LUFS:       A " + nullSideLoudness (r, 0) + "  B " + nullSideLoudness (r, 1)
                + (bothHeard ? "  (match " + formatFixed (r.gainMatchDb, 2) + " dB)" : juce::String()) + "\n");
    benchPrint ("lat delta:  " + formatFixed (r.offsetSamples, 2) + " smp\n");
    benchPrint ("null depth: " + nullFigureText (r) + "\n");
    // The order of the cases matters: a silent side wins over bitExact, so a pair with nothing to
    // compare is not announced as bit-exact. A peak in dBFS is left for two audible sides that
    // differ.
    benchPrint ("diff peak:  " + (! bothHeard   ? juce::String ("not compared")
                                  : r.bitExact ? juce::String ("none (bit-exact)")
                                               : formatFixed (r.residualPeakDb, 1) + " dBFS")
                + "\n");
    benchPrint ("verdict:    " + r.verdictText + "\n");
}

// What the command line fills in before any plug-in is measured. fileNamed is kept apart from
// params.file so that the check can tell "no file asked for" from "a file asked for that is not
// there".
struct NullOptions
{
    juce::String pathA, pathB;
    VhNullAnalyzer::Params params;
    VhOptionTexts texts;
    bool fileNamed = false;
};

juce::String checkNullOptions (const NullOptions& o)
{
    // Without "--file" the test plays pink noise; a file that was named but is not there must not
    // silently become pink noise.
    const auto fileProblem = o.fileNamed ? checkAudioFileOption (o.params.file) : juce::String();
    // An empty string stands for "no problem", which is what fileProblem holds when no file was
    // named, so pink noise passes this check without a file.
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts), fileProblem });
}

VhBenchSlotPlan planNullSlots (const NullOptions& o)
{
    // Rate and block size come from the same params that the analyzer is given later, so the slots
    // are planned for the values the test runs with. The paths must stay in the order A, B, since
    // the report names its sides by it.
    return { .pluginPaths = { o.pathA, o.pathB }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize };
}

int measureAndPrintNull (const VhBenchSlots& slots, const NullOptions& o)
{
    const auto result = VhNullAnalyzer::run (slots.a, slots.b, o.params, nullptr, VhBenchInterrupt::cancelTest());
    // Tested before printing, because a failed run has no figures to report; the error text goes
    // out through benchError and its return value becomes the mode's.
    if (result.error.isNotEmpty())
        return benchError (result.error);

    printNullReport (result);
    return 0;
}

constexpr VhOptionRow<NullOptions> nullArguments[] {
    { VhSharedOptions::sampleRate, [] (NullOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { { .name = "--file", .usageValue = "<audio.wav>" }, [] (NullOptions& o, const VhOptionValue& v)
      {
          // A relative name is looked up from the working directory, while getChildFile returns an
          // absolute path as it stands.
          o.params.file = juce::File::getCurrentWorkingDirectory().getChildFile (v.text);
          o.fileNamed = true;
      } },
};

// The count of 2 belongs with the handler, which reads v[0] and v[1]; change one and the other has
// to follow.
constexpr VhBenchMode<NullOptions> nullMode {
    .arguments = { "--bench-null", 2, "<A.vst3> <B.vst3>", [] (NullOptions& o, const juce::StringArray& v)
                   {
                       o.pathA = v[0];
                       o.pathB = v[1];
                   },
                   nullArguments },
    .printsUsage = false,
    .checkOptions = checkNullOptions,
    .planSlots = planNullSlots,
    .measureAndPrint = measureAndPrintNull,
};
} // namespace

int runNullBenchMode (const juce::StringArray& args)
{
    return nullMode.run (args);
}

const VhBenchModeEntry nullBenchMode { runNullBenchMode, [] { return nullMode.arguments.table(); } };
