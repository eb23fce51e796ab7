#include "bench/VhBenchModeRunner.h"

#include "bench/VhBenchFrame.h"
#include "core/VhPluginCall.h"
#include "core/VhPluginSlot.h"
#include "core/VhSlotManager.h"

namespace
{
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
    VhSlotManager manager;
    const VhBenchSlots slots { *manager.getSlot (0), *manager.getSlot (1) };
    const int slotCount = plan.pluginPaths.size();

    for (int i = 0; i < slotCount; ++i)
    {
        juce::String error;
        const VhPluginCall::Scope call (juce::File::createFileWithoutCheckingPath (plan.pluginPaths[i]).getFileName(),
                                        "loading");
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
            const VhPluginCall::Scope call (manager.getSlot (i)->getDisplayName(), "preparing");
            manager.getSlot (i)->prepare (plan.sampleRate, plan.blockSize);
        }
        if (! plan.paramAssignments.isEmpty())
        {
            const VhPluginCall::Scope call (slots.a.getDisplayName(), "setting parameters");
            if (const auto problem = applyParamArgs (slots.a, plan.paramAssignments); problem.isNotEmpty())
                return benchError (problem);
        }
        deliverPendingMessages();
    }

    const VhPluginCall::Scope call (measuredPluginNames (slots, slotCount), "measuring");
    return measureAndPrint (slots);
}
} // namespace

int runBenchModeSteps (const juce::String& usage, const VhBenchSlotPlan& plan, const juce::String& optionProblem,
                       const std::function<int (const VhBenchSlots&)>& measureAndPrint)
{
    const int exitCode = runSteps (usage, plan, optionProblem, measureAndPrint);
    // A report that did not reach its reader (a full disk, say) is not a finished run.
    return benchOutputFailed() ? 1 : exitCode;
}
