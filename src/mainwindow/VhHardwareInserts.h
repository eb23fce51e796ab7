#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tabs/VhChip.h"

#include <array>
#include <functional>
#include <vector>

class VhAuditionEngine;
class VhLiveControl;
class VhMeasurementEngine;
class VhPluginSlot;
class VhSlotManager;

/** The hardware insert: outboard gear patched into the audio interface's first stereo output and
    input pair, hosted in a slot like a plug-in. Adds it, probes each slot's loop latency on the
    measurement engine and offers the HW LATENCY chip. Works on the message thread. */
class VhHardwareInserts
{
public:
    /** What the insert asks of the window around it. */
    struct Window
    {
        std::function<bool()> measurementRunning;
        /** The window's measurement rate; the insert sets it to the interface's. */
        std::function<double()> sampleRate;
        std::function<void (double)> setSampleRate;
        /** The window's tick stops once the probe has finished. */
        std::function<void()> stopTicks;
        /** What the window shows changed: it hands its children their content again. */
        std::function<void()> contentChanged;
    };

    /** surface is where toasts show. */
    VhHardwareInserts (VhSlotManager& slots, VhAuditionEngine& audition, VhMeasurementEngine& engine, VhLiveControl& live,
                       juce::Component& surface, Window window);

    /** Whether the slot holds the insert. */
    static bool holdsInsert (const VhPluginSlot* slot);
    bool slotHoldsInsert (int slot) const;

    /** Makes the slot's whole chain the insert on the audio interface's first stereo pairs and
        probes its loop; a toast says why when the device or its inputs are missing. */
    void addInsert (VhPluginSlot& slot);
    /** Probes the loop of every slot holding the insert on the measurement engine; a slot whose
        loop returned nothing is named in a toast. Nothing while a run holds the engine. */
    void measureLatency();
    /** Empties the slots holding the insert: it streams through the audition engine's device
        manager and must go before it. */
    void releaseInserts();

    /** The last probe's loop latency per slot, in samples; -1 where none was found. */
    const std::array<int, 2>& latency() const noexcept { return loopLatency; }
    void setLatency (const std::array<int, 2>& samples) noexcept { loopLatency = samples; }
    /** The HW LATENCY chip of the first slot holding the insert; a click probes again. */
    void addLatencyChip (std::vector<VhChip>& chips);

private:
    /** Turns the device's first stereo input pair on; an empty text on success. */
    juce::String openInputs();
    /** The probe's completion: takes its values, reports a slot whose loop returned nothing. */
    void finishLatency (const std::array<int, 2>& measured);

    VhSlotManager& slots;
    VhAuditionEngine& audition;
    VhMeasurementEngine& engine;
    VhLiveControl& live;
    juce::Component& surface;
    const Window window;

    const int outputPair = 0, inputPair = 0;
    std::array<int, 2> loopLatency { -1, -1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (VhHardwareInserts)
    JUCE_DECLARE_NON_COPYABLE (VhHardwareInserts)
};
