#pragma once

#include "signal/VhMaterialResult.h"

#include <atomic>
#include <functional>
#include <vector>

/** The pitch step of a render: reads result.dryPitch from the mono input (progress 0.30 .. 0.51)
    and result.wetPitch from the mono output (0.51 .. 0.72), mends the octave errors of the
    output's track against the input's and sets result.pitchRead; the rate is the result's.
    Returns false when the cancel test turned true during the tracks or right after them. The
    cancel test is called from the pitch workers' threads too. */
bool readMaterialPitch (VhMaterialResult& result, const std::vector<float>& monoInput,
                        const std::vector<float>& monoOutput, const std::function<bool()>& cancel,
                        std::atomic<float>* progress);
