/*
 * Runs one continuous measurement at a time on a worker thread and keeps its newest results ready
 * to be copied out. Callers change the settings and raise a generation number under one lock; the
 * worker notices the new number at the top of its loop, copies the settings and starts the
 * measurement afresh. Each pass then makes one block of stimulus, plays it through up to two
 * slots, stores the outputs with their stimulus position, analyses them when an interval has
 * passed and waits as the chosen speed asks. Results cross back to the callers under a second
 * lock, which the worker holds only for short updates and not while it analyses.
 */
#include "analyzers/VhLiveEngine.h"

#include "analyzers/VhHarmonicMaths.h"
#include "analyzers/VhLiveAnalyses.h"
#include "analyzers/VhLiveDynamics.h"
#include "analyzers/VhLiveNull.h"
#include "core/VhSlotManager.h"
#include "core/VhThreadStop.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhChannelMode.h"
#include "signal/VhFiniteSamples.h"
#include "signal/VhLiveSignals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>

namespace
{
// The sample intervals below are whole multiples of this: 2048 is 4 blocks, 4096 is 8 and a curve
// period of 16384 is 32. The counter is reset to zero at each analysis, so a size that does not
// divide them would let the curve analysis drift off the period.
constexpr int liveBlockSize = 512;

/** What the message thread asks for; the engine copies it whenever the generation moves. */
struct LiveSettings
{
    // Each start call writes only the fields its own mode needs, so the others keep the values of
    // earlier calls.
    int mode = VhLiveEngine::idle;
    double toneHz = 1000.0;
    double levelDb = -6.0;
    double sampleRate = 48000.0;
    int waveform = 0;
    int shiftSamples = 0;
    // Set apart from the mode, so it carries over from one measurement to the next.
    int channelMode = VhChannelMode::left;
    juce::String materialFile;
    int materialSource = 1;
    double startDb = -60.0;
    double endDb = 6.0;
    double settleSeconds = 0.4;
    int detector = VhLiveStaircase::positivePeak;
    bool upAndDown = false;
};

// Timed by the clock rather than by samples, since at full speed the blocks run much faster than
// real time and a sample count would trigger far more often.
constexpr double dynamicsIntervalMs = 30.0;
constexpr int spectrumInterval = 2048;

double liveNowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Replaces the slot's entry of a result list and keeps the list ordered by slot. */
template <typename Record>
void replaceSlotEntry (std::vector<Record>& list, Record record)
{
    // Copied out before the record is moved into the list. When slot 1 reports first and slot 0
    // later, the sort puts slot 0 back in front.
    const int slot = record.slot;
    std::erase_if (list, [slot] (const Record& r) { return r.slot == slot; });
    list.push_back (std::move (record));
    std::stable_sort (list.begin(), list.end(), [] (const Record& a, const Record& b) { return a.slot < b.slot; });
}

template <typename Record>
void removeSlotEntries (std::vector<Record>& list, int slot)
{
    std::erase_if (list, [slot] (const Record& r) { return r.slot == slot; });
}
} // namespace

class VhLiveEngine::Worker : public juce::Thread
{
public:
    explicit Worker (VhSlotManager* manager) : juce::Thread ("KELDARA live analysis"), slotManager (manager) {}

    // The change and the new generation fall under one lock, so the worker cannot copy
    // half-changed settings. The notify comes after the lock is released and cuts short whatever
    // wait the worker is in.
    template <typename Change>
    void changeWork (Change&& change)
    {
        {
            const juce::ScopedLock sl (settingsLock);
            change (settings);
            ++generation;
        }
        notify();
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Settings are taken only here, between passes, so a block, its processing and its
            // analysis all see the same mode and rate.
            if (takeNewSettings())
                restart();

            if (current.mode == idle)
            {
                // Set only after a restart in idle mode has emptied the lists, and while no slot
                // is being played.
                idleFlag = true;
                wait (50);
                continue;
            }
            idleFlag = false;

            const double passStart = liveNowMs();
            makeBlock();
            // Pushed under the same position that the slots' outputs get in processSlot, so that
            // the three rings can be compared sample by sample.
            if (current.mode == null)
                stimulusRing.push (block.data(), liveBlockSize, stimulusPosition);
            int processed = 0;
            // Told to exit while inside a plug-in: the owner may be gone, so touch nothing more.
            for (int i = 0; i < slotCount() && ! threadShouldExit(); ++i)
                processed += processSlot (i) ? 1 : 0;
            if (threadShouldExit())
                break;
            if (current.mode == material && processed > 0)
                feedAnalyser();
            // Advances even when a slot was skipped, because positions count the stimulus made and
            // not what a slot has played.
            stimulusPosition += liveBlockSize;
            samplesSinceAnalysis += liveBlockSize;
            const bool analysed = analyseAtTrigger();
            pace (processed > 0, analysed, passStart);
        }
    }

    VhSlotManager* const slotManager;

    // Guards settings and generation. The worker releases it before it takes any other lock shown
    // here.
    juce::CriticalSection settingsLock;
    LiveSettings settings;
    std::uint64_t generation = 0;
    std::atomic<bool> idleFlag { true };
    std::atomic<int> speed { 3 };
    // Set by the engine thread when a slot's output held a NaN or an infinity since the restart.
    std::array<std::atomic<bool>, 2> nonFiniteOutput {};

    // Guards the result lists and the published snapshot; the worker's own analyser copy needs no
    // lock because only that thread uses it.
    juce::CriticalSection dataLock;
    std::vector<VhHarmonicsResult> harmonicsList;
    std::vector<VhCurveResult> curveList;
    std::vector<VhScopeResult> scopeList;
    std::vector<VhDynamicsResult> dynamicsList;
    std::vector<VhNullResult> nullList;
    VhLiveSnapshot snapshot;

private:
    /** One slot's engine-thread state: the ring, and the block runner of its current processor. */
    struct SlotWork
    {
        VhLiveSlotState state;
        bool hasRun = false; // ran since its results were last cleared
        VhLiveSpectrumFeed spectrumFeed;
        std::optional<VhBlockRunner<float>> runner;
        const juce::AudioProcessor* runnerProcessor = nullptr;
        int runnerInputs = 0, runnerOutputs = 0;
    };

    // Bounds the index for both the two work entries and the manager's slots, whichever are fewer.
    int slotCount() const { return std::min ((int) works.size(), (int) slotManager->slots.size()); }

    bool takeNewSettings()
    {
        const juce::ScopedLock sl (settingsLock);
        // seenGeneration is empty at first, so the first pass always takes the settings and
        // restarts, even though generation still equals its starting value of 0.
        if (seenGeneration && *seenGeneration == generation)
            return false;
        current = settings;
        seenGeneration = generation;
        return true;
    }

    // Makes the worker restart on its next pass with unchanged settings. The current pass still
    // runs to its end with the old state.
    void bumpGeneration()
    {
        const juce::ScopedLock sl (settingsLock);
        ++generation;
    }

    // Brings all engine-thread state back to stimulus position zero. The stimulus, the rings and
    // the read indices have to be reset together, because the analyses relate output to input by
    // position. Except in idle mode the result lists are kept, so the previous results stay
    // readable until new ones replace them. hasRun is not reset either, so those older results can
    // still be cleared if the plug-in goes away.
    void restart()
    {
        const double rate = current.sampleRate;
        // The tone is moved to a bin of the harmonics transform, and binSine is built from that
        // bin and the amplitude. A new level or frequency therefore takes effect only through a
        // restart.
        toneBin = coherentBin (current.toneHz, liveHarmonicsSize, rate);
        binSine = makeBinSine (amplitude(), toneBin, liveHarmonicsSize);
        scopePeriod = liveScopePeriod (current.toneHz, rate);
        stimulusPosition = 0;
        samplesSinceAnalysis = 0;
        curvePrimed = false;
        lastAnalysisMs = 0.0;
        paceDebtMs = 0.0;
        nullSmoothing.clear();
        stimulusRing.restart();
        staircase = VhLiveStaircase::of ({ current.startDb, current.endDb, current.settleSeconds, current.upAndDown, rate });

        for (auto& flag : nonFiniteOutput)
            flag = false;
        for (auto& work : works)
        {
            work.state.restart();
            work.runner.reset(); // a new channel mode feeds and reads differently
            work.runnerProcessor = nullptr;
            work.spectrumFeed.clear();
        }

        curveStimulus = current.mode == curve ? VhLiveCurveStimulus::make (current.levelDb) : VhLiveCurveStimulus {};
        curveRead = 0;

        materialLoop.clear();
        materialRead = 0;
        if (current.mode == material || current.mode == null)
        {
            // The null ignores the source chosen for the material mode and uses source 0 with its
            // file.
            const int source = current.mode == null ? 0 : current.materialSource;
            const auto& path = current.materialFile;
            // juce::File expects an absolute path, so an empty or relative one becomes an empty
            // File.
            const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
            materialLoop = makeLiveMaterial (source, file, rate);
        }

        setupAnalyser (analyser, rate);
        // Taken only now, so that loading the material and making the curve stimulus do not keep
        // readers waiting.
        const juce::ScopedLock sl (dataLock);
        snapshot = VhLiveSnapshot();
        if (current.mode == idle)
        {
            harmonicsList.clear();
            curveList.clear();
            scopeList.clear();
            dynamicsList.clear();
            nullList.clear();
        }
    }

    // Converts the level to a linear peak: -6 dB gives 10^(-0.3), about 0.501.
    double amplitude() const { return std::pow (10.0, current.levelDb / 20.0); }

    void makeBlock()
    {
        const double a = amplitude();
        const bool playsMaterial = current.mode == material || current.mode == null;
        for (int i = 0; i < liveBlockSize; ++i)
        {
            const std::int64_t n = stimulusPosition + i;
            float v = 0.0f;
            if (current.mode == harmonics)
            {
                v = (float) binSine (n);
            }
            else if (current.mode == scope)
            {
                // The remainder is taken on integers before the division, so the phase does not
                // lose precision as n grows. With a period of 48, n = 50 gives 2/48.
                const double phase = (double) (n % scopePeriod) / scopePeriod;
                v = (float) (liveWaveformValue (current.waveform, phase) * a);
            }
            else if (current.mode == dynamics)
            {
                v = staircase.sample (n);
            }
            else if (current.mode == curve && ! curveStimulus.samples.empty())
            {
                v = curveStimulus.samples[(size_t) curveRead];
                // Starts at 0 together with stimulusPosition and advances once per sample, so it
                // stays equal to the position modulo the period.
                curveRead = (curveRead + 1) % VhLiveCurveStimulus::period;
            }
            else if (playsMaterial && ! materialLoop.empty())
            {
                v = materialLoop[(size_t) materialRead];
                materialRead = (materialRead + 1) % (std::int64_t) materialLoop.size();
            }
            else
            {
                // Reached when there is no material to play, or no curve stimulus. The null later
                // checks the same empty loop before it names a file in its result.
                v = pink.next();
            }
            block[(size_t) i] = v;
        }
    }

    /** Plays the block through one slot; false when the slot was skipped. */
    bool processSlot (int index)
    {
        auto& work = works[(size_t) index];
        auto& slot = *slotManager->slots[(size_t) index];
        bool unusable = false;
        {
            // Only tries the lock, so a plug-in that is being edited or measured elsewhere does
            // not hold up the worker or the other slot.
            const VhPluginSlot::Access access (slot, std::try_to_lock);
            if (! access.holdsLock())
            {
                // Someone else is using the plug-in: what it plays next no longer follows what
                // this slot played before, so the work starts again.
                if (work.state.samplesPushed > 0)
                    bumpGeneration();
                return false;
            }

            // The members are read under the slot lock, which every edit takes.
            const auto& members = slot.members();
            auto* processor = access.processor();
            unusable = members.empty() || members.front().instance == nullptr
                    || members.front().instance->getTotalNumInputChannels() < 1 || processor == nullptr;
            if (! unusable)
            {
                playThrough (work, *processor);
                // Name and latency are copied while the slot lock is held, so the analyses can use
                // them later without touching the plug-in.
                work.state.displayName = slot.getDisplayName();
                work.state.reportedLatency = processor->getLatencySamples();
            }
        }

        if (unusable)
        {
            // Happens after the slot lock is released, so the slot lock and dataLock are not held
            // together. hasRun makes the clearing happen once and not on every pass with an empty
            // slot.
            if (work.hasRun)
                clearSlotResults (index);
            work.hasRun = false;
            // Zero is the mark for a slot that has not run; the analyses and the analyser skip
            // such a slot.
            work.state.samplesPushed = 0;
            return false;
        }

        // The output is stored under the position of the stimulus block that produced it, without
        // latency correction. The analyses and the staircase detector apply the reported latency
        // themselves.
        work.state.push (measured.data(), liveBlockSize, stimulusPosition);
        work.hasRun = true;
        if (! vhAllFinite (measured.data(), liveBlockSize))
            nonFiniteOutput[(size_t) index] = true;
        if (current.mode == material)
            work.spectrumFeed.take (block.data(), measured.data(), work.state.reportedLatency);
        else if (current.mode == dynamics)
            detectStaircaseSteps (work.state, staircase, current.detector, measured.data(), liveBlockSize, stimulusPosition);
        return true;
    }

    void playThrough (SlotWork& work, juce::AudioProcessor& processor)
    {
        const int inputs = processor.getTotalNumInputChannels();
        const int outputs = processor.getTotalNumOutputChannels();
        // The runner is kept from block to block and rebuilt only when the processor or its
        // channel counts change, or after restart() has dropped it. The stored processor pointer
        // is only compared here.
        if (! work.runner || work.runnerProcessor != &processor || work.runnerInputs != inputs
            || work.runnerOutputs != outputs)
        {
            VhBlockSpec spec;
            spec.blockSize = liveBlockSize;
            spec.channelMode = current.channelMode;
            work.runner.emplace (processor, spec);
            work.runnerProcessor = &processor;
            work.runnerInputs = inputs;
            work.runnerOutputs = outputs;
        }

        auto& runner = *work.runner;
        runner.feed ([this] (int i) { return block[(size_t) i]; });
        work.state.processTicks += runner.process().ticks;
        work.state.processedSamples += liveBlockSize;
        // Copied out of the runner so that the ring, the finite check and the detectors can read
        // the block after the slot lock is released.
        for (int i = 0; i < liveBlockSize; ++i)
            measured[(size_t) i] = runner.kept (i);
    }

    void clearSlotResults (int slot)
    {
        const juce::ScopedLock sl (dataLock);
        removeSlotEntries (harmonicsList, slot);
        removeSlotEntries (curveList, slot);
        removeSlotEntries (scopeList, slot);
        removeSlotEntries (dynamicsList, slot);
        nullList.clear(); // the null needs both slots
    }

    /** The blocks of this pass join the analyser; a slot skipped this pass repeats its last ones. */
    void feedAnalyser()
    {
        // Slot 1 also needs the slot count, because its work entry exists even when the manager
        // has only one slot.
        analyser.slotRan = { works[0].state.samplesPushed > 0, slotCount() >= 2 && works[1].state.samplesPushed > 0 };
        pushAnalyserBlock (analyser, { works[0].spectrumFeed.input(), works[0].spectrumFeed.output(),
                                       works[1].spectrumFeed.input(), works[1].spectrumFeed.output() });
    }

    /** Runs the mode's analysis when its interval has passed; true when it was due. */
    bool analyseAtTrigger()
    {
        const int interval = current.mode == curve ? VhLiveCurveStimulus::period
                           : current.mode == material ? spectrumInterval
                                                      : 4096;
        const bool due = current.mode == dynamics ? liveNowMs() - lastAnalysisMs >= dynamicsIntervalMs
                                                  : samplesSinceAnalysis >= interval;
        if (! due)
            return false;
        lastAnalysisMs = liveNowMs();
        samplesSinceAnalysis = 0;

        if (current.mode == material)
        {
            // The analysis works on the worker's own analyser; only the copy into snapshot is made
            // under the lock. The second argument is the time between frames, 2048 / 48000 or
            // about 42.7 ms.
            analyseFrame (analyser, spectrumInterval / current.sampleRate);
            const juce::ScopedLock sl (dataLock);
            snapshot = analyser;
            return true;
        }
        if (current.mode == null)
        {
            // A difference needs audio from both slots since the restart. If one is missing,
            // nothing new is published, but the interval still counts as used.
            if (slotCount() >= 2 && works[0].state.samplesPushed > 0 && works[1].state.samplesPushed > 0)
            {
                auto result = analyseLiveNull (works[0].state, works[1].state, nullSmoothing,
                                               { current.sampleRate, channelModeName (current.channelMode), ! materialLoop.empty(),
                                                 &stimulusRing });
                // With no material loaded the stimulus was pink noise, so no file is named in the
                // result.
                if (result.has_value() && ! materialLoop.empty())
                    result->file = juce::File (current.materialFile);
                publishNull (std::move (result));
            }
            return true;
        }

        // The curve analyses every second period: the one before lets the plug-in settle.
        if (current.mode == curve)
        {
            // Starts false after a restart, so the first period of 16384 samples only sets it and
            // the second one is analysed: the first curve comes after 32768 samples.
            curvePrimed = ! curvePrimed;
            if (curvePrimed)
                return true;
        }

        for (int i = 0; i < slotCount(); ++i)
        {
            auto& state = works[(size_t) i].state;
            if (state.samplesPushed <= 0)
                continue;

            VhLiveAnalysisSpec spec;
            spec.slot = i;
            spec.sampleRate = current.sampleRate;
            spec.channel = channelModeName (current.channelMode);

            if (current.mode == curve)
                publish (curveList, analyseLiveCurve (state, spec, curveStimulus, current.levelDb));
            else if (current.mode == harmonics)
                publish (harmonicsList, analyseLiveHarmonics (state, spec, toneBin, amplitude()));
            else if (current.mode == scope)
                publish (scopeList, analyseLiveScope (state, spec, { scopePeriod, amplitude(), current.waveform, current.shiftSamples }));
            else if (current.mode == dynamics)
                publish (dynamicsList, analyseLiveDynamics (state, spec, staircase));
        }
        return true;
    }

    void publishNull (std::optional<VhNullResult> record)
    {
        if (! record)
            return;
        const juce::ScopedLock sl (dataLock);
        nullList.assign (1, std::move (*record));
    }

    template <typename Record>
    void publish (std::vector<Record>& list, std::optional<Record> record)
    {
        // Too little audio yields no record, and the slot's earlier entry then stays in the list.
        if (! record)
            return;
        const juce::ScopedLock sl (dataLock);
        replaceSlotEntry (list, std::move (*record));
    }

    /** Holds real time on average with whole-millisecond waits: every pass adds what it fell
        short of a block's time (a slow one, with an analysis, subtracts what it ran over), and
        what a wait overshoots is carried too. Every wait ends early when a setter wakes us. */
    void pace (bool processedAny, bool analysed, double passStart)
    {
        if (! processedAny)
        {
            // Nothing was played, so no time was used up; without this wait the loop would spin on
            // empty or busy slots.
            wait (20);
            return;
        }

        const int pacing = speed.load();
        // At speed 3 the blocks run unpaced, with a short pause only after an analysis. Material
        // stays out of this branch and plays in real time at any speed setting.
        if (current.mode != material && pacing >= 3)
        {
            if (analysed)
                wait (current.mode == dynamics ? 1 : 16);
            return;
        }

        const double blockMs = liveBlockSize * 1000.0 / std::max (current.sampleRate, 1.0);
        // The factor scales the time left over in a block. At 48 kHz a block is 10.67 ms; after a
        // 2 ms pass, speed 0 adds 8.67 ms, speed 1 adds 2.17 ms and speed 2 adds 0.87 ms. In the
        // last case nothing is waited until a second pass brings the sum above 1 ms.
        const double factor = current.mode == material || pacing == 0 ? 1.0 : pacing == 1 ? 0.25 : 0.1;
        // A long stall is not made up by a burst of more than half a second.
        paceDebtMs = std::max (paceDebtMs + factor * (blockMs - (liveNowMs() - passStart)), -500.0);
        if (paceDebtMs >= 1.0)
        {
            const double waitStart = liveNowMs();
            wait ((int) paceDebtMs);
            // Subtracts the time that really passed, not the time asked for. A debt of 8.67 ms
            // asks for 8 ms; if the wait takes 9 ms, -0.33 ms is carried into the next pass.
            paceDebtMs -= liveNowMs() - waitStart;
        }
    }

    // Engine-thread state.
    LiveSettings current;
    std::optional<std::uint64_t> seenGeneration;
    std::array<SlotWork, 2> works;
    std::vector<float> block = std::vector<float> (liveBlockSize, 0.0f);
    std::vector<float> measured = std::vector<float> (liveBlockSize, 0.0f);
    int toneBin = 1;
    std::function<double (std::int64_t)> binSine;
    int scopePeriod = 48;
    VhLiveCurveStimulus curveStimulus;
    int curveRead = 0;
    std::vector<float> materialLoop;
    std::int64_t materialRead = 0;
    VhLivePinkNoise pink;
    std::int64_t stimulusPosition = 0;
    std::int64_t samplesSinceAnalysis = 0;
    bool curvePrimed = false;
    double lastAnalysisMs = 0.0;
    VhLiveStaircase staircase;
    VhLiveNullSmoothing nullSmoothing;
    VhLiveSlotState stimulusRing; // what the null fed both slots, to tell whether either acted
    VhLiveSnapshot analyser;
    double paceDebtMs = 0.0;
};

VhLiveEngine::VhLiveEngine (VhSlotManager* slotManager) : worker (std::make_unique<Worker> (slotManager))
{
    worker->startThread (juce::Thread::Priority::normal);
}

VhLiveEngine::~VhLiveEngine()
{
    vhEndOrLeave (worker, 3000);
}

void VhLiveEngine::startCurve (double levelDb, double sampleRate)
{
    worker->changeWork ([&] (LiveSettings& s) { s.mode = curve; s.levelDb = levelDb; s.sampleRate = sampleRate; });
}

void VhLiveEngine::startHarmonics (double toneHz, double levelDb, double sampleRate)
{
    worker->changeWork ([&] (LiveSettings& s)
                        { s.mode = harmonics; s.toneHz = toneHz; s.levelDb = levelDb; s.sampleRate = sampleRate; });
}

void VhLiveEngine::startScope (double toneHz, double levelDb, int waveform, int shiftSamples, double sampleRate)
{
    worker->changeWork ([&] (LiveSettings& s)
                        {
                            s.mode = scope;
                            s.toneHz = toneHz;
                            s.levelDb = levelDb;
                            s.waveform = waveform;
                            s.shiftSamples = shiftSamples;
                            s.sampleRate = sampleRate;
                        });
}

void VhLiveEngine::startNull (const juce::String& file, double sampleRate)
{
    // materialSource is left alone, since restart() picks the source for this mode itself.
    worker->changeWork ([&] (LiveSettings& s) { s.mode = null; s.materialFile = file; s.sampleRate = sampleRate; });
}

void VhLiveEngine::startDynamics (const DynamicsSpec& spec)
{
    worker->changeWork ([&] (LiveSettings& s)
                        {
                            s.mode = dynamics;
                            s.startDb = spec.startDb;
                            s.endDb = spec.endDb;
                            s.settleSeconds = spec.settleSeconds;
                            s.detector = spec.detector;
                            s.upAndDown = spec.upAndDown;
                            s.sampleRate = spec.sampleRate;
                        });
}

void VhLiveEngine::startMaterial (int source, const juce::String& file, double sampleRate)
{
    worker->changeWork ([&] (LiveSettings& s)
                        { s.mode = material; s.materialSource = source; s.materialFile = file; s.sampleRate = sampleRate; });
}

void VhLiveEngine::stop()
{
    // No wake-up: the idle wait ends within 50 ms anyway.
    const juce::ScopedLock sl (worker->settingsLock);
    // The lists are emptied by the worker's restart and not here, so a reader can still get the
    // last results for a moment after this call.
    worker->settings.mode = idle;
    ++worker->generation;
}

void VhLiveEngine::setChannelMode (int channelMode)
{
    {
        const juce::ScopedLock sl (worker->settingsLock);
        // An unchanged mode must not raise the generation, or a repeated call would throw away the
        // measurement in progress.
        if (worker->settings.channelMode == channelMode)
            return;
        worker->settings.channelMode = channelMode;
        ++worker->generation;
    }
    worker->notify();
}

void VhLiveEngine::setSpeed (int speed)
{
    // An atomic outside the settings, read anew on every paced pass, so the speed can change
    // without restarting the measurement. A value outside 0 to 3 is clamped.
    worker->speed.exchange (juce::jlimit (0, 3, speed));
}

bool VhLiveEngine::isActive() const
{
    const juce::ScopedLock sl (worker->settingsLock);
    // Tells what was last asked for, while isIdle() tells what the worker has reached; the two can
    // disagree briefly after a start or a stop.
    return worker->settings.mode != idle;
}

bool VhLiveEngine::endThread (int timeoutMs)
{
    return vhAskWakeWait (*worker, timeoutMs);
}

bool VhLiveEngine::isIdle() const noexcept
{
    return worker->idleFlag.load();
}

// The number also moves when the worker restarts itself because a slot was busy, so a change does
// not prove that a setter was called.
std::uint64_t VhLiveEngine::workGeneration() const
{
    const juce::ScopedLock sl (worker->settingsLock);
    return worker->generation;
}

bool VhLiveEngine::outputWasNonFinite (int slot) const
{
    // A slot number out of range gives false. The flag stays set until the next restart, even if
    // later blocks are finite.
    return slot >= 0 && slot < (int) worker->nonFiniteOutput.size() && worker->nonFiniteOutput[(size_t) slot].load();
}

// Returns a copy made under the lock, so the caller can keep it while the worker replaces entries.
// The other result getters work the same way.
std::vector<VhCurveResult> VhLiveEngine::curveResults() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->curveList;
}

std::vector<VhHarmonicsResult> VhLiveEngine::harmonicsResults() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->harmonicsList;
}

std::vector<VhScopeResult> VhLiveEngine::scopeResults() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->scopeList;
}

std::vector<VhDynamicsResult> VhLiveEngine::dynamicsResults() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->dynamicsList;
}

std::vector<VhNullResult> VhLiveEngine::nullResults() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->nullList;
}

// Unlike the result lists, the snapshot is reset by every restart, so a default one is returned
// until the material mode has analysed its first frame.
VhLiveSnapshot VhLiveEngine::latestSnapshot() const
{
    const juce::ScopedLock sl (worker->dataLock);
    return worker->snapshot;
}
