#include "analyzers/VhMaterialPitch.h"

#include "signal/VhPitchTracker.h"

bool readMaterialPitch (VhMaterialResult& result, const std::vector<float>& monoInput,
                        const std::vector<float>& monoOutput, const std::function<bool()>& cancel,
                        std::atomic<float>* progress)
{
    VhPitchRun run;
    run.cancel = cancel;
    run.progress = progress;
    run.progressFrom = 0.30f;
    run.progressSpan = 0.21f;
    result.dryPitch = trackPitch (monoInput, result.sampleRate, run);

    run.progressFrom = 0.51f;
    result.wetPitch = trackPitch (monoOutput, result.sampleRate, run);

    // A cancel during either track leaves that track empty; it is noticed here, once both ended.
    if (cancel && cancel())
        return false;

    fixOctaveErrors (result.wetPitch, monoOutput, result.dryPitch, result.sampleRate);
    result.pitchRead = true;
    return true;
}
