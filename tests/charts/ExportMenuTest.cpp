#include "charts/exports/VhExportMenu.h"

#include "support/ExportHostStandIn.h"

#include <gtest/gtest.h>

namespace
{
// Gives a test its own path for exports and removes it with everything inside on leaving the
// scope, also when an assertion ends the test early.
struct ExportMenuFolder
{
    ~ExportMenuFolder() { file.deleteRecursively(); }
    juce::File file = juce::File::createTempFile ("export-menu");
};

// The menu as lines: "# header", "--", "id label" with " (off)" for a disabled entry.
juce::StringArray menuLines (const VhExportHost& host)
{
    juce::StringArray out;
    for (const auto& e : buildExportMenu (host))
    {
        if (e.kind == VhExportMenuEntry::Kind::header)
            out.add ("# " + e.label);
        else if (e.kind == VhExportMenuEntry::Kind::separator)
            out.add ("--");
        else
            out.add (juce::String (e.id) + " " + e.label + (e.enabled ? "" : " (off)"));
    }
    return out;
}

// The leading numbers are the ids the choice handler takes. They don't follow the order in the
// menu, so moving an entry must not renumber it.
const juce::StringArray aiEntries { "# FOR AN AI CHAT - every tab, both slots", "14 COPY FOR AI (Cmd/Ctrl+Shift+C)",
                                    "13 Save as text file (.md)" };
const juce::StringArray tabEntries { "1 PNG card - 16:9 (1920 x 1080)",
                                     "2 PNG card - 16:9 (3840 x 2160)",
                                     "9 PNG card - 1:1 square (1080 x 1080)",
                                     "10 PNG card - 9:16 vertical (1080 x 1920)",
                                     "6 PNG scoreboard (big numbers, no chart)",
                                     "--",
                                     "3 MP4 reveal video - 16:9 (1080p60)",
                                     "11 MP4 reveal video - 9:16 vertical (1080 x 1920)",
                                     "--",
                                     "4 CSV data",
                                     "5 JSON data" };

// Puts the expected menu together from its sections, so each case spells out only the lines that
// differ.
juce::StringArray joinedLines (std::initializer_list<juce::StringArray> parts)
{
    juce::StringArray all;
    for (const auto& p : parts)
        all.addArray (p);
    return all;
}
} // namespace

TEST (ExportMenu, SectionsFollowTheTabAndThePage)
{
    testsupport::ExportHostStandIn host;
    host.anyResult = true;
    host.currentResult = true;
    host.tab = VhTab::distortion;
    EXPECT_EQ (menuLines (host), joinedLines ({ aiEntries, { "--", "# EXPORT DISTORTION" }, tabEntries,
                                       { "--", "8 PNG checkup card (overall grade) (off)" } }));

    // These two tabs show their header although none of the image, video or data entries follow
    // it, even with a current result.
    for (const auto tab : { VhTab::stress, VhTab::software })
    {
        host.tab = tab;
        EXPECT_EQ (menuLines (host), joinedLines ({ aiEntries, { "--", tab == VhTab::stress ? "# EXPORT STRESS" : "# EXPORT SOFTWARE", "--",
                                                        "8 PNG checkup card (overall grade) (off)" } }));
    }

    // The tab still has its result here; it is the page being shown that takes its export section
    // away.
    host.tab = VhTab::distortion;
    host.pageShown = true; // the overview or shootout page
    host.checkupReady = true;
    EXPECT_EQ (menuLines (host), joinedLines ({ aiEntries, { "--", "8 PNG checkup card (overall grade)" } }));

    host.pageShown = false;
    host.currentResult = false;
    EXPECT_EQ (menuLines (host), joinedLines ({ aiEntries, { "--", "8 PNG checkup card (overall grade)" } }))
        << "a tab without a result has no export section";
}

TEST (ExportMenu, EnablingRules)
{
    testsupport::ExportHostStandIn host;
    EXPECT_EQ (menuLines (host)[1], "14 COPY FOR AI (Cmd/Ctrl+Shift+C) (off)");
    EXPECT_EQ (menuLines (host)[2], "13 Save as text file (.md) (off)");
    host.anyResult = true;
    host.running = true;
    EXPECT_EQ (menuLines (host)[1], "14 COPY FOR AI (Cmd/Ctrl+Shift+C) (off)") << "not while a job runs";
    EXPECT_EQ (menuLines (host)[2], "13 Save as text file (.md)");

    host.currentResult = true;
    host.tab = VhTab::ab;
    EXPECT_TRUE (menuLines (host).contains ("7 WAV residual audio (A - B, raw + boosted) (off)"));
    host.nullResults.resize (1);
    host.nullResults[0].residual = { 0.1f };
    EXPECT_TRUE (menuLines (host).contains ("7 WAV residual audio (A - B, raw + boosted)"));
    // The residual samples are still there, but an error on the result is enough to switch the
    // entry off again.
    host.nullResults[0].error = "aborted";
    EXPECT_TRUE (menuLines (host).contains ("7 WAV residual audio (A - B, raw + boosted) (off)"));

    host.tab = VhTab::yourAudio;
    host.renders.resize (2);
    // The first render has audio and an error, so it doesn't count; the entry comes on once the
    // second has audio without one.
    host.renders[0].wetLeft = { 0.1f };
    host.renders[0].error = "aborted";
    EXPECT_TRUE (menuLines (host).contains ("12 WAV render + what it added (off)"));
    host.renders[1].wetLeft = { 0.1f };
    EXPECT_TRUE (menuLines (host).contains ("12 WAV render + what it added"));
    EXPECT_FALSE (menuLines (host).contains ("7 WAV residual audio (A - B, raw + boosted)"));

    const auto popup = toPopupMenu (buildExportMenu (host));
    juce::Array<int> ids;
    // Headers and separators have the item id 0 in the popup and are skipped. Disabled entries
    // keep their ids, so 14 is listed although the job is still running.
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
        if (it.getItem().itemID != 0)
            ids.add (it.getItem().itemID);
    EXPECT_EQ (ids, juce::Array<int> ({ 14, 13, 1, 2, 9, 10, 6, 3, 11, 4, 5, 12, 8 })) << "every id but the A vs B one";
}

TEST (ExportMenu, EachChoiceRunsItsExport)
{
    ExportMenuFolder folder;
    testsupport::ExportHostStandIn host;
    host.folder = folder.file;
    host.tab = VhTab::ab;
    host.report = "report\n";
    host.nullResults.resize (1);
    host.nullResults[0].residual = { 0.001f, -0.001f };
    // Matches the samples: 20 log10 (0.001) = -60 dB.
    host.nullResults[0].residualPeakDb = -60.0;
    VhMaterialResult render;
    render.wetLeft = { 0.5f };
    host.renders = { render };

    // A popup menu returns 0 when it is dismissed, and 15 and -1 lie just outside the ids in use.
    // None of them may reach the host or write a file.
    for (const auto id : { 0, 15, -1 })
        handleExportChoice (host, id);
    EXPECT_TRUE (host.actions.isEmpty());
    EXPECT_EQ (folder.file.getNumberOfChildFiles (juce::File::findFiles), 0);

    // These choices are passed on to the host instead of writing files here. The last number of a
    // card is its scale: 2 for 1920 pixels of width, 4 for 3840.
    for (const auto id : { 1, 2, 9, 10, 6, 3, 11, 8 })
        handleExportChoice (host, id);
    EXPECT_EQ (host.actions, juce::StringArray ({ "card 0 2", "card 0 4", "card 1 2", "card 2 2", "scoreboard 2", "video 0",
                                                  "video 2", "checkup 2" }));

    // Clears the list first, so a file shown by an earlier choice can't be mistaken for this
    // one's. Exactly one file must be shown; otherwise the text returned matches none of the
    // endings below.
    const auto shownAfter = [&host] (int id)
    {
        host.shownFiles.clear();
        handleExportChoice (host, id);
        return host.shownFiles.size() == 1 ? host.shownFiles[0].getFileName() : juce::String ("nothing shown");
    };
    EXPECT_TRUE (shownAfter (4).endsWith (".csv"));
    EXPECT_TRUE (shownAfter (5).endsWith (".json"));
    EXPECT_TRUE (shownAfter (7).endsWith ("_residual_raw.wav"));
    EXPECT_TRUE (shownAfter (12).endsWith ("_A_rendered.wav"));
    EXPECT_TRUE (shownAfter (13).endsWith ("_ai_report.md"));
    EXPECT_TRUE (host.messages.empty());
    // Copying needs a clipboard, which a Linux machine without a display doesn't offer, so this
    // step is left out where the variable is empty.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
    {
        handleExportChoice (host, 14);
        EXPECT_NE (host.deadlines.reportCopied, 0);
    }
}
