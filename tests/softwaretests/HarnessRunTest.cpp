#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhSoftwareHarness.h"
#include "verdicts/VhSoftwareVerdict.h"

#include "support/ChildCopies.h"
#include "support/SlotFixture.h"
#include "support/TestPlugins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <future>
#include <atomic>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Chooses the test plug-in's behaviour for the instances made while it lives, the child's too
    (the child inherits the environment). */
struct HarnessBehaviour
{
    explicit HarnessBehaviour (const char* word) { ::setenv ("KELDARA_TEST_SOFTWARE", word, 1); }
    ~HarnessBehaviour() { ::unsetenv ("KELDARA_TEST_SOFTWARE"); }
};

/** The child copies this test started that still live. */
int childCopiesLeft()
{
    return (int) childcopies::of ((int) ::getpid()).size();
}

struct HarnessRun : slotfixture::LoneSlot
{
    juce::TemporaryFile parentFolder;
    juce::File program { KELDARA_APP_PATH };
    juce::StringArray statuses;
    juce::StringArray jobsSeen; // "mask safeToSave skipStateRead" of the job each status found
    std::atomic<float> progress { 0.0f };
    bool autosaveAside = false;
    std::function<void (const juce::String&)> alsoOnStatus;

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
        settings.autosaveAside = autosaveAside;
        auto onStatus = [this] (const juce::String& text)
        {
            if (alsoOnStatus)
                alsoOnStatus (text);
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

TEST_F (HarnessRun, AutosaveAsideRunsBesideTheOtherTestsAndShowsLast)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    autosaveAside = true;
    constexpr int autosaveBit = 3;

    juce::StringArray order;       // each test's name, in the order their statuses came
    bool autosaveBeganBeside = false; // AUTOSAVE's child was in its test when another test's status came
    alsoOnStatus = [&] (const juce::String& text)
    {
        const auto name = text.upToFirstOccurrenceOf (" - ", false, false);
        order.addIfNotAlreadyThere (name);
        if (name == "TRANSPORT" || name == "BIG BUFFERS")
            for (const auto& folder : parentFolder.getFile().findChildFiles (juce::File::findDirectories, false))
            {
                const auto progressText = vhexchange::readText (folder, vhexchange::progressFile);
                autosaveBeganBeside |= progressText.isNotEmpty() && vhexchange::parseProgress (progressText).bit == autosaveBit;
            }
    };
    std::vector<float> progressSeen;
    const auto result = run (60000, [&] { progressSeen.push_back (progress.load()); return false; });

    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.testsRun, 127);
    EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "", "", "", "", "", "" }));
    EXPECT_TRUE (result.saveTested);
    // A quick test may pass between two looks at the child's progress and show no status.
    EXPECT_EQ (order[0], "loading a copy to test");
    EXPECT_EQ (order.indexOf ("AUTOSAVE"), order.size() - 1) << "its statuses wait for the others' end: " << order.joinIntoString (" | ");
    EXPECT_TRUE (autosaveBeganBeside) << "AUTOSAVE's renders, which mostly wait, run beside the other tests";
    EXPECT_TRUE (std::is_sorted (progressSeen.begin(), progressSeen.end())) << "the progress never goes back";
    EXPECT_EQ (progress.load(), 0.75f);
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

TEST_F (HarnessRun, AnUnusableTemporaryFolderIsNamedWithTheReason)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    const auto plainFile = parentFolder.getFile().getChildFile ("a file");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    const auto missing = parentFolder.getFile().getChildFile ("gone");
    struct Case { juce::File parent; const char* reason; };
    for (const auto& c : { Case { missing, "it does not exist" }, Case { plainFile, "it is not a folder" } })
    {
        VhSoftwareAnalyzer::HarnessSettings settings;
        settings.program = program;
        settings.exchangeParent = c.parent;
        const auto result = VhSoftwareAnalyzer::runIsolated (slot, {}, nullptr, 0.0f, 1.0f, {}, {}, settings);
        EXPECT_EQ (result.error, "could not make the tests' folder in the temporary folder " + c.parent.getFullPathName() + ": "
                                     + c.reason);
    }
    plainFile.deleteFile();
}

TEST_F (HarnessRun, CancelEndsTheChildAndLeavesNone)
{
    const HarnessBehaviour behaviour ("hang-in-constructor");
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
    const HarnessBehaviour behaviour (c.behaviour);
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
// whether "state.bin" was there. A child started ahead of its job waits until it is released.
const char* const scriptedChild = R"SH(#!/bin/sh
folder="$2"
log="$folder/../jobs.log"
while grep -q '"heldBy"' "$folder/job.json"; do sleep 0.01; done
if grep -q '"safeToSave": true' "$folder/job.json"; then
  if [ "$KELDARA_SCRIPTED_CHILD" = die-saving ]; then
    printf saving > "$folder/progress.txt"
    kill -KILL $$
  fi
  printf done > "$folder/status.txt"
  exit 0
fi
# One write per line: children that run side by side share the log.
line=$(tr -d ' \r\n' < "$folder/job.json")
if [ -f "$folder/state.bin" ]; then echo "$line state" >> "$log"; else echo "$line nostate" >> "$log"; fi
if [ "$KELDARA_SCRIPTED_CHILD" = signal-31 ] && grep -q '"mask": 127' "$folder/job.json"; then
  printf '1 a named step' > "$folder/progress.txt"
  printf 'crash 31\n' > "$folder/status.txt"
  exit 70
fi
if [ "$KELDARA_SCRIPTED_CHILD" = both-crash ] && grep -q '"mask": 119' "$folder/job.json"; then
  printf '1 a named step' > "$folder/progress.txt"
  printf 'crash 31\n' > "$folder/status.txt"
  exit 70
fi
if [ "$KELDARA_SCRIPTED_CHILD" = both-crash ] && grep -q '"mask": 8' "$folder/job.json"; then
  printf '3 a saving step' > "$folder/progress.txt"
  printf 'crash 11\n' > "$folder/status.txt"
  exit 70
fi
if [ "$KELDARA_SCRIPTED_CHILD" = untimed-load-error ] && grep -q '"mask": 119' "$folder/job.json"; then
  printf 'load-error the copy would not load' > "$folder/status.txt"
  exit 0
fi
if [ "$KELDARA_SCRIPTED_CHILD" = untimed-load-error ] || [ "$KELDARA_SCRIPTED_CHILD" = slow ]; then
  for tick in $(seq 600); do sleep 0.1; done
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

TEST_F (HarnessRun, AutosaveCrashingAfterAnUntimedCrashKeepsBothFailures)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    autosaveAside = true;
    const ScriptedChild child (*this, "both-crash");
    const auto log = parentFolder.getFile().getChildFile ("jobs.log");
    const auto result = run();
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "crashed (signal 31) at a named step", "",
                                                        "crashed (bad memory access) at a saving step", "", "", "" }));
    auto jobs = juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
    jobs.sort (false);
    EXPECT_EQ (jobs, juce::StringArray ({ "{\"sampleRate\":48000.0,\"mask\":117,\"safeToSave\":false,\"skipStateRead\":false} state",
                                          "{\"sampleRate\":48000.0,\"mask\":119,\"safeToSave\":false,\"skipStateRead\":false} state",
                                          "{\"sampleRate\":48000.0,\"mask\":8,\"safeToSave\":false,\"skipStateRead\":false} state" }))
        << "AUTOSAVE's child and the untimed ones each start from the parent's saved state:\n" << jobs.joinIntoString ("\n");
    EXPECT_EQ (progress.load(), 0.75f);
    log.deleteFile();
    expectFolderGone();
}

TEST_F (HarnessRun, AutosavesHeldChildEndsWithTheRunWhateverEndsIt)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    autosaveAside = true;
    struct Case
    {
        const char* mode;
        bool cancelOnceBothRun;
        const char* error;
    };
    // Cancelled once both children run; or the untimed tests' child fails to load while
    // AUTOSAVE's waits for its turn: either way no child outlives the run, which does not wait for it.
    for (const auto& c : { Case { "slow", true, "aborted" }, Case { "untimed-load-error", false, "the copy would not load" } })
    {
        SCOPED_TRACE (c.mode);
        const ScriptedChild child (*this, c.mode);
        bool bothRan = false;
        const auto started = juce::Time::getMillisecondCounterHiRes();
        const auto result = run (60000, [&] { return bothRan = c.cancelOnceBothRun && (bothRan || childCopiesLeft() == 2); });
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "", "", "", "", "", "" }));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 30000.0) << "the run did not wait for a child's 60 s";
        parentFolder.getFile().getChildFile ("jobs.log").deleteFile();
        expectFolderGone();
    }
    autosaveAside = false;
}

namespace
{
constexpr const char* effect = "KeldaraTestSoftware";
constexpr const char* synth = "KeldaraTestSoftwareSynth";
constexpr int shortHangMs = 8000; // a shortened hang clock for the faults that hang inside a test
constexpr int realHangMs = 120000;

/** What a run on one fixture must end with: exactly these verdict problems (or this run error),
    and for a plug-in that made no sound the headline that says so. */
struct FindingCase
{
    const char* bundle;
    const char* behaviour;
    juce::StringArray problems;
    const char* error = "";
    bool madeNoSound = false;
    int hangLimitMs = 60000;
};

void PrintTo (const FindingCase& c, std::ostream* out)
{
    *out << c.bundle << " " << c.behaviour;
}

struct FixtureFindings : HarnessRun, ::testing::WithParamInterface<FindingCase>
{
    void expectFinding (const FindingCase& c);
};

std::string findingCaseName (const ::testing::TestParamInfo<FindingCase>& info)
{
    const juce::String word (*info.param.behaviour != 0 ? info.param.behaviour : "clean");
    return ((juce::String (info.param.bundle) == synth ? "synth_" : "effect_") + word.replaceCharacter ('-', '_')).toStdString();
}

const juce::StringArray crashedBesideSecond { "crashed in the new session test", "crashed in the two instances test" };

// Every fault of the software-test fixtures, run as the program runs it (probe and test children),
// with the finding it exists to produce and no other; the clean plug-ins produce none. The
// constructor hang runs at the real hang clock: the child waits for its load as long as the
// parent does, so the user reads that the plug-in hangs while loading.
const FindingCase findingCases[] = {
    { effect, "", {} },
    { effect, "crash-in-constructor", {}, "the plugin crashes while loading" },
    { effect, "hang-in-constructor", {}, "the plugin hangs while loading", false, realHangMs },
    { effect, "crash-in-save", { "crashed in the autosave test" } },
    { effect, "hang-in-save", { "hung in the autosave test" }, "", false, shortHangMs },
    { effect, "crash-in-fresh-load", crashedBesideSecond },
    { effect, "hang-in-fresh-load", { "hung in the new session test", "hung in the two instances test" }, "", false, shortHangMs },
    { effect, "abort-beside-second", crashedBesideSecond },
    { effect, "fpe-beside-second", crashedBesideSecond },
    { effect, "illegal-beside-second", crashedBesideSecond },
    { effect, "exit-beside-second", crashedBesideSecond },
    { effect, "recursion-beside-second", crashedBesideSecond },
    { effect, "print-on-load", {} },
    // Knobs that do not come back change the sound too, which the verdict names first.
    { effect, "empty-state", { "sounds different when a session reopens" } },
    { effect, "forget-tone", { "sounds different when a session reopens" } },
    { effect, "quantise-drive", {} },
    { effect, "sound-after-prepare", {} },
    { effect, "shared-static", { "two copies disturb each other's audio" } },
    { effect, "shared-buffer", { "closing one copy breaks the other" } },
    { effect, "silence", {}, "", true },
    { effect, "level-lfo", {} },
    { effect, "slow-save", {} },
    { effect, "locked-save", { "autosaves stall the audio" } },
    { effect, "save-resets-sound", { "autosaves change the audio" } },
    { effect, "nan-during-save", { "autosaves break its output" } },
    { effect, "crash-on-overlap", { "crashed in the autosave test" } },
    { effect, "tempo-delay", {} },
    { effect, "division-delay", { "its note values ignore the DAW's tempo" } },
    { effect, "needs-head", { "silent without a DAW transport" } },
    { effect, "mute-stopped", {} },
    { effect, "nan-negative", { "the DAW's transport breaks its output" } },
    { effect, "jump-breaks", { "stays broken after transport jumps" } },
    { effect, "ppq-lfo", {} },
    { effect, "high-rate-minus-7", { "breaks at 176.4 kHz" } },
    { effect, "high-rate-minus-5", {} },
    { effect, "high-rate-nan", { "breaks at 176.4 kHz" } },
    { effect, "fixed-buffer", { "breaks at 8192 samples" } },
    { effect, "block-envelope", { "breaks at 2048 samples" } },
    { effect, "crash-on-empty-block", { "crashed in the big buffers test" } },
    { effect, "hang-on-big-block", { "hung in the big buffers test" }, "", false, shortHangMs },
    // Output that is NaN from the start leaves every sound comparison without a reference: the
    // broken output is the one finding, and no test blames it on what it did.
    { effect, "nan-output", { "its output is NaN or infinite" } },
    { synth, "", {} },
    { synth, "silence", {}, "", true },
    { synth, "random-phase", {} },
    { synth, "drone", {} },
    { synth, "transport-only", {} },
    { synth, "mute-stopped", { "plays nothing while the DAW is stopped" } },
    { synth, "only-low-notes", {}, "", true },
    { synth, "late-onset", {} },
    // Notes moved to the block's start move further in bigger blocks: the big buffers test hears
    // the same fault.
    { synth, "block-start-notes", { "breaks at 2048 samples", "plays notes late inside the buffer" } },
    { synth, "slow-attack", {} },
    { synth, "ignore-note-off", { "notes get stuck after a held note" } },
    { synth, "stuck-after-repeats", { "notes get stuck after fast repeats" } },
    { synth, "nan-over-64", { "breaks under many notes" } },
    { synth, "nan-output", { "its output is NaN or infinite" } },
};
} // namespace

void FixtureFindings::expectFinding (const FindingCase& c)
{
    const HarnessBehaviour behaviour (c.behaviour);
    load (testplugins::ours (c.bundle));
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = run (c.hangLimitMs);
    const auto verdict = softwareVerdict (result);
    std::cout << "[ finding  ] " << c.bundle << " " << c.behaviour << ": " << verdict.headline << " ("
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 1) << " s)\n";

    EXPECT_EQ (result.error, c.error);
    EXPECT_EQ (verdict.problems, c.problems) << verdict.headline << "\n" << verdict.detail;
    EXPECT_EQ (verdict.headline.startsWith ("No faults found, but it made no sound"), c.madeNoSound) << verdict.headline;
    expectFolderGone();
}

TEST_P (FixtureFindings, FindsItsOwnFaultAndNoOther)
{
    expectFinding (GetParam());
}

INSTANTIATE_TEST_SUITE_P (SoftwareFixtures, FixtureFindings, ::testing::ValuesIn (findingCases), findingCaseName);

namespace
{
/** The fixtures whose faults show in AUTOSAVE or end the run, and some that cost an untimed test,
    for the run with AUTOSAVE aside: its first child loaded ahead, its tests beside the others. */
const FindingCase autosaveAsideCases[] = {
    { effect, "", {} },
    { effect, "crash-in-constructor", {}, "the plugin crashes while loading" },
    { effect, "crash-in-save", { "crashed in the autosave test" } },
    { effect, "hang-in-save", { "hung in the autosave test" }, "", false, shortHangMs },
    { effect, "abort-beside-second", crashedBesideSecond },
    { effect, "hang-on-big-block", { "hung in the big buffers test" }, "", false, shortHangMs },
    { effect, "locked-save", { "autosaves stall the audio" } },
    { effect, "save-resets-sound", { "autosaves change the audio" } },
    { effect, "nan-during-save", { "autosaves break its output" } },
    { effect, "crash-on-overlap", { "crashed in the autosave test" } },
    { effect, "silence", {}, "", true },
    { synth, "", {} },
    { synth, "nan-over-64", { "breaks under many notes" } },
};

struct FixtureFindingsWithAutosaveAside : FixtureFindings
{
};
} // namespace

TEST_P (FixtureFindingsWithAutosaveAside, FindsWhatTheRunInOneLineFinds)
{
    autosaveAside = true;
    expectFinding (GetParam());
}

INSTANTIATE_TEST_SUITE_P (SoftwareFixtures, FixtureFindingsWithAutosaveAside, ::testing::ValuesIn (autosaveAsideCases), findingCaseName);

namespace
{
// A stand-in for the run whose AUTOSAVE child loads beside the probe: the held child marks that
// it waits, and once released runs as a test child, logging its job and whether "state.bin" was
// there; the probe, when told a held child comes, waits for that mark before it ends as told, so
// that its end always finds AUTOSAVE's child waiting.
const char* const heldScriptedChild = R"SH(#!/bin/sh
folder="$2"
parent="$folder/.."
if grep -q '"heldBy"' "$folder/job.json"; then
  : > "$parent/held.mark"
  while grep -q '"heldBy"' "$folder/job.json"; do sleep 0.01; done
fi
if grep -q '"safeToSave": true' "$folder/job.json"; then
  if [ "$KELDARA_SCRIPTED_HELD" = yes ]; then
    for tick in $(seq 1000); do [ -f "$parent/held.mark" ] && break; sleep 0.01; done
  fi
  case "$KELDARA_SCRIPTED_CHILD" in
    die-saving) printf saving > "$folder/progress.txt"; kill -KILL $$ ;;
    die-loading) kill -KILL $$ ;;
    die-saving-while-loading) printf 'saving while loading' > "$folder/progress.txt"; kill -KILL $$ ;;
    hang-loading) for tick in $(seq 600); do sleep 0.1; done ;;
  esac
  printf done > "$folder/status.txt"
  exit 0
fi
line=$(tr -d ' \r\n' < "$folder/job.json")
if [ -f "$folder/state.bin" ]; then echo "$line state" >> "$parent/jobs.log"; else echo "$line nostate" >> "$parent/jobs.log"; fi
printf done > "$folder/status.txt"
)SH";

juce::String scriptedTestJob (int mask, bool stateRead)
{
    return "{\"sampleRate\":48000.0,\"mask\":" + juce::String (mask) + ",\"safeToSave\":false,\"skipStateRead\":"
           + (stateRead ? "false} state" : "true} nostate");
}
} // namespace

TEST_F (HarnessRun, AutosaveLoadedAheadEndsAsAChildStartedAtItsTurn)
{
    load (testplugins::ours ("KeldaraTestSoftware"));
    autosaveAside = true;
    const ScriptedChild child (*this, "");
    child.script.replaceWithText (heldScriptedChild, false, false, "\n");
    child.script.setExecutePermission (true);
    const auto log = parentFolder.getFile().getChildFile ("jobs.log");
    const auto mark = parentFolder.getFile().getChildFile ("held.mark");

    struct Case
    {
        const char* mode;
        int hangLimitMs;
        const char* error;
        const char* autosaveFailure;
        juce::StringArray jobs; // the test children's jobs, sorted
    };
    // The probe saves cleanly, dies while saving (no state, none read), dies or hangs while
    // loading (the run ends), or dies while the host asks for the state during its load (the
    // saving fault ends the run). Each run ends as it does without a child loaded ahead (the
    // jobs and failures of a run in one line of children), and leaves no child.
    const std::vector<Case> cases {
        { "", 60000, "", "", { scriptedTestJob (119, true), scriptedTestJob (8, true) } },
        { "die-saving", 60000, "", "", { scriptedTestJob (119, false), scriptedTestJob (8, false) } },
        { "die-loading", 60000, "the plugin crashes while loading", "", {} },
        { "hang-loading", 2000, "the plugin hangs while loading", "", {} },
        { "die-saving-while-loading", 60000, "", "crashed at saving while loading", {} },
    };
    ::setenv ("KELDARA_SCRIPTED_HELD", "yes", 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        ::setenv ("KELDARA_SCRIPTED_CHILD", c.mode, 1);
        const auto result = run (c.hangLimitMs);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.testFailure, juce::StringArray ({ "", "", "", c.autosaveFailure, "", "", "" }));
        EXPECT_TRUE (mark.existsAsFile()) << "AUTOSAVE's child waited while the probe ended";
        auto jobs = juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
        jobs.removeEmptyStrings();
        jobs.sort (false);
        EXPECT_EQ (jobs, c.jobs) << jobs.joinIntoString ("\n");
        log.deleteFile();
        mark.deleteFile();
        expectFolderGone();
    }
    ::unsetenv ("KELDARA_SCRIPTED_HELD");
}

