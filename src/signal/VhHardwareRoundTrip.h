#pragma once

#include "signal/VhHardwareProcessor.h"

#include <functional>

/** The loop's round trip in samples (the interface and the gear, without the insert's own lead),
    or -1 with the reason (empty when the probe found no clear echo of itself, "aborted" on a
    cancel, else the processor's device error). */
struct VhRoundTrip
{
    int samples = -1;
    juce::String error;
};

/** Plays a burst of noise through the processor and finds its echo by cross-correlation; a clear
    echo's delay (the round trip plus the lead) becomes the processor's latency. The cancel test is
    polled while blocks wait. */
VhRoundTrip measureHardwareRoundTrip (VhHardwareProcessor& processor, const std::function<bool()>& cancelled);
