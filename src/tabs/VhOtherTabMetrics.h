#pragma once

#include "tabs/VhTabMetrics.h"

#include <optional>

struct VhResonanceScore;

namespace juce
{
class AudioProcessor;
}

// The headline rows of the A vs B, CPU, HONESTY and YOUR AUDIO tabs, for one usable record.

/** One null test; `severalRecords` when the list holds more than one (then the channel and the
    comparison headline are shown too). */
VhMetricRows nullMetrics (const VhNullResult& result, bool severalRecords);

VhMetricRows cpuMetrics (const VhPerfResult& result);
VhMetricRows honestyMetrics (const VhChecksResult& result, const juce::String& tag);

/** Loudness, range, punch, peak, tone change, tilt, latency and alignment of a render. */
VhMetricRows programmeMetrics (const VhMaterialResult& result);

/** How the render treated the planted resonances of the resonance test. */
VhMetricRows resonanceMetrics (const VhResonanceScore& score);

/** How a pitch corrector followed the voice against the key; `plugin` is the slot's first
    instance (null when there is none), read for the key its own controls are set to. */
VhMetricRows pitchMetrics (const VhMaterialResult& result, const VhKey& key, const juce::AudioProcessor* plugin);

/** "ITS KEY": the key and scale the plug-in's controls name, flagged when they disagree with
    the key; none when its controls name no key. */
std::optional<VhMetric> pluginKeyMetric (const juce::AudioProcessor& plugin, const VhKey& key);
