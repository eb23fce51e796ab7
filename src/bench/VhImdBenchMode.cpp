// "--bench-imd": a two-tone intermodulation measurement after SMPTE or CCIF.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchModes.h"
#include "bench/VhDistortionBenchReports.h"
#include "core/VhSlotManager.h"
#include "verdicts/VhVerdictText.h"

void printImdReport (const VhImdResult& r, const juce::String& formatName)
{
    benchPrint ("plugin:      " + r.pluginName + " (" + formatName + ")\n");
    benchPrint ("test:        IMD " + r.standard + "  f1 " + juce::String (r.firstToneHz, 1) + " Hz + f2 "
                + juce::String (r.secondToneHz, 1) + " Hz @ " + generalText (r.levelDb) + " dBFS peak, "
                + generalText (r.sampleRate) + " Hz, N " + juce::String (r.fftSize) + "\n");
    benchPrint ("IMD:         " + juce::String (r.imdDb, 2) + " dB (" + juce::String (r.imdPercent, 4) + " %)\n");
    if (r.standard == "CCIF")
    {
        benchPrint ("d2:          " + juce::String (r.secondOrderDb, 2) + " dB\n");
        benchPrint ("d3:          " + juce::String (r.thirdOrderDb, 2) + " dB\n");
    }
    benchPrint ("noise floor: " + juce::String (r.floorDb, 2) + " dB\n");
    benchPrint ("latency:     " + juce::String (r.latencySamples) + " smp\n");
}

int runImdBenchMode (const juce::StringArray& args)
{
    VhHarmonicsAnalyzer::ImdParams params;
    juce::String path;

    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-imd")
            path = cursor.nextBenchArg();
        else if (arg == "--imd")
            params.ccif = cursor.nextBenchArg() == "ccif";
        else if (arg == "--level")
            params.levelDb = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--sr")
            params.sampleRate = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--fft")
            params.fftSize = benchIntValue (cursor.nextBenchArg());
    }

    if (path.isEmpty())
    {
        benchPrint ("usage: KELDARA --bench-imd <path> [--imd smpte|ccif] [--level db] [--sr rate]\n");
        return 1;
    }
    for (const auto& problem : { checkSampleRateOption (params.sampleRate), checkFftSizeOption (params.fftSize) })
        if (problem.isNotEmpty())
            return benchError (problem);

    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    if (const int exitCode = loadAndPrepareBenchSlot (slot, path, params.sampleRate, args, true); exitCode >= 0)
        return exitCode;

    const auto result = VhHarmonicsAnalyzer::runImd (slot, params, nullptr, {});
    if (! resultOk (result))
        return benchError (result.error);

    printImdReport (result, slot.getFormatName());
    return 0;
}
