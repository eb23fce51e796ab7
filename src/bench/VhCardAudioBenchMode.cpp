// "--bench-card-audio": the user's audio through a plug-in, drawn as the YOUR AUDIO report card.
#include "analyzers/VhMaterialRender.h"
#include "signal/VhNumberFormat.h"
#include "signal/VhMeasurementFloors.h"
#include "bench/VhAudioBenchReport.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCardPieces.h"
#include "charts/VhMaterialCharts.h"
#include "charts/VhMaterialViewNames.h"
#include "core/VhPluginSlot.h"
#include "signal/VhMaterialResult.h"
#include "uikit/ZuFonts.h"
#include "verdicts/VhRenderVerdict.h"

namespace
{
// One record for the whole run: the rows of cardAudioArguments fill it, checkCardAudioOptions and
// planCardAudioSlots judge it and renderAndWrite reads it.
struct CardAudioOptions
{
    juce::String pluginPath, output;
    VhMaterialRender::Params params;
    VhAudioView view = VhAudioView::beforeAfter;
    float scale = 2.0f;
    VhReportCard::Shape shape = VhReportCard::Shape::wide;
    juce::StringArray assignments;

    // False when the plug-in, the output or the audio file is missing; a default juce::File stands
    // for "no file given".
    bool usable() const
    {
        return pluginPath.isNotEmpty() && output.isNotEmpty() && params.file != juce::File();
    }
};

// "split" has no test of its own: it falls through to beforeAfter, as does a word the table has
// refused.
VhAudioView viewFromWord (const juce::String& word)
{
    if (word == "overlay")
        return VhAudioView::overlaid;
    if (word == "delta")
        return VhAudioView::whatItAdded;
    return word == "tone" ? VhAudioView::toneChange : VhAudioView::beforeAfter;
}

// An incomplete command line is no error here: the empty text leaves it to planCardAudioSlots,
// whose empty plug-in path leads to the usage line instead of a complaint about one file.
juce::String checkCardAudioOptions (const CardAudioOptions& o)
{
    if (! o.usable())
        return {};
    return firstOptionProblem ({ checkCardOutputName (o.output, false), checkAudioFileOption (o.params.file) });
}

VhBenchSlotPlan planCardAudioSlots (const CardAudioOptions& o)
{
    ZuFonts::load();
    // Without an output or an audio file there is nothing to draw: the usage line.
    return { .pluginPaths = { o.usable() ? o.pluginPath : juce::String() },
             .sampleRate = o.params.sampleRate,
             .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

// Renders the file through slot A's plug-in, then builds chart, metrics and verdict from that one
// result, so they describe the same render. A failed render returns before anything is drawn.
int renderAndWrite (const VhBenchSlots& slots, const CardAudioOptions& o)
{
    const auto result = VhMaterialRender::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);
    benchPrint (renderLimitText (o.params, result));

    VhMeasurementCardContent card;
    card.chart = buildSpectrumChart ({ result }, o.view, result.sampleRate, std::nullopt);
    card.metricGroups.push_back ({ .slot = 0, .name = result.pluginName, .metrics = ownAudioMetrics (result), .error = {} });
    card.verdicts.push_back ({ 0, renderVerdict (result) });
    // Rate and length come from the result, so they describe what was rendered; tempo and view
    // come from the options.
    card.header = { "YOUR AUDIO", result.pluginName,
                    juce::String (static_cast<int> (result.sampleRate)) + " Hz - offline render of " + result.sourceLabel + " ("
                        + formatFixed (result.seconds, 1) + " s)" + " - transport " + juce::String (o.params.bpm)
                        + " BPM 4/4 - true stereo" + " - " + viewModeName (o.view),
                    VhReportCard::today() };
    return writeCardOutput (card, o.output, o.shape, o.scale, false);
}

void takeFile (CardAudioOptions& o, const VhOptionValue& v)
{
    // An empty value must stay a default File: getChildFile with empty text would give the working
    // directory, and usable() would take that for a file. Relative paths count from the working
    // directory, absolute ones stay as they are.
    o.params.file = v.text.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (v.text);
}

// Numbers are read straight from the text, because readBenchArguments checks each one against its
// shared option's range before it calls the row.
constexpr VhOptionRow<CardAudioOptions> cardAudioArguments[] {
    { { .name = "--file", .usageValue = "<audio.wav>" }, takeFile },
    { VhSharedOptions::sampleRate, [] (CardAudioOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.text.getDoubleValue(); } },
    { VhSharedOptions::tempo, [] (CardAudioOptions& o, const VhOptionValue& v) { o.params.bpm = v.text.getDoubleValue(); } },
    { VhSharedOptions::renderSeconds, [] (CardAudioOptions& o, const VhOptionValue& v) { o.params.maxSeconds = v.text.getDoubleValue(); } },
    { { "--view", VhOptionKind::words, {}, "split|overlay|delta|tone" },
      [] (CardAudioOptions& o, const VhOptionValue& v) { o.view = viewFromWord (v.text); } },
    { VhSharedOptions::cardScale, [] (CardAudioOptions& o, const VhOptionValue& v) { o.scale = v.text.getFloatValue(); } },
    { VhSharedOptions::cardShape, [] (CardAudioOptions& o, const VhOptionValue& v) { o.shape = cardShapeFromWord (v.text); } },
    vhParamRow<CardAudioOptions>,
};

// The two values after the mode word are required, and so is "--file": naming it in the usage text
// keeps it out of the bracketed options.
constexpr VhBenchMode<CardAudioOptions> cardAudioMode {
    .arguments = { "--bench-card-audio", 2, "<path> <out.png> --file <audio.wav>",
                   [] (CardAudioOptions& o, const juce::StringArray& v)
                   {
                       o.pluginPath = v[0];
                       o.output = v[1];
                   },
                   cardAudioArguments },
    .printsUsage = true,
    .checkOptions = checkCardAudioOptions,
    .planSlots = planCardAudioSlots,
    .measureAndPrint = renderAndWrite,
};
} // namespace

std::vector<VhMetric> ownAudioMetrics (const VhMaterialResult& r)
{
    const auto f1 = [] (double v) { return formatFixed (v, 1); };
    // Positive means the plug-in made the audio louder. From -18.0 to -14.5 LUFS the rows read
    // "-18.0 -> -14.5" and LOUDER "3.5 LU"; the sign is dropped because the label tells the
    // direction, and no change reads LOUDER "0.0 LU".
    const auto change = r.wetLufs - r.dryLufs;
    // Strictly above zero: a peak of exactly 0.0 dBTP is not marked.
    const auto over = r.wetTruePeakDb > 0.0;
    return { { "LUFS", f1 (r.dryLufs) + " -> " + f1 (r.wetLufs), 0, {} },
             { change >= 0.0 ? "LOUDER" : "QUIETER", f1 (std::abs (change)) + " LU", 0, {} },
             { "RANGE", r.lraMeasured() ? f1 (r.dryLra) + " -> " + f1 (r.wetLra) + " LU" : juce::String ("not measured"), 0, {} },
             { "PLR", f1 (r.dryPlrDb) + " -> " + f1 (r.wetPlrDb) + " dB", 0, {} },
             { "PEAK", f1 (r.wetTruePeakDb) + " dBTP", over ? 3 : 0, over ? "over" : "" },
             { "CHANGE", flooredDbText (r.residualDb, vhfloor::renderChangeDb, 1), 0, {} },
             { "TILT", formatSignedFixed (r.toneTiltDb, 1) + " dB", 0, {} } };
}

int runCardAudioBenchMode (const juce::StringArray& args)
{
    return cardAudioMode.run (args);
}

const VhBenchModeEntry cardAudioBenchMode { runCardAudioBenchMode, [] { return cardAudioMode.arguments.table(); } };
