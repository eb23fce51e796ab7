// "--bench-null": the same signal through slot A and slot B, and how deeply B cancels A.
#include "analyzers/VhNullAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"

namespace
{
void printReport (const VhNullResult& r)
{
    benchPrint ("A:          " + r.nameA + "\n");
    benchPrint ("B:          " + r.nameB + "\n");
    benchPrint ("signal:     " + r.source + " @ " + juce::String (r.sampleRate) + " Hz\n");
    benchPrint ("LUFS:       A " + juce::String (r.loudnessALufs, 2) + "  B " + juce::String (r.loudnessBLufs, 2)
                + "  (match " + juce::String (r.gainMatchDb, 2) + " dB)\n");
    benchPrint ("lat delta:  " + juce::String (r.offsetSamples) + " smp\n");
    benchPrint ("null depth: " + juce::String (r.nullDepthDb(), 1) + " dB\n");
    benchPrint ("diff peak:  " + juce::String (r.residualPeakDb, 1) + " dBFS\n");
    benchPrint ("verdict:    " + r.verdictText + "\n");
}

struct NullOptions
{
    juce::String pathA, pathB;
    VhNullAnalyzer::Params params;
    VhOptionTexts texts;
    bool fileNamed = false;
};

NullOptions readOptions (const juce::StringArray& args)
{
    NullOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-null")
        {
            o.pathA = cursor.nextBenchArg();
            o.pathB = cursor.nextBenchArg();
        }
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--file")
        {
            o.params.file = juce::File::getCurrentWorkingDirectory().getChildFile (cursor.nextBenchArg());
            o.fileNamed = true;
        }
    }
    return o;
}

juce::String checkOptions (const NullOptions& o)
{
    // Without "--file" the test plays pink noise; a file that was named but is not there must not
    // silently become pink noise.
    const auto fileProblem = o.fileNamed && ! o.params.file.existsAsFile()
        ? "could not read " + o.params.file.getFullPathName()
        : juce::String();
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts), fileProblem });
}

VhBenchSlotPlan planSlots (const NullOptions& o, const juce::StringArray&)
{
    return { .pluginPaths = { o.pathA, o.pathB }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize };
}

int measureAndPrint (const VhBenchSlots& slots, const NullOptions& o)
{
    const auto result = VhNullAnalyzer::run (slots.a, slots.b, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (result.error.isNotEmpty())
        return benchError (result.error);

    printReport (result);
    return 0;
}

constexpr VhBenchMode<NullOptions> nullMode {
    .usage = "",
    .readOptions = readOptions,
    .checkOptions = checkOptions,
    .planSlots = planSlots,
    .measureAndPrint = measureAndPrint,
};
} // namespace

int runNullBenchMode (const juce::StringArray& args)
{
    return nullMode.run (args);
}
