#pragma once

#include <juce_core/juce_core.h>

/** What SPACE and LISTEN start on a tab: nothing, the renders' playback, or live monitoring of a
    file through the slots. */
struct VhListenPlan
{
    bool refused = false;     // nothing to listen to here
    bool playsRenders = false; // the renders play from the playhead
    juce::File monitored;     // the file monitored live; none plays the built-in signal
    double gainDb = 0.0;      // B's level match against A
    double offsetSamples = 0.0; // B's time offset against A
};
