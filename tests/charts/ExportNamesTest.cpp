#include "charts/exports/VhChartDataFiles.h"
#include "charts/exports/VhExportNames.h"

#include "support/ExportHostStandIn.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdlib.h>

TEST (ExportNames, BaseNameJoinsTheFilteredNamesTheTabWordAndTheStamp)
{
    // juce::Time counts months from 0, so 2 is March. The 250 ms do not appear in the stamp.
    const juce::Time when (2026, 2, 7, 9, 5, 3, 250, true); // 7 March 2026, 09:05:03.250 local
    struct Case
    {
        juce::StringArray names;
        VhTab tab;
        const char* expected;
    };
    // Spaces become hyphens and other characters outside the allowed set are dropped: "EQ > Comp
    // (off)" loses ">", "(" and ")" and keeps both spaces around ">", giving "EQ--Comp-off". If
    // the second name filters to nothing, "_vs_" stays; if the first does, only the second name
    // remains.
    const std::vector<Case> cases {
        { {}, VhTab::distortion, "varnholt_distortion_20260307-090503" },
        { { "Beta Comp" }, VhTab::compression, "Beta-Comp_compression_20260307-090503" },  // only B loaded
        { { "Alpha EQ", "Beta Comp" }, VhTab::distortion, "Alpha-EQ_vs_Beta-Comp_distortion_20260307-090503" },
        { { "EQ > Comp (off)" }, VhTab::ab, "EQ--Comp-off_a-vs-b_20260307-090503" },
        { { "Alpha", "***" }, VhTab::yourAudio, "Alpha_vs__your-audio_20260307-090503" },  // B's piece empty
        { { "***", "Beta" }, VhTab::frequency, "Beta_frequency_20260307-090503" },    // A's piece empty
        { { "++", "**" }, VhTab::stress, "varnholt_stress_20260307-090503" },
        { { "Ünïcode/Plug" }, VhTab::software, "ncodePlug_software_20260307-090503" },
    };
    const std::regex shape ("^[A-Za-z0-9_-]+_[a-z0-9-]+_[0-9]{8}-[0-9]{6}$");
    for (const auto& c : cases)
    {
        const auto name = exportBaseName (c.names, c.tab, when);
        EXPECT_EQ (name, c.expected);
        EXPECT_TRUE (std::regex_match (name.toStdString(), shape)) << name;
    }
}

TEST (ExportNames, ExportsFolderLiesOnTheDesktopElseInTheHomeFolder)
{
    // The steps build on one another in a single home: no desktop, then a Desktop folder, then a
    // configured one that wins although Desktop still exists. The answer must therefore be worked
    // out anew on each call.
    const testsupport::TemporaryHome home;
    EXPECT_EQ (defaultExportsFolder(), home.home().getChildFile ("KELDARA Exports")) << "no desktop folder";
    EXPECT_FALSE (defaultExportsFolder().exists()) << "nothing is created";

    ASSERT_TRUE (home.home().getChildFile ("Desktop").createDirectory());
    EXPECT_EQ (defaultExportsFolder(), home.home().getChildFile ("Desktop/KELDARA Exports"));

    const auto own = home.home().getChildFile ("My Desk");
    ASSERT_TRUE (own.createDirectory());
    // File::create also makes the missing .config folder, which the text written next needs.
    ASSERT_TRUE (home.home().getChildFile (".config/user-dirs.dirs").create());
    // The value holds $HOME and a space, so it must be expanded and read up to the closing quote.
    ASSERT_TRUE (home.home().getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_DESKTOP_DIR=\"$HOME/My Desk\"\n"));
    EXPECT_EQ (defaultExportsFolder(), own.getChildFile ("KELDARA Exports"));
}

TEST (ExportNames, WithoutAUsableHomeThereIsNoExportsFolderAndAnExportSaysSo)
{
    const testsupport::TemporaryHome home;
    const auto aFile = home.home().getChildFile ("a file");
    ASSERT_TRUE (aFile.replaceWithText ("x"));
    struct Case
    {
        std::string home;
        juce::String reason;
    };
    const Case cases[] = { { "", "HOME is empty" },
                           { "relative/home", "HOME (relative/home) is not an absolute path" },
                           { aFile.getFullPathName().toStdString(), "HOME (" + aFile.getFullPathName() + ") is not a folder" } };
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = ::getenv ("HOME");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.home);
        ::setenv ("HOME", c.home.c_str(), 1);
        EXPECT_EQ (defaultExportsFolder(), juce::File());
        EXPECT_EQ (noExportsFolderText(), "There is no folder for exports (" + c.reason + ")");

        testsupport::ExportHostStandIn host;
        // An empty juce::File stands for "no folder", and the export must turn it into a message.
        host.folder = defaultExportsFolder();
        exportData (host, false);
        ASSERT_EQ (host.messages.size(), 1u);
        EXPECT_EQ (host.messages[0].title, "Export failed");
        EXPECT_EQ (host.messages[0].body, noExportsFolderText());
        EXPECT_TRUE (host.shownFiles.isEmpty());
    }
    ::setenv ("HOME", saved.c_str(), 1);
}

TEST (ExportNames, FailuresNameTheFileAndSuccessShowsIt)
{
    testsupport::ExportHostStandIn host;
    const juce::File target ("/tmp/some folder/x.csv");
    // Without a cause the message ends after the path, with no empty brackets.
    reportExport (host, VhFileWrite::failed ({}), target);
    reportExport (host, VhFileWrite::failed ("no space left on device"), target);
    ASSERT_EQ (host.messages.size(), 2u);
    EXPECT_EQ (host.messages[0].title, "Export failed");
    EXPECT_EQ (host.messages[0].body, "Could not write /tmp/some folder/x.csv");
    EXPECT_EQ (host.messages[1].body, "Could not write /tmp/some folder/x.csv (no space left on device)");
    EXPECT_TRUE (host.messages[0].isError);
    EXPECT_TRUE (host.shownFiles.isEmpty());

    reportExport (host, VhFileWrite::written(), target);
    EXPECT_EQ (host.shownFiles, juce::Array<juce::File> ({ target }));
    // Still the two earlier failures: success adds no message.
    EXPECT_EQ (host.messages.size(), 2u);
}
