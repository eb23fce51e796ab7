/*
 * Runs a job on a background thread and brings its end back to the message thread. start resets
 * the progress state and launches run, which calls the job, notes whether a stop was asked for and
 * posts an update; handleAsyncUpdate then waits for the thread and calls the callbacks. The job
 * moves progress along through planStages, beginStage and reweighRemaining, while readers take
 * atomics and the two texts under textLock.
 */
#include "core/VhMeasurementEngine.h"

#include "core/VhThreadStop.h"

class VhMeasurementEngine::Core : public juce::Thread, public juce::AsyncUpdater
{
public:
    Core() : juce::Thread ("KELDARA measurement") {}

    ~Core() override
    {
        // JUCE expects no update to be pending when an AsyncUpdater is destroyed.
        cancelPendingUpdate();
    }

    void run() override
    {
        if (job)
            job();
        // Read after the job returns, so a stop asked for during its last steps counts as
        // cancelled even if the job ran to its end.
        cancelled = threadShouldExit();
        triggerAsyncUpdate(); // withdraws its own request when the message cannot be posted
    }

    void handleAsyncUpdate() override
    {
        // The job has returned and only the thread's own ending is left: wait for it, so that what
        // the callbacks start (the next job, a checkup that waited) finds the engine free.
        waitForThreadToExit (threadEndLimitMs);
        // Copied before the callbacks: onDone may start the next job, whose run writes cancelled
        // again.
        const bool wasCancelled = cancelled.load();
        if (! wasCancelled && onDone)
            onDone();
        if (onFinished)
            onFinished (wasCancelled);
    }

    static constexpr int threadEndLimitMs = 2000;
    std::atomic<float> stageProgress { 0.0f };
    std::atomic<int> runCount { 0 };
    std::function<void (bool)> onFinished;
    std::atomic<bool> cancelled { false };
    std::atomic<float> progressFrom { 0.0f };
    std::atomic<float> progressTo { 1.0f };
    std::atomic<int> stageIndex { 0 };
    std::atomic<int> stageCount { 0 };
    std::atomic<juce::uint32> startTime { 0 };
    double weightDone = 0.0;
    double weightTotal = 1.0;
    juce::SpinLock textLock;
    juce::String stageText;
    juce::String detailText;
    std::function<void()> job;
    std::function<void()> onDone;
};

VhMeasurementEngine::VhMeasurementEngine() : core (new Core()) {}

VhMeasurementEngine::~VhMeasurementEngine()
{
    const bool stopped = vhAskWakeWait (*core, 5000);
    core->cancelPendingUpdate();

    // The callbacks are read only on the message thread, so they can go in any case.
    core->onDone = nullptr;
    // A thread left behind may still post its update later; handleAsyncUpdate then finds both
    // callbacks empty and calls nothing.
    core->onFinished = nullptr;

    if (! stopped)
        return; // still inside a plug-in: the thread and the core it writes to are left to the process end

    core->job = nullptr;
    {
        const juce::SpinLock::ScopedLockType sl (core->textLock);
        core->stageText.clear();
        core->detailText.clear();
    }
    delete core;
}

bool VhMeasurementEngine::start (std::function<void()> job, std::function<void()> onDone)
{
    if (core->isThreadRunning())
        return false;

    // Must come before the new callbacks are stored, or the earlier job's completion would call
    // the new onDone.
    core->cancelPendingUpdate();
    core->job = std::move (job);
    core->onDone = std::move (onDone);
    core->stageProgress = 0.0f;
    {
        const juce::SpinLock::ScopedLockType sl (core->textLock);
        core->stageText.clear();
        core->detailText.clear();
    }
    core->progressFrom = 0.0f;
    core->progressTo = 1.0f;
    core->weightDone = 0.0;
    core->weightTotal = 1.0;
    core->stageIndex = 0;
    core->stageCount = 0;
    core->startTime = juce::Time::getMillisecondCounter();
    ++core->runCount;
    // Last, because the job may plan its stages at once and a reset after this would wipe them.
    core->startThread (juce::Thread::Priority::highest);
    return true;
}

// With a planned weight of 10, stages of 2 and then 5 cover 0 to 0.2 and 0.2 to 0.7. Weights that
// add up to more than the plan stay clamped at 1.
void VhMeasurementEngine::beginStage (double weight, const juce::String& stageText, const juce::String& detailText)
{
    const auto fraction = [this] (double done) { return (float) juce::jlimit (0.0, 1.0, done / core->weightTotal); };
    core->progressFrom = fraction (core->weightDone);
    core->weightDone += weight;
    core->progressTo = fraction (core->weightDone);
    core->stageProgress = 0.0f;
    ++core->stageIndex;

    const juce::SpinLock::ScopedLockType sl (core->textLock);
    core->stageText = stageText;
    core->detailText = detailText;
}

void VhMeasurementEngine::setDetail (const juce::String& detailText)
{
    const juce::SpinLock::ScopedLockType sl (core->textLock);
    core->detailText = detailText;
}

VhMeasurementEngine::Status VhMeasurementEngine::getStatus() const
{
    Status status;
    {
        const juce::SpinLock::ScopedLockType sl (core->textLock);
        status.stageText = core->stageText;
        status.detailText = core->detailText;
    }
    status.stageIndex = core->stageIndex;
    status.stageCount = core->stageCount;
    return status;
}

float VhMeasurementEngine::overallProgress() const
{
    const float from = core->progressFrom, to = core->progressTo;
    // From 0.2 to 0.7 with the stage half done gives 0.45; the clamp keeps a stray stage value
    // from leaving the stage's span.
    return from + (to - from) * juce::jlimit (0.0f, 1.0f, core->stageProgress.load());
}

bool VhMeasurementEngine::isThreadRunning() const
{
    return core->isThreadRunning();
}

bool VhMeasurementEngine::isCompletionPending() const
{
    // JUCE clears the request before it calls handleAsyncUpdate, so this is already false inside
    // the callbacks.
    return core->isUpdatePending();
}

void VhMeasurementEngine::signalThreadShouldExit()
{
    core->signalThreadShouldExit();
}

bool VhMeasurementEngine::endThread (int timeoutMs)
{
    return vhAskWakeWait (*core, timeoutMs);
}

bool VhMeasurementEngine::threadShouldExit() const
{
    return core->threadShouldExit();
}

void VhMeasurementEngine::setOnFinished (std::function<void (bool cancelled)> callback)
{
    // Kept from job to job, unlike onDone, which each accepted start replaces.
    core->onFinished = std::move (callback);
}

void VhMeasurementEngine::planStages (int stageCount, double weightTotal)
{
    core->stageCount = stageCount;
    // The floor keeps beginStage and reweighRemaining from dividing by zero.
    core->weightTotal = std::max (weightTotal, 1e-6);
}

void VhMeasurementEngine::reweighRemaining (double remainingWeight)
{
    // With 4 of 10 begun and 3 remaining, done is 0.4, the total becomes 3 / 0.6 = 5 and
    // weightDone 2, so the next stage starts at 0.4 again. The 0.95 cap keeps the divisor above
    // zero.
    const double done = juce::jlimit (0.0, 0.95, core->weightDone / core->weightTotal);
    core->weightTotal = std::max (remainingWeight, 1e-6) / (1.0 - done);
    core->weightDone = done * core->weightTotal;
}

std::atomic<float>* VhMeasurementEngine::stageProgressOutput() noexcept
{
    // Points into the core, so a job that outlives the engine can still write through it.
    return &core->stageProgress;
}

float VhMeasurementEngine::stageProgress() const
{
    return core->stageProgress;
}

float VhMeasurementEngine::stageStartProgress() const
{
    return core->progressFrom;
}

float VhMeasurementEngine::stageEndProgress() const
{
    return core->progressTo;
}

double VhMeasurementEngine::plannedWeight() const
{
    return core->weightTotal;
}

double VhMeasurementEngine::begunWeight() const
{
    return core->weightDone;
}

int VhMeasurementEngine::runCount() const
{
    return core->runCount;
}

bool VhMeasurementEngine::lastJobCancelled() const
{
    // start does not reset this, so during a job it still tells about the one before.
    return core->cancelled;
}

juce::uint32 VhMeasurementEngine::startTime() const
{
    return core->startTime;
}
