// Every mode's options are named in one table: the mode refuses any other, its usage line and
// "--help" name every one with the values it accepts, and the README's command line shows the same
// lines.
#include "app/VhStartRules.h"
#include "bench/VhBenchModes.h"
#include "mainwindow/VhUiShotOptions.h"
#include "support/AudioFiles.h"
#include "support/CaptureStdout.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const juce::String absentPlugin = "/absentPlugin/None.vst3";

/** The options and mode words a line names: "[--noise" and "--slotA/--slotB" name options. */
juce::StringArray optionWordsIn (const juce::String& text)
{
    juce::StringArray words;
    for (const auto& token : juce::StringArray::fromTokens (text, " \t()[]|`,;:/", ""))
        if (token.startsWith ("--") && token.length() > 2)
            words.add (token.trimCharactersAtEnd ("."));
    return words;
}

/** The values after the mode word, and what a mode needs beyond them, to reach its option check:
    plug-ins that are not there, a card's output name, the audio a render needs. */
juce::StringArray argumentsReachingTheCheck (const VhModeOptionTable& table, const juce::String& wav)
{
    const std::map<juce::String, juce::StringArray> extra {
        { "--bench-card", { absentPlugin, "card.png" } },
        { "--bench-card-audio", { absentPlugin, "card.png", "--file", wav } },
        { "--bench-card-ab", { "card.png" } },
        { "--bench-audio", { absentPlugin, "--noise" } },
    };
    juce::StringArray args { table.modeWord };
    if (const auto found = extra.find (table.modeWord); found != extra.end())
        args.addArray (found->second);
    else
        for (int i = 0; i < table.valuesAfterModeWord; ++i)
            args.add (absentPlugin);
    return args;
}

juce::String optionList (const VhModeOptionTable& table)
{
    juce::StringArray names;
    for (const auto& spec : table.options)
        names.add (spec.name);
    return names.joinIntoString (", ");
}

juce::String readmeCommandLineSection()
{
    const auto readme = juce::File (KELDARA_SOURCE_DIR).getChildFile ("README.md").loadFileAsString();
    return readme.fromFirstOccurrenceOf ("\n## Command line\n", false, false).upToFirstOccurrenceOf ("\n## ", false, false);
}
} // namespace

TEST (CommandLineUsage, EveryOptionOfEveryModeIsInItsUsageLineAndInHelp)
{
    const audiofiles::TempFolder folder;
    const auto wav = audiofiles::makeSoxFile (folder, "tone.wav", 48000, 2, "1", { "sine", "440" });
    ASSERT_TRUE (wav.existsAsFile());
    const auto help = versionOrHelpText ({ "--help" }, "1.3.0");

    int modesWithUsage = 0;
    for (const auto* mode : benchModes())
    {
        const auto table = mode->arguments();
        const auto line = benchUsageLine (table);
        SCOPED_TRACE (line.toStdString());
        EXPECT_TRUE (line.startsWith (juce::String ("KELDARA ") + table.modeWord + " "));
        EXPECT_TRUE (help.contains ("       " + line + "\n"));
        const auto named = optionWordsIn (line);
        for (const auto& spec : table.options)
        {
            EXPECT_TRUE (named.contains (spec.name)) << spec.name;
            // A value the check accepts is shown: its words or its range.
            const bool ownValueText = juce::String (spec.usageValue).isNotEmpty();
            if (spec.kind == VhOptionKind::words && ! ownValueText)
            {
                EXPECT_TRUE (line.contains (spec.words)) << spec.name;
            }
            if ((spec.kind == VhOptionKind::real || spec.kind == VhOptionKind::integer) && ! ownValueText)
            {
                EXPECT_TRUE (line.contains (optionRangeText (spec.range))) << spec.name;
            }
        }
        // ...and nothing the mode would refuse.
        for (const auto& word : named)
        {
            bool known = word == table.modeWord;
            for (const auto& spec : table.options)
                known = known || word == spec.name;
            EXPECT_TRUE (known) << word;
        }

        // The mode refuses an option outside the table and names exactly the table's options.
        auto args = argumentsReachingTheCheck (table, wav.getFullPathName());
        args.add ("--bogus");
        CaptureStdout refused;
        EXPECT_EQ (mode->run (args), 1);
        EXPECT_EQ (juce::String (refused.text()), "error: unknown option \"--bogus\" (" + juce::String (table.modeWord) + " takes "
                                       + optionList (table) + ")\n");

        // Without its plug-in a mode prints this very line, or leaves the missing file to its loader.
        CaptureStdout bare;
        EXPECT_EQ (mode->run ({ table.modeWord }), 1);
        if (const juce::String printed (bare.text()); printed.startsWith ("usage: "))
        {
            EXPECT_EQ (printed, "usage: " + line + "\n");
            ++modesWithUsage;
        }
    }
    EXPECT_EQ (modesWithUsage, 13);

    const auto shotLine = uiShotUsageLine();
    EXPECT_TRUE (help.contains ("       " + shotLine + "\n"));
    const auto shotRefusal = parseUiShotArguments ({ "--ui-shot", "out.png", "--bogus" }).problem;
    const auto shotOptions = shotRefusal.fromFirstOccurrenceOf ("--ui-shot takes ", false, false).dropLastCharacters (1);
    ASSERT_TRUE (shotOptions.isNotEmpty()) << shotRefusal;
    const auto shotNames = optionWordsIn (shotOptions);
    EXPECT_EQ (shotNames.size(), 16);
    for (const auto& name : shotNames)
        EXPECT_TRUE (optionWordsIn (shotLine).contains (name)) << name;
}

// The README shows the usage line of every mode as the program prints it, and its command lines name
// no option that no mode takes.
TEST (CommandLineUsage, TheReadmeShowsEveryUsageLine)
{
    const auto section = readmeCommandLineSection();
    ASSERT_TRUE (section.isNotEmpty());

    juce::StringArray known { "--help", "--version", "--test-tips", "--test-report-tabs" };
    std::vector<juce::String> lines { uiShotUsageLine() };
    for (const auto* mode : benchModes())
        lines.push_back (benchUsageLine (mode->arguments()));
    for (const auto& line : lines)
    {
        EXPECT_TRUE (section.contains (line + "\n")) << line;
        known.addArray (optionWordsIn (line));
    }

    for (const auto& readmeLine : juce::StringArray::fromLines (section))
    {
        if (! readmeLine.startsWith ("    "))
            continue;
        for (const auto& word : optionWordsIn (readmeLine))
            EXPECT_TRUE (known.contains (word)) << word << " in: " << readmeLine;
    }
}
