// "--bench": one steady tone through a plug-in, its distortion figures and the verdict.
#include "analyzers/VhHarmonicsAnalyzer.h"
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
juce::String thdText (const VhHarmonicsResult& r)
{
    if (! std::isfinite (r.thdDb))
        return "n/a (no harmonic below Nyquist)";
    return juce::String (r.thdDb, 2) + " dB (" + juce::String (r.thdPercent, 4) + " %)";
}

void printReport (const VhHarmonicsResult& r, const VhPluginSlot& slot)
{
    const auto aliasNote = r.spurIsReal() ? juce::String() : juce::String ("  (max noise bin, not a real spur)");
    const auto timeVariantNote = r.unstable ? juce::String ("  (!) TIME-VARIANT - re-fundamental metrics unreliable")
                                            : juce::String();

    benchPrint ("plugin:      " + r.pluginName + " (" + slot.getFormatName() + ")\n");
    benchPrint ("freq:        " + juce::String (r.frequency) + " Hz (bin " + juce::String (r.fundamentalBin) + ")\n");
    benchPrint ("level:       " + juce::String (r.levelDb) + " dBFS @ " + juce::String (r.sampleRate) + " Hz\n");
    benchPrint ("THD:         " + thdText (r) + "\n");
    benchPrint ("THD+N:       " + juce::String (r.thdnDb, 2) + " dB\n");
    benchPrint ("other chan:  THD " + juce::String (r.otherChannelThdDb, 2) + " dB, "
                + juce::String (r.otherChannelLevelDiffDb, 2) + " dB apart\n");
    benchPrint ("alias peak:  " + juce::String (r.worstSpurDb, 2) + " dB @ "
                + juce::String (r.worstSpurBin * r.binHz, 1) + " Hz" + aliasNote + "\n");
    benchPrint ("noise floor: " + juce::String (r.floorDb, 2) + " dB\n");
    benchPrint ("DC:          " + juce::String (r.dcDb, 2) + " dB\n");
    benchPrint ("true peak:   " + juce::String (r.truePeakDb, 2) + " dBTP\n");
    benchPrint ("repeat:      " + juce::String (r.instabilityDb, 4) + " dB" + timeVariantNote + "\n");
    benchPrint ("latency:     " + juce::String (r.latencySamples) + " smp\n");
    benchPrint ("CPU:         " + juce::String (r.cpuNsPerSample, 1) + " ns/smp\n");
    if (r.cpuNote.isNotEmpty())
        benchPrint ("CPU note:    " + r.cpuNote + "\n");
    printVerdictLine ("verdict:     ", distortionVerdict (r));
}

struct SingleToneOptions
{
    juce::String path;
    VhHarmonicsAnalyzer::Params params;
    VhOptionTexts texts;
};

SingleToneOptions readOptions (const juce::StringArray& args)
{
    SingleToneOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench")
            o.path = cursor.nextBenchArg();
        else if (arg == "--freq")
            o.params.frequency = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--level")
            o.params.levelDb = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--fft")
            o.params.fftSize = o.texts.integer (arg, cursor.nextBenchArg());
    }
    return o;
}

juce::String checkOptions (const SingleToneOptions& o)
{
    const auto& p = o.params;
    return firstOptionProblem ({ checkSampleRateOption (p.sampleRate, o.texts),
                                 checkToneFrequencyOption (p.frequency, p.sampleRate, o.texts),
                                 checkTestLevelOption (p.levelDb, o.texts), checkFftSizeOption (p.fftSize, o.texts) });
}

VhBenchSlotPlan planSlots (const SingleToneOptions& o, const juce::StringArray& args)
{
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .paramAssignments = benchParamArgs (args) };
}

int measureAndPrint (const VhBenchSlots& slots, const SingleToneOptions& o)
{
    const auto result = VhHarmonicsAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);

    printReport (result, slots.a);
    return 0;
}

constexpr VhBenchMode<SingleToneOptions> singleToneMode {
    .usage = "usage: KELDARA --bench <path> [--freq hz] [--level db] [--sr rate]",
    .readOptions = readOptions,
    .checkOptions = checkOptions,
    .planSlots = planSlots,
    .measureAndPrint = measureAndPrint,
};
} // namespace

int runBenchMode (const juce::StringArray& args)
{
    return singleToneMode.run (args);
}

