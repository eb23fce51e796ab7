#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The latency a processor reports once the changes it announced from its own threads have
    reached the host. A hosted plug-in's latency change travels through message queues (the
    plug-in's, then the host's), so reading getLatencySamples() at once can miss a change made
    during or just before a render. Lets a few rounds of messages be delivered first: on the
    message thread by running its loop for a short while, from any other thread by waiting
    until messages posted to it come through. */
int vhReportedLatency (const juce::AudioProcessor& processor);
