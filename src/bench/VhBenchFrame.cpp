/*
 * Holds the steps that bench modes share around a measurement: loading a plug-in, setting its
 * parameters, refusing instruments and printing report lines. Text goes out through benchPrint,
 * and exitCodeAfterReport later asks the same stream whether a write failed. Parameter assignments
 * are first all resolved, then set, then followed by silence, so a bad one leaves the plug-in
 * untouched. Problems travel back as text, where empty means success, and the caller turns them
 * into an exit code.
 */
#include "bench/VhBenchFrame.h"

#include "bench/VhBenchArgs.h"
#include "core/VhPluginCallWatch.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"
#include "verdicts/VhVerdictText.h"

#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
constexpr int benchSettleBlocks = 50;
constexpr int messageDeliveryMs = 30;

// Two passes, so that an index or full name wins over a partial match: "Gain" finds the parameter
// called "Gain" even when "Input Gain" stands earlier in the list. The first match in list order
// is taken.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    const auto& params = plugin.getParameters();
    for (auto* p : params)
        if (name == juce::String (p->getParameterIndex()) || name.equalsIgnoreCase (p->getName (128)))
            return p;
    for (auto* p : params)
        if (p->getName (128).containsIgnoreCase (name))
            return p;
    return nullptr;
}

struct ParamAssignment
{
    juce::AudioProcessorParameter* parameter = nullptr;
    float value = 0.0f;
};

juce::String paramProblem (const juce::String& needs, const juce::String& assignment)
{
    return "--param needs " + needs + " (got " + assignment + ")";
}

/** The parameter and value an assignment names, or the reason it names none. */
ParamAssignment readAssignment (juce::AudioPluginInstance& plugin, const juce::String& assignment, juce::String& problem)
{
    // Split at the first "=", so "Mix=0.5" gives the name "Mix" and the text "0.5". Only the name
    // is trimmed: "Mix= 0.5" is refused, as strictRealValue accepts no spaces.
    const bool hasValue = assignment.containsChar ('=');
    const auto name = (hasValue ? assignment.upToFirstOccurrenceOf ("=", false, false) : assignment).trim();
    auto* parameter = findParameter (plugin, name);
    if (parameter == nullptr)
    {
        const int count = plugin.getParameters().size();
        problem = paramProblem (count == 0 ? juce::String ("a parameter, and this plug-in has none")
                                           : "a parameter index between 0 and " + juce::String (count - 1)
                                                 + " or a parameter name, as --list-params shows them",
                                assignment);
        return {};
    }
    if (! parameter->isAutomatable())
    {
        problem = paramProblem ("a parameter the host may change - [" + juce::String (parameter->getParameterIndex())
                                    + "] " + parameter->getName (128) + " is not automatable",
                                assignment);
        return {};
    }
    const auto value = hasValue ? strictRealValue (assignment.fromFirstOccurrenceOf ("=", false, false)) : 0.0;
    if (! std::isfinite (value))
    {
        problem = paramProblem ("a value from 0 to 1 after the name and \"=\"", assignment);
        return {};
    }
    // Values outside the normalised range are moved to its nearer end, not refused: 1.5 sets 1.
    return { parameter, juce::jlimit (0.0f, 1.0f, (float) value) };
}

/** Silent blocks through the slot, at the block size it was prepared for. */
void settle (VhPluginSlot& slot)
{
    const VhPluginSlot::Access access (slot);
    auto* processor = access.processor();
    if (processor == nullptr)
        return;
    VhBlockRunner<float> runner (*processor, { access.blockSize(), VhChannelMode::left, {} });
    // The length is counted in frames: 50 blocks of 512 make 25600. The cast comes first so that
    // the product is formed in 64 bits.
    const VhBlockLoop loop { (std::int64_t) benchSettleBlocks * access.blockSize(), {}, nullptr, 0.0f, 1.0f };
    juce::String unused;
    // Every input sample is 0, and the second callback returns true for each block because nothing
    // is measured here.
    vhPlayBlocks (runner, loop, [] (auto& block, std::int64_t) { block.feed ([] (int) { return 0.0f; }); },
                  [] (auto&, const VhPlayedBlock&) { return true; }, unused);
}
} // namespace

void benchPrint (const juce::String& text)
{
    std::cout << text.toStdString() << std::flush;
}

int exitCodeAfterReport (int exitCode)
{
    // A stream's fail state stays set until it is cleared, so one test after the report also
    // covers the lines written earlier.
    if (! std::cout.fail())
        return exitCode;
    static bool told = false; // once, however many steps ask
    // The exchange returns the old value, so only the first call finds false and prints.
    if (! std::exchange (told, true))
        std::cerr << "error: the report could not all be written to standard output\n" << std::flush;
    return 1;
}

int benchError (const juce::String& message)
{
    benchPrint ("error: " + message + "\n");
    return 1;
}

bool loadPluginArg (VhPluginSlot& slot, const juce::String& path, juce::String& error)
{
    if (path.startsWithIgnoreCase ("native:"))
    {
        error = "native: sources are not available in this build";
        return false;
    }
    // getChildFile leaves an absolute path as it is. An empty path is passed on unchanged, because
    // resolving it would name the working folder itself.
    const auto resolved = path.isEmpty() ? path
                                         : juce::File::getCurrentWorkingDirectory().getChildFile (path).getFullPathName();
    return slot.loadFromPath (resolved, error, -1);
}

juce::String applyParamArgs (VhPluginSlot& slot, const juce::StringArray& assignments)
{
    auto* plugin = slot.firstPlugin();
    if (plugin == nullptr)
        return {};

    // Resolved in full before the first value is set, so a problem in the last assignment still
    // changes nothing.
    std::vector<ParamAssignment> checked;
    for (const auto& assignment : assignments)
    {
        juce::String problem;
        checked.push_back (readAssignment (*plugin, assignment, problem));
        if (problem.isNotEmpty())
            return problem;
    }

    for (const auto& [p, value] : checked)
    {
        // Lives until the end of the loop step, so the name and text queries below run under the
        // same mark.
        const VhPluginCallWatch::Mark mark ("setValueNotifyingHost", *plugin);
        p->setValueNotifyingHost (value);
        // Shows the value read back from the parameter, in the plug-in's own wording, which may
        // differ from the number typed.
        benchPrint ("set [" + juce::String (p->getParameterIndex()) + "] " + p->getName (128) + " = "
                    + p->getText (p->getValue(), 64) + "\n");
    }
    // Runs after all values are set, so they settle together, and also when the list was empty.
    settle (slot);
    return {};
}

void deliverPendingMessages()
{
    // The dispatch loop may only run on the message thread; on another thread, or without a
    // message manager, nothing is delivered and the call returns at once.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && mm->isThisTheMessageThread())
        mm->runDispatchLoopUntil (messageDeliveryMs);
}

bool isWithoutAudioInput (const VhPluginSlot& slot)
{
    const auto* plugin = slot.firstPlugin();
    // An empty slot counts as having no audio input, so callers need no null test of their own.
    return plugin == nullptr || plugin->getTotalNumInputChannels() <= 0;
}

int printInstrumentNotMeasured (const VhPluginSlot& slot)
{
    benchPrint ("plugin:   " + slot.getDisplayName() + " (" + slot.getFormatName() + ")\n");
    benchPrint ("verdict:  not measured - an instrument has no audio input; --bench-software and --bench-checkup cover it\n");
    // Zero, because skipping an instrument is an expected outcome and not an error.
    return 0;
}

void printVerdictLine (const juce::String& label, const VhVerdict& verdict)
{
    auto line = label + verdict.headline;
    if (verdict.detail.isNotEmpty())
        line << " - " << verdict.detail;
    benchPrint (line + "\n");
}

juce::String benchDbText (double value)
{
    return formatDb (value, 2);
}

juce::String dbTextOrNa (double value)
{
    return formatDb (value, 1);
}
