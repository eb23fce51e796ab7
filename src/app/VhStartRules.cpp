#include "app/VhStartRules.h"

#include <array>

namespace
{
struct ModeWord
{
    const char* word;
    VhStartRule rule;
    VhBenchHandler benchHandler;
};

// Tested strictly in this order: with "--bench" and "--bench-thd" both present the plain bench runs,
// with "--bench-software" and "--bench-software-child" both present the child runs.
constexpr std::array<ModeWord, 22> modeWords {{
    { "--bench",                VhStartRule::bench,          runBenchMode },
    { "--bench-curve",          VhStartRule::benchCurve,     runCurveBenchMode },
    { "--bench-null",           VhStartRule::benchNull,      runNullBenchMode },
    { "--bench-dyn",            VhStartRule::benchDyn,       runDynBenchMode },
    { "--bench-audio",          VhStartRule::benchAudio,     runAudioBenchMode },
    { "--bench-thd",            VhStartRule::benchThd,       runThdBenchMode },
    { "--bench-imd",            VhStartRule::benchImd,       runImdBenchMode },
    { "--bench-perf",           VhStartRule::benchPerf,      runPerfBenchMode },
    { "--bench-checkup",        VhStartRule::benchCheckup,   runCheckupBenchMode },
    { "--ai-report",            VhStartRule::aiReport,       runAiReportMode },
    { "--bench-software-child", VhStartRule::softwareChild,  nullptr },
    { "--bench-software",       VhStartRule::benchSoftware,  runSoftwareBenchMode },
    { "--bench-stress",         VhStartRule::benchStress,    runStressBenchMode },
    { "--bench-checks",         VhStartRule::benchChecks,    runChecksBenchMode },
    { "--bench-live",           VhStartRule::benchLive,      runLiveBenchMode },
    { "--list-params",          VhStartRule::listParams,     runListParamsMode },
    { "--bench-card-audio",     VhStartRule::benchCardAudio, runCardAudioBenchMode },
    { "--bench-card-ab",        VhStartRule::benchCardAb,    runCardAbBenchMode },
    { "--bench-card",           VhStartRule::benchCard,      runCardBenchMode },
    { "--test-tips",            VhStartRule::testTips,       nullptr },
    { "--test-report-tabs",     VhStartRule::testReportTabs, nullptr },
    { "--ui-shot",              VhStartRule::uiShot,         nullptr },
}};

// Every bench mode word counts through "--bench".
constexpr std::array<const char*, 6> multiCopyWords {
    "--bench", "--list-params", "--ai-report", "--test-tips", "--test-report-tabs", "--ui-shot"
};

const ModeWord* findRule (VhStartRule rule)
{
    for (auto& m : modeWords)
        if (m.rule == rule)
            return &m;
    return nullptr;
}
} // namespace

VhStartRule chooseStartRule (const juce::StringArray& args)
{
    for (auto& m : modeWords)
        if (m.rule != VhStartRule::uiShot && args.contains (m.word))
            return m.rule;

    return args.contains (modeWordOf (VhStartRule::uiShot)) ? VhStartRule::uiShot : VhStartRule::window;
}

VhBenchHandler benchHandlerFor (VhStartRule rule)
{
    auto* m = findRule (rule);
    return m != nullptr ? m->benchHandler : nullptr;
}

juce::StringArray benchModeWords()
{
    juce::StringArray words;
    for (auto& m : modeWords)
        if (m.benchHandler != nullptr)
            words.add (m.word);
    return words;
}

juce::String modeWordOf (VhStartRule rule)
{
    auto* m = findRule (rule);
    return m != nullptr ? juce::String (m->word) : juce::String();
}

juce::String argumentAfter (const juce::StringArray& args, const juce::String& word)
{
    auto index = args.indexOf (word);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
}

bool allowsSecondCopy (const juce::String& parameterString)
{
    for (auto* word : multiCopyWords)
        if (parameterString.contains (word))
            return true;
    return false;
}

juce::String versionOrHelpText (const juce::StringArray& args, const juce::String& version)
{
    if (chooseStartRule (args) != VhStartRule::window)
        return {};
    if (args.contains ("--version"))
        return "KELDARA " + version + "\n";
    if (! args.contains ("--help"))
        return {};
    return "usage: KELDARA                      the measuring window\n"
           "       KELDARA <mode> <plugin.vst3> [options]\n"
           "                                   a measurement without a window, its report on standard output;\n"
           "                                   <mode> is one of "
           + benchModeWords().joinIntoString (", ") + "\n"
           "       KELDARA --ui-shot <out.png> [options]\n"
           "                                   the window's content drawn off screen\n"
           "       KELDARA --help | --version\n"
           "A mode given an option it does not know names the options it takes.\n";
}
