/*
 * Pins down how the words of a command line decide what a start of the program does. The argument
 * list is matched word by word and gives one rule; for a bench rule the same list also gives the
 * function that runs it. Whether a second copy may run beside the first is decided apart from
 * that, by a looser search through the unsplit command line, so the two answers can differ for one
 * input. The tests call these functions directly and start no process.
 */
#include "app/VhStartRules.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the order and the exact text of the words, so an argument with a leading blank such as "
// --bench" reaches the rules untrimmed.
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
    // The mode word need not come first: it is found anywhere among the arguments.
    const auto withWord = [] (const juce::String& word) { return juce::StringArray { "/plugins/x.vst3", word, "--sr", "96000" }; };
    // Adding or dropping a bench mode fails here first, so the count has to be changed together
    // with the table.
    ASSERT_EQ (benchModes().size(), 18u);
    for (const auto* mode : benchModes())
    {
        const juce::String word = mode->arguments().modeWord;
        EXPECT_EQ (chooseStartRule (withWord (word)), VhStartRule::bench) << word;
        // Compares function pointers, so a word that led to another bench mode's handler would
        // fail even though the rule is still bench.
        EXPECT_EQ (benchHandlerFor (withWord (word)), mode->run) << word;
        EXPECT_TRUE (allowsSecondCopy ("/plugins/x.vst3 " + word)) << word;
    }

    const std::pair<const char*, VhStartRule> others[] = {
        { "--bench-software-child", VhStartRule::softwareChild },
        { "--test-tips", VhStartRule::testTips },
        { "--test-report-tabs", VhStartRule::testReportTabs },
        { "--ui-shot", VhStartRule::uiShot },
    };
    // These words have rules outside the bench table, so the handler must be null for them.
    // modeWordOf is checked as the way back from the rule to its word.
    for (auto& [word, rule] : others)
    {
        EXPECT_EQ (chooseStartRule (withWord (word)), rule) << word;
        EXPECT_EQ (benchHandlerFor (withWord (word)), nullptr) << word;
        EXPECT_EQ (modeWordOf (rule), juce::String (word));
        EXPECT_TRUE (allowsSecondCopy (juce::String ("/plugins/x.vst3 ") + word)) << word;
    }
    EXPECT_EQ (benchHandlerFor ({}), nullptr);
}

TEST (StartRules, FirstRuleInTableOrderWinsAndOnlyWholeArgumentsCount)
{
    struct Case
    {
        // An initializer_list only refers to its elements. They live as long as the cases array
        // because it is braced in place; a copy of a Case that outlived the array would dangle.
        std::initializer_list<const char*> args;
        VhStartRule expected;
        VhBenchHandler handler;
    };
    // The position in the argument list does not decide. With "--ui-shot --test-tips" the tips
    // rule wins, and with "--ui-shot out.png --bench-null" the bench rule does, though "--ui-shot"
    // comes first both times. Within the bench modes "--bench" beats "--bench-curve" and
    // "--bench-thd", and "--bench-card-ab" beats "--bench-card".
    const Case cases[] = {
        { {}, VhStartRule::window, nullptr },
        { { "/plugins/x.vst3" }, VhStartRule::window, nullptr },
        { { "--bench-curve", "x.vst3", "--bench" }, VhStartRule::bench, runBenchMode },
        { { "--bench-thd", "--bench" }, VhStartRule::bench, runBenchMode },
        { { "--bench-card", "--bench-card-ab" }, VhStartRule::bench, runCardAbBenchMode },
        { { "--bench-software", "--bench-software-child", "/tmp/x" }, VhStartRule::softwareChild, nullptr },
        { { "--ui-shot", "--test-tips", "x.vst3" }, VhStartRule::testTips, nullptr },
        { { "--ui-shot", "out.png", "--bench-null" }, VhStartRule::bench, runNullBenchMode },
        // A mode word with further letters, in another case or inside an argument matches no rule.
        { { "--bench-thdx", "x.vst3" }, VhStartRule::window, nullptr },
        { { "--BENCH", "x.vst3" }, VhStartRule::window, nullptr },
        { { "--bench=x.vst3" }, VhStartRule::window, nullptr },
        { { "x--ui-shot" }, VhStartRule::window, nullptr },
        { { " --bench" }, VhStartRule::window, nullptr },
    };

    for (auto& c : cases)
    {
        auto args = argsOf (c.args);
        EXPECT_EQ (chooseStartRule (args), c.expected) << args.joinIntoString (" ");
        EXPECT_EQ (benchHandlerFor (args), c.handler) << args.joinIntoString (" ");
    }
}

TEST (StartRules, SecondCopyAllowedWhenAModeWordIsAnywhereInTheCommandLine)
{
    // The search sees one string and no argument borders, so even a folder name holding "--bench"
    // inside a quoted path counts.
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
    // The last argument has nothing after it and gives an empty string, the same answer as a word
    // that is missing, so a caller cannot tell the two apart.
    EXPECT_EQ (argumentAfter (args, "/tmp/out"), "");
    EXPECT_EQ (argumentAfter (argsOf ({ "--bench-software-child" }), "--bench-software-child"), "");
    EXPECT_EQ (argumentAfter (args, "--missing"), "");
}

TEST (StartRules, HelpAndVersionAnswerOnlyWhereTheWindowWouldOpen)
{
    EXPECT_EQ (versionOrHelpText (argsOf ({ "--version" }), "1.3.0"), "KELDARA 1.3.0\n");
    // With both words present the version wins, and a plug-in path before them does not get in the
    // way.
    EXPECT_EQ (versionOrHelpText (argsOf ({ "x.vst3", "--version", "--help" }), "1.3.0"), "KELDARA 1.3.0\n");
    const auto help = versionOrHelpText (argsOf ({ "--help" }), "1.3.0");
    EXPECT_TRUE (help.startsWith ("usage: KELDARA ")) << help;
    EXPECT_TRUE (help.contains ("KELDARA --ui-shot <out.png> [--a A.vst3]")) << help;

    // A mode answers an option it does not know itself; a start without either word is no question.
    for (const auto& args : { argsOf ({ "--bench-curve", "x.vst3", "--help" }), argsOf ({ "--ui-shot", "a.png", "--version" }),
                              argsOf ({}), argsOf ({ "--helpme" }), argsOf ({ "-h" }) })
        EXPECT_EQ (versionOrHelpText (args, "1.3.0"), "") << args.joinIntoString (" ");
}
