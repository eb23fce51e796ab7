// What the real main component lets the user take out of it: the EXPORT menu, the files it
// writes, the markdown report and the chart card on the clipboard, and the keys and menu items
// that reach them. One FREQUENCY run of our test effect at +6 dB serves the measured tests; its
// files land in the exports folder of a temporary home.
#include "charts/exports/VhExportMenu.h"
#include "mainwindow/VhMainComponent.h"
#include "mainwindow/VhMenu.h"
#include "mainwindow/VhSelfTestFlag.h"
#include "panels/VhMessage.h"
#include "support/Appended.h"
#include "support/ClipboardReader.h"
#include "support/DisplayPresent.h"
#include "support/ModifierKeys.h"
#include "support/MouseEvents.h"
#include "support/ReportLines.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"
#include "support/WindowPointer.h"
#include "uikit/ZuPopup.h"
#include "uikit/ZuPopupDetail.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The menu as lines: "# header", "--" for a separator, "id label" or "id label (off)". */
juce::StringArray entryLines (const std::vector<VhExportMenuEntry>& entries)
{
    // An item gives its id and no label, so rewording a label does not break the expected lists. A
    // disabled item with id 8 becomes "8 (off)"; headers keep their text.
    juce::StringArray out;
    for (const auto& e : entries)
    {
        switch (e.kind)
        {
            case VhExportMenuEntry::Kind::header: out.add ("# " + e.label); break;
            case VhExportMenuEntry::Kind::separator: out.add ("--"); break;
            case VhExportMenuEntry::Kind::item: out.add (juce::String (e.id) + (e.enabled ? "" : " (off)")); break;
        }
    }
    return out;
}

// Builds the File menu anew on each call, so the answer reflects the state of the moment. Only its
// top level is searched; an id that is not there fails the test and counts as disabled.
bool fileItemEnabled (VhMenu& menu, int id)
{
    const auto file = menu.getMenuForIndex (1, "File");
    for (juce::PopupMenu::MenuItemIterator it (file); it.next();)
        if (it.getItem().itemID == id)
            return it.getItem().isEnabled;
    ADD_FAILURE() << "no item " << id;
    return false;
}

// Each test starts with a component built as a self-test, short sweeps and a process runner that
// notes programs instead of starting them. Measured tests call loadEffectAtPlus6Db() and then
// measureFrequency(); others put fabricated results into the tabs, which is enough for menus and
// keys.
struct MainExports : ::testing::Test
{
    // First among the members, so it is there before the component and outlives it.
    testsupport::TemporaryHome home;
    std::unique_ptr<VhMainComponent> main;
    juce::StringArray started; // programs the window started, other than xclip

    MainExports()
    {
        // Raised only while the component is constructed, then lowered again.
        VhSelfTestFlag::set (true);
        main = std::make_unique<VhMainComponent>();
        VhSelfTestFlag::set (false);
        // The clipboard goes through the real xclip; the file manager is only noted.
        main->exports().setProcessRunner ([this, real = systemProcessRunner()] (const juce::StringArray& args, int waitMs) {
            // The first argument is the program. xclip goes to the runner that was copied into the
            // lambda, with its wait time unchanged.
            if (args[0] == "xclip")
                return real (args, waitMs);
            started.add (args.joinIntoString (" "));
            // Reports success, so the window believes that the file manager opened and puts up no
            // message.
            return true;
        });
        auto curveParams = main->tab<VhFrequencyTab>().curveParams();
        curveParams.sweepSeconds = 1.0;
        curveParams.tailSeconds = 0.5;
        main->tab<VhFrequencyTab>().setCurveParams (curveParams);
    }

    // The runner writes to started through this. Members are destroyed in reverse order, so
    // without the reset started would go before the component that can still call the runner.
    ~MainExports() override { main.reset(); }

    void loadEffectAtPlus6Db()
    {
        juce::String error;
        auto& slot = *main->tabContext().pluginSlots().getSlot (0);
        // The error text filled in by the load becomes the failure message.
        ASSERT_TRUE (slot.loadFromPath (testplugins::ours ("KeldaraTestEffect").getFullPathName(), error, -1)) << error;
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Mode", "Gain"));
        ASSERT_TRUE (testplugins::setByText (*slot.firstPlugin(), "Gain", "6"));
    }

    // Needs a loaded slot. It leaves exactly one curve without an error, which the tests then read
    // with front().
    void measureFrequency()
    {
        main->selectTab (VhTab::frequency);
        main->runs().startMeasurement();
        ASSERT_TRUE (main->measurementRunning());
        ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! main->measurementRunning(); }, 120000));
        ASSERT_TRUE (testsupport::deliverQueuedMessages());
        ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().size(), 1u);
        ASSERT_EQ (main->tab<VhFrequencyTab>().curveResults().front().error, "");
    }

    /** Runs an export menu choice; the file it wrote is the one it showed. */
    juce::File exportChoice (int id)
    {
        // Counted before the choice, because one test exports several files and started keeps
        // growing.
        const auto before = started.size();
        handleExportChoice (main->exports(), id);
        // One more program means that the export reached its last step, showing the file.
        EXPECT_EQ (started.size(), before + 1) << "the written file is shown in the file manager";
        return juce::File (main->exports().lastExportPath());
    }

    /** The clipboard's text, once the program's copy has reached the display server. */
    juce::String clipboardTextOnceItIs (const juce::String& expected)
    {
        // The whole text is compared, so that older clipboard content is not taken for the new
        // copy.
        return testsupport::readClipboardOnce ("UTF8_STRING", [&] (const auto& bytes) { return bytes.toString() == expected; }).toString();
    }
};
} // namespace

TEST_F (MainExports, WithoutAResultTheMenuOffersNothingAndTheKeysDoNothing)
{
    // The overview is a page of its own; it is turned off so that the tab is what the menu and the
    // keys refer to.
    main->viewState().setOverviewShown (false);
    main->selectTab (VhTab::frequency);
    EXPECT_EQ (entryLines (buildExportMenu (main->exports())),
               (juce::StringArray { "# FOR AN AI CHAT - every tab, both slots", "14 (off)", "13 (off)", "--", "8 (off)" }));

    VhMenu menu (*main);
    EXPECT_FALSE (fileItemEnabled (menu, VhMenu::exportResults));
    EXPECT_FALSE (fileItemEnabled (menu, VhMenu::copyCard));
    // Revealing the folder needs no result, so it stays enabled.
    EXPECT_TRUE (fileItemEnabled (menu, VhMenu::revealExports));

    // E, Ctrl+C and Ctrl+Shift+C are the window's keys even when they have nothing to do.
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('e', {}, 'e')));
    // The key counts as handled, yet no popup may be open under the export menu's opener.
    EXPECT_FALSE (ZuPopup::isOpen ({ main.get(), 900 }));
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('c', juce::ModifierKeys (testsupport::ctrl), 0x03)));
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('c', juce::ModifierKeys (testsupport::ctrl | testsupport::shift), 0x03)));
    // Zero means that nothing has been copied yet; a copy sets the time at which its flash ends.
    EXPECT_EQ (main->exports().copiedUntil(), 0u) << "no flash without a card";
    EXPECT_EQ (main->exports().reportCopiedUntil(), 0u);
    EXPECT_TRUE (started.isEmpty());
}

TEST_F (MainExports, ItemsFollowWhereTheResultIsAndWhatThePageShows)
{
    // A fabricated result is enough to make the tab count as having one, with no plug-in and no
    // run.
    VhStressResult stress;
    stress.pluginName = "Fabricated";
    // takeMeasured() is given the full list, hence the append to the existing results.
    main->tab<VhStressTab>().takeMeasured (testsupport::appended (main->tab<VhStressTab>().stressResults(), stress));
    main->selectTab (VhTab::stress);
    main->viewState().setOverviewShown (false);

    // STRESS names its section but has no picture or data exports.
    EXPECT_EQ (entryLines (buildExportMenu (main->exports())),
               (juce::StringArray { "# FOR AN AI CHAT - every tab, both slots", "14", "13", "--", "# EXPORT STRESS", "--", "8 (off)" }));
    // One menu object serves the checks below, since fileItemEnabled() asks it for a new File menu
    // each time.
    VhMenu menu (*main);
    EXPECT_TRUE (fileItemEnabled (menu, VhMenu::exportResults));
    EXPECT_TRUE (fileItemEnabled (menu, VhMenu::copyCard));

    // On a page nothing is copied as a card, but the results still export.
    main->viewState().setOverviewShown (true);
    EXPECT_TRUE (fileItemEnabled (menu, VhMenu::exportResults));
    EXPECT_FALSE (fileItemEnabled (menu, VhMenu::copyCard));
    // The command is sent directly, past the disabled item, to show that the action itself also
    // refuses.
    menu.menuItemSelected (VhMenu::copyCard, 1);
    EXPECT_EQ (main->exports().copiedUntil(), 0u);

    // A failed null test leaves its residual out.
    VhNullResult failed;
    // A non-empty error is what makes the result a failed one.
    failed.error = "could not align";
    main->tab<VhAbTab>().takeMeasured (testsupport::appended (main->tab<VhAbTab>().nullResults(), failed));
    main->selectTab (VhTab::ab);
    main->viewState().setOverviewShown (false);
    // Item 7 is the residual: still listed on the A/B tab, but disabled.
    EXPECT_TRUE (entryLines (buildExportMenu (main->exports())).contains ("7 (off)"));

    // While a job runs the report is not copied.
    std::atomic<bool> release { false };
    // A job that only idles until it is released. It also watches threadShouldExit(), so the
    // engine can end it without the release. It refers to release by reference, so that variable
    // has to outlive the job.
    ASSERT_TRUE (main->tabContext().measurementEngine().start ([&] { while (! release && ! main->tabContext().measurementEngine().threadShouldExit()) juce::Thread::sleep (2); }, [] {}));
    EXPECT_TRUE (entryLines (buildExportMenu (main->exports())).contains ("14 (off)"));
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('c', juce::ModifierKeys (testsupport::ctrl | testsupport::shift), 0x03)));
    // The key was handled above, but no report was copied and no flash set.
    EXPECT_EQ (main->exports().reportCopiedUntil(), 0u);
    release = true;
    // The job must be over before release goes out of scope.
    ASSERT_TRUE (testsupport::waitUntil ("the job to end", [this] { return ! main->measurementRunning(); }));
}

// Follows one measured gain of +6 dB through each way out: the report, the CSV, JSON, PNG and
// markdown files, and the clipboard. The clipboard part comes last because it needs a display.
TEST_F (MainExports, OurEffectAtPlus6DbReadsSoInTheReportTheFilesAndTheClipboard)
{
    loadEffectAtPlus6Db();
    measureFrequency();
    // The report and the CSV identify the plug-in by its display name.
    const auto name = main->tabContext().pluginSlots().getSlot (0)->getDisplayName();

    // The report: the plug-in's section and its measured gain.
    const auto report = main->exports().buildAiReport();
    EXPECT_TRUE (report.contains (name)) << report;
    // Picks the number that follows the label, so the check does not depend on the rest of the
    // line.
    EXPECT_NEAR (reportlines::numberAfter (report, "- Gain at 1 kHz "), 6.0, 0.05) << report;

    EXPECT_EQ (entryLines (buildExportMenu (main->exports())),
               (juce::StringArray { "# FOR AN AI CHAT - every tab, both slots", "14", "13", "--", "# EXPORT FREQUENCY", "1",
                                    "2", "9", "10", "6", "--", "3", "11", "--", "4", "5", "--", "8 (off)" }));

    // The files, read back.
    const auto csv = exportChoice (4);
    ASSERT_TRUE (csv.existsAsFile()) << csv.getFullPathName();
    // Shows that the file landed in the exports folder and not elsewhere.
    EXPECT_TRUE (csv.isAChildOf (main->exports().exportsFolder()));
    EXPECT_TRUE (csv.getFileName().contains ("_frequency_")) << csv.getFileName();
    // The search starts 1000 Hz away from its target. The NaN makes the final comparison fail if
    // no row was accepted, where a number might pass by chance.
    double nearestX = 0.0, yAtNearest = std::nan ("");
    juce::StringArray csvLines;
    csvLines.addLines (csv.loadFileAsString());
    for (const auto& line : csvLines)
    {
        juce::StringArray cells;
        // Commas inside quotes do not split a cell. The quotes stay in the tokens, so the name is
        // looked for with contains() and not by equality.
        cells.addTokens (line, ",", "\"");
        // Keeps the rows of three cells, label, x and y, that belong to the plug-in. Header lines
        // and the "(min)" trace are passed over.
        if (cells.size() != 3 || ! cells[0].contains (name) || cells[0].contains ("(min)"))
            continue;
        const auto x = cells[1].getDoubleValue();
        // Strictly nearer wins, so on a tie the earlier row stays: after 990, a row at 1010
        // changes nothing.
        if (std::abs (x - 1000.0) < std::abs (nearestX - 1000.0))
            nearestX = x, yAtNearest = cells[2].getDoubleValue();
    }
    // Makes sure that the point found really lies near 1 kHz, between 970 and 1030, before its
    // value is judged.
    EXPECT_NEAR (nearestX, 1000.0, 30.0);
    EXPECT_NEAR (yAtNearest, 6.0, 0.1) << "the trace at 1 kHz";

    // Text that is not valid JSON parses to an empty value, so the checks below would fail rather
    // than crash.
    const auto json = juce::JSON::parse (exportChoice (5).loadFileAsString());
    EXPECT_EQ (json["tool"].toString(), "KELDARA");
    EXPECT_EQ (json["analyzer"].toString(), "FREQUENCY");
    EXPECT_EQ (json["settings"].toString(), main->exports().methodologyLine());
    EXPECT_TRUE (json["settings"].toString().startsWith ("48 kHz - left ch - log sweep")) << json["settings"].toString();
    ASSERT_TRUE (json["traces"].isArray());
    EXPECT_GE (json["traces"].size(), 1);

    struct Card
    {
        int id, width, height;
    };
    // The three picture items differ in shape: landscape, square and portrait.
    for (const auto card : { Card { 1, 1920, 1080 }, Card { 9, 1080, 1080 }, Card { 10, 1080, 1920 } })
    {
        // Decodes the file just written, so the size is that of the real image and not of the
        // request.
        const auto png = juce::ImageFileFormat::loadFrom (exportChoice (card.id));
        ASSERT_TRUE (png.isValid()) << card.id;
        EXPECT_EQ (png.getWidth(), card.width) << card.id;
        EXPECT_EQ (png.getHeight(), card.height) << card.id;
    }

    const auto md = exportChoice (13);
    EXPECT_TRUE (md.getFileName().endsWith ("_ai_report.md"));
    const auto mdText = md.loadFileAsString();
    EXPECT_TRUE (mdText.contains ("\r\n"));
    // With each CR LF pair removed, any line feed left over would be a bare one.
    EXPECT_FALSE (mdText.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    // Apart from its line ends the file is the same text that the report builder returns.
    EXPECT_EQ (mdText.replace ("\r\n", "\n"), main->exports().buildAiReport());

    // Reveal Exports Folder shows the folder that holds them.
    VhMenu menu (*main);
    // Cleared so that the count below covers only the reveal, not the exports before it.
    started.clear();
    menu.menuItemSelected (VhMenu::revealExports, 1);
    ASSERT_EQ (started.size(), 1);
    // The folder may be passed as a URI, with the space written as %20, or as a plain path.
    EXPECT_TRUE (started[0].contains ("KELDARA%20Exports") || started[0].contains ("KELDARA Exports")) << started[0];

    // The skip comes this late on purpose: the checks above have already run without a display,
    // and their failures still count.
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "the clipboard needs a display (the suite runs under xvfb-run)";

    // Ctrl+C: the card of the tab on the clipboard as a 1920 x 1080 PNG, and the flash.
    main->viewState().setOverviewShown (false);
    // Taken before the key press, so the end of the flash can be checked from below without
    // knowing the exact moment of the copy.
    const auto before = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('c', juce::ModifierKeys (testsupport::ctrl), 0x03)));
    EXPECT_GE (main->exports().copiedUntil(), before + 1400);
    // Decides when the clipboard holds the new card; anything that does not decode to this size is
    // taken as not there yet.
    const auto isTheCard = [] (const juce::MemoryBlock& bytes)
    {
        const auto image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
        return image.getWidth() == 1920 && image.getHeight() == 1080;
    };
    const auto pngBytes = testsupport::readClipboardOnce ("image/png", isTheCard);
    // TARGETS is the list of formats that the clipboard's owner offers.
    EXPECT_TRUE (testsupport::readClipboard ("TARGETS").toString().contains ("image/png"));
    const auto pasted = juce::ImageFileFormat::loadFrom (pngBytes.getData(), pngBytes.getSize());
    ASSERT_TRUE (pasted.isValid());
    EXPECT_EQ (pasted.getWidth(), 1920);
    EXPECT_EQ (pasted.getHeight(), 1080);

    // Ctrl+Shift+C: the report as text, with its own flash.
    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('c', juce::ModifierKeys (testsupport::ctrl | testsupport::shift), 0x03)));
    EXPECT_GT (main->exports().reportCopiedUntil(), before);
    // Compared with the report built at the start of the test, so it also shows that exporting did
    // not change the report.
    EXPECT_EQ (clipboardTextOnceItIs (report), report);
}

// Three curves with gains of 6, 3 and -20 dB compete for the report, so the number it prints tells
// which one was used.
TEST_F (MainExports, WhileLiveFillsTheCurvesTheReportDescribesTheHeldPrecisionCurveOfTheLoadedPlugIn)
{
    loadEffectAtPlus6Db();
    measureFrequency();
    const auto measured = main->tab<VhFrequencyTab>().curveResults().front();

    // A live curve in the list, the precision curve held aside, and a held curve of a plug-in that
    // has since left the slot.
    auto live = measured;
    live.gainAt1kDb = -20.0;
    auto swappedOut = measured;
    swappedOut.pluginName = "Swapped Out";
    swappedOut.gainAt1kDb = 3.0;
    main->tab<VhFrequencyTab>().takeMeasured (std::vector<VhCurveResult> { swappedOut, measured });
    // Must follow takeMeasured(): the live list takes the place of the measured curves, which are
    // then held aside.
    main->tab<VhFrequencyTab>().takeLive ({ live });

    const auto report = main->exports().buildAiReport();
    EXPECT_NEAR (reportlines::numberAfter (report, "- Gain at 1 kHz "), 6.0, 0.05) << report;
    // The report writes gains with two decimals, so these texts would appear if the live or the
    // swapped-out curve were described.
    EXPECT_FALSE (report.contains ("Gain at 1 kHz -20.00"));
    EXPECT_FALSE (report.contains ("Gain at 1 kHz 3.00"));
    EXPECT_FALSE (report.contains ("Swapped Out"));
}

TEST_F (MainExports, TheEKeyAndTheExportButtonOpenTheMenuAtTheButton)
{
    main->addToDesktop (0);
    main->setVisible (true);
    // Without a result the E key opens nothing, so the tab is given a fabricated one.
    VhStressResult stress;
    stress.pluginName = "Fabricated";
    main->tab<VhStressTab>().takeMeasured (testsupport::appended (main->tab<VhStressTab>().stressResults(), stress));
    main->selectTab (VhTab::stress);
    // The component and number under which the export menu is registered; isOpen() finds the popup
    // by them.
    const ZuPopup::Opener exportMenu { main.get(), 900 };

    EXPECT_TRUE (main->keyPressed (juce::KeyPress ('E', juce::ModifierKeys (testsupport::shift), 'E')));
    ASSERT_TRUE (ZuPopup::isOpen (exportMenu));
    // Opened by the key, the menu must still hang from the button and not from wherever the
    // pointer is.
    EXPECT_EQ (ZuPopup::detail::openPopups().entries.back()->area, testsupport::buttonBox (*main, "export").toNearestInt());
    ZuPopup::detail::closeFrom (0);
    // Closing takes a moment. Until it is done, the check after the click could be met by the
    // first menu.
    ASSERT_TRUE (testsupport::waitUntil ("the menu to close", [&] { return ! ZuPopup::isOpen (exportMenu); }));

    auto* exportButton = testsupport::barButton (*main, "export");
    ASSERT_NE (exportButton, nullptr);
    // The click is given in the button's own coordinates, at its centre.
    testsupport::clickAt (*exportButton, exportButton->getLocalBounds().toFloat().getCentre());
    EXPECT_TRUE (ZuPopup::isOpen (exportMenu));
    // Leaves no popup open when the component it belongs to is destroyed.
    ZuPopup::detail::closeFrom (0);
}

TEST_F (MainExports, TheWindowMayGoBeforeTheCopiedFlashEnds)
{
    if (! testsupport::haveDisplay())
        GTEST_SKIP() << "the clipboard needs a display (the suite runs under xvfb-run)";
    // An empty stress result is enough to make the report available.
    main->tab<VhStressTab>().takeMeasured (testsupport::appended (main->tab<VhStressTab>().stressResults(), {}));
    main->exports().copyAiReport();
    // Read now, because the exports object goes with the window.
    const auto flashEnds = main->exports().reportCopiedUntil();
    EXPECT_GE (flashEnds, juce::Time::getMillisecondCounter() + 1500);
    // Destroys the window while the flash is still on and its repaint is pending.
    main.reset();
    // The delayed repaint comes 100 ms after the flash's end and finds no window.
    ASSERT_TRUE (testsupport::waitUntil ("the delayed repaint's time", [flashEnds] {
        // 300 ms after the flash's end is past the repaint, due at 100 ms, with 200 ms to spare.
        return juce::Time::getMillisecondCounter() > flashEnds + 300;
    }));
    EXPECT_TRUE (testsupport::deliverQueuedMessages());
}

TEST_F (MainExports, SaveScoreboardOnTheShootoutPageWritesTheShootoutCard)
{
    main->viewState().setOverviewShown (false);
    main->viewState().setShootoutShown (true);
    // Runs the page's action directly by its id; no plug-in or result is loaded, and the card is
    // written all the same.
    main->runPageAction (-21);
    ASSERT_EQ (started.size(), 1) << "the written file is shown";
    const juce::File card (main->exports().lastExportPath());
    EXPECT_TRUE (card.getFileName().endsWith ("_shootout.png")) << card.getFullPathName();
    const auto image = juce::ImageFileFormat::loadFrom (card);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1920);
    EXPECT_EQ (image.getHeight(), 1080);
}

TEST_F (MainExports, WithNoFileManagerToShowItAnExportSaysWhereItWrote)
{
    // Replaces the fixture's runner with one in which every program fails to start, so started
    // stays empty in this test.
    main->exports().setProcessRunner ([] (const juce::StringArray&, int) { return false; });
    // Gathers the messages now on the window as "title: body", in child order and afresh on each
    // call.
    const auto messageBodies = [this]
    {
        juce::StringArray bodies;
        for (auto* child : main->getChildren())
            if (auto* message = dynamic_cast<VhMessage*> (child))
                bodies.add (message->titleText() + ": " + message->bodyText());
        return bodies;
    };

    main->viewState().setOverviewShown (false);
    main->viewState().setShootoutShown (true);
    main->runPageAction (-21);
    const juce::File card (main->exports().lastExportPath());
    // The file is written even though it could not be shown.
    ASSERT_TRUE (card.existsAsFile());
    ASSERT_EQ (messageBodies().size(), 1);
    EXPECT_TRUE (messageBodies()[0].contains (card.getFullPathName())) << messageBodies()[0];

    main->exports().revealExportsFolder();
    // The first message is still up, so the new one comes second and is read at index 1.
    ASSERT_EQ (messageBodies().size(), 2);
    EXPECT_TRUE (messageBodies()[1].contains (main->exports().exportsFolder().getFullPathName())) << messageBodies()[1];
}
