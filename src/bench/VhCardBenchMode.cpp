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
struct CardOptions
{
    juce::String path, output;
    VhHarmonicsAnalyzer::Params params;
    float scale = 2.0f;
    VhReportCard::Shape shape = VhReportCard::Shape::wide;
    VhOptionTexts texts;
};

CardOptions readCardOptions (const juce::StringArray& args)
{
    CardOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        if (arg == "--bench-card")
        {
            o.path = cursor.nextBenchArg();
            o.output = cursor.nextBenchArg();
        }
        else if (arg == "--freq")
            o.params.frequency = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--level")
            o.params.levelDb = o.texts.real (arg, cursor.nextBenchArg());
        else if (arg == "--scale")
            o.scale = cursor.nextBenchArg().getFloatValue();
        else if (arg == "--shape")
            o.shape = cardShapeFromWord (cursor.nextBenchArg());
    }
    return o;
}

juce::String checkCardOptions (const CardOptions& o)
{
    // Without a plug-in or an output the loader names what is missing.
    if (o.path.isEmpty() || o.output.isEmpty())
        return {};
    return firstOptionProblem ({ checkToneFrequencyOption (o.params.frequency, o.params.sampleRate, o.texts),
                                 checkTestLevelOption (o.params.levelDb, o.texts), checkCardOutputName (o.output, true) });
}

VhBenchSlotPlan planCardSlots (const CardOptions& o, const juce::StringArray&)
{
    ZuFonts::load();
    return { .pluginPaths = { o.path }, .sampleRate = o.params.sampleRate, .blockSize = o.params.blockSize };
}

int measureAndWrite (const VhBenchSlots& slots, const CardOptions& o)
{
    const auto result = VhHarmonicsAnalyzer::run (slots.a, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
        return benchError (result.error);

    VhMeasurementCardContent card;
    card.chart = distortionCardChart ({ result }, 0);
    card.metricGroups.push_back ({ .slot = 0, .name = result.pluginName, .metrics = formatBenchValue (result), .error = {} });
    card.verdicts.push_back ({ 0, distortionVerdict (result) });
    card.header = { "DISTORTION", result.pluginName, distortionSubtitle (result, o.params.frequency, o.params.levelDb),
                    VhReportCard::today() };
    return writeCardOutput (card, o.output, o.shape, o.scale, true);
}

constexpr VhOptionSpec cardArguments[] {
    { "--freq" },
    VhSharedOptions::testLevel,
    VhSharedOptions::cardScale,
    VhSharedOptions::cardShape,
};

constexpr VhBenchMode<CardOptions> cardMode {
    .usage = "",
    .arguments = { "--bench-card", 2, cardArguments },
    .readOptions = readCardOptions,
    .checkOptions = checkCardOptions,
    .planSlots = planCardSlots,
    .measureAndPrint = measureAndWrite,
};
} // namespace

int runCardBenchMode (const juce::StringArray& args)
{
    return cardMode.run (args);
}
