#include "analyzers/VhMaterialRender.h"

#include "analyzers/VhFractionalDelay.h"
#include "analyzers/VhMaterialAlignment.h"
#include "analyzers/VhMaterialClicks.h"
#include "analyzers/VhMaterialMeasures.h"
#include "analyzers/VhMaterialPitch.h"
#include "core/VhBackedReserve.h"
#include "signal/VhAudioFileReader.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhMaterialStimuli.h"
#include "signal/VhReportedLatency.h"
#include "signal/VhResonanceCuts.h"
#include "signal/VhSpectrumBeforeAfter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double largestRenderSamples = 5760000.0; // 120 s at 48 kHz, 60 s at 96 kHz
constexpr juce::int64 shortestFileRead = 1024;
constexpr double correlationTrust = 6.0;

struct MaterialInput
{
    std::vector<float> left, right;
};

/** Reads the first channels of the file (a mono file's right is a copy of its left), capped at
    maxSeconds and the render limit, resampled to the rate; false with the error set otherwise. */
bool readFileInput (const VhMaterialRender::Params& params, VhMaterialResult& result, MaterialInput& input)
{
    const double rate = params.sampleRate;
    VhAudioFileReader reader (params.file);
    if (! reader.isOpen())
    {
        result.error = reader.getError();
        return false;
    }

    const auto& header = reader.getHeader();
    const double seconds = std::min (largestRenderSamples / rate, params.maxSeconds);
    const auto frames = std::min (header.lengthInSamples, (juce::int64) (seconds * header.sampleRate));
    if (frames < shortestFileRead)
    {
        result.error = reader.getFileName() + " is too short to render";
        return false;
    }

    VhAudioFileChannels channels;
    if (! reader.readStart (frames, true, channels))
    {
        result.error = reader.getError();
        return false;
    }

    result.stereo = header.channels > 1;
    result.sourceLabel = reader.getFileName();
    result.fileSeconds = (double) header.lengthInSamples / header.sampleRate;
    result.readSeconds = (double) frames / header.sampleRate;
    input.left = std::move (channels.left);
    input.right = std::move (channels.right);

    if (header.sampleRate > 0.0 && std::abs (header.sampleRate - rate) > 1.0)
    {
        input.left = vhResampleLagrange (input.left, header.sampleRate / rate);
        input.right = vhResampleLagrange (input.right, header.sampleRate / rate);
        result.sourceLabel << "  (resampled from " << (int) header.sampleRate << " Hz)";
    }
    return true;
}

/** Plays the input and one second of silence after it through the processor, with a play head
    of the parameters' tempo when the transport is on and none otherwise; the previous play head
    is given back at the end. Returns false when cancelled. */
bool renderMaterialBlocks (juce::AudioPluginInstance& processor, const VhMaterialRender::Params& params,
                           const MaterialInput& input, std::vector<float>& outLeft, std::vector<float>& outRight,
                           std::atomic<float>* progress, const std::function<bool()>& cancel, juce::String& error)
{
    const double rate = params.sampleRate;
    const auto inputLength = (std::int64_t) input.left.size();
    const std::int64_t length = inputLength + (std::int64_t) rate;

    VhBlockSpec spec;
    spec.blockSize = std::max (16, params.blockSize);
    VhBlockRunner<float> runner (processor, spec);

    VhPlayHead playHead (rate > 0.0 ? rate : 48000.0, params.bpm > 0.0 ? params.bpm : 120.0);
    const VhPlayHeadGuard guard (processor, processor.getPlayHead());
    processor.setPlayHead (params.transport ? &playHead : nullptr);
    processor.reset();

    outLeft.clear();
    outRight.clear();
    vhBackedReserve (outLeft, (size_t) length);
    vhBackedReserve (outRight, (size_t) length);
    const float progressSpan = params.readPitch ? 0.3f : 0.7f;

    VhBlockLoop loop;
    loop.length = length;
    loop.cancel = cancel;

    const auto feed = [&] (VhBlockRunner<float>& r, std::int64_t start)
    {
        const auto at = [start, inputLength] (const std::vector<float>& channel, int i)
        { return start + i < inputLength ? channel[(size_t) (start + i)] : 0.0f; };
        r.feedStereo ([&] (int i) { return at (input.left, i); }, [&] (int i) { return at (input.right, i); });
        playHead.position = start;
    };
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& played)
    {
        for (int i = 0; i < played.count; ++i)
        {
            outLeft.push_back (r.channel (0, i));
            outRight.push_back (r.channel (1, i));
        }
        if (progress != nullptr)
            progress->store (progressSpan * (float) std::clamp ((double) played.start / (double) length, 0.0, 1.0));
        return true;
    };
    return vhPlayBlocks (runner, loop, feed, take, error);
}

bool channelIsFinite (const std::vector<float>& samples)
{
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}

std::vector<float> monoOf (const std::vector<float>& left, const std::vector<float>& right)
{
    std::vector<float> mono;
    vhBackedReserve (mono, left.size());
    mono.resize (left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (left[i] + right[i]) * 0.5f;
    return mono;
}

void measureSpectra (VhMaterialResult& result, const VhMaterialRender::Params& params,
                     const std::vector<float>& monoInput, const std::vector<float>& monoOutput)
{
    const double rate = params.sampleRate;
    if (params.source == 3)
    {
        result.resonance = measureResonanceCuts (monoInput, monoOutput, rate);
        result.resonanceScored = result.resonance.measured;
    }

    const double from = result.resonanceScored ? 5.0 : params.source != 0 ? std::min (0.25 * result.seconds, 1.0) : 0.0;
    const double to = result.resonanceScored ? 13.0 : result.seconds;
    auto spectra = spectrumBeforeAfter (monoInput, monoOutput, rate, from, to);
    result.spectrumHz = std::move (spectra.hz);
    result.spectrumBeforeDb = std::move (spectra.beforeDb);
    result.spectrumAfterDb = std::move (spectra.afterDb);
    result.hasSpectrum = ! result.spectrumHz.empty();
}
} // namespace

VhMaterialResult VhMaterialRender::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                        const std::function<bool()>& cancel)
{
    VhMaterialResult result;
    result.slot = slot.index;
    result.pluginName = slot.getDisplayName();
    result.sampleRate = params.sampleRate;
    result.bpm = params.bpm;
    const double rate = params.sampleRate;

    const auto fail = [&result] (const juce::String& error)
    {
        result.error = error;
        return std::move (result);
    };

    if (slot.memberCount() == 0)
        return fail ("no plugin in this slot");

    MaterialInput input;
    if (params.source == 0)
    {
        if (! params.file.existsAsFile())
            return fail ("drop an audio file onto the window to render it");
        if (! readFileInput (params, result, input))
            return result;
    }
    else
    {
        input.left = makeStimulus (params.source, rate);
        input.right = input.left;
        result.sourceLabel = "KELDARA " + sourceName (params.source);
    }

    if (input.left.size() < (size_t) (0.5 * rate))
        return fail ("the file is shorter than half a second");

    std::vector<float> outLeft, outRight;
    {
        const VhPluginSlot::Access access (slot);
        auto* processor = access.processor();
        if (processor == nullptr)
            return fail ("no plugin in this slot");
        result.reportedLatency = vhReportedLatency (*processor);

        juce::String error;
        if (! renderMaterialBlocks (*processor, params, input, outLeft, outRight, progress, cancel, error))
            return fail (error);
    }

    if (! channelIsFinite (outLeft) || ! channelIsFinite (outRight))
        return fail (juce::String ("the ") + VhRenderText::nonFinite);

    const auto found = alignByCorrelation (input.left, outLeft, (int) rate);
    // A repeating signal (a pure tone) correlates as well at every period: no lag is the delay.
    result.measuredLatency = found.periodic ? vhNotMeasured : found.lag;
    result.alignPeakRatio = found.ratio;
    result.alignedByReport = found.periodic || found.ratio < correlationTrust;
    const double delay = result.alignedByReport ? (double) result.reportedLatency : found.lag;

    const auto whole = (long long) std::llround (delay);
    const long long count = std::min (std::max ((long long) outLeft.size() - whole, 0LL), (long long) input.left.size());
    if (count < (long long) (0.25 * rate))
        return fail ("could not line the render up with the file");

    // The output is lined up where it lies, so that no second copy of a long render is made.
    const double fraction = delay - (double) whole;
    const auto cut = [whole, count, fraction] (std::vector<float>& output)
    {
        output.erase (output.begin(), output.begin() + (std::ptrdiff_t) whole);
        output.resize ((size_t) count);
        return fractionalDelay (std::move (output), fraction);
    };
    auto wetLeft = cut (outLeft);
    auto wetRight = cut (outRight);
    input.left.resize ((size_t) count);
    input.right.resize ((size_t) count);
    result.seconds = (double) count / rate;

    const bool spectra = params.beforeAfter || params.source != 0;
    std::vector<float> monoInput, monoOutput;
    if (params.readPitch || spectra)
    {
        monoInput = monoOf (input.left, input.right);
        monoOutput = monoOf (wetLeft, wetRight);
    }

    if (params.readPitch)
    {
        if (! readMaterialPitch (result, monoInput, monoOutput, cancel, progress))
            return fail (VhRenderText::aborted);
        result.newClicks = (int) unmatchedEvents (monoOutput, monoInput, rate, 12.0, 14.0, 0.02).size();
        result.dryLeft = input.left;
        result.dryRight = input.right;
    }

    if (spectra)
        measureSpectra (result, params, monoInput, monoOutput);

    measureMaterial (result, { input.left, input.right, wetLeft, wetRight, rate }, params.columns, progress);
    result.wetLeft = std::move (wetLeft);
    result.wetRight = std::move (wetRight);
    return result;
}
