#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

/** Runs one measurement job at a time on its own thread ("KELDARA measurement") with staged
    progress and two status texts, and hands the end of each job back to the message thread.

    The thread and everything a running job can touch (progress values, texts, callbacks) live in
    a shared core. Destruction asks the job to stop and waits up to 5000 ms; a job still stuck in
    a plug-in after that is not killed (it might hold a slot lock): the core is left to the
    process end, so the job's writes keep landing in valid memory. Everything of the core is
    reached through the functions below. */
class VhMeasurementEngine
{
public:
    struct Status
    {
        juce::String stageText;
        juce::String detailText;
        int stageIndex = 0;
        int stageCount = 0;
    };

    VhMeasurementEngine();
    ~VhMeasurementEngine();

    /** Starts the job on the engine's thread; false (and both callbacks discarded) while a job
        runs. A completion still pending from an earlier job is dropped. */
    bool start (std::function<void()> job, std::function<void()> onDone);

    /** Begins the next stage of the running job; weight is its share of weightTotal. */
    void beginStage (double weight, const juce::String& stageText, const juce::String& detailText);

    /** Replaces the detail text. */
    void setDetail (const juce::String& detailText);

    /** Both texts (copied together) and the stage counters. */
    Status getStatus() const;

    /** progressFrom + (progressTo - progressFrom) x stageProgress clamped to 0 .. 1. */
    float overallProgress() const;

    bool isThreadRunning() const;

    /** The last job's thread has ended but its completion (onDone, onFinished) has not been
        delivered on the message thread yet. */
    bool isCompletionPending() const;

    /** Asks the running job to stop: its cancel test turns true. */
    void signalThreadShouldExit();

    /** Asks the running job to stop and waits up to timeoutMs for the thread to end; true when no
        job runs any more. The owner calls it before it frees what a job writes. */
    bool endThread (int timeoutMs);

    /** The cancel test of the running job (the thread's should-exit flag). */
    bool threadShouldExit() const;

    /** The message thread's callback after every job, with whether it had been asked to stop. */
    void setOnFinished (std::function<void (bool cancelled)> callback);

    /** Announces the running job's stages: how many there will be (0: not said) and the weight
        they add up to (at least 1e-6). */
    void planStages (int stageCount, double weightTotal);

    /** Weighs the rest of the running job again: the share done so far stays (at most 95 %) and
        what is left weighs remainingWeight, so the shown progress keeps its place. */
    void reweighRemaining (double remainingWeight);

    /** Where the running job's analyzers write the fraction done of the current stage. */
    std::atomic<float>* stageProgressOutput() noexcept;

    /** The fraction done of the current stage as last written. */
    float stageProgress() const;

    /** The overall progress at the start and at the end of the current stage. */
    float stageStartProgress() const;
    float stageEndProgress() const;

    /** The weight the running job's stages add up to (1 until the job plans its stages), and the
        weight of the stages begun so far. */
    double plannedWeight() const;
    double begunWeight() const;

    /** Jobs started so far: +1 per accepted start. */
    int runCount() const;

    /** Whether the last finished job had been asked to stop. */
    bool lastJobCancelled() const;

    /** The millisecond counter at the running job's start. */
    juce::uint32 startTime() const;

private:
    class Core;
    Core* core; // owned; abandoned instead of deleted when its thread cannot be stopped

    JUCE_DECLARE_NON_COPYABLE (VhMeasurementEngine)
};
