#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <set>

/** The IDs (as the framework's hosted parameters give them) of the parameters a VST3 plug-in
    marks read-only: its meters and other outputs. The framework's host shows them like any other
    parameter, and some plug-ins mark them automatable as well. Read from a controller made for
    the purpose through the plug-in's own factory; empty for any other plug-in, or when no
    controller can be made. */
std::set<juce::String> vhReadOnlyParameterIds (juce::AudioPluginInstance& instance);
