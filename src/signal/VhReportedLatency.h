#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The latency a processor reports once the changes it announced from its own threads have
    reached the host. A hosted plug-in's latency change travels through message queues (the
    plug-in's, then the host's), so reading getLatencySamples() at once can miss a change made
    during or just before a render. Lets pending messages be delivered first
    (vhDeliverPendingMessages). */
int vhReportedLatency (const juce::AudioProcessor& processor);
