#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhSoftwareHarness.h"

#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Chooses the test plug-in's behaviour for the instances made while it lives, the child's too
    (the child inherits the environment). */
struct Behaviour
{
    explicit Behaviour (const char* word) { ::setenv ("KELDARA_TEST_SOFTWARE", word, 1); }
    ~Behaviour() { ::unsetenv ("KELDARA_TEST_SOFTWARE"); }
};

/** Processes whose parent is this test and whose command line holds the child's mode word. */
int childCopiesLeft()
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
        const auto parentPid = juce::StringArray::fromTokens (afterName, " ", "")[1].getIntValue();
        if (parentPid == (int) ::getpid()
            && entry.getFile().getChildFile ("cmdline").loadFileAsString().contains ("--bench-software-child"))
            ++count;
    }
    return count;
}

struct HarnessRun : slotfixture::LoneSlot
{
    juce::TemporaryFile parentFolder;
    juce::File program { KELDARA_APP_PATH };
    juce::StringArray statuses;
    juce::StringArray jobsSeen; // "mask safeToSave skipStateRead" of the job each status found
    std::atomic<float> progress { 0.0f };

    HarnessRun() { parentFolder.getFile().createDirectory(); }
    ~HarnessRun() override { parentFolder.getFile().deleteRecursively (false); }

    juce::File exchangeFolder() const
    {
        const auto folders = parentFolder.getFile().findChildFiles (juce::File::findDirectories, false);
        return folders.size() == 1 ? folders[0] : juce::File();
    }

    VhSoftwareResult run (int hangLimitMs = 60000, std::function<bool()> cancel = {})
    {
        VhSoftwareAnalyzer::HarnessSettings settings;
        settings.program = program;
        settings.exchangeParent = parentFolder.getFile();
        settings.hangLimitMs = hangLimitMs;
        auto onStatus = [this] (const juce::String& text)
        {
            statuses.add (text);
            const auto job = vhexchange::readJob (exchangeFolder());
            jobsSeen.add (juce::String (job.mask) + (job.safeToSave ? " save" : " test") + (job.skipStateRead ? " skip" : ""));
        };
        return VhSoftwareAnalyzer::runIsolated (slot, {}, &progress, 0.25f, 0.75f, cancel, onStatus, settings);
    }

    void expectFolderGone()
    {
        EXPECT_EQ (parentFolder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
            << "the exchange folder is gone after the run";
        EXPECT_EQ (childCopiesLeft(), 0);
    }
};

bool hasFailure (const juce::String& entry, const juce::String& text)
{
    return entry == text || entry.startsWith (text + " at ");
}
} // namespace

TEST_F (HarnessRun, CleanEffectRunsEveryTestInChildren)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    const auto result = run();
    EXPECT_EQ (result.error, "");
    EXPECT_TRUE (result.isolated);
    EXPECT_EQ (result.testsRun, 127);
    EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "", "", "", "", "", "" }));
    EXPECT_EQ (result.pluginName, "KeldaraTestSoftware");
    EXPECT_TRUE (result.freshTested);
    EXPECT_TRUE (result.instTested);
    EXPECT_EQ (progress.load(), 0.75f) << "a finished run ends at `to`";

    ASSERT_FALSE (statuses.isEmpty());
    EXPECT_EQ (statuses[0], "loading a copy to test");
    EXPECT_EQ (jobsSeen[0], "0 save") << "the probe's job";
    EXPECT_TRUE (statuses.contains ("NEW SESSION - reopening it in a new copy")) << statuses.joinIntoString (" | ");
    EXPECT_EQ (jobsSeen[1], "127 test") << "the first test child's job";
    expectFolderGone();
}

TEST_F (HarnessRun, ZamMaximiserRunsEveryTestCleanly)
{
    load (testplugins::zam ("ZaMaximX2"));
    const auto result = run();
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.testsRun, 127);
    EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "", "", "", "", "", "" }));
    expectFolderGone();
}

TEST_F (HarnessRun, ExchangeFolderIsPrivateWhileTheChildRuns)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    bool checked = false;
    VhSoftwareAnalyzer::HarnessSettings settings;
    settings.program = juce::File (KELDARA_APP_PATH);
    settings.exchangeParent = parentFolder.getFile();
    const auto result = VhSoftwareAnalyzer::runIsolated (
        slot, {}, nullptr, 0.0f, 1.0f, [&] { return checked; },
        [&] (const juce::String&)
        {
            struct stat info {};
            ASSERT_EQ (::lstat (exchangeFolder().getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ (info.st_mode & 07777, 0700u);
            EXPECT_EQ (info.st_uid, ::geteuid());
            EXPECT_TRUE (exchangeFolder().getChildFile ("plugin.xml").existsAsFile());
            checked = true;
        },
        settings);
    EXPECT_TRUE (checked);
    EXPECT_EQ (result.error, "aborted");
    expectFolderGone();
}

TEST_F (HarnessRun, EmptySlotStartsNoChild)
{
    const auto result = run();
    EXPECT_EQ (result.error, "no plugin loaded");
    EXPECT_TRUE (statuses.isEmpty()) << "no child, so no status";
    EXPECT_EQ (result.testFailure.size(), 7);
    expectFolderGone();
}

TEST_F (HarnessRun, CancelEndsTheChildAndLeavesNone)
{
    const Behaviour behaviour ("hang-in-constructor");
    load (testplugins::ours ("KeldaraTestSoftware"));
    const auto result = run (60000, [this] { return ! statuses.isEmpty(); });
    EXPECT_EQ (result.error, "aborted");
    expectFolderGone();
}

namespace
{
struct FaultCase
{
    const char* behaviour;
    int hangLimitMs;
    const char* error;   // the run's error text
    int failedMask;      // the tests that failed
    const char* failure; // their failure text (a " at " step may follow)
};

void PrintTo (const FaultCase& c, std::ostream* out)
{
    *out << c.behaviour;
}

struct HarnessFault : HarnessRun, ::testing::WithParamInterface<FaultCase>
{
};

std::string caseName (const ::testing::TestParamInfo<FaultCase>& info)
{
    return juce::String (info.param.behaviour).replaceCharacter ('-', '_').toStdString();
}
} // namespace

TEST_P (HarnessFault, CostsOnlyItsTestOrEndsTheLoad)
{
    const auto& c = GetParam();
    const Behaviour behaviour (c.behaviour);
    load (testplugins::ours ("KeldaraTestSoftware"));
    const auto result = run (c.hangLimitMs);

    EXPECT_EQ (result.error, c.error);
    ASSERT_EQ (result.testFailure.size(), 7);
    for (int bit = 0; bit < 7; ++bit)
    {
        if ((c.failedMask >> bit) & 1)
        {
            EXPECT_TRUE (hasFailure (result.testFailure[bit], c.failure)) << bit << ": " << result.testFailure[bit];
        }
        else
        {
            EXPECT_EQ (result.testFailure[bit], "") << bit;
        }
    }
    if (*c.error == 0)
    {
        EXPECT_EQ (result.testsRun, 127 & ~c.failedMask) << "every other test ran";
    }
    expectFolderGone();
}

// Faults while loading end the run; a second instance's setStateInformation runs in NEW SESSION and
// again in TWO INSTANCES, and so does a fault while a second instance exists, each death costing
// one test while the next child runs the rest; BIG BUFFERS names the step it died in.
INSTANTIATE_TEST_SUITE_P (
    Behaviours, HarnessFault,
    ::testing::Values (FaultCase { "crash-in-constructor", 60000, "the plugin crashes while loading", 0, "" },
                       FaultCase { "hang-in-constructor", 2000, "the plugin hangs while loading", 0, "" },
                       FaultCase { "print-on-load", 60000, "", 0, "" }, // its megabyte of output blocks nothing
                       FaultCase { "crash-in-fresh-load", 60000, "", 0b110, "crashed (bad memory access)" },
                       FaultCase { "hang-in-fresh-load", 8000, "", 0b110, "hung" },
                       FaultCase { "abort-beside-second", 60000, "", 0b110, "crashed (abort)" },
                       FaultCase { "fpe-beside-second", 60000, "", 0b110, "crashed (arithmetic fault)" },
                       FaultCase { "illegal-beside-second", 60000, "", 0b110, "crashed (illegal instruction)" },
                       FaultCase { "recursion-beside-second", 60000, "", 0b110, "crashed (bad memory access)" },
                       FaultCase { "exit-beside-second", 60000, "", 0b110, "crashed" },
                       FaultCase { "crash-on-empty-block", 60000, "", 0b100000, "crashed (bad memory access) at 0-sample buffers" },
                       FaultCase { "hang-on-big-block", 8000, "", 0b100000, "hung at 8192 samples" }),
    caseName);

namespace
{
// A stand-in child that follows the exchange rules but dies on cue, for the harness's own logic:
// the probe dies while saving (a real plug-in's save crashes already while a host loads it), or
// the first test child reports signal 31 inside a named step. It logs each test job it got and
// whether "state.bin" was there.
const char* const scriptedChild = R"SH(#!/bin/sh
folder="$2"
log="$folder/../jobs.log"
if grep -q '"safeToSave": true' "$folder/job.json"; then
  if [ "$KELDARA_SCRIPTED_CHILD" = die-saving ]; then
    printf saving > "$folder/progress.txt"
    kill -KILL $$
  fi
  printf done > "$folder/status.txt"
  exit 0
fi
tr -d ' \r\n' < "$folder/job.json" >> "$log"
if [ -f "$folder/state.bin" ]; then echo " state" >> "$log"; else echo " nostate" >> "$log"; fi
if [ "$KELDARA_SCRIPTED_CHILD" = signal-31 ] && grep -q '"mask": 127' "$folder/job.json"; then
  printf '1 a named step' > "$folder/progress.txt"
  printf 'crash 31\n' > "$folder/status.txt"
  exit 70
fi
printf done > "$folder/status.txt"
)SH";

struct ScriptedChild
{
    explicit ScriptedChild (HarnessRun& fixture, const char* mode)
    {
        script = fixture.parentFolder.getFile().getSiblingFile (fixture.parentFolder.getFile().getFileName() + "-child.sh");
        script.replaceWithText (scriptedChild, false, false, "\n");
        script.setExecutePermission (true);
        fixture.program = script;
        ::setenv ("KELDARA_SCRIPTED_CHILD", mode, 1);
    }
    ~ScriptedChild()
    {
        ::unsetenv ("KELDARA_SCRIPTED_CHILD");
        script.deleteFile();
    }
    juce::File script;
};
} // namespace

TEST_F (HarnessRun, ProbeDeadWhileSavingMeansNoStateAndNoStateRead)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    const ScriptedChild child (*this, "die-saving");
    const auto log = parentFolder.getFile().getChildFile ("jobs.log");
    const auto result = run();
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (log.loadFileAsString(), "{\"sampleRate\":48000.0,\"mask\":127,\"safeToSave\":false,\"skipStateRead\":true} nostate\n");
    log.deleteFile();
    expectFolderGone();
}

TEST_F (HarnessRun, CrashInANamedStepCostsOnlyThatTest)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    const ScriptedChild child (*this, "signal-31");
    const auto log = parentFolder.getFile().getChildFile ("jobs.log");
    const auto result = run();
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "crashed (signal 31) at a named step", "", "", "", "", "" }));
    EXPECT_EQ (log.loadFileAsString(),
               "{\"sampleRate\":48000.0,\"mask\":127,\"safeToSave\":false,\"skipStateRead\":false} state\n"
               "{\"sampleRate\":48000.0,\"mask\":125,\"safeToSave\":false,\"skipStateRead\":false} state\n")
        << "the next child runs the tests still open, from the parent's saved state";
    EXPECT_EQ (progress.load(), 0.75f);
    log.deleteFile();
    expectFolderGone();
}
