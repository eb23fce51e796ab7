/*
 * Maps a channel mode number to its lowercase name, with left sharing the default branch with
 * unknown values.
 */
#include "signal/VhChannelMode.h"

juce::String channelModeName (int mode)
{
    switch (mode)
    {
        case VhChannelMode::right:  return "right";
        case VhChannelMode::mid:    return "mid";
        case VhChannelMode::side:   return "side";
        case VhChannelMode::stereo: return "stereo";
        default:                    return "left";
    }
}
