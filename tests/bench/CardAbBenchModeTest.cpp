// "--bench-card-ab" as a user runs it: slots from the command line or from the settings the window
// saved (written here into a temporary home that the child inherits).
#include "core/VhSettings.h"
#include "support/AppProcess.h"
#include "support/CardPictures.h"
#include "support/ReportLines.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

namespace
{
juce::String slotBundlePath (const char* name) { return testplugins::ours (name).getFullPathName(); }

struct CardAbRun
{
    int exitCode = -1;
    juce::StringArray lines;
};

CardAbRun abRun (const juce::StringArray& args)
{
    std::vector<std::string> options { "--bench-card-ab" };
    for (const auto& a : args)
        options.push_back (a.toStdString());
    const auto r = appprocess::run (options, 120000, { "DISPLAY=" });
    EXPECT_TRUE (r.ending.exited) << r.output;
    return { r.ending.exitCode, reportlines::split (r.output) };
}

/** The THD in percent from a "slot N: name  THD x %  alias y dB" line. */
double thdOf (const juce::String& line)
{
    return line.fromFirstOccurrenceOf ("THD ", false, false).upToFirstOccurrenceOf (" %", false, false).getDoubleValue();
}

/** The clipper's state with Drive at 12 dB: a -6 dBFS tone then clips hard at the 0 dBFS ceiling. */
juce::MemoryBlock drivenClipperState()
{
    juce::String error;
    auto clipper = testplugins::load (testplugins::ours ("KeldaraTestClipper"), 48000.0, 512, error);
    EXPECT_NE (clipper, nullptr) << error;
    EXPECT_TRUE (testplugins::setNormalised (*clipper, "Drive", 0.5f));
    juce::MemoryBlock state;
    clipper->getStateInformation (state);
    return state;
}
} // namespace

TEST (CardAbBenchMode, SlotsFromTheSavedSettingsAndTheCommandLine)
{
    const testsupport::TemporaryHome home;
    const auto out = home.home().getChildFile ("cards/out.card.png");
    {
        VhSettings settings;
        settings.saveSlotPath (0, slotBundlePath ("KeldaraTestClipper"));
        settings.saveSlotState (0, drivenClipperState());
        settings.saveSlotPath (1, slotBundlePath ("KeldaraTestEffect"));
        settings.saveNowIfNeeded();
    }

    auto r = abRun ({ out.getFullPathName(), "--nameB", "Wire" });
    EXPECT_EQ (r.exitCode, 0);
    ASSERT_EQ (r.lines.size(), 4) << r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.lines[0].startsWith ("slot 0: KeldaraTestClipper  THD ")) << r.lines[0];
    EXPECT_GT (thdOf (r.lines[0]), 1.0) << "the saved drive clips the tone";
    EXPECT_TRUE (r.lines[1].startsWith ("slot 1: KeldaraTestEffect  THD ")) << "--nameB leaves the slot line";
    EXPECT_EQ (r.lines[2], "card: " + out.getFullPathName());
    const auto scoreboard = out.getSiblingFile ("out.card_scoreboard.png");
    EXPECT_EQ (r.lines[3], "scoreboard: " + scoreboard.getFullPathName());
    EXPECT_EQ (cardpictures::pngSize (out), juce::Point<int> (1920, 1080));
    EXPECT_EQ (cardpictures::pngSize (scoreboard), juce::Point<int> (1920, 1080));

    // A named on the command line loads without the saved state; B still comes from the settings.
    r = abRun ({ out.getFullPathName(), "--slotA", slotBundlePath ("KeldaraTestClipper"), "--scale", "1" });
    EXPECT_EQ (r.exitCode, 0);
    ASSERT_GE (r.lines.size(), 2);
    EXPECT_LT (thdOf (r.lines[0]), 0.01) << r.lines[0];
    EXPECT_TRUE (r.lines[1].startsWith ("slot 1: KeldaraTestEffect")) << r.lines[1];
    EXPECT_EQ (cardpictures::pngSize (out), juce::Point<int> (960, 540));

    r = abRun ({ out.getFullPathName(), "--slotA", "no-such-plugin" });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("error: slot 0 load failed: Could not resolve plugin: no-such-plugin "
                                           "(if it is an AU, the identifier was not found)"));
}

TEST (CardAbBenchMode, UsageAndEmptySlots)
{
    auto r = abRun ({});
    EXPECT_EQ (r.exitCode, 1);
    ASSERT_EQ (r.lines.size(), 1);
    EXPECT_TRUE (r.lines[0].startsWith ("usage: KELDARA --bench-card-ab <out.png|out.mp4> [--freq hz (above 0, below half the rate)]")) << r.lines[0];

    const testsupport::TemporaryHome home;
    r = abRun ({ home.home().getChildFile ("x.png").getFullPathName() });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("error: slot 0 is empty - load a plugin in KELDARA and quit, or pass --slotA <path>"));

    r = abRun ({ home.home().getChildFile ("x.png").getFullPathName(), "--slotA", slotBundlePath ("KeldaraTestEffect") });
    EXPECT_EQ (r.exitCode, 1);
    ASSERT_EQ (r.lines.size(), 2);
    EXPECT_EQ (r.lines[1], "error: slot 1 is empty - load a plugin in KELDARA and quit, or pass --slotB <path>");
}

// A settings file whose nesting only a quote in a comment hid is set aside before the framework's
// parser could overflow its stack on it: the run goes on with empty slots.
TEST (CardAbBenchMode, ACraftedSettingsFileIsSetAsideAndTheRunGoesOn)
{
    const testsupport::TemporaryHome home;
    const auto location = VhSettings::settingsFileLocation();
    ASSERT_TRUE (location.getParentDirectory().createDirectory());
    const auto crafted = "<!-- don't -->\n<PROPERTIES>" + juce::String::repeatedString ("<a>", 200000);
    ASSERT_TRUE (location.replaceWithText (crafted));
    const auto written = location.loadFileAsString();

    const auto r = abRun ({ home.home().getChildFile ("x.png").getFullPathName() });
    EXPECT_EQ (r.exitCode, 1);
    EXPECT_EQ (r.lines, juce::StringArray ("error: slot 0 is empty - load a plugin in KELDARA and quit, or pass --slotA <path>"));
    EXPECT_TRUE (location.getSiblingFile ("KELDARA.settings.unreadable").loadFileAsString() == written) << "kept as it was";
}
