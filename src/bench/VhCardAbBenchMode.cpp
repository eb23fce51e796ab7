// "--bench-card-ab": one steady tone through the plug-ins of slots A and B (named on the command
// line or left in the settings by the window), drawn on one distortion card with a scoreboard, or
// as the reveal video.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCardPieces.h"
#include "charts/cards/VhScoreboardCard.h"
#include "core/VhPluginCall.h"
#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "uikit/ZuFonts.h"
#include "verdicts/VhDistortionVerdict.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
const char* const usageLine = "usage: KELDARA --bench-card-ab <out.png|.mp4> [--freq hz] [--level db] [--scale n] "
                              "[--view spectrum|mirror|spurs] [--slotA path] [--slotB path] [--paramA name=0..1]... "
                              "[--paramB name=0..1]... [--nameA label] [--nameB label]";

struct AbOptions
{
    juce::String output;
    VhHarmonicsAnalyzer::Params params;
    float scale = 2.0f;
    VhDistortionView view;
    juce::String slotText[2], name[2];
    juce::StringArray paramArgs[2];
};

AbOptions readOptions (const juce::StringArray& args)
{
    AbOptions o;
    for (VhBenchCursor cursor (args); ! cursor.atEnd(); cursor.advance())
    {
        const auto& arg = cursor.current();
        const auto slotOf = [&arg] (const char* stem) { return arg == juce::String (stem) + "A" ? 0 : arg == juce::String (stem) + "B" ? 1 : -1; };
        if (arg == "--bench-card-ab")
            o.output = cursor.nextBenchArg();
        else if (arg == "--freq")
            o.params.frequency = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--level")
            o.params.levelDb = cursor.nextBenchArg().getDoubleValue();
        else if (arg == "--scale")
            o.scale = cursor.nextBenchArg().getFloatValue();
        else if (arg == "--view")
        {
            const auto word = cursor.nextBenchArg();
            o.view = { .spurs = word == "spurs" || word == "spursonly" || word == "spurs-only", .mirror = word == "mirror" };
        }
        else if (const auto s = slotOf ("--slot"); s >= 0)
            o.slotText[s] = cursor.nextBenchArg();
        else if (const auto p = slotOf ("--param"); p >= 0)
            o.paramArgs[p].add (cursor.nextBenchArg());
        else if (const auto n = slotOf ("--name"); n >= 0)
            o.name[n] = cursor.nextBenchArg();
    }
    return o;
}

void endHungRun (const juce::String& plugin, const juce::String& call)
{
    benchPrint ("error: " + plugin + " did not return from " + call + " for " + juce::String (benchHangLimitMs / 1000) + " s - it hangs\n");
    std::fflush (nullptr);
    std::_Exit (1);
}

/** The mirror view's level labels: each half reads its own level from the -160 line. */
std::vector<VhChartTick> mirrorTicks()
{
    return { { 0, "0" }, { -40, "-40" }, { -80, "-80" }, { -120, "-120" }, { -160, "=-160" },
             { -200, "-120" }, { -240, "-80" }, { -280, "-40" }, { -320, "0" } };
}

/** Measures one slot; prints its line, or its error and returns false. */
bool measureSlot (VhSlotManager& manager, int index, const AbOptions& o, const VhSettings& settings, VhHarmonicsResult& result)
{
    const auto fromSettings = o.slotText[index].isEmpty();
    const auto text = fromSettings ? settings.file->getValue (slotPathKey (index)) : o.slotText[index];
    if (text.isEmpty())
    {
        benchPrint ("error: slot " + juce::String (index) + " is empty - load a plugin in KELDARA and quit, or pass --slot"
                    + (index == 0 ? "A" : "B") + " <path>\n");
        return false;
    }
    auto& slot = *manager.getSlot (index);
    juce::String error;
    {
        const VhPluginCall::Scope call (juce::File::createFileWithoutCheckingPath (text).getFileName(), "loading");
        if (! resolvePluginPath (slot, manager.formatManager, text, error))
        {
            benchPrint ("error: slot " + juce::String (index) + " load failed: " + error + "\n");
            return false;
        }
    }
    if (fromSettings)
        if (const auto state = settings.readSlotState (index); state.getSize() > 0)
            if (auto* plugin = slot.firstPlugin())
                plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    if (! o.paramArgs[index].isEmpty())
        if (const auto problem = applyParamArgs (slot, o.paramArgs[index]); problem.isNotEmpty())
        {
            benchPrint ("error: slot " + juce::String (index) + " load failed: " + problem + "\n");
            return false;
        }
    slot.prepare (o.params.sampleRate, o.params.blockSize);
    deliverPendingMessages();

    const VhPluginCall::Scope call (slot.getDisplayName(), "measuring");
    result = VhHarmonicsAnalyzer::run (slot, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
    {
        benchPrint ("error: slot " + juce::String (index) + " measurement failed: " + result.error + "\n");
        return false;
    }
    benchPrint ("slot " + juce::String (index) + ": " + result.pluginName + "  THD " + juce::String (result.thdPercent, 4) + " %  alias "
                + juce::String (result.worstSpurDb, 1) + " dB\n");
    return true;
}

VhChartModel abChart (const VhHarmonicsResult (&r)[2], const AbOptions& o)
{
    auto chart = distortionChart (r[0].sampleRate);
    if (o.view.mirror)
        chart.yAxis = { .log = false, .min = -320.0, .max = 0.0, .title = "dB re fundamental (A up / B down)", .ticks = mirrorTicks() };
    else if (o.view.spurs)
        chart.yAxis.title = "spurs only (dB re fundamental)";

    const auto localFloor = [] (const VhHarmonicsResult& h) { return h.worstSpurDb - h.spurAboveLocalFloorDb; };
    const auto first = ! o.view.mirror && localFloor (r[1]) > localFloor (r[0]) ? 1 : 0;
    VhLevelSpan span;
    for (const auto slot : { first, 1 - first })
        addDistortionTrace (chart, r[slot],
                            { .slot = slot, .slotName = slot == 0 ? "A" : "B", .view = o.view, .harmonicLabels = slot == first, .spurMarker = true },
                            span);

    if (o.view.spurs)
    {
        if (span.lowest > span.highest)
            span = { -180.0, -80.0 };
        const auto top = std::min (0.0, 20.0 * std::ceil ((span.highest + 12.0) / 20.0));
        auto bottom = std::max (-240.0, 20.0 * std::floor ((span.lowest - 6.0) / 20.0));
        if (top - bottom < 60.0)
            bottom = top - 60.0;
        chart.yAxis.min = bottom;
        chart.yAxis.max = top;
    }
    else if (! o.view.mirror && chart.traces.size() == 2)
    {
        chart.traces[0].fillTo = 1;
    }
    return chart;
}

int runAb (const AbOptions& o)
{
    ZuFonts::load();
    const VhSettings settings;
    const VhPluginCallWatch watch (benchHangLimitMs, endHungRun);
    VhSlotManager manager;
    VhHarmonicsResult results[2];
    for (int i = 0; i < 2; ++i)
        if (! measureSlot (manager, i, o, settings, results[i]))
            return VhBenchInterrupt::requested() ? VhBenchInterrupt::exitCode() : 1;
    for (int i = 0; i < 2; ++i)
        if (o.name[i].isNotEmpty())
            results[i].pluginName = o.name[i];

    VhMeasurementCardContent card;
    card.chart = abChart (results, o);
    for (int i = 0; i < 2; ++i)
    {
        card.metricGroups.push_back ({ .slot = i, .name = results[i].pluginName, .metrics = formatBenchValue (results[i]), .error = {} });
        card.verdicts.push_back ({ i, distortionVerdict (results[i]) });
    }
    card.header = { "DISTORTION", results[0].pluginName + "  vs  " + results[1].pluginName,
                    distortionSubtitle (results[0], o.params.frequency, o.params.levelDb), VhReportCard::today() };

    juce::String writtenPng;
    if (const auto exitCode = writeCardOutput (card, o.output, VhReportCard::Shape::wide, o.scale, true, &writtenPng);
        exitCode != 0 || writtenPng.isEmpty())
        return exitCode;

    const juce::File cardFile (writtenPng);
    const auto scoreboardFile = cardFile.getSiblingFile (cardFile.getFileNameWithoutExtension() + "_scoreboard.png");
    std::vector<VhScoreboardSide> sides;
    for (int i = 0; i < 2; ++i)
        sides.push_back ({ i, results[i].pluginName, {}, card.metricGroups[static_cast<size_t> (i)].metrics, card.verdicts[static_cast<size_t> (i)].verdict });
    const auto written = writeScoreboardCardPng (sides, card.header, o.scale, scoreboardFile);
    if (written.isEmpty())
        return benchError ("could not write " + scoreboardFile.getFullPathName());
    benchPrint ("scoreboard: " + written + "\n");
    return 0;
}
} // namespace

bool resolvePluginPath (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, const juce::String& text, juce::String& error)
{
    if (juce::File::isAbsolutePath (text) && juce::File (text).exists())
        return slot.loadFromPath (text, error, -1);
    for (auto* format : formats.getFormats())
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, text);
        for (auto* type : types)
            if (type->fileOrIdentifier == text)
                return slot.loadFromDescription (*type, error, -1);
    }
    error = "Could not resolve plugin: " + text + " (if it is an AU, the identifier was not found)";
    return false;
}

int runCardAbBenchMode (const juce::StringArray& args)
{
    const auto options = readOptions (args);
    if (options.output.isEmpty())
    {
        benchPrint (juce::String (usageLine) + "\n");
        return 1;
    }
    const auto exitCode = runAb (options);
    return benchOutputFailed() ? 1 : exitCode;
}
