#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Deletes a hosted plug-in as a whole on the message thread, in the order its parts expect:
    processing stopped and resources released first, then the framework's instance, and a VST3
    component last of all, once every other part the framework held of it (audio processor,
    connection point, edit controller) has been let go.

    The framework hands only its own teardown of the plug-in to the message thread; the rest of
    its instance (its parameter timer, which runs on that thread, among it) goes on the deleting
    thread. Deleted anywhere else, the timer can still fire between the two and call an edit
    controller that is already gone. The framework also lets go of the component before the
    component's audio processor, which plug-in wrappers that count each part's references take
    for a component deleted while its processor is still in use: they keep it for ever and say so
    on standard error. */
void vhDeletePluginInstance (std::unique_ptr<juce::AudioPluginInstance> instance);
