#pragma once

#include <juce_core/juce_core.h>

/** The channel mode of a measurement, carried as a plain int in parameters and results:
    which input channels receive the stimulus and which output sample is kept. */
struct VhChannelMode
{
    static constexpr int left = 0;
    static constexpr int right = 1;
    static constexpr int mid = 2;
    static constexpr int side = 3;   // second input gets the negated stimulus
    static constexpr int stereo = 4; // callers measure two passes; a render treats it as left
};

/** "left", "right", "mid", "side" or "stereo"; any other value is "left". */
juce::String channelModeName (int mode);
