#include "softwaretests/VhSoftwareHarness.h"

#include "core/VhChildCopies.h"
#include "core/VhMessageThreadCall.h"
#include "core/VhPluginSlot.h"
#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhSoftwareResultFile.h"
#include "softwaretests/VhTestChildProcess.h"

#include <cmath>
#include <csignal>
#include <mutex>
#include <sys/statvfs.h>
#include <thread>
#include <utility>
#include <unistd.h>

juce::String softwareTestCaption (int bit, const juce::String& step)
{
    const auto& test = vhSoftwareTests[(size_t) juce::jlimit (0, vhSoftwareTestCount - 1, bit)];
    return juce::String (test.name) + " - " + (step.isNotEmpty() ? step : juce::String (test.caption));
}

juce::String signalText (int signalNumber)
{
    switch (signalNumber)
    {
        case SIGSEGV:
        case SIGBUS:
            return "bad memory access";
        case SIGABRT:
            return "abort";
        case SIGFPE:
            return "arithmetic fault";
        case SIGILL:
            return "illegal instruction";
        default:
            return "signal " + juce::String (signalNumber);
    }
}

void mergeChildResult (VhSoftwareResult& record, const juce::File& resultFile, int slotIndex, int& openMask)
{
    const auto kept = record.testFailure;
    const auto name = record.pluginName;
    readSoftwareResultFile (record, resultFile);
    record.pluginName = name;
    // A list the child wrote short reads as empty entries.
    const auto fromChild = record.testFailure;
    record.testFailure.clear();
    for (int i = 0; i < vhSoftwareTestCount; ++i)
        record.testFailure.add (kept[i].isNotEmpty() ? kept[i] : fromChild[i]);
    record.isolated = true;
    record.slot = slotIndex;
    openMask &= ~record.testsRun;
}

namespace
{
constexpr int probePollMs = 50;
constexpr int testPollMs = 100;
constexpr double progressTimeConstantMs = 1800.0;
constexpr int stateCallTimeoutMs = 8000;
constexpr int autosaveBit = 3;
/** The tests whose figures are timed by the clock. */
constexpr int timedTests = 1 << autosaveBit;

/** What keeps parent (TMPDIR, usually) from holding the tests' files, in words a user can act
    on; empty when nothing that can be seen does. */
juce::String temporaryFolderProblem (const juce::File& parent)
{
    if (! parent.exists())
        return "it does not exist";
    if (! parent.isDirectory())
        return "it is not a folder";
    if (::access (parent.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
        return "it is not writable";
    struct statvfs space {};
    if (::statvfs (parent.getFullPathName().toRawUTF8(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0))
        return "it is full";
    return {};
}

/** Why no private folder could be made in parent. */
juce::String whyNoFolderIn (const juce::File& parent)
{
    const auto problem = temporaryFolderProblem (parent);
    return problem.isNotEmpty() ? problem : juce::String ("a private folder could not be made in it");
}

/** Deletes the exchange folder on every way out of the run, and on every way out of the process
    (vhchildcopies) while the run holds it. */
struct FolderGuard
{
    juce::File folder;

    void hold (const juce::File& made)
    {
        folder = made;
        if (folder.isDirectory())
            vhchildcopies::addFolder (folder);
    }

    void release()
    {
        vhexchange::removeFolder (folder);
        vhchildcopies::forgetFolder (folder);
        folder = juce::File();
    }

    ~FolderGuard() { release(); }
};

/** A line of children, one after another on an exchange folder of its own, and the record they
    fill. A run has one, and with AUTOSAVE aside a second for it, whose first child loads
    ahead of its turn. */
struct HarnessLane
{
    FolderGuard guard;
    const juce::File& folder = guard.folder;
    VhTestChildProcess child; // declared after the guard: the child ends before its folder goes
    VhSoftwareResult record;
    bool shown = true;                   // its statuses and progress reach the caller (under the callback lock)
    juce::String caption;                // its running test's caption (under the callback lock)
    std::atomic<bool> dropped { false }; // the run ended without it: its child ends, its record is not used
    bool savingFault = false;            // it ended on the saving fault
    bool held = false;                   // its child was started ahead of its job and waits to be released
};

class HarnessRun
{
public:
    HarnessRun (VhPluginSlot& s, const VhSoftwareAnalyzer::Params& p, std::atomic<float>* prog, float f, float t,
                const std::function<bool()>& c, const std::function<void (const juce::String&)>& st,
                const VhSoftwareAnalyzer::HarnessSettings& settings)
        : slot (s), params (p), progress (prog), from (f), to (t), cancel (c), status (st),
          program (settings.program != juce::File() ? settings.program
                                                    : juce::File::getSpecialLocation (juce::File::currentExecutableFile)),
          exchangeParent (settings.exchangeParent != juce::File()
                               ? settings.exchangeParent
                               : juce::File::getSpecialLocation (juce::File::tempDirectory)),
          hangLimitMs (settings.hangLimitMs),
          autosaveAside (settings.autosaveAside)
    {
        result.slot = slot.index;
        result.sampleRate = params.sampleRate;
        result.isolated = true;
        for (int i = 0; i < vhSoftwareTestCount; ++i)
            result.testFailure.add ({});
    }

    VhSoftwareResult run()
    {
        juce::PluginDescription description;
        int inputChannels = 0;
        {
            // Edits take the lock, so the chain cannot change while it is read.
            const VhPluginSlot::Access access (slot);
            const auto& members = slot.members();
            if (members.empty() || members.front().instance == nullptr)
                return failed ("no plugin loaded");
            description = members.front().description;
            inputChannels = members.front().instance->getTotalNumInputChannels();
        }
        result.pluginName = description.name.isNotEmpty() ? description.name : slot.getDisplayName();
        if (description.fileOrIdentifier.isEmpty())
            return failed ("these tests need a plugin file");

        if (const auto problem = makeLaneFolder (untimedLane, description); problem.isNotEmpty())
            return failed (problem);
        units = inputChannels == 0 ? 8.0 : 7.0;

        if (! autosaveAside)
        {
            if (runProbe() && runChildren (untimedLane, vhAllSoftwareTests))
                setProgress (1.0);
            return result;
        }

        // AUTOSAVE's first child loads its copy while the probe runs; a held child that the run
        // ends without is ended with its lane.
        startAutosaveAhead (description);
        if (! runProbe())
            return result;
        const auto afterProbe = result;
        const auto autosaveProblem = readyAutosaveLane (description, afterProbe);
        std::atomic<bool> autosaveFinished { false };
        std::thread autosave;
        if (autosaveProblem.isEmpty())
            autosave = std::thread ([this, &autosaveFinished] { autosaveFinished = runChildren (autosaveLane, timedTests); });
        const bool untimedFinished = runChildren (untimedLane, vhAllSoftwareTests & ~timedTests);
        if (untimedFinished)
            showLane (autosaveLane);
        else
            autosaveLane.dropped = true;
        if (autosave.joinable())
            autosave.join();
        if (! untimedFinished)
            return result;
        if (autosaveProblem.isNotEmpty())
            return failed (autosaveProblem);
        overlaySoftwareResult (result, autosaveLane.record, afterProbe);
        if (autosaveLane.savingFault || autosaveFinished)
            setProgress (1.0);
        return result;
    }

private:
    VhSoftwareResult failed (const juce::String& error)
    {
        result.error = error;
        return result;
    }

    /** Why a child could not be started: the temporary folder's fault when it shows one (the
        files a child is handed are written there), else the plain words. */
    juce::String startFailure() const
    {
        const auto problem = temporaryFolderProblem (exchangeParent);
        return problem.isEmpty() ? juce::String ("could not start the test process")
                                 : "could not start the test process in the temporary folder " + exchangeParent.getFullPathName()
                                       + ": " + problem;
    }

    /** The lane's way out: its record ends with this error. */
    static bool stopWith (HarnessLane& lane, const juce::String& error)
    {
        lane.record.error = error;
        return false;
    }

    /** Makes the lane's exchange folder with the plug-in's description in it; the run's error
        when it could not, else empty. */
    juce::String makeLaneFolder (HarnessLane& lane, const juce::PluginDescription& description)
    {
        lane.guard.hold (vhexchange::makeFolder (exchangeParent));
        if (! lane.folder.isDirectory())
            return "could not make the tests' folder in the temporary folder " + exchangeParent.getFullPathName() + ": "
                   + whyNoFolderIn (exchangeParent);
        if (! vhexchange::writeDescription (lane.folder, description))
            return startFailure();
        return {};
    }

    /** Readies AUTOSAVE's lane, after the probe, for children that run beside the untimed tests'
        (the first one released when it loaded ahead). Their folder holds none of the untimed
        tests' findings, so their record starts from the run's as the probe left it and is laid
        over the run's once both lines have ended: it comes out as when AUTOSAVE runs in the
        untimed tests' line. The run's error when the lane cannot run, else empty: the run then
        ends with it once the untimed tests have run, as it would on reaching AUTOSAVE. */
    juce::String readyAutosaveLane (const juce::PluginDescription& description, const VhSoftwareResult& afterProbe)
    {
        if (! autosaveLane.held)
            if (const auto problem = makeLaneFolder (autosaveLane, description); problem.isNotEmpty())
                return problem;
        if (! childState.isEmpty() && ! vhexchange::writeState (autosaveLane.folder, childState))
            return startFailure();
        autosaveLane.record = afterProbe;
        // Its statuses and progress wait for the untimed tests' end: the caller sees one line.
        autosaveLane.shown = false;
        return {};
    }

    /** AUTOSAVE's first child, started before the probe on a folder of its own with a held job:
        it loads its copy while the probe and the untimed tests run and waits to be released
        (startChild). When it cannot start here, nothing of it stays, and it starts when AUTOSAVE's
        turn comes as it otherwise would. */
    void startAutosaveAhead (const juce::PluginDescription& description)
    {
        auto& lane = autosaveLane;
        lane.guard.hold (vhexchange::makeFolder (exchangeParent));
        lane.held = lane.folder.isDirectory() && vhexchange::writeDescription (lane.folder, description)
                    && vhexchange::writeJob (lane.folder, { params.sampleRate, timedTests, false, false, (int) getpid() })
                    && lane.child.start (program, lane.folder);
        if (! lane.held)
            lane.guard.release();
    }

    /** From now on the lane's statuses and progress are shown, starting with its running test's. */
    void showLane (HarnessLane& lane)
    {
        const std::scoped_lock held (callbackLock);
        lane.shown = true;
        if (status != nullptr && lane.caption.isNotEmpty())
            status (lane.caption);
    }

    /** Passes a running test's caption on to the caller when the lane is shown. */
    void tellStatus (HarnessLane& lane, const juce::String& caption)
    {
        const std::scoped_lock held (callbackLock);
        lane.caption = caption;
        if (status != nullptr && lane.shown)
            status (caption);
    }

    /** setProgress for a lane: only a shown lane moves the progress. */
    void setLaneProgress (const HarnessLane& lane, double fraction)
    {
        const std::scoped_lock held (callbackLock);
        if (lane.shown)
            setProgress (fraction);
    }

    /** Shows the run's fraction done; never less than it showed before (a new child starts
        from the bottom of its tests until it reports one). */
    void setProgress (double fraction)
    {
        shownFraction = juce::jlimit (shownFraction, 1.0, fraction);
        if (progress != nullptr)
            progress->store (from + (to - from) * (float) shownFraction);
    }

    /** The caller's cancel, or for a lane the run ended without, its own end. */
    bool cancelled (const HarnessLane& lane)
    {
        if (lane.dropped)
            return true;
        const std::scoped_lock held (callbackLock);
        return cancel != nullptr && cancel();
    }

    /** Where a test stands in the run's order, for the progress: its bit, or with AUTOSAVE aside
        the order in which AUTOSAVE, whose lane is shown last, comes last. */
    int runPosition (int bit) const
    {
        if (! autosaveAside)
            return bit;
        if (bit == autosaveBit)
            return (int) units - 2;
        return bit > autosaveBit ? bit - 1 : bit;
    }

    /** Starts the lane's next child on the job, or releases its held child into it. */
    bool startChild (HarnessLane& lane, const vhexchange::Job& job)
    {
        if (! std::exchange (lane.held, false))
            return vhexchange::writeJob (lane.folder, job) && lane.child.start (program, lane.folder);
        if (vhexchange::releaseJob (lane.folder, job))
            return true;
        lane.child.end();
        return false;
    }

    static double easedUnit (juce::uint32 sinceMs)
    {
        return 1.0 - std::exp (-(double) sinceMs / progressTimeConstantMs);
    }

    /** The probe: a child that only loads the plug-in and saves its state once. False when the run
        ends here (the record then carries the error). */
    bool runProbe()
    {
        auto& child = untimedLane.child;
        const auto& folder = untimedLane.folder;
        if (! startChild (untimedLane, { params.sampleRate, 0, true, false }))
            return stopWith (untimedLane, startFailure());
        if (status != nullptr)
            status ("loading a copy to test");

        const auto t0 = juce::Time::getMillisecondCounter();
        bool hung = false;
        while (child.isRunning())
        {
            child.waitForEnd (probePollMs);
            const auto since = juce::Time::getMillisecondCounter() - t0;
            setProgress (easedUnit (since) / units);
            if (cancelled (untimedLane))
            {
                child.end();
                return stopWith (untimedLane, "aborted");
            }
            if (since > (juce::uint32) hangLimitMs)
            {
                child.end();
                hung = true;
            }
        }

        const auto word = vhexchange::readText (folder, vhexchange::statusFile);
        if (word.startsWith ("load-error"))
            return stopWith (untimedLane, word.fromFirstOccurrenceOf ("load-error ", false, false));
        const auto lastStep = vhexchange::readText (folder, vhexchange::progressFile);
        if (word == "done")
        {
            childState = parentState();
            vhexchange::writeState (folder, childState);
        }
        else if (lastStep == "saving")
            stateOk = false;
        else if (lastStep == vhexchange::savingWhileLoading)
            return endWithSavingFault (untimedLane, failureText (hung, word));
        else
            return stopWith (untimedLane, hung ? "the plugin hangs while loading" : "the plugin crashes while loading");
        return true;
    }

    /** "hung", "crashed (" + the signal's words + ")", or "crashed" for a child that ended
        without "done" and without a crash text. */
    static juce::String failureText (bool hung, const juce::String& word)
    {
        if (hung)
            return "hung";
        if (word.startsWith ("crash"))
            return "crashed (" + signalText (word.fromFirstOccurrenceOf ("crash ", false, false).getIntValue()) + ")";
        return "crashed";
    }

    /** A child died while the framework's host asked the plug-in for its state during the load.
        Every load asks, so no child gets further: the death is the saving fault AUTOSAVE exists
        to find, and the run ends with it, the other tests not run. False: the run ends here. */
    bool endWithSavingFault (HarnessLane& lane, const juce::String& failure)
    {
        lane.record.testFailure.set (autosaveBit, failure + " at " + vhexchange::savingWhileLoading);
        lane.record.notRunReason = "every copy " + failure + " when asked for its state while loading";
        lane.savingFault = true;
        setLaneProgress (lane, 1.0);
        return false;
    }

    /** The probe proved that saving is safe: the tests' children start from the state of the
        caller's own instance. A call that times out may still finish on the message thread; it
        writes only into the holder it shares, and its late state is dropped. */
    juce::MemoryBlock parentState()
    {
        const VhPluginSlot::Access access (slot);
        auto* plugin = slot.firstPlugin();
        if (plugin == nullptr)
            return {};
        const auto save = vhstress::onMessageThreadInto<juce::MemoryBlock> (
            [plugin] (juce::MemoryBlock& block) { plugin->getStateInformation (block); }, stateCallTimeoutMs);
        return save.call.ran() ? *save.value : juce::MemoryBlock();
    }

    /** Runs the tests of mask in the lane's children, a new one after a child that crashed, hung
        or left its copy broken, until none is left open. False when the run ends here (the lane's
        record then carries the error or the saving fault). */
    bool runChildren (HarnessLane& lane, int mask)
    {
        auto& child = lane.child;
        const auto& folder = lane.folder;
        for (;;)
        {
            if (cancelled (lane))
            {
                lane.record.notRunReason = "the run was stopped";
                break;
            }
            if (! startChild (lane, { params.sampleRate, mask, false, ! stateOk }))
                return stopWith (lane, startFailure());

            juce::String lastSeen;
            int bit = -1;
            juce::String step;
            auto clock = juce::Time::getMillisecondCounter();
            bool hung = false;
            bool savingWhileLoading = false;
            const auto take = [&] (const juce::String& text)
            {
                // Before the first test (nothing yet, or the load) no test bit is set.
                savingWhileLoading = text == vhexchange::savingWhileLoading;
                const bool testBegun = text.isNotEmpty() && ! savingWhileLoading;
                const auto parsed = vhexchange::parseProgress (text);
                bit = testBegun ? parsed.bit : -1;
                step = testBegun ? parsed.step : juce::String();
            };

            while (child.isRunning())
            {
                child.waitForEnd (testPollMs);
                const auto text = vhexchange::readText (folder, vhexchange::progressFile);
                if (text.isNotEmpty() && text != lastSeen)
                {
                    lastSeen = text;
                    take (text);
                    clock = juce::Time::getMillisecondCounter();
                    if (bit >= 0 && bit < vhSoftwareTestCount)
                        tellStatus (lane, softwareTestCaption (bit, step));
                }
                const auto since = juce::Time::getMillisecondCounter() - clock;
                const int position = bit < 0 ? bit : runPosition (bit);
                setLaneProgress (lane, (easedUnit (since) + (position < 1 ? 1.0 : position + 1.0)) / units);
                if (cancelled (lane))
                {
                    child.end();
                    return stopWith (lane, "aborted");
                }
                if (since > (juce::uint32) hangLimitMs)
                {
                    child.end();
                    hung = true;
                    break;
                }
            }

            // The child's last word on its progress; none means it had not begun a test.
            take (vhexchange::readText (folder, vhexchange::progressFile));
            const int maskBefore = mask;
            mergeChildResult (lane.record, folder.getChildFile (vhexchange::resultFile), slot.index, mask);

            const auto word = vhexchange::readText (folder, vhexchange::statusFile);
            if (word.startsWith ("load-error"))
                return stopWith (lane, word.fromFirstOccurrenceOf ("load-error ", false, false));
            // A child that finished with tests still open stopped because a test left its copy of
            // the plug-in broken: the rest run on a new copy, as long as each child gets further.
            if (word == "done" && (mask == 0 || mask == maskBefore))
                break;
            if (word == "done")
                continue;

            if (savingWhileLoading)
                return endWithSavingFault (lane, failureText (hung, word));
            // Only our own child writes the bit; one outside the tests could never leave the mask.
            if (bit < 0 || bit >= vhSoftwareTestCount)
                return stopWith (lane, hung ? "the plugin hangs while loading" : "the plugin crashes while loading");
            auto failure = failureText (hung, word);
            if (step.isNotEmpty())
                failure << " at " << step;
            lane.record.testFailure.set (bit, failure);
            mask &= ~(1 << bit);
            if (mask == 0)
                break;
        }
        return true;
    }

    VhPluginSlot& slot;
    const VhSoftwareAnalyzer::Params params;
    std::atomic<float>* const progress;
    const float from, to;
    const std::function<bool()>& cancel;
    const std::function<void (const juce::String&)>& status;
    const juce::File program;
    const juce::File exchangeParent;
    const int hangLimitMs;
    const bool autosaveAside;

    HarnessLane untimedLane;  // the probe's children and those of the other tests; all of them without AUTOSAVE aside
    HarnessLane autosaveLane; // AUTOSAVE's children, with AUTOSAVE aside
    VhSoftwareResult& result = untimedLane.record;
    std::mutex callbackLock;      // the caller's status, progress and cancel hear from one lane at a time
    juce::MemoryBlock childState; // the caller's state the children start from, once the probe proved saving safe
    double units = 7.0;
    double shownFraction = 0.0;
    bool stateOk = true;
};
} // namespace

VhSoftwareResult VhSoftwareAnalyzer::runIsolated (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                                  float from, float to, const std::function<bool()>& cancel,
                                                  const std::function<void (const juce::String&)>& status,
                                                  const HarnessSettings& settings)
{
    return HarnessRun (slot, params, progress, from, to, cancel, status, settings).run();
}
