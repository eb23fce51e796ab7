#include "softwaretests/VhSoftwareChild.h"

#include "core/VhMessageThreadCall.h"
#include "core/VhPluginBinaryCheck.h"
#include "core/VhSlotManager.h"
#include "softwaretests/VhChildSignals.h"
#include "softwaretests/VhChildWatchdog.h"
#include "softwaretests/VhExchangeFolder.h"
#include "softwaretests/VhSoftwareContext.h"
#include "softwaretests/VhSoftwareAnalyzer.h"
#include "softwaretests/VhSoftwareResultFile.h"

#include <iostream>
#include <unistd.h>

namespace
{
constexpr int childBlockSize = 512;
constexpr int parameterLimit = 12;
// The load waits as long as it takes: the parent's hang clock is the one limit on it, so a
// plug-in that never finishes loading is reported as hanging while loading.
constexpr int loadWaitsWithoutLimit = -1;

[[noreturn]] void endWithStatus (const juce::File& folder, const juce::String& status)
{
    vhexchange::writeText (folder, vhexchange::statusFile, status);
    ::_exit (0);
}

struct LoadOutcome
{
    bool loaded = false;
    juce::String error;
};

/** The test thread: loads the plug-in through the message thread, then probes or tests it. */
class SoftwareChild : public juce::Thread
{
public:
    explicit SoftwareChild (juce::File exchangeFolder) : juce::Thread ("KELDARA software child"), folder (std::move (exchangeFolder)) {}

    void run() override
    {
        vhchildsignals::useSignalStackOnThisThread();

        auto job = vhexchange::readJob (folder);
        VhSoftwareAnalyzer::Params params;
        params.sampleRate = job.sampleRate;
        params.blockSize = childBlockSize;
        params.parameterLimit = parameterLimit;

        juce::PluginDescription description;
        const bool described = vhexchange::readDescription (folder, description);
        if (const auto problem = described ? vhPluginBinaryProblem (description.fileOrIdentifier) : juce::String();
            problem.isNotEmpty())
            endWithStatus (folder, "load-error " + problem);

        // Lives until the process ends: the child never tears anything down.
        auto* manager = new VhSlotManager();
        auto& slot = *manager->getSlot (0);

        // The framework's host asks a plug-in for its state while it loads it. The plug-in is
        // first made once without that request (as a scan makes it), so that a death in the
        // request itself is told apart from one in making the plug-in.
        if (described)
            vhstress::onMessageThread (
                [manager, description]
                {
                    juce::OwnedArray<juce::PluginDescription> found;
                    for (auto* format : manager->formatManager.getFormats())
                        if (format->getName() == description.pluginFormatName)
                            format->findAllTypesForFile (found, description.fileOrIdentifier);
                },
                loadWaitsWithoutLimit);
        vhexchange::writeText (folder, vhexchange::progressFile, vhexchange::savingWhileLoading);

        const auto load = vhstress::onMessageThreadInto<LoadOutcome> (
            [&slot, described, description, rate = params.sampleRate] (LoadOutcome& outcome)
            {
                slot.prepare (rate, childBlockSize);
                if (described)
                    outcome.loaded = slot.loadFromDescription (description, outcome.error, -1);
            },
            loadWaitsWithoutLimit);

        if (! load.value->loaded)
        {
            const auto& error = load.value->error;
            endWithStatus (folder, "load-error " + (error.isNotEmpty() ? error : juce::String ("could not load the plugin")));
        }

        // Loaded: no test has begun yet.
        folder.getChildFile (vhexchange::progressFile).deleteFile();

        // A child started ahead of its work learns it, and finds the state, only once released;
        // one whose holder is gone ends, as it would have had it never started.
        if (job.heldBy != 0)
        {
            const auto released = vhexchange::waitForReleasedJob (folder, job.heldBy);
            if (! released)
                ::_exit (0);
            job = *released;
        }
        params.skipStateRead = job.skipStateRead;
        VhSoftwareResult result;
        readSoftwareResultFile (result, folder.getChildFile (vhexchange::resultFile));
        const auto state = vhexchange::readState (folder);
        if (! state.isEmpty())
            vhstress::onMessageThread ([&slot, state] { slot.firstPlugin()->setStateInformation (state.getData(), (int) state.getSize()); },
                                       loadWaitsWithoutLimit);
        slot.prepare (params.sampleRate, childBlockSize);

        if (job.safeToSave)
        {
            // "saving" first: a crash inside the state call must be recognisable to the parent.
            vhexchange::writeText (folder, vhexchange::progressFile, "saving");
            auto* plugin = slot.firstPlugin();
            auto scratch = std::make_shared<juce::MemoryBlock>();
            vhstress::callOnMessageThreadOrPark ([plugin, scratch] { plugin->getStateInformation (*scratch); });
            endWithStatus (folder, "done");
        }

        const auto resultFile = folder.getChildFile (vhexchange::resultFile);
        const VhSoftwareAnalyzer::InstanceFactory makeInstance =
            [manager, description, rate = params.sampleRate] (juce::String& error)
        { return manager->formatManager.createPluginInstance (description, rate, childBlockSize, error); };

        VhSoftwareAnalyzer::runTests (
            slot, makeInstance, params, job.mask, result,
            [this] (int bit, const juce::String& step) { vhexchange::writeProgress (folder, bit, step); },
            [&result, &resultFile] (int) { writeSoftwareResultFile (result, resultFile); }, {});

        writeSoftwareResultFile (result, resultFile);
        endWithStatus (folder, "done");
    }

private:
    const juce::File folder;
};
} // namespace

void runSoftwareChild (const juce::File& folder)
{
    // Without its folder the child can neither learn its job nor leave a word for anyone.
    if (! folder.isDirectory())
    {
        std::cout << "error: --bench-software-child needs its exchange folder\n" << std::flush;
        ::_exit (1);
    }
    vhchildsignals::install (folder.getChildFile (vhexchange::statusFile));
    // Neither thread is ever stopped or deleted: the child ends by one of its immediate exits.
    (new ChildWatchdog())->startThread (juce::Thread::Priority::low);
    (new SoftwareChild (folder))->startThread (juce::Thread::Priority::high);
}
