/*
 * Streams the start of an audio file block by block, either straight from the reader or through
 * one interpolator per channel. When resampling, file frames collect in a pending buffer per
 * channel, the interpolators take what they need, and the rest waits for the next block. Blocks
 * follow on from each other until restart goes back to frame 0.
 */
#include "signal/VhAudioFileStream.h"

#include <algorithm>
#include <cmath>

namespace
{
// Output samples resampled per call of the interpolators.
constexpr int resampledChunk = 4096;
} // namespace

// The length follows vhResampleLagrange: 48000 frames at ratio 2 give 24000 samples, and 0 frames
// still give 1 when resampled.
VhAudioFileStream::VhAudioFileStream (VhAudioFileReader& r, juce::int64 f, double ratio)
    : reader (r),
      frames (std::max<juce::int64> (0, f)),
      speedRatio (ratio),
      resampled (ratio != 1.0),
      outputLength (resampled ? (std::int64_t) std::max (1, (int) ((double) frames / ratio)) : frames)
{
}

void VhAudioFileStream::restart()
{
    nextFrame = 0;
    produced = 0;
    for (auto& interpolator : interpolators)
        interpolator.reset();
    for (auto& p : pending)
        p.clear();
}

bool VhAudioFileStream::read (float* left, float* right, int count)
{
    // With 30 samples left, a request for 100 delivers those 30 and 70 zeros, and still succeeds.
    const auto inside = (int) std::clamp<std::int64_t> (outputLength - produced, 0, std::max (0, count));
    if (! (resampled ? readResampled (left, right, inside) : readAsItIs (left, right, inside)))
        return false;
    produced += inside;
    std::fill (left + inside, left + std::max (0, count), 0.0f);
    std::fill (right + inside, right + std::max (0, count), 0.0f);
    return true;
}

bool VhAudioFileStream::readAsItIs (float* left, float* right, int count)
{
    if (! reader.readFrames (nextFrame, count, left, right))
        return false;
    nextFrame += count;
    return true;
}

bool VhAudioFileStream::topUp (size_t wanted)
{
    // Past the frames asked for the interpolators read silence, as vhResampleLagrange's do past
    // the end of its input.
    const size_t held = pending[0].size();
    if (held >= wanted)
        return true;
    const auto fromFile = (int) std::clamp<juce::int64> (frames - nextFrame, 0, (juce::int64) (wanted - held));
    for (auto& p : pending)
        p.resize (wanted, 0.0f);
    if (fromFile > 0 && ! reader.readFrames (nextFrame, fromFile, pending[0].data() + held, pending[1].data() + held))
        return false;
    nextFrame += fromFile;
    return true;
}

bool VhAudioFileStream::readResampled (float* left, float* right, int count)
{
    float* outputs[] = { left, right };
    for (int done = 0; done < count;)
    {
        // At speedRatio 2 a full chunk of 4096 needs 4097 * 2 + 2 = 8196 frames pending.
        const int chunk = std::min (resampledChunk, count - done);
        // An interpolator takes at most one frame per speedRatio of output, and one more for
        // where the previous call left it.
        if (! topUp ((size_t) std::ceil ((chunk + 1) * speedRatio) + 2))
            return false;
        int used = 0;
        for (size_t c = 0; c < 2; ++c)
            used = interpolators[c].process (speedRatio, pending[c].data(), outputs[c] + done, chunk);
        // Both interpolators are reset together and run at the same ratio and chunk sizes, so one
        // count serves both channels.
        for (auto& p : pending)
            p.erase (p.begin(), p.begin() + used);
        done += chunk;
    }
    return true;
}
