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
    process end, so the job's writes keep landing in valid memory. The public members below are
    references into that core. */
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

    /** Asks the running job to stop: its cancel test turns true. */
    void signalThreadShouldExit();

    /** Asks the running job to stop and waits up to timeoutMs for the thread to end; true when no
        job runs any more. The owner calls it before it frees what a job writes. */
    bool endThread (int timeoutMs);

    /** The cancel test of the running job (the thread's should-exit flag). */
    bool threadShouldExit() const;

private:
    class Core;
    Core* core; // owned; abandoned instead of deleted when its thread cannot be stopped

public:
    std::atomic<float>& stageProgress;      // fraction done of the current stage
    std::atomic<int>& runCount;             // +1 per accepted start
    std::function<void (bool)>& onFinished; // message thread, after every job, with "cancelled"
    std::atomic<bool>& cancelled;           // whether the finished job had been asked to stop
    std::atomic<float>& progressFrom;       // overall progress at the start of the stage
    std::atomic<float>& progressTo;         // overall progress at the end of the stage
    std::atomic<int>& stageIndex;           // stages begun in this job
    std::atomic<int>& stageCount;           // stages the job announced, 0 when none
    std::atomic<juce::uint32>& startTime;   // millisecond counter at start
    double& weightDone;                     // touched by the job only
    double& weightTotal;

    JUCE_DECLARE_NON_COPYABLE (VhMeasurementEngine)
};
