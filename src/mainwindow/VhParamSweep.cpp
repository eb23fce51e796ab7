/*
 * Measures the response curve of a slot's first plug-in at five fixed positions of one knob, then
 * puts the knob back. The sweep reads the knob's name and value, then for each position sets the
 * knob, runs silence through the plug-in and hands the slot to the curve analyzer. The
 * message-manager lock and the slot access are taken one after the other, not nested. One cancel
 * check, the engine's exit flag, is shared by the sweep, the settling loop and the analyzer.
 */
#include "mainwindow/VhParamSweep.h"

#include "core/VhPlayHead.h"

#include <cmath>

namespace
{
// 50 blocks of 512 samples make 25,600 samples of silence, about 0.53 s at 48 kHz.
constexpr int settleBlock = 512;
constexpr int settleBlocks = 50;

/** Puts the knob back even after a cancel, when a lock tied to the thread would give up: tries
    the message-manager lock for up to two seconds. */
void restoreKnob (juce::AudioProcessorParameter& parameter, float value)
{
    juce::MessageManager::Lock lock;
    // The tries are bounded, 200 of them 10 ms apart, so a message thread that stays busy cannot
    // hold this thread for good.
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        if (lock.tryEnter())
        {
            parameter.setValueNotifyingHost (value);
            lock.exit();
            return;
        }
        juce::Thread::sleep (10);
    }
}

/** Sets the knob (under the message-manager lock, as the editor may touch it too) and runs
    silence through the plug-in so its own smoothing arrives at the new value. */
void setAndSettle (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& parameter, VhPluginSlot& slot,
                   float value, juce::AudioBuffer<float>& silence, const std::function<bool()>& cancelled)
{
    {
        // The inner scope releases this lock before the slot access below is taken. The lock is
        // not gained once the thread is told to exit, and the knob then stays as it was.
        const juce::MessageManagerLock mm (juce::Thread::getCurrentThread());
        if (mm.lockWasGained())
            parameter.setValueNotifyingHost (value);
    }
    const VhPluginSlot::Access access (slot);
    juce::MidiBuffer noMidi;
    for (int block = 0; block < settleBlocks && ! cancelled(); ++block)
    {
        // processBlock writes its output into the same buffer, so without the clear the next block
        // would feed that output back in.
        silence.clear();
        plugin.processBlock (silence, noMidi);
        VhPlayHead::advance (plugin, settleBlock);
    }
}
} // namespace

void runParamSweep (const VhParamSweepSpec& spec, VhMeasurementEngine& engine, std::vector<VhCurveResult>& records)
{
    auto* plugin = spec.slot->firstPlugin();
    if (plugin == nullptr)
        return;
    const auto& parameters = plugin->getParameters();
    if (spec.parameter < 0 || spec.parameter >= parameters.size())
        return;
    auto& parameter = *parameters[spec.parameter];

    juce::String name;
    float original = 0.0f;
    {
        const juce::MessageManagerLock mm (juce::Thread::getCurrentThread());
        // Nothing has been changed yet, so leaving here needs no restore.
        if (! mm.lockWasGained())
            return;
        name = parameter.getName (64);
        original = parameter.getValue();
    }

    const auto cancelled = [&engine] { return engine.threadShouldExit(); };
    // One buffer carries both input and output, so it is as wide as the wider side and at least
    // stereo: 1 in and 4 out gives 4 channels.
    const auto channels = std::max ({ 2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels() });
    juce::AudioBuffer<float> silence (channels, settleBlock);

    engine.planStages ((int) std::size (paramSweepPositions), (double) std::size (paramSweepPositions));
    for (const auto position : paramSweepPositions)
    {
        // Leaves the loop rather than the function, so that the knob is still put back below.
        if (cancelled())
            break;
        setAndSettle (*plugin, parameter, *spec.slot, position, silence, cancelled);

        juce::String valueText;
        {
            const juce::MessageManagerLock mm (juce::Thread::getCurrentThread());
            if (mm.lockWasGained())
                valueText = parameter.getText (position, 24);
        }
        // Empty when the lock was not gained or the plug-in names no value; position 0.25 then
        // reads "25 %".
        if (valueText.isEmpty())
            valueText = juce::String (juce::roundToInt (position * 100.0f)) + " %";

        engine.beginStage (1.0, spec.stageText, name + " at " + valueText);
        auto result = VhCurveAnalyzer::run (*spec.slot, spec.curve, engine.stageProgressOutput(), cancelled);
        result.settingName = name;
        result.settingValue = valueText;
        records.push_back (std::move (result));
    }
    // Comes first because the lock in setAndSettle gives up after a cancel. The second call then
    // lets the smoothing return to the old value, and after a cancel it runs no blocks.
    restoreKnob (parameter, original);
    setAndSettle (*plugin, parameter, *spec.slot, original, silence, cancelled);
}
