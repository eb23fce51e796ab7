#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The VST3 component behind a plug-in the framework hosts, or nullptr for any other processor.
    Borrowed: the framework's instance holds the reference. */
Steinberg::Vst::IComponent* vhVst3ComponentOf (const juce::AudioProcessor& processor);
