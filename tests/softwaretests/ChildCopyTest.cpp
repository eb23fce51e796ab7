/*
 * Starts the program as a child process with "--bench-software-child" and an exchange folder, then
 * checks what it left there. A test writes the plug-in's description where one is needed and then
 * the job, runs the child to its end, and compares the exit code with "status.txt" and
 * "progress.txt". The files must be on disk before the child starts, except that a held job is
 * replaced while the child waits. The exit code alone does not tell how a run went: a load error
 * ends with 0 too.
 */
#include "softwaretests/VhExchangeFolder.h"

#include "support/AppProcess.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <thread>

#include <unistd.h>

namespace
{
// The temporary path gets a directory of its own and the exchange folder is made inside it, so one
// deletion takes both with whatever the child wrote.
struct ChildCopy : slotfixture::LoneSlot
{
    juce::TemporaryFile temporary;
    juce::File folder;

    ChildCopy()
    {
        temporary.getFile().createDirectory();
        folder = vhexchange::makeFolder (temporary.getFile());
    }
    ~ChildCopy() override { temporary.getFile().deleteRecursively (false); }

    void describeTestPlugin()
    {
        load (testplugins::ours ("KeldaraTestSoftware"));
        ASSERT_TRUE (vhexchange::writeDescription (folder, slot.getFirstDescription()));
    }

    appprocess::Ending runChild (const appprocess::Environment& environment = {})
    {
        return appprocess::run ({ "--bench-software-child", folder.getFullPathName().toStdString() }, 60000, environment).ending;
    }

    juce::String fileText (const char* name) const { return folder.getChildFile (name).loadFileAsString(); }
};
} // namespace

TEST_F (ChildCopy, WithoutADescriptionItReportsALoadError)
{
    // Mask 0 with safeToSave set is the probe's job: no test, just a load and one save. Here the
    // load fails first, for want of "plugin.xml".
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, true, false }));
    const auto ending = runChild();
    EXPECT_TRUE (ending.exited);
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_EQ (fileText ("status.txt"), "load-error could not load the plugin");
}

TEST_F (ChildCopy, WithoutItsFolderItEndsWithAnErrorLine)
{
    const auto missing = folder.getChildFile ("missing").getFullPathName().toStdString();
    const auto run = appprocess::run ({ "--bench-software-child", missing });
    EXPECT_EQ (run.ending.exitCode, 1);
    EXPECT_EQ (run.output, "error: --bench-software-child needs its exchange folder\n");
    EXPECT_FALSE (folder.getChildFile ("missing").exists()) << "nothing is made in its place";
}

TEST_F (ChildCopy, ProbeSavesOnceAndSaysDone)
{
    describeTestPlugin();
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, true, false }));
    const auto ending = runChild();
    EXPECT_TRUE (ending.exited);
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_EQ (fileText ("status.txt"), "done");
    // The mark stays after a save that went well; "done" in the status is what tells it from a
    // death while saving.
    EXPECT_EQ (fileText ("progress.txt"), "saving");
    EXPECT_FALSE (folder.getChildFile ("state.bin").exists()) << "the probe keeps no state";
    EXPECT_FALSE (folder.getChildFile ("result.json").exists());
}

TEST_F (ChildCopy, AHeldChildRunsItsReleasedJobAndEndsWhenItsHolderIsGone)
{
    describeTestPlugin();

    // Held by this process, its parent: it loads, waits, and runs the job it is released into.
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, false, false, (int) getpid() }));
    // runChild blocks this thread, so the release has to come from another one.
    std::thread releaser ([this]
    {
        // Released once loaded: the load's "saving while loading" mark came and went.
        const auto progress = folder.getChildFile ("progress.txt");
        const auto waitFor = [] (auto done) { for (int tick = 0; tick < 6000 && ! done(); ++tick) juce::Thread::sleep (5); };
        waitFor ([&] { return progress.exists(); });
        // The file is missing before the load too, so this wait means something only after the one
        // above. Each gives up after 6000 ticks of 5 ms, 30 s.
        waitFor ([&] { return ! progress.exists(); });
        // Replacing the job file deletes the old one first: a moment without one is no job.
        folder.getChildFile ("job.json").deleteFile();
        juce::Thread::sleep (200);
        vhexchange::releaseJob (folder, { 48000.0, 0, true, false });
    });
    auto ending = runChild();
    // Joined before the checks, since a std::thread destroyed while joinable ends the whole test
    // program.
    releaser.join();
    EXPECT_TRUE (ending.exited);
    EXPECT_EQ (fileText ("status.txt"), "done") << "the released job is the probe's";
    EXPECT_EQ (fileText ("progress.txt"), "saving");

    // Held by a process that is not its parent (its holder died and another took it over):
    // nothing will release it, so it ends after the load without running anything.
    folder.getChildFile ("progress.txt").deleteFile();
    // writeJob removes the "done" of the first half, so the empty status below is the second
    // child's.
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, true, false, 1 }));
    ending = runChild();
    EXPECT_TRUE (ending.exited) << "timed out: " << ending.timedOut;
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_EQ (fileText ("status.txt"), "") << "no word: neither done nor an error";
    EXPECT_FALSE (folder.getChildFile ("progress.txt").exists()) << "no test or save began";
}

TEST_F (ChildCopy, TestRunWritesEachTestsProgressAndTheResult)
{
    describeTestPlugin();
    // Mask 1 is 1 << 0, the test with bit 0 and no other; with safeToSave false this is a test
    // job, not the probe's.
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 1, false, false }));
    const auto ending = runChild();
    EXPECT_EQ (ending.exitCode, 0);
    EXPECT_EQ (fileText ("status.txt"), "done");
    EXPECT_EQ (fileText ("progress.txt"), "0 ") << "the bit of AUDIO THREAD and a space";
    const auto result = fileText ("result.json");
    EXPECT_TRUE (result.contains ("\"testsRun\": 1,")) << result;
    EXPECT_TRUE (result.contains ("\"pluginName\": \"KeldaraTestSoftware\"")) << result;
}

TEST_F (ChildCopy, CrashWhileLoadingLeavesTheSignalAndExitCode70)
{
    describeTestPlugin();
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, true, false }));
    const auto ending = runChild ({ "KELDARA_TEST_SOFTWARE=crash-in-constructor" });
    EXPECT_TRUE (ending.exited);
    EXPECT_EQ (ending.exitCode, 70);
    EXPECT_EQ (fileText ("status.txt"), "crash 11\n");
    EXPECT_FALSE (folder.getChildFile ("progress.txt").exists()) << "no test had begun";
}

TEST_F (ChildCopy, ACrashInTheStateRequestOfTheLoadIsToldApart)
{
    // The plug-in is made once without a state request, so its constructor has run when the
    // framework's load asks for the state and the crash comes.
    describeTestPlugin();
    ASSERT_TRUE (vhexchange::writeJob (folder, { 48000.0, 0, true, false }));
    const auto ending = runChild ({ "KELDARA_TEST_SOFTWARE=crash-in-save" });
    EXPECT_EQ (ending.exitCode, 70);
    EXPECT_EQ (fileText ("status.txt"), "crash 11\n");
    // Exit code and status match those of the constructor crash; this mark, left in place by the
    // crash, is the one difference.
    EXPECT_EQ (fileText ("progress.txt"), vhexchange::savingWhileLoading);
}
