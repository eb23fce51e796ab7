/*
 * Finds the input levels at which a plug-in begins to distort and to clip, by running a fixed THD
 * sweep against level and reading two thresholds off it. Running the sweep and reading it are
 * separate steps, so a sweep that is already finished can be read too. A failed sweep passes its
 * error on and leaves the levels unmeasured.
 */
#include "analyzers/VhDistortionOnset.h"

#include "analyzers/VhHarmonicsAnalyzer.h"
#include "signal/VhNumberFormat.h"

#include <cmath>

VhDistortionOnset measureDistortionOnset (VhPluginSlot& slot, double sampleRate, std::atomic<float>* progress,
                                          const std::function<bool()>& cancel)
{
    // From -30 to +24 dB is 54 dB, so 19 points lie 3 dB apart.
    VhHarmonicsAnalyzer::SweepParams params;
    params.againstLevel = true;
    params.levelFromDb = -30.0;
    params.levelToDb = 24.0;
    params.points = 19;
    params.frequency = 1000.0;
    params.levelDb = -6.0;
    params.sampleRate = sampleRate;
    params.blockSize = 512;
    params.fftSize = 16384;
    params.channelMode = 0;
    params.doublePrecision = false;

    return distortionOnsetFromSweep (VhHarmonicsAnalyzer::runThdSweep (slot, params, progress, cancel));
}

VhDistortionOnset distortionOnsetFromSweep (const VhThdSweepResult& sweep)
{
    VhDistortionOnset onset;
    if (! resultOk (sweep))
    {
        onset.error = sweep.error;
        return onset;
    }

    onset.measured = true;
    for (size_t i = 0; i < std::min (sweep.axis.size(), sweep.thdnDb.size()); ++i)
    {
        const double thdn = sweep.thdnDb[i];
        if (! std::isfinite (thdn))
            continue;
        // Keeps the first hit only. A point at -25 dB meets both limits, so onset and clip can
        // share one level.
        if (thdn >= -60.0 && ! vhIsMeasured (onset.onsetDbfs))
            onset.onsetDbfs = sweep.axis[i];
        if (thdn >= -30.0)
        {
            onset.clipFound = true;
            onset.clipDbfs = sweep.axis[i];
            onset.clipDistortionDb = thdn;
            break;
        }
    }
    return onset;
}

juce::String describeOnsetLevel (const VhDistortionOnset& onset)
{
    // The 0.01 dB of slack lets a rounded first sweep point still count as -30; the next one is at
    // -27.
    if (onset.onsetDbfs <= -29.99)
        return "already at " + formatSignedDbfs (-30.0) + " in (the quietest level tried)";
    return "from " + formatSignedDbfs (onset.onsetDbfs) + " in";
}
