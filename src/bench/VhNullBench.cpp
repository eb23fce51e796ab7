// "--bench-null": the same signal through slot A and slot B, and how deeply B cancels A.
#include "analyzers/VhNullAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModes.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"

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
} // namespace

int runNullBenchMode (const juce::StringArray& args)
{
    VhNullAnalyzer::Params params;
    juce::String pathA, pathB;

    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-null")
        {
            pathA = cursor.nextBenchArg();
            pathB = cursor.nextBenchArg();
        }
        else if (arg == "--sr")
            params.sampleRate = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--file")
            params.file = juce::File::getCurrentWorkingDirectory().getChildFile (cursor.nextBenchArg());
    }

    const auto rateProblem = checkSampleRateOption (params.sampleRate);
    if (rateProblem.isNotEmpty())
        return benchError (rateProblem);

    VhSlotManager manager;
    auto& slotA = *manager.getSlot (0);
    auto& slotB = *manager.getSlot (1);
    juce::String error;

    if (! loadPluginArg (slotA, pathA, error))
    {
        benchPrint ("error A: " + error + "\n");
        return 1;
    }
    if (! loadPluginArg (slotB, pathB, error))
    {
        benchPrint ("error B: " + error + "\n");
        return 1;
    }

    for (auto* slot : { &slotA, &slotB })
        if (isWithoutAudioInput (*slot))
            return printInstrumentNotMeasured (*slot);

    for (auto* slot : { &slotA, &slotB })
        slot->prepare (params.sampleRate, params.blockSize);
    deliverPendingMessages();

    const auto result = VhNullAnalyzer::run (slotA, slotB, params, nullptr, {});
    if (result.error.isNotEmpty())
        return benchError (result.error);

    printReport (result);
    return 0;
}
