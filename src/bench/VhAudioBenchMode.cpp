// "--bench-audio": the user's audio file, or the program's own pink noise, white noise or
// resonance test, through a plug-in, and what it did to loudness, range, peaks, tone and pitch.
#include "analyzers/VhMaterialRender.h"
#include "bench/VhAudioBenchReport.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "core/VhTextFileReplace.h"
#include "verdicts/VhRenderVerdict.h"

namespace
{
struct AudioOptions
{
    juce::String pluginPath;
    VhMaterialRender::Params params;
    juce::String keyText { "auto" };
    juce::String tracePath;
    VhOptionTexts texts;

    /** A file that is there, or one of the generated inputs. */
    bool hasInput() const { return params.source != 0 || params.file.existsAsFile(); }
};

juce::File fromWorkingFolder (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

AudioOptions readOptions (const juce::StringArray& args)
{
    AudioOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-audio")
            o.pluginPath = cursor.nextBenchArg();
        else if (arg == "--file")
            o.params.file = fromWorkingFolder (cursor.nextBenchArg());
        else if (arg == "--sr")
            o.params.sampleRate = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--bpm")
            o.params.bpm = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--seconds")
            o.params.maxSeconds = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--pitch")
            o.params.readPitch = true;
        else if (arg == "--resonance")
            o.params.source = 3;
        else if (arg == "--noise")
            o.params.source = cursor.nextBenchArg().equalsIgnoreCase ("white") ? 2 : 1;
        else if (arg == "--key")
            o.keyText = cursor.nextBenchArg();
        else if (arg == "--trace")
            o.tracePath = cursor.nextBenchArg();
    }
    return o;
}

juce::String checkOptions (const AudioOptions& o)
{
    return checkSampleRateOption (o.params.sampleRate, o.texts);
}

VhBenchSlotPlan planSlots (const AudioOptions& o, const juce::StringArray& args)
{
    // Without an input there is nothing to render: the usage line, as for a missing plug-in.
    return { .pluginPaths = { o.hasInput() ? o.pluginPath : juce::String() },
             .sampleRate = o.params.sampleRate,
             .blockSize = o.params.blockSize,
             .paramAssignments = benchParamArgs (args) };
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
    if (! writeTextFileReplacing (fromWorkingFolder (o.tracePath), pitchTraceText (result.dryPitch, result.wetPitch)))
        return benchError ("could not write " + o.tracePath);
    benchPrint ("trace:      " + o.tracePath + "\n");
    return 0;
}

int measureAndPrint (const VhBenchSlots& slots, const AudioOptions& o)
{
    const auto result = VhMaterialRender::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (result.error.isNotEmpty())
        return benchError (result.error);

    benchPrint (audioReportText (result, renderVerdict (result)));
    if (result.resonanceScored)
        benchPrint (resonanceReportText (result.resonance));
    return result.pitchRead ? printPitch (result, o) : 0;
}

constexpr VhBenchMode<AudioOptions> audioMode {
    .usage = "usage: KELDARA --bench-audio <path> --file <audio.wav> [--sr rate] [--bpm n] [--seconds n] [--param name=0..1]...",
    .readOptions = readOptions,
    .checkOptions = checkOptions,
    .planSlots = planSlots,
    .measureAndPrint = measureAndPrint,
};
} // namespace

int runAudioBenchMode (const juce::StringArray& args)
{
    return audioMode.run (args);
}
