#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's control settings as report lines, "name = value" with the unit when the value text
    does not already end with it: the automatable controls and the bypass ("  [bypass]") first, then
    the moved controls the host cannot automate ("  [not automatable]"), each group in parameter
    order. The controls JUCE's hosting adds ("ChannelBalance...", "SignalPath...", "MIDI CC n|m")
    are left out. At most 120 lines, then "... and N more controls"; last, how many controls the host
    cannot automate sit at their defaults. Texts come as the plug-in gives them. */
juce::StringArray describeSettings (juce::AudioProcessor& plugin);
