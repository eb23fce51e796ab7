// What one run of the seven software tests costs beyond the plug-in's own rendering and the time
// the tests must spend by the clock.
//
// Each plug-in is run twice, timed by the wall clock:
// - in process: VhSoftwareAnalyzer::runTests on a measurement thread while this (the message)
//   thread delivers messages, as the child copy runs it;
// - whole process: "KELDARA --bench-software <plug-in>", child copies and all.
// The floor comes from a third, counting run in process: the plug-in is loaded inside a counting
// processor, and the factory hands out counting instances too, so that every block the tests ask
// of any instance is noted. The counting processor forwards the state calls but shows none of the
// plug-in's parameters, so that run moves no knobs, and it is an effect itself, so the subjects are
// effects; its renders are otherwise the same. The floor is then
// - the noted blocks through a bare processBlock loop of the plug-in (process CPU seconds), but
// - the blocks of the paced render thread after its lead-in, which run at the pace of real time
//   whatever the plug-in costs, as their length in real time, plus
// - the test thread's own fixed waits: every sleep of that thread, read through a wrapper of
//   nanosleep that this executable defines in front of the C library's, except the 5 ms polls and
//   20 ms pauses that only wait out a paced render already counted.
// Goal: wall time at most 1.5 x the floor, in process and for the whole process.
#include "core/VhSlotManager.h"
#include "softwaretests/VhSoftwareAnalyzer.h"

#include "CountingProcessor.h"

#include <juce_events/juce_events.h>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace
{
// ---- The test thread's sleeps, counted -----------------------------------------------------

thread_local bool onTestThread = false;
std::atomic<long> testThreadSleepMs { 0 };

constexpr int pacedPollMs = 5;
constexpr int savePauseMs = 20;
} // namespace

// The program's sleeps reach the C library through this; it notes the test thread's and passes
// every call on.
extern "C" int nanosleep (const timespec* requested, timespec* remaining)
{
    static const auto own = reinterpret_cast<int (*) (const timespec*, timespec*)> (dlsym (RTLD_NEXT, "nanosleep"));
    if (onTestThread && requested != nullptr)
    {
        const long ms = (long) requested->tv_sec * 1000 + requested->tv_nsec / 1000000;
        if (ms != pacedPollMs && ms != savePauseMs)
            testThreadSleepMs += ms;
    }
    return own (requested, remaining);
}

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
const juce::String pacedThreadName ("KELDARA paced render");
// The paced render plays this much silence unpaced before its first paced block.
const int leadInBlocks = (int) std::ceil (rate * 0.1 / block);

bool onPacedThread()
{
    auto* thread = juce::Thread::getCurrentThread();
    return thread != nullptr && thread->getThreadName() == pacedThreadName;
}

/** What the counting run asked of the plug-in, over every instance it made. */
struct Tally
{
    std::mutex lock;
    BlockCounts bare;       // blocks whose cost is the plug-in's
    long pacedSamples = 0;  // samples played at the pace of real time
};

/** A counting processor that adds its blocks to a tally when it goes, keeps the paced blocks
    apart, and passes the plug-in's state through. */
class TallyingProcessor : public CountingProcessor
{
public:
    TallyingProcessor (std::unique_ptr<juce::AudioPluginInstance> plugin, Tally& sink)
        : CountingProcessor (std::move (plugin)), tally (sink)
    {
    }

    ~TallyingProcessor() override
    {
        const std::lock_guard<std::mutex> guard (tally.lock);
        for (const auto& [key, calls] : blocks)
            tally.bare[key] += calls;
        tally.pacedSamples += paced;
    }

    void getStateInformation (juce::MemoryBlock& state) override { inner->getStateInformation (state); }
    void setStateInformation (const void* data, int size) override { inner->setStateInformation (data, size); }

    void reset() override
    {
        if (onPacedThread())
            pacedBlocksSinceReset = 0;
        CountingProcessor::reset();
    }

    using CountingProcessor::processBlock; // the paced render plays float blocks only

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        if (onPacedThread() && pacedBlocksSinceReset++ >= leadInBlocks)
        {
            paced += buffer.getNumSamples();
            inner->processBlock (buffer, midi);
            return;
        }
        CountingProcessor::processBlock (buffer, midi);
    }

private:
    Tally& tally;
    long paced = 0;
    int pacedBlocksSinceReset = 0;
};

struct Plugin
{
    const char* name;
    juce::File bundle;
};

/** The plug-in's description, or false with a reason in error. */
bool describe (juce::AudioPluginFormatManager& formats, const juce::File& bundle, juce::PluginDescription& description,
               juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    for (auto* format : formats.getFormats())
        format->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
    {
        error = "no plug-in in " + bundle.getFullPathName();
        return false;
    }
    description = *found[0];
    return true;
}

/** Wall seconds of runTests on a measurement thread, the plug-in loaded plain or, with a tally,
    inside tallying processors; negative with a reason in error when it did not run. */
double runInProcess (const Plugin& plugin, Tally* tally, juce::String& error)
{
    VhSlotManager manager;
    auto& slot = *manager.getSlot (0);
    juce::PluginDescription description;
    if (! describe (manager.formatManager, plugin.bundle, description, error))
        return -1.0;

    const VhSoftwareAnalyzer::InstanceFactory makeInstance =
        [&manager, &description, tally] (juce::String& why) -> std::unique_ptr<juce::AudioPluginInstance>
    {
        auto instance = manager.formatManager.createPluginInstance (description, rate, block, why);
        if (instance == nullptr || tally == nullptr)
            return instance;
        return std::make_unique<TallyingProcessor> (std::move (instance), *tally);
    };
    slot.prepare (rate, block);
    auto first = makeInstance (error);
    if (first == nullptr || ! slot.addInstance (std::move (first), description, plugin.bundle.getFullPathName(), -1, &error))
        return -1.0;
    slot.prepare (rate, block);

    VhSoftwareResult result;
    std::atomic<bool> done { false };
    const double start = juce::Time::getMillisecondCounterHiRes();
    std::thread measurement ([&]
                             {
                                 onTestThread = true;
                                 VhSoftwareAnalyzer::runTests (slot, makeInstance, {}, 0x7f, result, {}, {}, {});
                                 onTestThread = false;
                                 done = true;
                             });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    measurement.join();
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    error = result.error;
    return error.isEmpty() ? seconds : -1.0;
}

/** Wall seconds of "KELDARA --bench-software" on the plug-in; negative with a reason in error
    when it did not end well. */
double runWholeProcess (const Plugin& plugin, juce::String& error)
{
    juce::ChildProcess child;
    const double start = juce::Time::getMillisecondCounterHiRes();
    if (! child.start (juce::StringArray { KELDARA_APP_PATH, "--bench-software", plugin.bundle.getFullPathName() }))
    {
        error = "could not start the program";
        return -1.0;
    }
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    if (child.getExitCode() != 0)
    {
        error = "exit " + juce::String (child.getExitCode()) + ": " + output.trim().getLastCharacters (200);
        return -1.0;
    }
    return seconds;
}

struct Floor
{
    double countingRun = 0.0; // wall seconds of the counting run itself
    long bareSamples = 0;
    long pacedSamples = 0;
    double render = 0.0; // CPU seconds of the bare loop
    double paced = 0.0;  // real time of the paced blocks
    double waits = 0.0;  // the test thread's fixed sleeps
    double total() const { return render + paced + waits; }
};

/** The counting run, then its blocks through a bare loop of a fresh instance of the plug-in. */
Floor measureFloor (const Plugin& plugin, juce::String& error)
{
    Tally tally;
    testThreadSleepMs = 0;
    const double countingRun = runInProcess (plugin, &tally, error);
    if (countingRun < 0.0)
        return {};

    Floor floor;
    floor.countingRun = countingRun;
    floor.pacedSamples = tally.pacedSamples;
    floor.bareSamples = samplesOf (tally.bare);
    floor.paced = (double) tally.pacedSamples / rate;
    floor.waits = (double) testThreadSleepMs.load() / 1000.0;

    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();
    juce::PluginDescription description;
    if (! describe (formats, plugin.bundle, description, error))
        return {};
    auto instance = formats.createPluginInstance (description, rate, block, error);
    if (instance == nullptr)
        return {};
    CountingProcessor replaying (std::move (instance));
    floor.render = replaying.replay (tally.bare, rate);
    return floor;
}

void printRow (const char* plugin, const char* run, double seconds, const Floor& floor)
{
    const double ratio = seconds / floor.total();
    std::printf ("%-20s %-14s %8.2f %8.2f %8.2f %8.2f %8.2f %6.2f  %s\n", plugin, run, seconds, floor.total(),
                 floor.render, floor.paced, floor.waits, ratio, ratio <= 1.5 ? "" : "MISSED (goal 1.5)");
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    const Plugin plugins[] = {
        { "KeldaraTestSoftware", juce::File (KELDARA_TEST_PLUGIN_DIR).getChildFile ("KeldaraTestSoftware.vst3") },
        { "ZaMaximX2", juce::File ("/usr/lib/vst3/ZaMaximX2.vst3") },
    };

    std::printf ("Wall seconds of one software-test run against its floor: the plug-in's own blocks in a bare loop\n"
                 "(CPU seconds), the paced blocks in real time and the test thread's fixed waits\n\n");
    std::printf ("%-20s %-14s %8s %8s %8s %8s %8s %6s\n", "plug-in", "run", "wall", "floor", "render", "paced", "waits",
                 "ratio");
    for (const auto& plugin : plugins)
    {
        if (! plugin.bundle.exists())
        {
            std::printf ("%-20s not installed, left out\n", plugin.name);
            continue;
        }
        juce::String error;
        const auto floor = measureFloor (plugin, error);
        if (error.isNotEmpty())
        {
            std::printf ("%-20s counting run: error: %s\n", plugin.name, error.toRawUTF8());
            continue;
        }
        const double inProcess = runInProcess (plugin, nullptr, error);
        if (inProcess < 0.0)
            std::printf ("%-20s %-14s error: %s\n", plugin.name, "in process", error.toRawUTF8());
        else
            printRow (plugin.name, "in process", inProcess, floor);

        error.clear();
        const double whole = runWholeProcess (plugin, error);
        if (whole < 0.0)
            std::printf ("%-20s %-14s error: %s\n", plugin.name, "whole process", error.toRawUTF8());
        else
            printRow (plugin.name, "whole process", whole, floor);
        std::printf ("%-20s samples: %ld unpaced, %ld paced; the counting run took %.2f s\n", "", floor.bareSamples,
                     floor.pacedSamples, floor.countingRun);
        std::fflush (stdout);
    }
    return 0;
}
