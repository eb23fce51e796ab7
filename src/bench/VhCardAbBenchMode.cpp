// "--bench-card-ab": one steady tone through the plug-ins of slots A and B (named on the command
// line or left in the settings by the window), drawn on one distortion card with a scoreboard, or
// as the reveal video.
#include "analyzers/VhHarmonicsAnalyzer.h"
#include "signal/VhNumberFormat.h"
#include "bench/VhBenchArgs.h"
#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "bench/VhBenchModeRunner.h"
#include "bench/VhBenchModes.h"
#include "bench/VhCardPieces.h"
#include "charts/cards/VhScoreboardCard.h"
#include "core/VhPluginBinaryCheck.h"
#include "core/VhPluginCall.h"
#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"
#include "core/VhSettings.h"
#include "core/VhSlotManager.h"
#include "uikit/ZuFonts.h"
#include "verdicts/VhDistortionVerdict.h"

#include <cmath>

namespace
{
// Filled by the rows of cardAbArguments; index 0 of each array is slot A, index 1 slot B. An empty
// slotText means the plug-in comes from the settings, an empty name that the plug-in's own name is
// shown.
struct AbOptions
{
    juce::String output;
    VhHarmonicsAnalyzer::Params params;
    float scale = 2.0f;
    VhToneSpectrumView spectrumView = VhToneSpectrumView::spectrum;
    juce::String slotText[2], name[2];
    juce::StringArray paramArgs[2];
    VhOptionTexts texts;
};

/** Measures one slot; prints its line, or its error and returns false. */
bool measureAbSlot (VhSlotManager& manager, int index, const AbOptions& o, const VhSettings& settings, VhHarmonicsResult& result)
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
        // The text may be an identifier instead of a path, hence the file made without checking.
        // The inner block ends the "loading" call before the state is restored and "measuring"
        // begins.
        const VhPluginCall::Scope call (juce::File::createFileWithoutCheckingPath (text).getFileName(), "loading");
        if (! resolvePluginPath (slot, manager.formatManager, text, error))
        {
            benchPrint ("error: slot " + juce::String (index) + " load failed: " + error + "\n");
            return false;
        }
    }
    // A saved state belongs to the saved plug-in, so it is restored only when the path came from
    // the settings too.
    if (fromSettings)
        if (const auto state = settings.readSlotState (index); state.getSize() > 0)
            if (auto* plugin = slot.firstPlugin())
                plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Applied after the saved state, so that values from the command line win over it.
    if (! o.paramArgs[index].isEmpty())
        if (const auto problem = applyParamArgs (slot, o.paramArgs[index]); problem.isNotEmpty())
        {
            benchPrint ("error: slot " + juce::String (index) + " load failed: " + problem + "\n");
            return false;
        }
    // Bench modes run before any message loop, so messages queued by loading and preparing have to
    // be delivered by hand before the tone is measured.
    slot.prepare (o.params.sampleRate, o.params.blockSize);
    deliverPendingMessages();

    const VhPluginCall::Scope call (slot.getDisplayName(), "measuring");
    result = VhHarmonicsAnalyzer::run (slot, o.params, nullptr, VhBenchInterrupt::cancelTest());
    if (! resultOk (result))
    {
        benchPrint ("error: slot " + juce::String (index) + " measurement failed: " + result.error + "\n");
        return false;
    }
    benchPrint ("slot " + juce::String (index) + ": " + result.pluginName + "  THD " + formatFixed (result.thdPercent, 4) + " %  alias "
                + compactFlooredDbText (result.worstSpurDb, result.spurFloorDb(), 1) + "\n");
    return true;
}

int runAb (const AbOptions& o)
{
    ZuFonts::load();
    const VhSettings settings;
    // Declared before the manager, so it is destroyed after it and still exists while the plug-ins
    // are torn down.
    const VhPluginCallWatch watch (benchHangLimitMs, endHungBenchRun);
    VhSlotManager manager;
    VhHarmonicsResult results[2];
    for (int i = 0; i < 2; ++i)
        if (! measureAbSlot (manager, i, o, settings, results[i]))
            return VhBenchInterrupt::requested() ? VhBenchInterrupt::exitCode() : 1;
    // Labels replace the names before the card is built, so chart, header, metrics and scoreboard
    // agree; the slot lines printed while measuring keep the plug-ins' own names.
    for (int i = 0; i < 2; ++i)
        if (o.name[i].isNotEmpty())
            results[i].pluginName = o.name[i];

    VhMeasurementCardContent card;
    card.chart = distortionCardChart ({ results[0], results[1] }, o.spectrumView);
    for (int i = 0; i < 2; ++i)
    {
        card.metricGroups.push_back ({ .slot = i, .name = results[i].pluginName, .metrics = formatBenchValue (results[i]), .error = {} });
        card.verdicts.push_back ({ i, distortionVerdict (results[i]) });
    }
    card.header = { "DISTORTION", results[0].pluginName + "  vs  " + results[1].pluginName,
                    distortionSubtitle (results[0], o.params.frequency, o.params.levelDb), VhReportCard::today() };

    // Stays empty when no picture was written; the scoreboard is named after the picture, so the
    // run then ends below even with exit code 0.
    juce::String writtenPng;
    if (const auto exitCode = writeCardOutput (card, o.output, VhReportCard::Shape::wide, o.scale, true, &writtenPng);
        exitCode != 0 || writtenPng.isEmpty())
        return exitCode;

    const juce::File cardFile (writtenPng);
    // The scoreboard goes beside the card: "out.png" gives "out_scoreboard.png".
    const auto scoreboardFile = cardFile.getSiblingFile (cardFile.getFileNameWithoutExtension() + "_scoreboard.png");
    std::vector<VhScoreboardSide> sides;
    // Metrics and verdicts are taken from the card instead of being worked out again, so both
    // pictures show the same; index i fits because the loop above filled them in slot order.
    for (int i = 0; i < 2; ++i)
        sides.push_back ({ i, results[i].pluginName, {}, card.metricGroups[static_cast<size_t> (i)].metrics, card.verdicts[static_cast<size_t> (i)].verdict });
    if (const auto written = writeScoreboardCardPng (sides, card.header, o.scale, scoreboardFile); ! written)
        return benchError (written.failureText (scoreboardFile.getFullPathName()));
    benchPrint ("scoreboard: " + scoreboardFile.getFullPathName() + "\n");
    return 0;
}
} // namespace

// Tries an existing absolute path first, then refuses a text for which vhPluginBinaryProblem
// reports a problem, then asks each format for the types it finds. The last two steps leave their
// reason in error when they fail.
bool resolvePluginPath (VhPluginSlot& slot, juce::AudioPluginFormatManager& formats, const juce::String& text, juce::String& error)
{
    if (juce::File::isAbsolutePath (text) && juce::File (text).exists())
        return slot.loadFromPath (text, error, -1);
    if (error = vhPluginBinaryProblem (text); error.isNotEmpty())
        return false;
    for (auto* format : formats.getFormats())
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format->findAllTypesForFile (types, text);
        // Only a type whose identifier equals the whole text counts, so a text that yields other
        // types does not load one of them by chance.
        for (auto* type : types)
            if (type->fileOrIdentifier == text)
                return slot.loadFromDescription (*type, error, -1);
    }
    error = "Could not resolve plugin: " + text + " (if it is an AU, the identifier was not found)";
    return false;
}

namespace
{
// Any other word, a misspelt one included, gives the plain spectrum: rows store values even when
// their check failed, and runCardAbBenchMode then refuses the run over the problem.
VhToneSpectrumView spectrumViewFromWord (const juce::String& word)
{
    if (word == "spurs" || word == "spursonly" || word == "spurs-only")
        return VhToneSpectrumView::spursOnly;
    return word == "mirror" ? VhToneSpectrumView::mirrorAB : VhToneSpectrumView::spectrum;
}

// The slot is a template argument because take is a plain function pointer, to which only a lambda
// without captures converts.
template <int slot>
constexpr VhOptionRow<AbOptions> slotPathRow { { .name = slot == 0 ? "--slotA" : "--slotB", .usageValue = "path" },
                                               [] (AbOptions& o, const VhOptionValue& v) { o.slotText[slot] = v.text; } };
template <int slot>
constexpr VhOptionRow<AbOptions> slotParamRow { { .name = slot == 0 ? "--paramA" : "--paramB", .usageValue = "name=0..1", .repeats = true },
                                                [] (AbOptions& o, const VhOptionValue& v) { o.paramArgs[slot].add (v.text); } };
template <int slot>
constexpr VhOptionRow<AbOptions> slotNameRow { { .name = slot == 0 ? "--nameA" : "--nameB", .usageValue = "label" },
                                               [] (AbOptions& o, const VhOptionValue& v) { o.name[slot] = v.text; } };

// Rate, level and frequency are read through o.texts, which runCardAbBenchMode passes on to its
// checks; the scale has no second check there and relies on the range in its table row.
constexpr VhOptionRow<AbOptions> cardAbArguments[] {
    { VhSharedOptions::toneFrequency, [] (AbOptions& o, const VhOptionValue& v) { o.params.frequency = v.real (o.texts); } },
    { VhSharedOptions::testLevel, [] (AbOptions& o, const VhOptionValue& v) { o.params.levelDb = v.real (o.texts); } },
    { VhSharedOptions::sampleRate, [] (AbOptions& o, const VhOptionValue& v) { o.params.sampleRate = v.real (o.texts); } },
    { VhSharedOptions::cardScale, [] (AbOptions& o, const VhOptionValue& v) { o.scale = v.text.getFloatValue(); } },
    { { "--view", VhOptionKind::words, {}, "spectrum|mirror|spurs|spursonly|spurs-only" },
      [] (AbOptions& o, const VhOptionValue& v) { o.spectrumView = spectrumViewFromWord (v.text); } },
    slotPathRow<0>, slotPathRow<1>, slotParamRow<0>, slotParamRow<1>, slotNameRow<0>, slotNameRow<1>,
};

constexpr VhModeArguments<AbOptions> cardAbCommandLine {
    "--bench-card-ab", 1, "<out.png|out.mp4>", [] (AbOptions& o, const juce::StringArray& v) { o.output = v[0]; }, cardAbArguments
};
} // namespace

int runCardAbBenchMode (const juce::StringArray& args)
{
    AbOptions options;
    // Held back at first, so that a missing output shows the usage line instead of a single
    // problem.
    const auto argumentProblem = cardAbCommandLine.read (args, options);
    if (options.output.isEmpty())
    {
        benchPrint ("usage: " + benchUsageLine (cardAbCommandLine.table()) + "\n");
        return 1;
    }
    // The frequency is checked here because its highest value depends on the rate, which may come
    // later on the command line: at 48000 Hz the tone must stay below 24000 Hz.
    if (const auto problem = firstOptionProblem ({ checkSampleRateOption (options.params.sampleRate, options.texts),
                                                   checkToneFrequencyOption (options.params.frequency, options.params.sampleRate, options.texts),
                                                   checkTestLevelOption (options.params.levelDb, options.texts), argumentProblem,
                                                   checkCardOutputName (options.output, true) });
        problem.isNotEmpty())
        return benchError (problem);
    const auto exitCode = runAb (options);
    return exitCodeAfterReport (exitCode);
}

// A const object is local to its file by default; the extern declaration in VhBenchModes.h is what
// lets other files reach this one.
const VhBenchModeEntry cardAbBenchMode { runCardAbBenchMode, [] { return cardAbCommandLine.table(); } };
