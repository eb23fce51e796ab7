#pragma once

#include <vector>

/** Renders of the user's audio handed to the audition engine: the dry input and its renders
    through slots A and B, with each slot's loudness-match gain as a factor. An empty A or B pair
    means that render is missing. */
struct VhPlaybackSet
{
    double sampleRate = 48000.0;
    std::vector<float> dryLeft, dryRight, aLeft, aRight, bLeft, bRight;
    double gainA = 1.0, gainB = 1.0;
};
