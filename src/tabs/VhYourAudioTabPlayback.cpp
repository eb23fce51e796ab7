/*
 * Turns the tab's current renders into what playback needs: one dry signal, the wet signals of
 * slots 0 and 1 with their gains, and the longest duration. Renders that renderHasAudio rejects
 * count for neither.
 */
#include "tabs/VhYourAudioTab.h"

#include <algorithm>
#include <cmath>

std::optional<VhPlaybackSet> VhYourAudioTab::renderPlayback() const
{
    VhPlaybackSet set;
    bool haveDry = false;
    for (const auto& render : currentRenders)
    {
        if (! renderHasAudio (render))
            continue;
        set.sampleRate = render.sampleRate;
        // The first render with audio supplies the dry signal; an empty right channel falls back
        // to the left, so mono plays on both sides.
        if (! haveDry)
        {
            set.dryLeft = render.dryLeft;
            set.dryRight = render.dryRight.empty() ? render.dryLeft : render.dryRight;
            haveDry = true;
        }
        // Decibels become a linear factor: -6 dB gives about 0.501, and 0 dB gives 1.
        const auto gain = std::pow (10.0, render.matchGainDb / 20.0);
        const auto& right = render.wetRight.empty() ? render.wetLeft : render.wetRight;
        if (render.slot == 0)
        {
            set.aLeft = render.wetLeft;
            set.aRight = right;
            set.gainA = gain;
        }
        else if (render.slot == 1)
        {
            set.bLeft = render.wetLeft;
            set.bRight = right;
            set.gainB = gain;
        }
    }
    if (! haveDry)
        return std::nullopt;
    return set;
}

double VhYourAudioTab::renderPlaybackSeconds() const
{
    double longest = 0.0;
    for (const auto& render : currentRenders)
        if (renderHasAudio (render) && render.sampleRate > 0.0)
            longest = std::max (longest, (double) std::max (render.dryLeft.size(), render.wetLeft.size()) / render.sampleRate);
    return longest;
}
