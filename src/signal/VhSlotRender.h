#pragma once

#include "core/VhPluginSlot.h"
#include "signal/VhRePrepareGuard.h"
#include "signal/VhRenderEngine.h"
#include "signal/VhReportedLatency.h"

#include <optional>

/** The procedure an analyzer wraps around its renders, for the length of one scope:
    - opens the slot's door (VhPluginSlot::Access), which holds the slot lock until the scope
      ends, and takes the processor it offers (override, else chain, else first member); when
      there is none, processor() is null and nothing else happens;
    - when double precision is wanted and the processor supports it, switches it to double
      precision and prepares it at the given rate and block size. A chain or A-minus-B processor
      prepares every plug-in behind it in its own precision, so the whole path follows; at the
      end the processor goes back to single precision at the slot's own rate and block size;
    - resets the processor and reads its reported latency (vhReportedLatency).

        VhSlotRender render (slot, params.doublePrecision, params.sampleRate, params.blockSize);
        fillResultHead (result, render, params.sampleRate);
        if (render.processor() == nullptr) { result.error = VhSlotRender::noPluginText; return result; }
        render.renderTimed (...);
*/
class VhSlotRender
{
public:
    static constexpr const char* noPluginText = "no plugin loaded";

    VhSlotRender (VhPluginSlot& slot, bool wantDoublePrecision, double sampleRate, int blockSize);

    VhSlotRender (const VhSlotRender&) = delete;
    VhSlotRender& operator= (const VhSlotRender&) = delete;

    juce::AudioPluginInstance* processor() const { return plugin; }
    /** The slot's door; only while processor() is not null. */
    VhPluginSlot::Access& access() { return *door; }
    int slotIndex() const { return index; }
    const juce::String& slotName() const { return name; }
    bool usesDoublePrecision() const { return doublePrecision; }
    int precisionBits() const { return doublePrecision ? 64 : 32; }
    int reportedLatency() const { return latency; }

    /** The timed render in the precision chosen above (see renderTimed). */
    bool renderTimed (int blockSize, int channelMode, int skip, int n, const VhSampleSource& source,
                      std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                      float progressFrom, float progressTo, const VhAbortTest& abort,
                      VhBlockTimes* blockTimes = nullptr, std::vector<double>* secondOutput = nullptr,
                      int secondLength = -1, VhRepeatCheck* repeatCheck = nullptr);

    /** The vector render in the precision chosen above (see renderThroughPlugin). */
    bool renderVector (const std::vector<double>& input, int n, int blockSize, int channelMode,
                       std::vector<double>& output, juce::String& error, std::atomic<float>* progress,
                       float progressFrom, float progressTo, const VhAbortTest& abort);

private:
    std::optional<VhPluginSlot::Access> door; // left last,
    VhRePrepareGuard guard;    // after the guard has restored the processor
    juce::AudioPluginInstance* plugin = nullptr;
    bool doublePrecision = false;
    int latency = 0;
    int index = 0;
    juce::String name;
};

/** Fills the shared head of a one-slot result: slot index, display name and sample rate. */
template <typename Result, typename Door>
void fillResultHead (Result& result, const Door& door, double sampleRate)
{
    result.slot = door.slotIndex();
    result.pluginName = door.slotName();
    result.sampleRate = sampleRate;
}
