// "--bench-audio": the user's audio file, or the program's own pink noise, white noise or
// resonance test, through a plug-in, and what it did to loudness, range, peaks, tone and pitch.
#include "analyzers/VhLiveEngine.h"
#include "analyzers/VhMaterialRender.h"
#include "bench/VhAudioBenchReport.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "charts/VhLiveSpectrumChart.h"
#include "core/VhTextFileReplace.h"
#include "signal/VhNumberFormat.h"
#include "verdicts/VhRenderVerdict.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct AudioOptions
{
    juce::String pluginPath;
    VhMaterialRender::Params params;
    juce::String keyText { "auto" };
    juce::String tracePath;
    double liveSeconds = 0.0; // above 0: the live analyser instead of the render
    juce::StringArray assignments;
    VhOptionTexts texts;

    bool fileNamed = false;

    /** A file was named, or one of the generated inputs chosen. */
    bool hasInput() const { return params.source != 0 || fileNamed; }
};

juce::File fromWorkingFolder (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::String checkKeyOption (const juce::String& text)
{
    const auto key = parseKey (text);
    if (text.equalsIgnoreCase ("auto") || key.tonic >= 0 || key.mode >= 0)
        return {};
    return "--key needs auto or a key such as \"A minor\", \"Bb major\", \"F#\" or chromatic (got " + text.quoted() + ")";
}

juce::String checkAudioBenchOptions (const AudioOptions& o)
{
    // A file that cannot be read is an error, never a reason to measure something else.
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 o.fileNamed ? checkAudioFileOption (o.params.file) : juce::String() });
}

VhBenchSlotPlan planAudioBenchSlots (const AudioOptions& o)
{
    // Without an input there is nothing to render: the usage line, as for a missing plug-in.
    return { .pluginPaths = { o.hasInput() ? o.pluginPath : juce::String() },
             .sampleRate = o.params.sampleRate,
             .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

VhKey pitchKey (const VhMaterialResult& result, const juce::String& keyText)
{
    if (keyText.equalsIgnoreCase ("auto"))
        return detectKey (result.dryPitch);
    auto key = parseKey (keyText);
    key.tonic = juce::jmax (0, key.tonic);
    key.mode = juce::jmax (0, key.mode);
    return key;
}

/** Prints the pitch block, and writes the trace when one was asked for; the exit code. */
int printPitch (const VhMaterialResult& result, const AudioOptions& o)
{
    const auto key = pitchKey (result, o.keyText);
    benchPrint (pitchReportText (key, scorePitchCorrection (result.dryPitch, result.wetPitch, key), result.newClicks));
    if (o.tracePath.isEmpty())
        return 0;
    if (const auto written = writeTextFileReplacing (fromWorkingFolder (o.tracePath), pitchTraceText (result.dryPitch, result.wetPitch));
        ! written)
        return benchError (written.failureText (o.tracePath));
    benchPrint ("trace:      " + o.tracePath + "\n");
    return 0;
}

/** Sleeps for the given time in short slices, so that an interrupt ends the wait early. */
void sleepUnlessInterrupted (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (! VhBenchInterrupt::requested())
    {
        const auto left = end - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0.0)
            return;
        juce::Thread::sleep ((int) std::min (left, 50.0) + 1);
    }
}

/** The y value of the trace's point nearest hz on a logarithmic axis (the earlier one on a tie). */
double valueNearest (const VhChartTrace& trace, double hz)
{
    auto best = trace.points.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : trace.points)
        if (const auto distance = std::abs (std::log (x / hz)); distance < bestDistance)
        {
            bestDistance = distance;
            best = { x, y };
        }
    return best.second;
}

juce::String liveCutLine (const VhChartTrace& trace, double seconds)
{
    juce::String line = "live cut after " + formatFixed (seconds, 0) + " s:";
    for (const double hz : { 100.0, 350.0, 1000.0, 1250.0, 2500.0, 6300.0, 12000.0 })
        line << "  " << formatFrequency (hz) << " " << formatFixed (valueNearest (trace, hz), 1);
    return line + " dB\n";
}

/** The live analyser on the material for the given time, then each analysed slot's cut. */
int runLiveAndPrint (const VhBenchSlots& slots, const AudioOptions& o)
{
    VhLiveEngine engine (&slots.manager);
    engine.startMaterial (o.params.source, o.params.file.getFullPathName(), o.params.sampleRate);
    sleepUnlessInterrupted ((int) (o.liveSeconds * 1000.0));
    const auto snapshot = engine.latestSnapshot();

    // A plug-in stuck in a block keeps the engine busy: the report does not wait on it for ever.
    engine.stop();
    for (int waitedMs = 0; ! engine.isIdle() && waitedMs < 5000; waitedMs += 10)
        juce::Thread::sleep (10);

    if (! snapshot.analysed)
    {
        benchPrint ("live: no frame yet\n");
        return 1;
    }
    const auto model = buildLiveSpectrumChart (snapshot, { "A", 0xffffffff }, {}, false, {});
    for (const auto& trace : model.traces)
        if (trace.label.endsWith ("cut") && ! trace.points.empty())
            benchPrint (liveCutLine (trace, o.liveSeconds));
    return 0;
}

int measureAndPrintAudioBench (const VhBenchSlots& slots, const AudioOptions& o)
{
    if (o.liveSeconds > 0.0)
        return runLiveAndPrint (slots, o);

    // The report prints readings only: the aligned audio is not kept.
    auto params = o.params;
    params.keepAudio = false;
    const auto result = VhMaterialRender::run (slots.a, params, nullptr, VhBenchInterrupt::cancelTest());
    if (result.error.isNotEmpty())
        return benchError (result.error);

    benchPrint (renderLimitText (params, result) + audioReportText (result, renderVerdict (result)));
    if (result.resonanceScored)
        benchPrint (resonanceReportText (result.resonance));
    return result.pitchRead ? printPitch (result, o) : 0;
}

void takeFile (AudioOptions& o, const VhOptionValue& v)
{
    // "--file" without a path names no file: the usage line says what is missing.
    o.params.file = fromWorkingFolder (v.text);
    o.fileNamed = v.text.isNotEmpty();
}

constexpr VhOptionRow<AudioOptions> audioArguments[] {
    { { .name = "--file", .excludes = "--noise", .usageValue = "<audio.wav>" }, takeFile },
    { VhSharedOptions::sampleRate, [] (AudioOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::tempo, [] (AudioOptions& o, const VhOptionValue& v) { o.params.bpm = v.text.getDoubleValue(); } },
    { VhSharedOptions::renderSeconds,
      [] (AudioOptions& o, const VhOptionValue& v) { o.params.maxSeconds = o.params.noiseSeconds = v.text.getDoubleValue(); } },
    { { "--pitch", VhOptionKind::flag }, [] (AudioOptions& o, const VhOptionValue&) { o.params.readPitch = true; } },
    { { .name = "--resonance", .kind = VhOptionKind::flag, .excludes = "--file" },
      [] (AudioOptions& o, const VhOptionValue&) { o.params.source = 3; } },
    // The colour may be left out: pink, and the next argument is the next option.
    { { .name = "--noise", .kind = VhOptionKind::words, .words = "pink|white", .excludes = "--resonance", .valueOptional = true,
        .wordsInAnyCase = true },
      [] (AudioOptions& o, const VhOptionValue& v) { o.params.source = v.text.equalsIgnoreCase ("white") ? 2 : 1; } },
    { { .name = "--key", .checkValue = checkKeyOption, .needs = "--pitch", .usageValue = "auto|<key>" },
      [] (AudioOptions& o, const VhOptionValue& v) { o.keyText = v.text; } },
    { { .name = "--trace", .needs = "--pitch", .usageValue = "out.csv" }, [] (AudioOptions& o, const VhOptionValue& v) { o.tracePath = v.text; } },
    { { "--live", VhOptionKind::real, { nullptr, "a listening time (0: the render instead)", 0.0, 3600.0, " s" } },
      [] (AudioOptions& o, const VhOptionValue& v) { o.liveSeconds = v.text.getDoubleValue(); } },
    vhParamRow<AudioOptions>,
};

constexpr VhBenchMode<AudioOptions> audioMode {
    .arguments = { "--bench-audio", 1, "<path> (--file <audio.wav> | --noise [pink|white] | --resonance)",
                   [] (AudioOptions& o, const juce::StringArray& v) { o.pluginPath = v[0]; }, audioArguments },
    .printsUsage = true,
    .checkOptions = checkAudioBenchOptions,
    .planSlots = planAudioBenchSlots,
    .measureAndPrint = measureAndPrintAudioBench,
};
} // namespace

int runAudioBenchMode (const juce::StringArray& args)
{
    return audioMode.run (args);
}

const VhBenchModeEntry audioBenchMode { runAudioBenchMode, [] { return audioMode.arguments.table(); } };
