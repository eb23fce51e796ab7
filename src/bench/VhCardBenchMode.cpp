// "--bench-card": one steady tone through a plug-in, drawn as the distortion report card or its
// reveal video.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCardPieces.h"
#include "core/VhPluginSlot.h"
#include "uikit/ZuFonts.h"
#include "verdicts/VhDistortionVerdict.h"

namespace
{
// Filled by the option rows in cardArguments and the positional lambda in cardMode, then read as
// const by the three steps below. Options not given on the command line keep the defaults set here
// and in Params.
struct CardOptions
{
    juce::String path, output;
    VhHarmonicsAnalyzer::Params params;
    float scale = 2.0f;
    VhReportCard::Shape shape = VhReportCard::Shape::wide;
    juce::StringArray assignments;
    // Passed to v.real by the numeric rows and again to the option checks, so parsing and checking
    // work with the same texts.
    VhOptionTexts texts;
};

juce::String checkCardOptions (const CardOptions& o)
{
    // Without a plug-in or an output the loader names what is missing.
    if (o.path.isEmpty() || o.output.isEmpty())
        return {};
    // The tone check takes the sample rate as well as the frequency, so a tone is judged against
    // the rate chosen for this run, whatever order the options came in.
    return firstOptionProblem ({ checkSampleRateOption (o.params.sampleRate, o.texts),
                                 checkToneFrequencyOption (o.params.frequency, o.params.sampleRate, o.texts),
                                 checkTestLevelOption (o.params.levelDb, o.texts), checkCardOutputName (o.output, true) });
}

VhBenchSlotPlan planCardSlots (const CardOptions& o)
{
    // The card carries text, so the fonts are loaded here, before measureAndWrite receives its
    // slots and draws.
    ZuFonts::load();
    // Rate and block size come from the same Params the analyzer is later run with, so the slot's
    // setup and the measurement agree.
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize,
             .paramAssignments = o.assignments };
}

int measureAndWrite (const VhBenchSlots& slots, const CardOptions& o)
{
    // The cancel test is handed in so that an interrupt can end the run; anything but an ok result
    // stops below, before a card is built.
    const auto result = VhHarmonicsAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);

    VhMeasurementCardContent card;
    card.chart = distortionCardChart ({ result }, VhToneSpectrumView::spectrum);
    // One result fills one slot: the metric group and the verdict both carry slot number 0 and
    // must keep matching each other.
    card.metricGroups.push_back ({ .slot = 0, .name = result.pluginName, .metrics = formatBenchValue (result), .error = {} });
    card.verdicts.push_back ({ 0, distortionVerdict (result) });
    card.header = { "DISTORTION", result.pluginName, distortionSubtitle (result, o.params.frequency, o.params.levelDb),
                    VhReportCard::today() };
    // The final true allows videos and has to match the true given to checkCardOutputName. With
    // false here, an .mp4 name would pass the check, sit through the measurement and then go to
    // the PNG writer.
    return writeCardOutput (card, o.output, o.shape, o.scale, true);
}

constexpr VhOptionRow<CardOptions> cardArguments[] {
    { VhSharedOptions::toneFrequency, [] (CardOptions& o, const VhOptionValue& v) { o.params.frequency = v.real (o.texts); } },
    { VhSharedOptions::testLevel, [] (CardOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (CardOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::cardScale, [] (CardOptions& o, const VhOptionValue& v) { o.scale = v.text.getFloatValue(); } },
    { VhSharedOptions::cardShape, [] (CardOptions& o, const VhOptionValue& v) { o.shape = cardShapeFromWord (v.text); } },
    vhParamRow<CardOptions>,
};

constexpr VhBenchMode<CardOptions> cardMode {
    .arguments = { "--bench-card", 2, "<path> <out.png|out.mp4>",
                   [] (CardOptions& o, const juce::StringArray& v)
                   {
                       // The 2 above is the number of positional values. StringArray returns an
                       // empty string for an index past its end, so a missing value shows up as an
                       // empty path or output.
                       o.path = v[0];
                       o.output = v[1];
                   },
                   cardArguments },
    .printsUsage = false,
    .checkOptions = checkCardOptions,
    .planSlots = planCardSlots,
    .measureAndPrint = measureAndWrite,
};
} // namespace

int runCardBenchMode (const juce::StringArray& args)
{
    return cardMode.run (args);
}

// The table is fetched through a lambda, so asking for the mode's options does not run the mode.
const VhBenchModeEntry cardBenchMode { runCardBenchMode, [] { return cardMode.arguments.table(); } };
