#include "analyzers/VhMaterialPitch.h"

bool readMaterialPitch (VhMaterialResult& result, const std::vector<float>& monoInput,
                        const std::vector<float>& monoOutput, const std::function<bool()>& cancel,
                        std::atomic<float>* progress)
{
    // The tracks are filled by the pitch step: trackPitch of monoInput into result.dryPitch and of
    // monoOutput into result.wetPitch, then fixOctaveErrors of result.wetPitch against
    // result.dryPitch on monoOutput, then result.pitchRead = true. This build has no pitch
    // tracker, so the tracks stay empty and pitchRead false; the cancel test is still asked at
    // the point where both tracks have been read.
    juce::ignoreUnused (result, monoInput, monoOutput, progress);
    return ! (cancel && cancel());
}
