#include "app/VhStartRules.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray argsOf (std::initializer_list<const char*> words)
{
    juce::StringArray args;
    for (auto* w : words)
        args.add (w);
    return args;
}
} // namespace

TEST (StartRules, EachModeWordAloneChoosesItsRule)
{
    const std::pair<const char*, VhStartRule> cases[] = {
        { "--bench", VhStartRule::bench },
        { "--bench-curve", VhStartRule::benchCurve },
        { "--bench-null", VhStartRule::benchNull },
        { "--bench-dyn", VhStartRule::benchDyn },
        { "--bench-audio", VhStartRule::benchAudio },
        { "--bench-thd", VhStartRule::benchThd },
        { "--bench-imd", VhStartRule::benchImd },
        { "--bench-perf", VhStartRule::benchPerf },
        { "--bench-checkup", VhStartRule::benchCheckup },
        { "--ai-report", VhStartRule::aiReport },
        { "--bench-software-child", VhStartRule::softwareChild },
        { "--bench-software", VhStartRule::benchSoftware },
        { "--bench-stress", VhStartRule::benchStress },
        { "--bench-checks", VhStartRule::benchChecks },
        { "--bench-live", VhStartRule::benchLive },
        { "--list-params", VhStartRule::listParams },
        { "--bench-card-audio", VhStartRule::benchCardAudio },
        { "--bench-card-ab", VhStartRule::benchCardAb },
        { "--bench-card", VhStartRule::benchCard },
        { "--test-tips", VhStartRule::testTips },
        { "--test-report-tabs", VhStartRule::testReportTabs },
        { "--ui-shot", VhStartRule::uiShot },
    };

    for (auto& [word, rule] : cases)
    {
        // The mode word need not come first: it is found anywhere among the arguments.
        EXPECT_EQ (chooseStartRule (argsOf ({ "/plugins/x.vst3", word, "--sr", "96000" })), rule) << word;
        EXPECT_EQ (modeWordOf (rule), juce::String (word));
        EXPECT_TRUE (allowsSecondCopy (juce::String ("/plugins/x.vst3 ") + word)) << word;
    }
}

TEST (StartRules, FirstRuleInTableOrderWinsAndOnlyWholeArgumentsCount)
{
    struct Case
    {
        std::initializer_list<const char*> args;
        VhStartRule expected;
    };
    const Case cases[] = {
        { {}, VhStartRule::window },
        { { "/plugins/x.vst3" }, VhStartRule::window },
        { { "--bench-curve", "x.vst3", "--bench" }, VhStartRule::bench },
        { { "--bench-thd", "--bench" }, VhStartRule::bench },
        { { "--bench-card", "--bench-card-ab" }, VhStartRule::benchCardAb },
        { { "--bench-software", "--bench-software-child", "/tmp/x" }, VhStartRule::softwareChild },
        { { "--ui-shot", "--test-tips", "x.vst3" }, VhStartRule::testTips },
        { { "--ui-shot", "out.png", "--bench-null" }, VhStartRule::benchNull },
        // A mode word with further letters, in another case or inside an argument matches no rule.
        { { "--bench-thdx", "x.vst3" }, VhStartRule::window },
        { { "--BENCH", "x.vst3" }, VhStartRule::window },
        { { "--bench=x.vst3" }, VhStartRule::window },
        { { "x--ui-shot" }, VhStartRule::window },
        { { " --bench" }, VhStartRule::window },
    };

    for (auto& c : cases)
    {
        auto args = argsOf (c.args);
        EXPECT_EQ (chooseStartRule (args), c.expected) << args.joinIntoString (" ");
    }
}

TEST (StartRules, BenchRulesHaveHandlersAndTheOthersNone)
{
    EXPECT_EQ (benchHandlerFor (VhStartRule::bench), &runBenchMode);
    EXPECT_EQ (benchHandlerFor (VhStartRule::benchThd), &runThdBenchMode);
    EXPECT_EQ (benchHandlerFor (VhStartRule::listParams), &runListParamsMode);
    EXPECT_EQ (benchHandlerFor (VhStartRule::benchCard), &runCardBenchMode);
    for (auto rule : { VhStartRule::softwareChild, VhStartRule::testTips, VhStartRule::testReportTabs,
                       VhStartRule::window, VhStartRule::uiShot })
        EXPECT_EQ (benchHandlerFor (rule), nullptr);
}

TEST (StartRules, SecondCopyAllowedWhenAModeWordIsAnywhereInTheCommandLine)
{
    const std::pair<const char*, bool> cases[] = {
        { "", false },
        { "/plugins/x.vst3", false },
        { "--bench-thdx x.vst3", true },          // substring: a second copy, though no rule matches
        { "--benchmark", true },
        { "\"/my --bench folder/x.vst3\"", true },
        { "x--list-paramsy", true },
        { "--ai-reports", true },
        { "--test-tips-now", true },
        { "--test-report-tabs", true },
        { "--ui-shots", true },
        { "--BENCH", false },                    // case-sensitive
        { "-bench --list", false },
        { "--software-child", false },
    };

    for (auto& [parameters, allowed] : cases)
        EXPECT_EQ (allowsSecondCopy (parameters), allowed) << parameters;
}

TEST (StartRules, ArgumentAfterTheModeWord)
{
    auto args = argsOf ({ "--test-report-tabs", "x.vst3", "/tmp/out" });
    EXPECT_EQ (argumentAfter (args, "--test-report-tabs"), "x.vst3");
    EXPECT_EQ (argumentAfter (args, "x.vst3"), "/tmp/out");
    EXPECT_EQ (argumentAfter (args, "/tmp/out"), "");
    EXPECT_EQ (argumentAfter (argsOf ({ "--bench-software-child" }), "--bench-software-child"), "");
    EXPECT_EQ (argumentAfter (args, "--missing"), "");
}

TEST (StartRules, HelpAndVersionAnswerOnlyWhereTheWindowWouldOpen)
{
    EXPECT_EQ (versionOrHelpText (argsOf ({ "--version" }), "1.3.0"), "KELDARA 1.3.0\n");
    EXPECT_EQ (versionOrHelpText (argsOf ({ "x.vst3", "--version", "--help" }), "1.3.0"), "KELDARA 1.3.0\n");
    const auto help = versionOrHelpText (argsOf ({ "--help" }), "1.3.0");
    EXPECT_TRUE (help.startsWith ("usage: KELDARA ")) << help;
    for (const auto& word : benchModeWords())
        EXPECT_TRUE (help.contains (word + ",") || help.contains (word + "\n")) << word;
    EXPECT_TRUE (help.contains ("--ui-shot <out.png>")) << help;

    // A mode answers an option it does not know itself; a start without either word is no question.
    for (const auto& args : { argsOf ({ "--bench-curve", "x.vst3", "--help" }), argsOf ({ "--ui-shot", "a.png", "--version" }),
                              argsOf ({}), argsOf ({ "--helpme" }), argsOf ({ "-h" }) })
        EXPECT_EQ (versionOrHelpText (args, "1.3.0"), "") << args.joinIntoString (" ");
}
