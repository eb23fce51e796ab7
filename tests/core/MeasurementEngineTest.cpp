/*
 * Starts jobs on a measurement engine's thread and checks which callbacks arrive, on which thread
 * and in what state they leave the engine. A job runs on the engine's thread, while its completion
 * and the finished callback are delivered on the message thread, which is the test's own. The
 * tests therefore wait with waitUntil, which lets messages through unless it is told to hold them.
 * Events and atomics shared with the job hold it at a known point while the test reads the engine.
 * A finished callback does not mean that the thread has ended, so tests that need the thread gone
 * wait for isThreadRunning to turn false.
 */
#include <gtest/gtest.h>

#include "core/VhMeasurementEngine.h"
#include "support/ProcessThreads.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <set>
#include <thread>

namespace
{
using testsupport::eventLimitMs;
using testsupport::waitUntil;

// Counts what the engine reports. Both callbacks capture this, so the object has to be alive
// whenever the engine delivers one of them.
struct Callbacks
{
    std::atomic<int> done { 0 };
    std::atomic<int> finished { 0 };
    std::atomic<bool> lastCancelled { false };
    // Starts true and is only ever combined with and, so a single callback on a wrong thread
    // leaves it false for good.
    std::atomic<bool> onMessageThread { true };

    void attach (VhMeasurementEngine& engine)
    {
        engine.setOnFinished ([this] (bool cancelled)
        {
            lastCancelled = cancelled;
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            // Counted last: a test that sees the new count can rely on lastCancelled and
            // onMessageThread belonging to the same report.
            ++finished;
        });
    }

    // Gives the completion to pass to start, which belongs to one job, unlike the finished
    // callback that attach sets on the engine.
    std::function<void()> onDone()
    {
        return [this]
        {
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            ++done;
        };
    }
};
} // namespace

TEST (MeasurementEngine, RunsTheJobOnItsThreadAndCompletesOnTheMessageThread)
{
    VhMeasurementEngine engine;
    Callbacks calls;
    calls.attach (engine);

    std::atomic<bool> jobOnOtherThread { false };
    // A plain string is enough here: the job writes it before it ends, and the test reads it only
    // after the finished callback.
    juce::String threadName;
    ASSERT_TRUE (engine.start ([&]
    {
        jobOnOtherThread = ! juce::MessageManager::existsAndIsCurrentThread();
        threadName = juce::Thread::getCurrentThread()->getThreadName();
        *engine.stageProgressOutput() = 1.0f;
    }, calls.onDone()));
    EXPECT_EQ (engine.runCount(), 1);

    ASSERT_TRUE (waitUntil ("the job to finish", [&] { return calls.finished == 1; }));
    EXPECT_TRUE (jobOnOtherThread);
    EXPECT_EQ (threadName, "KELDARA measurement");
    // Read as soon as finished reaches 1, so the completion has to have run by the time the engine
    // reports the job as finished.
    EXPECT_EQ (calls.done.load(), 1);
    EXPECT_FALSE (calls.lastCancelled.load());
    EXPECT_TRUE (calls.onMessageThread.load());
    EXPECT_FALSE (engine.lastJobCancelled());
}

TEST (MeasurementEngine, RefusesASecondJobWhileOneRuns)
{
    VhMeasurementEngine engine;
    Callbacks calls;
    calls.attach (engine);

    // Keeps the first job running until the test has tried the second start. The job's wait has a
    // limit, so a test that fails early does not leave it blocked forever.
    juce::WaitableEvent release;
    std::atomic<int> secondJobRan { 0 }, secondDone { 0 };
    ASSERT_TRUE (engine.start ([&] { release.wait (eventLimitMs); }, calls.onDone()));
    EXPECT_FALSE (engine.start ([&] { ++secondJobRan; }, [&] { ++secondDone; }));
    // A refused start does not count as a run.
    EXPECT_EQ (engine.runCount(), 1);

    release.signal();
    ASSERT_TRUE (waitUntil ("the job to finish", [&] { return calls.finished == 1; }));
    // The running job's callbacks stayed in place; the refused ones were dropped.
    EXPECT_EQ (calls.done.load(), 1);
    EXPECT_EQ (secondJobRan.load(), 0);
    EXPECT_EQ (secondDone.load(), 0);

    // Once the thread has ended a new job is accepted.
    ASSERT_TRUE (waitUntil ("the engine thread to end", [&] { return ! engine.isThreadRunning(); }));
    EXPECT_TRUE (engine.start ([&] { ++secondJobRan; }, [&] { ++secondDone; }));
    // The count reaches 2 although this start was given another completion: the finished callback
    // stays set on the engine from job to job.
    ASSERT_TRUE (waitUntil ("the second job to finish", [&] { return calls.finished == 2; }));
    EXPECT_EQ (secondJobRan.load(), 1);
    EXPECT_EQ (secondDone.load(), 1);
}

TEST (MeasurementEngine, CancelledJobSkipsCompletionButAlwaysReportsFinished)
{
    VhMeasurementEngine engine;
    Callbacks calls;
    calls.attach (engine);

    std::atomic<bool> started { false };
    ASSERT_TRUE (engine.start ([&]
    {
        started = true;
        // The job returns normally after it sees the stop request, so what makes it count as
        // cancelled is the request, not the way the job ended.
        EXPECT_TRUE (waitUntil ("the stop request", [&] { return engine.threadShouldExit(); }));
    }, calls.onDone()));

    // The stop must reach a job that is already running; without this wait it could come before
    // the job's first line.
    ASSERT_TRUE (waitUntil ("the job to start", [&] { return started.load(); }));
    engine.signalThreadShouldExit();
    ASSERT_TRUE (waitUntil ("the job to finish", [&] { return calls.finished == 1; }));
    EXPECT_EQ (calls.done.load(), 0);
    EXPECT_TRUE (calls.lastCancelled.load());
    EXPECT_TRUE (engine.lastJobCancelled());
}

TEST (MeasurementEngine, StagesMapStageProgressOntoOverallProgress)
{
    VhMeasurementEngine engine;
    // One event for each direction: stepped tells the test that a state is ready to read, step
    // lets the job go on. Each signal releases a single wait, so job and test take strict turns.
    juce::WaitableEvent step, stepped;
    std::atomic<int> phase { 0 };

    // The job walks through its stages one step per signal, so the test can read each state.
    ASSERT_TRUE (engine.start ([&]
    {
        auto next = [&] { stepped.signal(); step.wait (eventLimitMs); };
        *engine.stageProgressOutput() = 0.5f;
        next(); // 1: no stages
        engine.planStages (2, 4.0);
        // The 0.5 written before the stages were planned must be gone by step 2: kept, it would
        // give 0.5 * 0.25 = 0.125 overall instead of the expected 0.
        engine.beginStage (1.0, "Tone", "1 kHz");
        next(); // 2: first stage
        engine.beginStage (3.0, "Sweep", "20 Hz - 20 kHz");
        *engine.stageProgressOutput() = 0.5f;
        next(); // 3: second stage half done
        // Never seen by the test: the next beginStage replaces the detail along with the stage
        // text, so step 4 expects it empty.
        engine.setDetail ("5 kHz");
        engine.beginStage (2.0, "Beyond", "");
        *engine.stageProgressOutput() = 0.3f;
        next(); // 4: weights beyond the total
        *engine.stageProgressOutput() = 7.0f;
        next(); // 5: stage progress out of range
    }, nullptr));

    // One row for each call of next. With a planned total of 4, the stage of weight 1 covers 0 to
    // 0.25 and the one of weight 3 covers 0.25 to 1; half of the second gives 0.25 + 0.5 * 0.75 =
    // 0.625. The third stage starts at the full total, so its range is 1 to 1 and the overall
    // progress stays at 1, whatever the stage progress says.
    struct Expect { float from, to, overall; int index; const char* stage; const char* detail; };
    const Expect expected[] = {
        { 0.0f, 1.0f, 0.5f, 0, "", "" },
        { 0.0f, 0.25f, 0.0f, 1, "Tone", "1 kHz" },
        { 0.25f, 1.0f, 0.625f, 2, "Sweep", "20 Hz - 20 kHz" },
        { 1.0f, 1.0f, 1.0f, 3, "Beyond", "" },
        { 1.0f, 1.0f, 1.0f, 3, "Beyond", "" },
    };
    for (const auto& e : expected)
    {
        ASSERT_TRUE (stepped.wait (eventLimitMs));
        EXPECT_FLOAT_EQ (engine.stageStartProgress(), e.from) << e.stage;
        EXPECT_FLOAT_EQ (engine.stageEndProgress(), e.to) << e.stage;
        EXPECT_FLOAT_EQ (engine.overallProgress(), e.overall) << e.stage;
        const auto status = engine.getStatus();
        EXPECT_EQ (status.stageIndex, e.index);
        // The count stays at the planned 2 even when a third stage begins, so the index can be
        // greater than the count.
        EXPECT_EQ (status.stageCount, e.index == 0 ? 0 : 2);
        EXPECT_EQ (status.stageText, juce::String (e.stage));
        EXPECT_EQ (status.detailText, juce::String (e.detail));
        step.signal();
    }
    ASSERT_TRUE (waitUntil ("the engine thread to end", [&] { return ! engine.isThreadRunning(); }));

    // A new start clears what the last job left.
    juce::WaitableEvent release;
    // This job touches nothing and is held at its event, so the values read below are those that
    // start itself has set.
    ASSERT_TRUE (engine.start ([&] { release.wait (eventLimitMs); }, nullptr));
    EXPECT_EQ (engine.runCount(), 2);
    EXPECT_EQ (engine.getStatus().stageText, "");
    EXPECT_EQ (engine.getStatus().stageIndex, 0);
    EXPECT_EQ (engine.getStatus().stageCount, 0);
    EXPECT_EQ (engine.stageStartProgress(), 0.0f);
    EXPECT_EQ (engine.stageEndProgress(), 1.0f);
    EXPECT_EQ (engine.stageProgress(), 0.0f);
    // With no stages planned, the range 0 to 1 belongs to the whole job, and stage progress is
    // overall progress, as in step 1 above.
    EXPECT_EQ (engine.plannedWeight(), 1.0);
    release.signal();
    ASSERT_TRUE (waitUntil ("the engine thread to end", [&] { return ! engine.isThreadRunning(); }));
}

TEST (MeasurementEngine, TextsChangeTogetherUnderTheirLock)
{
    VhMeasurementEngine engine;
    std::atomic<bool> stop { false };
    // The job rewrites both texts as fast as it can, with the same number in each, so a status
    // copied between the two changes would show two different numbers.
    ASSERT_TRUE (engine.start ([&]
    {
        for (int i = 0; ! stop; ++i)
            engine.beginStage (0.0, "stage " + juce::String (i), "detail " + juce::String (i));
    }, nullptr));

    for (int i = 0; i < 20000; ++i)
    {
        const auto status = engine.getStatus();
        // Compares what follows the first space: "stage 17" and "detail 17" both give "17". Before
        // the first stage both texts are empty, which also compares equal.
        ASSERT_EQ (status.stageText.fromFirstOccurrenceOf (" ", false, false),
                   status.detailText.fromFirstOccurrenceOf (" ", false, false));
    }
    // The job's loop watches only this flag, so it has to be set before the wait for the thread.
    stop = true;
    ASSERT_TRUE (waitUntil ("the engine thread to end", [&] { return ! engine.isThreadRunning(); }));
}

TEST (MeasurementEngine, PendingCompletionOfAnEarlierJobIsDroppedByANewStart)
{
    VhMeasurementEngine engine;
    std::atomic<int> firstDone { 0 }, secondDone { 0 };
    ASSERT_TRUE (engine.start ([] {}, [&] { ++firstDone; }));
    // The thread ends with its completion posted but not yet delivered.
    ASSERT_TRUE (waitUntil ("the first job's thread to end", [&] { return ! engine.isThreadRunning(); },
                            eventLimitMs, testsupport::WhileWaiting::holdMessages));

    // The first completion is still queued at this point, and this start has to make it void.
    ASSERT_TRUE (engine.start ([] {}, [&] { ++secondDone; }));
    ASSERT_TRUE (waitUntil ("the second job to finish", [&] { return secondDone == 1; }));
    // Whatever the first job queued came before the second's completion; deliver all that is
    // queued, so that nothing of it is still pending.
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_EQ (firstDone.load(), 0);
}

TEST (MeasurementEngine, DestructionLeavesAStuckJobRunningInsteadOfKillingIt)
{
    // A job stuck in a plug-in ignores the stop request. Destruction gives up after its bounded
    // wait; the job is not killed and finishes later without touching freed memory.
    auto release = std::make_shared<juce::WaitableEvent>();
    // Shared with the job by value, because the job outlives both the engine and the scope that
    // started it.
    auto jobEnded = std::make_shared<std::atomic<bool>> (false);
    auto completionRan = std::make_shared<std::atomic<bool>> (false);
    std::set<int> jobThreads;
    {
        auto engine = std::make_unique<VhMeasurementEngine>();
        engine->setOnFinished ([completionRan] (bool) { *completionRan = true; });
        auto* progress = engine->stageProgressOutput();
        // Taken before the start, so that the job's thread is among the new ones. Once the engine
        // is gone, isThreadRunning can no longer be asked, and the thread ids are what is left to
        // follow the thread by.
        const auto earlier = testsupport::threadIds();
        ASSERT_TRUE (engine->start ([release, jobEnded, progress]
        {
            // Longer than the 20 s the destructor is allowed below, so the job is still waiting
            // when the engine is gone.
            release->wait (30000);
            progress->store (1.0f); // still valid memory after the engine is gone
            *jobEnded = true;
        }, [completionRan] { *completionRan = true; }));
        jobThreads = testsupport::threadsNotIn (earlier);
        EXPECT_FALSE (jobThreads.empty());

        const auto t0 = juce::Time::getMillisecondCounter();
        engine.reset();
        const auto waited = juce::Time::getMillisecondCounter() - t0;
        // The lower bound shows that the destructor gives the job time to stop, the upper one that
        // it gives up while the job still waits. The counter is unsigned, so the difference holds
        // even if it wraps in between.
        EXPECT_GE (waited, 4900u);
        EXPECT_LT (waited, 20000u);
    }
    EXPECT_FALSE (jobEnded->load()); // not killed, still waiting
    release->signal();
    ASSERT_TRUE (waitUntil ("the abandoned job to end", [&] { return jobEnded->load(); }));
    // The thread posts its completion as it ends; once it has gone, delivering what is queued
    // shows what that completion does.
    ASSERT_TRUE (waitUntil ("the abandoned thread to end",
                            [&] { return ! testsupport::anyRuns (jobThreads); }));
    ASSERT_TRUE (testsupport::deliverQueuedMessages());
    EXPECT_FALSE (completionRan->load()); // the owner's callbacks went with the engine
}
