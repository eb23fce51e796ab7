/*
 * Sorts the command line into one start rule and answers what follows from it: the bench handler
 * to run, the argument behind a mode word, whether a second copy may start, and the version or
 * help text. Mode words match as whole arguments at any position, and the window is what remains
 * when none matches.
 */
#include "app/VhStartRules.h"

#include "mainwindow/VhUiShotOptions.h"

#include <array>

namespace
{
/** A start that is no bench run, and its mode word. */
struct OtherStart
{
    VhStartRule rule;
    const char* word;
};

// The child copy of the software tests is looked for before the bench modes, the self-tests after
// them, and "--ui-shot" last of all.
constexpr OtherStart softwareChild { VhStartRule::softwareChild, "--bench-software-child" };
constexpr std::array<OtherStart, 3> afterBenchModes {{
    { VhStartRule::testTips, "--test-tips" },
    { VhStartRule::testReportTabs, "--test-report-tabs" },
    { VhStartRule::uiShot, "--ui-shot" },
}};

// Every bench mode word counts through "--bench".
constexpr std::array<const char*, 6> multiCopyWords {
    "--bench", "--list-params", "--ai-report", "--test-tips", "--test-report-tabs", "--ui-shot"
};

// The child's word is tested here too, because benchHandlerFor does not go through
// chooseStartRule: a child start that also carries a bench word must not get a bench handler.
// Among several bench words the order of benchModes() decides, not the order typed.
const VhBenchModeEntry* chosenBenchMode (const juce::StringArray& args)
{
    if (args.contains (softwareChild.word))
        return nullptr;
    for (const auto* mode : benchModes())
        if (args.contains (mode->arguments().modeWord))
            return mode;
    return nullptr;
}
} // namespace

VhStartRule chooseStartRule (const juce::StringArray& args)
{
    if (args.contains (softwareChild.word))
        return softwareChild.rule;
    if (chosenBenchMode (args) != nullptr)
        return VhStartRule::bench;
    for (const auto& start : afterBenchModes)
        if (args.contains (start.word))
            return start.rule;
    return VhStartRule::window;
}

VhBenchHandler benchHandlerFor (const juce::StringArray& args)
{
    const auto* mode = chosenBenchMode (args);
    return mode != nullptr ? mode->run : nullptr;
}

juce::StringArray benchModeWords()
{
    juce::StringArray words;
    for (const auto* mode : benchModes())
        words.add (mode->arguments().modeWord);
    return words;
}

// Empty for bench and window, which have no single word of their own.
juce::String modeWordOf (VhStartRule rule)
{
    if (rule == softwareChild.rule)
        return softwareChild.word;
    for (const auto& start : afterBenchModes)
        if (start.rule == rule)
            return start.word;
    return {};
}

// With "--test-tips" as the sole argument, index is 0 and 1 < 1 fails, so the result is empty. A
// following option is returned like any other argument.
juce::String argumentAfter (const juce::StringArray& args, const juce::String& word)
{
    auto index = args.indexOf (word);
    return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
}

// Searches the unsplit parameter string, so a word also counts as part of a longer argument.
bool allowsSecondCopy (const juce::String& parameterString)
{
    for (auto* word : multiCopyWords)
        if (parameterString.contains (word))
            return true;
    return false;
}

juce::String versionOrHelpText (const juce::StringArray& args, const juce::String& version)
{
    // A mode word beats both options, which leaves "--help" beside a bench word to that mode's
    // handler.
    if (chooseStartRule (args) != VhStartRule::window)
        return {};
    if (args.contains ("--version"))
        return "KELDARA " + version + "\n";
    if (! args.contains ("--help"))
        return {};
    juce::String text = "usage: KELDARA                  the measuring window\n"
                        "       KELDARA --help | --version\n"
                        "A measurement without a window, its report on standard output:\n";
    for (const auto* mode : benchModes())
        text << "       " << benchUsageLine (mode->arguments()) << "\n";
    return text + "The window's content drawn off screen:\n"
                  "       " + uiShotUsageLine() + "\n"
                  "A mode given an option it does not know names the options it takes.\n";
}
