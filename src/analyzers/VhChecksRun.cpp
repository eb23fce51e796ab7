/*
 * Plays test signals through the plug-in block by block and hands its output to the measuring
 * steps. Mono renders take a source and a sink and continue from whatever state the plug-in is in;
 * the stereo pass resets it first and fills two vectors. All of them return false on a cancel
 * without setting the error, and set one shared flag when a non-finite sample appears.
 */
#include "analyzers/VhChecksRun.h"

#include "analyzers/VhChecksSignals.h"
#include "core/VhPluginSlot.h"
#include "signal/VhBlockRunner.h"

#include <cmath>

void VhChecksRun::storeProgress (float value) const
{
    if (progress != nullptr)
        progress->store (value);
}

// Returns false so that a step can set the error and end the run in one return statement.
bool VhChecksRun::abort()
{
    result.error = VhRenderText::aborted;
    return false;
}

bool VhChecksRun::renderThroughSlot (int64_t count, const Source& source, const Sink& sink, float from, float to)
{
    VhBlockRunner<float> runner (processor, { params.blockSize, params.channelMode, {} });
    const VhBlockLoop loop { count, cancel, progress, from, to };

    // The last block may reach past count; the source is not asked beyond its end and silence
    // fills the rest.
    const auto feed = [&] (VhBlockRunner<float>& r, int64_t start)
    { r.feed ([&] (int i) { return start + i < count ? source (start + i) : 0.0f; }); };
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& block)
    {
        for (int i = 0; i < block.count; ++i)
        {
            const float y = r.kept (i);
            // A dropped sample leaves a gap in the indices the sink receives; later samples keep
            // their own positions.
            if (std::isfinite (y))
                sink (block.start + i, y);
            else
                nonFinite = true;
        }
        return true;
    };
    juce::String cancelled; // the step that asked answers a cancel
    return vhPlayBlocks (runner, loop, feed, take, cancelled);
}

// The output is thrown away, yet a non-finite sample in it still sets nonFinite.
bool VhChecksRun::settle (int64_t count, float from, float to)
{
    return renderThroughSlot (count, [] (int64_t) { return 0.0f; }, [] (int64_t, float) {}, from, to);
}

bool VhChecksRun::renderStereoPass (float gainLeft, float gainRight, std::vector<double>& outLeft,
                                    std::vector<double>& outRight)
{
    processor.reset();
    access.resetPlayHeads();
    outLeft.clear();
    outRight.clear();

    const int64_t noiseLength = samples (1.0);
    VhBlockRunner<float> runner (processor, { params.blockSize, params.channelMode, {} });
    const VhBlockLoop loop { samples (1.0) + samples (0.5), cancel };
    // Seeding afresh gives every pass the same noise, so passes with different gains can be
    // compared sample by sample.
    VhXorshiftNoise noise (vhBurstSeed);
    std::vector<double> drawn ((size_t) params.blockSize); // one noise value per frame, for both channels

    const auto feed = [&] (VhBlockRunner<float>& r, int64_t start)
    {
        // Drawn ahead of the two channel callbacks: drawing inside them would advance the
        // generator twice per frame and give the channels different noise.
        for (int i = 0; i < params.blockSize; ++i)
            drawn[(size_t) i] = start + i < noiseLength ? burstSample (noise) : 0.0;
        r.feedStereo ([&] (int i) { return drawn[(size_t) i] * gainLeft; },
                      [&] (int i) { return drawn[(size_t) i] * gainRight; });
    };
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& block)
    {
        for (int i = 0; i < block.count; ++i)
        {
            const float left = r.channel (0, i);
            const float right = r.channel (1, i);
            // Both samples are kept or dropped together, so equal indices in the two outputs
            // remain the same frame.
            if (std::isfinite (left) && std::isfinite (right))
            {
                outLeft.push_back (left);
                outRight.push_back (right);
            }
            else
            {
                nonFinite = true;
            }
        }
        return true;
    };
    juce::String cancelled;
    if (! vhPlayBlocks (runner, loop, feed, take, cancelled))
        return false;

    // A cancel here shows at the next render.
    settle (samples (0.5), 0.75f, 0.75f);
    return true;
}

bool VhChecksRun::switchAndSettle (juce::AudioProcessorParameter& parameter, float value, float from, float to)
{
    parameter.setValueNotifyingHost (value);
    return settle (samples (0.25), from, to);
}
