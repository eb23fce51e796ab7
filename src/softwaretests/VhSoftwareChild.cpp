#include "softwaretests/VhSoftwareChild.h"

#include "core/VhMessageThreadCall.h"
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
constexpr int blockSize = 512;
constexpr int parameterLimit = 12;
constexpr int loadTimeoutMs = 60000;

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

        const auto job = vhexchange::readJob (folder);
        VhSoftwareAnalyzer::Params params;
        params.sampleRate = job.sampleRate;
        params.blockSize = blockSize;
        params.parameterLimit = parameterLimit;
        params.skipStateRead = job.skipStateRead;

        VhSoftwareResult result;
        readSoftwareResultFile (result, folder.getChildFile (vhexchange::resultFile));

        juce::PluginDescription description;
        const bool described = vhexchange::readDescription (folder, description);
        const auto state = vhexchange::readState (folder);

        // Lives until the process ends: the child never tears anything down.
        auto* manager = new VhSlotManager();
        auto& slot = *manager->getSlot (0);

        const auto load = vhstress::onMessageThreadInto<LoadOutcome> (
            [&slot, described, description, state, rate = params.sampleRate] (LoadOutcome& outcome)
            {
                slot.prepare (rate, blockSize);
                if (described)
                    outcome.loaded = slot.loadFromDescription (description, outcome.error, -1);
                if (outcome.loaded && ! state.isEmpty())
                    slot.firstPlugin()->setStateInformation (state.getData(), (int) state.getSize());
            },
            loadTimeoutMs);

        if (! load.call.ran() || ! load.value->loaded)
        {
            const auto error = load.call.ran() ? load.value->error : juce::String();
            endWithStatus (folder, "load-error " + (error.isNotEmpty() ? error : juce::String ("could not load the plugin")));
        }

        slot.prepare (params.sampleRate, blockSize);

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
        { return manager->formatManager.createPluginInstance (description, rate, blockSize, error); };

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
