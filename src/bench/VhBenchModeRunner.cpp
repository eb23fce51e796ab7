#include "bench/VhBenchModeRunner.h"

#include "bench/VhBenchFrame.h"
#include "bench/VhBenchInterrupt.h"
#include "core/VhChildCopies.h"
#include "core/VhPluginCall.h"
#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"
#include "signal/VhBlockRunner.h"

#include <cstdio>
#include <cstdlib>

// Runs from the watch's thread while the plug-in's call still runs on the message thread, which
// can neither be joined nor stopped safely: the report is the last thing this process does.
void endHungBenchRun (const juce::String& plugin, const juce::String& call)
{
    benchPrint ("error: " + plugin + " did not return from " + call + " for "
                + juce::String (benchHangLimitMs / 1000) + " s - it hangs\n");
    std::fflush (nullptr);
    vhchildcopies::endAll();
    std::_Exit (1);
}

namespace
{
/** The plug-in's file name without folder and extension: what a user recognises before it loaded. */
juce::String pluginFileName (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
}

const char* loadErrorLabel (int slotIndex, int slotCount)
{
    return slotCount == 1 ? "error: " : slotIndex == 0 ? "error A: " : "error B: ";
}

// The names of the loaded plug-ins a measurement calls, for the crash log's plug-in line.
juce::String measuredPluginNames (const VhBenchSlots& slots, int slotCount)
{
    return slotCount == 1 ? slots.a.getDisplayName() : slots.a.getDisplayName() + " and " + slots.b.getDisplayName();
}

int runSteps (const juce::String& usage, const VhBenchSlotPlan& plan, const juce::String& optionProblem,
              const std::function<int (const VhBenchSlots&)>& measureAndPrint)
{
    if (usage.isNotEmpty() && plan.pluginPaths.contains (juce::String()))
    {
        benchPrint (usage + "\n");
        return 1;
    }
    if (optionProblem.isNotEmpty())
        return benchError (optionProblem);

    jassert (plan.pluginPaths.size() == 1 || plan.pluginPaths.size() == 2);
    const VhPluginCallWatch watch (benchHangLimitMs, endHungBenchRun);
    VhSlotManager manager;
    const VhBenchSlots slots { *manager.getSlot (0), *manager.getSlot (1), manager };
    const int slotCount = plan.pluginPaths.size();

    for (int i = 0; i < slotCount; ++i)
    {
        manager.getSlot (i)->setPreparesOnLoad (plan.prepare);
        juce::String error;
        const VhPluginCall::Scope call (juce::File::createFileWithoutCheckingPath (plan.pluginPaths[i]).getFileName(),
                                        "loading");
        const VhPluginCallWatch::Mark mark ("loading", pluginFileName (plan.pluginPaths[i]));
        if (! loadPluginArg (*manager.getSlot (i), plan.pluginPaths[i], error))
        {
            benchPrint (loadErrorLabel (i, slotCount) + error + "\n");
            return 1;
        }
    }

    if (plan.instrumentGate)
        for (int i = 0; i < slotCount; ++i)
            if (isWithoutAudioInput (*manager.getSlot (i)))
                return printInstrumentNotMeasured (*manager.getSlot (i));

    if (plan.prepare)
    {
        for (int i = 0; i < slotCount; ++i)
        {
            auto& slot = *manager.getSlot (i);
            const VhPluginCall::Scope call (slot.getDisplayName(), "preparing");
            const VhPluginCallWatch::Mark mark ("prepareToPlay", slot.getDisplayName());
            slot.prepare (plan.sampleRate, plan.blockSize);
        }
        if (! plan.paramAssignments.isEmpty())
        {
            const VhPluginCall::Scope call (slots.a.getDisplayName(), "setting parameters");
            if (const auto problem = applyParamArgs (slots.a, plan.paramAssignments); problem.isNotEmpty())
                return benchError (problem);
        }
        deliverPendingMessages();
    }

    // A stop asked for while loading or preparing: nothing was measured yet.
    if (VhBenchInterrupt::requested())
    {
        benchError (VhRenderText::aborted);
        return VhBenchInterrupt::exitCode();
    }

    const VhPluginCall::Scope call (measuredPluginNames (slots, slotCount), "measuring");
    const int exitCode = measureAndPrint (slots);
    return VhBenchInterrupt::requested() ? VhBenchInterrupt::exitCode() : exitCode;
}
} // namespace

int runBenchModeSteps (const juce::String& usage, const VhBenchSlotPlan& plan, const juce::String& optionProblem,
                       const std::function<int (const VhBenchSlots&)>& measureAndPrint)
{
    const int exitCode = runSteps (usage, plan, optionProblem, measureAndPrint);
    // A report that did not reach its reader (a full disk, say) is not a finished run.
    return exitCodeAfterReport (exitCode);
}
