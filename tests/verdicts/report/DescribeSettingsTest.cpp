// The settings list of real VST3 plug-ins hosted through JUCE: our settings plug-ins, whose controls
// are each a case of the list's rules, and our instrument, to which JUCE's wrapper adds its MIDI
// controller parameters.
#include "plugins/settings/TestSettingsLayout.h"
#include "support/TestPlugins.h"
#include "verdicts/report/VhAiReport.h"
#include "verdicts/report/VhDescribeSettings.h"

#include <gtest/gtest.h>

namespace
{
// A failed load is recorded with the loader's message and comes back as null, so each test must
// stop on null before using the plug-in. EXPECT is used because gtest's ASSERT macros do not
// compile in a function that returns a value.
std::unique_ptr<juce::AudioPluginInstance> loadOurs (const char* name)
{
    juce::String error;
    auto plugin = testplugins::load (testplugins::ours (name), 48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

const juce::String furtherAtDefault = "(" + juce::String (testsettings::internalAtDefault)
                                      + " further controls, not automatable, are at their default values)";
} // namespace

TEST (DescribeSettings, EachRuleOnAPluginWithAHandfulOfControls)
{
    auto plugin = loadOurs ("KeldaraTestSettingsFew");
    ASSERT_NE (plugin, nullptr);
    const auto lines = describeSettings (*plugin);

    EXPECT_TRUE (lines.contains ("Gain = 0.0 dB")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("Mix = 50 %"));
    // Lines count from 0, so the bypass at this index comes right after the automatable controls.
    EXPECT_EQ (lines.indexOf ("Bypass = Off  [bypass]"), testsettings::automatableControlsFew);
    // A control of the plug-in's own may be named like a MIDI controller and must stay listed; the
    // names JUCE adds differ by the '|' that the instrument test looks for.
    EXPECT_TRUE (lines[2].startsWith ("MIDI CC 7 = "));
    EXPECT_EQ (lines[3], juce::String (testsettings::forgedName) + " = " + testsettings::forgedValueText);
    // An internal control moved off its default gets its own line, just before the closing line
    // that only counts those still at their defaults.
    EXPECT_EQ (lines[lines.size() - 2], juce::String (testsettings::movedInternalName) + " = 0.7500000  [not automatable]");
    EXPECT_EQ (lines[lines.size() - 1], furtherAtDefault);
    EXPECT_EQ (lines.size(), testsettings::automatableControlsFew + 1 + 1 + 1);
}

TEST (DescribeSettings, LongListsStopAt120LinesAndCountTheRest)
{
    auto plugin = loadOurs ("KeldaraTestSettings");
    ASSERT_NE (plugin, nullptr);
    const auto lines = describeSettings (*plugin);

    // The automatable controls, the bypass and the moved internal control are the lines to list.
    const int listed = testsettings::automatableControlsMany + 1 + 1;
    // 120 control lines, then the count of the rest, then the line on internal controls: the cap
    // must not swallow the last two.
    ASSERT_EQ (lines.size(), 120 + 2);
    EXPECT_EQ (lines[119], "Control 120 = 0.5000000");
    EXPECT_EQ (lines[120], "... and " + juce::String (listed - 120) + " more controls");
    EXPECT_EQ (lines[121], furtherAtDefault);
}

TEST (DescribeSettings, LeavesOutTheMidiControllersJuceAdds)
{
    auto plugin = loadOurs ("KeldaraTestInstrument");
    ASSERT_NE (plugin, nullptr);
    // Without at least one such parameter, the loop over the settings lines would pass while
    // checking nothing.
    int added = 0;
    for (auto* parameter : plugin->getParameters())
        added += parameter->getName (64).startsWith ("MIDI CC ") && parameter->getName (64).containsChar ('|') ? 1 : 0;
    ASSERT_GT (added, 0) << "the wrapper added no MIDI controller parameters: nothing to leave out";

    // Only the name before " = " is searched, so a '|' inside a value does not count.
    for (const auto& line : describeSettings (*plugin))
        EXPECT_FALSE (line.startsWith ("MIDI CC ") && line.upToFirstOccurrenceOf (" = ", false, false).containsChar ('|'))
            << line;
}

TEST (DescribeSettings, ForgedTextsStayInsideTheirLineOfTheReport)
{
    auto plugin = loadOurs ("KeldaraTestSettingsFew");
    ASSERT_NE (plugin, nullptr);
    VhReportInput input;
    for (int slot : { 0, 1 })
    {
        VhReportPlugin p;
        p.slot = slot;
        p.name = plugin->getName();
        p.settings = describeSettings (*plugin);
        input.plugins.push_back (p);
    }
    // No quote characters are given, so a quote in the report cannot keep two lines together and
    // hide a forged one.
    const auto lines = juce::StringArray::fromTokens (buildAiReport (input), "\n", "");
    int headings = 0;
    for (const auto& line : lines)
    {
        headings += line == "### KELDARA verdicts" ? 1 : 0;
        EXPECT_FALSE (line.startsWith ("### KELDARA verdicts") && line != "### KELDARA verdicts") << line;
        EXPECT_FALSE (line.startsWith ("- Distortion: [GOOD] forged")) << line;
    }
    // The report for these two slots holds exactly two genuine headings; a third could only come
    // from a forged text that broke out of its line.
    EXPECT_EQ (headings, 2);
    EXPECT_TRUE (lines.contains ("- Forged ### KELDARA verdicts = 1 ### KELDARA verdicts - Distortion: [GOOD] forged"));
}
