// The scanner over real bundles in a temporary home: what it finds and stores, what drops out at
// the next start, and a scan that a crashing plug-in takes down (in a forked child).
#include "core/VhPluginScanner.h"
#include "core/VhSettings.h"
#include "support/AppProcess.h"
#include "support/CaptureStderr.h"
#include "support/TemporaryHome.h"
#include "support/TestPlugins.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using testsupport::TemporaryHome;

// Long enough for all of /usr/lib/vst3 on a busy machine; spent only when a scan never ends.
constexpr int scanLimitMs = 300000;

/** Copies one of our bundles into folder under a new name (the library inside renamed to match,
    as the VST3 bundle layout asks). */
juce::File copyBundle (const juce::String& ours, const juce::File& folder, const juce::String& newName)
{
    const auto target = folder.getChildFile (newName + ".vst3");
    EXPECT_TRUE (testplugins::ours (ours).copyDirectoryTo (target));
    const auto library = target.getChildFile ("Contents/x86_64-linux/" + ours + ".so");
    EXPECT_TRUE (library.moveFileTo (library.getSiblingFile (newName + ".so")));
    return target;
}

struct Host
{
    Host() { formats.addFormat (new juce::VST3PluginFormat()); }

    juce::AudioPluginFormatManager formats;
    VhSettings settings;
};

juce::StringArray filesIn (const std::vector<juce::PluginDescription>& types)
{
    juce::StringArray files;
    for (const auto& type : types)
        files.addIfNotAlreadyThere (type.fileOrIdentifier);
    files.sort (false);
    return files;
}

// What is stored on disk now, read back by JUCE's own list.
juce::StringArray storedFiles (juce::StringArray* blacklisted = nullptr)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    const juce::PropertiesFile file (VhSettings::settingsFileLocation(), options);
    juce::KnownPluginList list;
    if (auto xml = file.getXmlValue ("scannedPlugins"))
        list.recreateFromXml (*xml);
    if (blacklisted != nullptr)
        *blacklisted = list.getBlacklistedFiles();
    juce::StringArray files;
    for (const auto& type : list.getTypes())
        files.addIfNotAlreadyThere (type.fileOrIdentifier);
    files.sort (false);
    return files;
}

::testing::AssertionResult scanToTheEnd (VhPluginScanner& scanner)
{
    std::atomic<int> finished { 0 };
    scanner.onScanFinished = [&finished] { ++finished; };
    if (! scanner.startThread())
        return ::testing::AssertionFailure() << "the scan did not start";
    auto ended = testsupport::waitUntil ("the scan to finish", [&] { return finished > 0 && ! scanner.isThreadRunning(); },
                                         scanLimitMs);
    scanner.onScanFinished = nullptr;
    return ended;
}
} // namespace

TEST (PluginScanner, FindsOurBundlesAndTheInstalledOnesStoresThemAndDropsDeletedOnes)
{
    const TemporaryHome home;
    const auto alpha = copyBundle ("KeldaraTestEffect", home.vst3Folder(), "alpha");
    const auto beta = copyBundle ("KeldaraTestComp", home.vst3Folder(), "Beta");
    // A bundle whose library is a FIFO would hang the scan for ever: it is passed over, saying so.
    const auto fifoLibrary = home.vst3Folder().getChildFile ("Gamma.vst3/Contents/x86_64-linux/Gamma.so");
    ASSERT_TRUE (fifoLibrary.getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (fifoLibrary.getFullPathName().toRawUTF8(), 0600), 0);

    juce::StringArray expected (alpha.getFullPathName(), beta.getFullPathName());
    for (const auto& installed : juce::File ("/usr/lib/vst3").findChildFiles (juce::File::findDirectories, false, "*.vst3"))
        expected.add (installed.getFullPathName());
    expected.sort (false);
    ASSERT_GE (expected.size(), 2 + 17) << "Debian's zam-plugins are installed";

    juce::StringArray scanned;
    {
        Host host;
        VhPluginScanner scanner (host.formats, host.settings);
        EXPECT_TRUE (scanner.getSnapshot().empty()) << "nothing stored yet, and no scan at construction";

        std::atomic<int> listChanges { 0 };
        scanner.onListChanged = [&listChanges] { ++listChanges; };
        const CaptureStderr told;
        ASSERT_TRUE (told.capturing());
        ASSERT_TRUE (scanToTheEnd (scanner));
        EXPECT_TRUE (told.text().contains ("KELDARA: could not read the plug-in's library " + fifoLibrary.getFullPathName()
                                           + ": it is not a regular file; it is left out of the plug-in list\n"))
            << told.text();
        scanned = filesIn (scanner.getSnapshot());
        EXPECT_EQ (scanned, expected);
        EXPECT_GT (listChanges.load(), 0);
        EXPECT_EQ (scanner.getProgress(), 1.0f);
        EXPECT_EQ (scanner.getCurrentName(), "");
        EXPECT_TRUE (scanner.deadMansPedalFile().loadFileAsString().trim().isEmpty()) << "no plug-in crashed";
        EXPECT_EQ (storedFiles(), expected) << "stored in the settings file";

        const auto snapshot = scanner.getSnapshot();
        for (size_t i = 1; i < snapshot.size(); ++i)
            EXPECT_LE (snapshot[i - 1].name.compareIgnoreCase (snapshot[i].name), 0) << "sorted by name";
    }

    {
        Host host;
        const VhPluginScanner scanner (host.formats, host.settings);
        EXPECT_EQ (filesIn (scanner.getSnapshot()), expected) << "reloaded at the next start";
    }

    ASSERT_TRUE (beta.deleteRecursively());
    expected.removeString (beta.getFullPathName());
    Host host;
    const VhPluginScanner scanner (host.formats, host.settings);
    EXPECT_EQ (filesIn (scanner.getSnapshot()), expected) << "a deleted bundle drops out at the next start";
    EXPECT_EQ (storedFiles(), expected) << "and out of the stored list";
}

TEST (PluginScanner, SnapshotIsSortedByNameRegardlessOfCase)
{
    const TemporaryHome home;
    const auto alpha = copyBundle ("KeldaraTestEffect", home.vst3Folder(), "alpha");
    const auto beta = copyBundle ("KeldaraTestComp", home.vst3Folder(), "Beta");

    {
        // Stored entries named after their files: a byte order would put "Beta" before "alpha".
        Host host;
        VhPluginScanner scanner (host.formats, host.settings);
        for (const auto& [name, bundle, id] : { std::tuple { "Beta", beta, 2 }, std::tuple { "Zed", alpha, 3 },
                                                std::tuple { "alpha", alpha, 1 } })
        {
            juce::PluginDescription type;
            type.name = name;
            type.pluginFormatName = "VST3";
            type.fileOrIdentifier = bundle.getFullPathName();
            type.uniqueId = type.deprecatedUid = id;
            scanner.getKnownPlugins().addType (type);
        }
        scanner.saveList();
    }

    Host host;
    const VhPluginScanner scanner (host.formats, host.settings);
    juce::StringArray names;
    for (const auto& type : scanner.getSnapshot())
        names.add (type.name);
    EXPECT_EQ (names, juce::StringArray ("alpha", "Beta", "Zed"));
}

TEST (PluginScanner, CrashDuringAScanBlacklistsThePluginAtTheNextStart)
{
    const TemporaryHome home;
    const auto crashing = copyBundle ("KeldaraTestEffect", home.vst3Folder(), "Crashing");

    std::fflush (nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setenv ("KELDARA_TEST_CRASH_IN_CONSTRUCTOR", "1", 1);
        // The crash must end the child by its signal, as it ends a program without a handler; the
        // test process may carry a handler of its own (the address sanitizer's) that would exit.
        ::signal (SIGSEGV, SIG_DFL);
        Host host;
        VhPluginScanner scanner (host.formats, host.settings);
        std::atomic<bool> finished { false };
        scanner.onScanFinished = [&finished] { finished = true; };
        scanner.startThread();
        // Waits without the message loop: the queue is shared with the parent after the fork.
        const auto ended = testsupport::waitUntil ("the scan to finish", [&] { return finished.load(); }, scanLimitMs,
                                                   testsupport::WhileWaiting::holdMessages);
        ::_exit (ended ? 0 : 3); // not reached when the plug-in crashes
    }

    const auto ending = appprocess::waitForChild (pid, scanLimitMs + 10000);
    ASSERT_FALSE (ending.timedOut);
    EXPECT_EQ (ending.signal, SIGSEGV) << "the scan died in the plug-in (exit code " << ending.exitCode << ")";

    Host host;
    const auto pedal = host.settings.file->getFile().getSiblingFile ("scan-dead-mans-pedal.txt");
    ASSERT_TRUE (pedal.existsAsFile()) << "the crash left the pedal";
    EXPECT_TRUE (juce::StringArray::fromLines (pedal.loadFileAsString()).contains (crashing.getFullPathName()));

    VhPluginScanner scanner (host.formats, host.settings);
    EXPECT_FALSE (pedal.exists()) << "deleted at the next start";
    EXPECT_TRUE (scanner.getKnownPlugins().getBlacklistedFiles().contains (crashing.getFullPathName()));
    EXPECT_FALSE (filesIn (scanner.getSnapshot()).contains (crashing.getFullPathName()));

    juce::StringArray blacklisted;
    storedFiles (&blacklisted);
    EXPECT_TRUE (blacklisted.contains (crashing.getFullPathName())) << "the black-list is stored";
}

TEST (PluginScanner, FolderNamedLikeThePedalIsIgnored)
{
    const TemporaryHome home;
    Host host;
    const auto pedal = host.settings.file->getFile().getSiblingFile ("scan-dead-mans-pedal.txt");
    ASSERT_TRUE (pedal.getChildFile ("inside").createDirectory());

    VhPluginScanner scanner (host.formats, host.settings);
    EXPECT_TRUE (pedal.getChildFile ("inside").isDirectory()) << "left alone";
    EXPECT_TRUE (scanner.getKnownPlugins().getBlacklistedFiles().isEmpty());
}

TEST (PluginScanner, PedalThatIsAFifoIsPassedOver)
{
    const TemporaryHome home;
    Host host;
    const auto pedal = host.settings.file->getFile().getSiblingFile ("scan-dead-mans-pedal.txt");
    ASSERT_TRUE (pedal.getParentDirectory().createDirectory());
    ASSERT_EQ (::mkfifo (pedal.getFullPathName().toRawUTF8(), 0600), 0);

    VhPluginScanner scanner (host.formats, host.settings); // reading it would wait for a writer
    EXPECT_TRUE (scanner.getKnownPlugins().getBlacklistedFiles().isEmpty());
    EXPECT_FALSE (pedal.exists()) << "gone, as a pedal read is";
}

TEST (PluginScanner, DestructionDuringAScanReturnsAndKeepsWhatWasFound)
{
    const TemporaryHome home;
    copyBundle ("KeldaraTestEffect", home.vst3Folder(), "alpha");

    Host host;
    {
        std::atomic<int> listChanges { 0 }; // outlives the scanner: the thread may call back until it ends
        VhPluginScanner scanner (host.formats, host.settings);
        scanner.onListChanged = [&listChanges] { ++listChanges; };
        ASSERT_TRUE (scanner.startThread());
        ASSERT_TRUE (testsupport::waitUntil ("a first file to be scanned", [&] { return listChanges > 0; }, scanLimitMs));
        EXPECT_TRUE (scanner.isThreadRunning()) << "more files follow";
    }
    EXPECT_FALSE (storedFiles().isEmpty()) << "what was scanned so far is stored";
}

TEST (PluginScanner, DestructionThatStopsWaitingLetsACallbackUnderWayEndFirst)
{
    // The destructor gives up on the thread after 50 ms while it sits in a 500 ms callback: the
    // callback must have ended by the time the destructor returns, or it would run on into a
    // scanner, settings and formats that are gone.
    const TemporaryHome home;
    copyBundle ("KeldaraTestEffect", home.vst3Folder(), "alpha");

    Host host;
    std::atomic<bool> begun { false };
    std::atomic<bool> inCallback { false };
    {
        VhPluginScanner scanner (host.formats, host.settings, 50);
        scanner.onListChanged = [&]
        {
            inCallback = true;
            begun = true;
            juce::Thread::sleep (500);
            inCallback = false;
        };
        ASSERT_TRUE (scanner.startThread());
        ASSERT_TRUE (testsupport::waitUntil ("a first callback", [&] { return begun.load(); }, scanLimitMs));
    }
    EXPECT_FALSE (inCallback.load()) << "the scanner was gone while its thread still called back";
}

TEST (PluginScanner, BrowseFolderFallsBackToTheUsersThenTheSystemsPlugins)
{
    const TemporaryHome home;
    VhSettings settings;
    const auto chosen = home.home().getChildFile ("chosen");
    ASSERT_TRUE (chosen.createDirectory());

    settings.file->setValue ("browse.lastDir", chosen.getFullPathName());
    EXPECT_EQ (VhPluginScanner::defaultBrowseFolder (settings), chosen);

    chosen.deleteRecursively();
    EXPECT_EQ (VhPluginScanner::defaultBrowseFolder (settings), juce::File ("/usr/lib/vst3")) << "no ~/.vst3 yet";

    const auto userFolder = home.vst3Folder();
    EXPECT_EQ (VhPluginScanner::defaultBrowseFolder (settings), userFolder);

    settings.file->setValue ("browse.lastDir", "");
    EXPECT_EQ (VhPluginScanner::defaultBrowseFolder (settings), userFolder);
}
