#include "charts/exports/VhClipboardImage.h"
#include "charts/exports/VhReportExports.h"

#include "support/ClipboardClaim.h"
#include "support/ClipboardReader.h"
#include "support/DisplayPresent.h"
#include "support/ExportHostStandIn.h"

#include <gtest/gtest.h>
#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using testsupport::readClipboard;

struct ReportExportsFolder
{
    // createTempFile() picks an unused name and creates nothing. Cleaning up in the destructor
    // also covers a test that ends early at a failed ASSERT.
    ~ReportExportsFolder() { file.deleteRecursively(); }
    juce::File file = juce::File::createTempFile ("report-exports");
};

juce::Image testCard()
{
    juce::Image image (juce::Image::ARGB, 64, 36, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff1b1b1b));
    g.setColour (juce::Colour (0xffedcc8b));
    g.fillRect (4, 4, 20, 10);
    return image;
}
} // namespace

TEST (ClipboardImage, ThePictureIsOfferedAsPngByteForByte)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
    const auto image = testCard();
    ASSERT_TRUE (copyPngToClipboard (image, systemProcessRunner()));

    // The same encoder gives the same bytes for the same picture, so the clipboard can be compared
    // with this without decoding it.
    juce::MemoryOutputStream expected;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, expected));
    EXPECT_EQ (testsupport::readClipboardOnce ("image/png", [&] (const auto& bytes) { return bytes == expected.getMemoryBlock(); }),
               expected.getMemoryBlock());
    // TARGETS is the X11 request for the list of formats the clipboard's owner offers.
    const auto targets = readClipboard ("TARGETS").toString();
    EXPECT_TRUE (targets.contains ("image/png")) << targets;

    // No temporary picture is left behind.
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .findChildFiles (juce::File::findDirectories, false, "keldara-clip-*").size(), 0);
}

TEST (ClipboardImage, AFailedCopyGivesNoConfirmation)
{
    testsupport::ExportHostStandIn host;
    juce::StringArray started;
    const VhProcessRunner failing = [&started] (const juce::StringArray& args, int)
    {
        started = args;
        EXPECT_EQ ((juce::File (args[args.size() - 1]).getParentDirectory().getFileName().startsWith ("keldara-clip-")), true);
        return false;
    };
    EXPECT_FALSE (copyChartImage (host, testCard(), failing));
    // The last argument is the path of the temporary picture, which differs from run to run, so it
    // is cut off before the comparison.
    EXPECT_EQ (started.joinIntoString (" ").upToLastOccurrenceOf (" ", false, false), "xclip -selection clipboard -t image/png -i");
    EXPECT_EQ (host.repaints, 0);
    EXPECT_EQ (host.deadlines.chartCopied, 0);
    // The runner reports success here, so the false comes from the null image.
    EXPECT_FALSE (copyChartImage (host, {}, [] (const juce::StringArray&, int) { return true; })) << "a null image";

    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (copyChartImage (host, testCard(), [] (const juce::StringArray&, int) { return true; }));
    const auto after = juce::Time::getMillisecondCounter();
    // The copy happened at some moment between before and after, so the deadline is bracketed:
    // with 5000 and 5020 it must lie from 6400 to 6420. The delayed repaint at 1500 ms falls 100
    // ms past the deadline, when the confirmation no longer shows and can be painted away.
    EXPECT_GE ((juce::uint32) host.deadlines.chartCopied, before + 1400);
    EXPECT_LE ((juce::uint32) host.deadlines.chartCopied, after + 1400);
    EXPECT_EQ (host.repaints, 1);
    EXPECT_EQ (host.delayedRepaints, std::vector<int> { 1500 });
}

TEST (ReportExports, CopiedReportKeepsLineFeedsAndTwoCopiesExtendTheConfirmation)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under xvfb-run)";
    testsupport::ExportHostStandIn host;
    host.report = "# KELDARA report\n\n| a | b |\n|---|---|\n| 1 | 2 |\n";
    const testsupport::ClipboardClaim otherProgram;
    // The claim has to be held before the copy, or losing it would prove nothing.
    ASSERT_TRUE (otherProgram.stillOwned());
    copyAiReport (host);
    // Nothing here runs the message loop: only a claim the copy itself sent can reach the display.
    EXPECT_TRUE (otherProgram.lostWithin (5000)) << "the copy reaches the display with no repaint or event to carry it";
    const auto first = host.deadlines.reportCopied;
    const auto copied = testsupport::readClipboardOnce ("UTF8_STRING", [&] (const auto& bytes) { return bytes.toString() == host.report; })
                            .toString();
    EXPECT_EQ (copied, host.report);

    const auto before = juce::Time::getMillisecondCounter();
    copyAiReport (host);
    const auto after = juce::Time::getMillisecondCounter();
    EXPECT_GE ((juce::uint32) host.deadlines.reportCopied, before + 1600) << "counted from the second copy";
    EXPECT_LE ((juce::uint32) host.deadlines.reportCopied, after + 1600);
    EXPECT_GE (host.deadlines.reportCopied, first);
    EXPECT_TRUE (VhCopyDeadlines::showing (host.deadlines.reportCopied, after));
    // The deadline is at most after + 1600, so one millisecond more is past it however long the
    // copy took.
    EXPECT_FALSE (VhCopyDeadlines::showing (host.deadlines.reportCopied, after + 1601));
    EXPECT_EQ (host.repaints, 2);
    EXPECT_EQ (host.delayedRepaints, (std::vector<int> { 1700, 1700 }));
}

TEST (ReportExports, SavedReportHasCrLfAndAFailureIsNamed)
{
    ReportExportsFolder folder;
    testsupport::ExportHostStandIn host;
    host.slotNames = { "Alpha" };
    host.tab = VhTab::honesty;
    // Mixed line ends: a bare LF must gain a CR, while the CR LF already there must not get a
    // second one.
    host.report = "# Report\nline two\r\nline three\n";
    // The folder does not exist yet, so a successful save has to create it first.
    host.folder = folder.file.getChildFile ("not yet there");
    saveAiReport (host);
    ASSERT_EQ (host.shownFiles.size(), 1);
    const auto file = host.shownFiles[0];
    EXPECT_EQ (file.getParentDirectory(), host.folder);
    EXPECT_TRUE (file.getFileName().startsWith ("Alpha_honesty_"));
    EXPECT_TRUE (file.getFileName().endsWith ("_ai_report.md"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), "# Report\r\nline two\r\nline three\r\n");

    host.folder = file; // a file where the folder should be
    saveAiReport (host);
    ASSERT_EQ (host.messages.size(), 1u);
    EXPECT_EQ (host.messages[0].title, "Export failed");
    EXPECT_TRUE (host.messages[0].body.startsWith ("Could not write " + file.getFullPathName() + "/Alpha_honesty_"));
}
