#include "analyzers/VhMaterialRender.h"

#include "analyzers/VhAlignedOutput.h"
#include "analyzers/VhMaterialAlignment.h"
#include "analyzers/VhMaterialClicks.h"
#include "analyzers/VhMaterialMeasures.h"
#include "analyzers/VhMaterialPitch.h"
#include "core/VhBackedReserve.h"
#include "signal/VhAudioFileStream.h"
#include "signal/VhBlockRunner.h"
#include "signal/VhMaterialStimuli.h"
#include "signal/VhRenderSpool.h"
#include "signal/VhReportedLatency.h"
#include "signal/VhResonanceCuts.h"
#include "signal/VhSpectrumBeforeAfter.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr juce::int64 shortestFileRead = 1024;
constexpr double correlationTrust = 6.0;

/** The render's input: the file read afresh for every pass, or a generated signal held whole. */
struct MaterialInput
{
    std::unique_ptr<VhAudioFileReader> reader;
    std::vector<float> generated;
    std::unique_ptr<VhSampleBlocks> blocks;
};

/** Opens the first channels of the file (a mono file's right is a copy of its left), capped at
    maxSeconds and the render limit, resampled to the rate; false with the error set otherwise. */
bool openFileInput (const VhMaterialRender::Params& params, VhMaterialResult& result, MaterialInput& input)
{
    const double rate = params.sampleRate;
    input.reader = std::make_unique<VhAudioFileReader> (params.file);
    auto& reader = *input.reader;
    if (! reader.isOpen())
    {
        result.error = reader.getError();
        return false;
    }

    const auto& header = reader.getHeader();
    const double seconds = std::min (VhMaterialRender::longestSeconds (rate), params.maxSeconds);
    const auto frames = std::min (header.lengthInSamples, (juce::int64) (seconds * header.sampleRate));
    if (frames < shortestFileRead)
    {
        result.error = reader.getFileName() + " is too short to render";
        return false;
    }

    result.stereo = header.channels > 1;
    result.sourceLabel = reader.getFileName();
    result.fileSeconds = (double) header.lengthInSamples / header.sampleRate;
    result.readSeconds = (double) frames / header.sampleRate;

    const bool resample = header.sampleRate > 0.0 && std::abs (header.sampleRate - rate) > 1.0;
    if (resample)
        result.sourceLabel << "  (resampled from " << (int) header.sampleRate << " Hz)";
    input.blocks = std::make_unique<VhAudioFileStream> (reader, frames, resample ? header.sampleRate / rate : 1.0);
    return true;
}

/** What the render keeps of the output while it plays: the output itself set aside, and
    whether every sample was finite. */
struct MaterialRenderOutput
{
    VhRenderSpool spool;
    bool finite = true;
};

/** Plays the input and one second of silence after it through the processor, with a play head
    of the parameters' tempo when the transport is on and none otherwise; the previous play head
    is given back at the end. The input's left channel goes through the loudest-window search on
    the way. Returns false when cancelled or when the input or the spool failed. */
bool renderMaterialBlocks (juce::AudioPluginInstance& processor, const VhMaterialRender::Params& params,
                           VhSampleBlocks& input, VhLoudestWindow& loudest, MaterialRenderOutput& output,
                           std::atomic<float>* progress, const std::function<bool()>& cancel, juce::String& error)
{
    const double rate = params.sampleRate;
    const auto inputLength = input.length();
    const std::int64_t length = inputLength + (std::int64_t) rate;

    VhBlockSpec spec;
    spec.blockSize = std::max (16, params.blockSize);
    VhBlockRunner<float> runner (processor, spec);

    VhPlayHead playHead (rate > 0.0 ? rate : 48000.0, params.bpm > 0.0 ? params.bpm : 120.0);
    const VhPlayHeadGuard guard (processor, processor.getPlayHead());
    processor.setPlayHead (params.transport ? &playHead : nullptr);
    processor.reset();
    input.restart();

    const float progressSpan = params.readPitch ? 0.3f : 0.7f;
    std::vector<float> inLeft ((size_t) spec.blockSize), inRight ((size_t) spec.blockSize);
    std::vector<float> outLeft ((size_t) spec.blockSize), outRight ((size_t) spec.blockSize);
    bool inputRead = true;

    VhBlockLoop loop;
    loop.length = length;
    loop.cancel = cancel;

    const auto feed = [&] (VhBlockRunner<float>& r, std::int64_t start)
    {
        // Past its end the input reads silence: the second of tail.
        inputRead = inputRead && input.read (inLeft.data(), inRight.data(), spec.blockSize);
        if (start < inputLength)
            loudest.add (inLeft.data(), (size_t) std::min<std::int64_t> (spec.blockSize, inputLength - start));
        r.feedStereo ([&] (int i) { return inLeft[(size_t) i]; }, [&] (int i) { return inRight[(size_t) i]; });
        playHead.position = start;
    };
    const auto take = [&] (VhBlockRunner<float>& r, const VhPlayedBlock& played)
    {
        if (! inputRead)
        {
            error = input.error();
            return false;
        }
        for (int i = 0; i < played.count; ++i)
        {
            outLeft[(size_t) i] = r.channel (0, i);
            outRight[(size_t) i] = r.channel (1, i);
            output.finite = output.finite && std::isfinite (outLeft[(size_t) i]) && std::isfinite (outRight[(size_t) i]);
        }
        if (! output.spool.append (outLeft.data(), outRight.data(), played.count))
        {
            error = output.spool.getError();
            return false;
        }
        if (progress != nullptr)
            progress->store (progressSpan * (float) std::clamp ((double) played.start / (double) length, 0.0, 1.0));
        return true;
    };
    return vhPlayBlocks (runner, loop, feed, take, error);
}

/** The loudest window of the input against the spooled output from the window's start on, as
    far as the window and maxLag reach; the error is set when the spool could not be read. */
VhCorrelationLag correlateSpooledOutput (const VhLoudestWindow& loudest, VhRenderSpool& spool, int maxLag,
                                         juce::String& error)
{
    const auto start = std::min ((std::int64_t) loudest.start(), spool.frames());
    const auto reach = std::min (spool.frames() - start, (std::int64_t) loudest.samples().size() + std::max (0, maxLag));
    std::vector<float> left ((size_t) reach), right ((size_t) reach);
    if (! spool.read (start, (int) reach, left.data(), right.data()))
    {
        error = spool.getError();
        return {};
    }
    return correlateLoudestWindow (loudest, left, (size_t) spool.frames(), maxLag);
}

/** Reads count samples of both channels from the start; false when the read failed. */
bool readWhole (VhSampleBlocks& blocks, std::int64_t count, std::vector<float>& left, std::vector<float>& right)
{
    for (auto* channel : { &left, &right })
    {
        vhBackedReserve (*channel, (size_t) count);
        channel->resize ((size_t) count);
    }
    blocks.restart();
    return blocks.read (left.data(), right.data(), (int) count);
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

double VhMaterialRender::longestSeconds (double sampleRate)
{
    return 5760000.0 / sampleRate;
}

VhMaterialResult VhMaterialRender::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                        const std::function<bool()>& cancel)
{
    VhMaterialResult result;
    result.slot = slot.index;
    result.pluginName = slot.getDisplayName();
    result.sampleRate = params.sampleRate;
    result.bpm = params.bpm;
    result.source = params.source;
    if (params.source == 0)
        result.file = params.file;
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
        if (! openFileInput (params, result, input))
            return result;
    }
    else
    {
        const bool noise = params.source == 1 || params.source == 2;
        input.generated = noise ? makeNoiseStimulus (params.source == 2, rate, std::min (params.noiseSeconds, longestSeconds (rate)))
                                : makeStimulus (params.source, rate);
        input.blocks = std::make_unique<VhSpanBlocks> (input.generated, input.generated);
        result.sourceLabel = "KELDARA " + sourceName (params.source);
    }
    auto& dry = *input.blocks;

    if (dry.length() < (std::int64_t) (0.5 * rate))
        return fail ("the file is shorter than half a second");

    // The output waits in a temporary file until it is lined up: where it lines up is known only
    // once the whole input has been searched for its loudest window.
    MaterialRenderOutput output;
    const auto outputLength = (size_t) (dry.length() + (std::int64_t) rate);
    VhLoudestWindow loudest ((size_t) dry.length(), outputLength);
    {
        const VhPluginSlot::Access access (slot);
        auto* processor = access.processor();
        if (processor == nullptr)
            return fail ("no plugin in this slot");
        result.reportedLatency = vhReportedLatency (*processor);

        juce::String error;
        if (! renderMaterialBlocks (*processor, params, dry, loudest, output, progress, cancel, error))
            return fail (error);
    }

    if (! output.finite)
        return fail (juce::String ("the ") + VhRenderText::nonFinite);

    const auto spooled = output.spool.frames();
    juce::String spoolError;
    const auto found = correlateSpooledOutput (loudest, output.spool, (int) rate, spoolError);
    if (spoolError.isNotEmpty())
        return fail (spoolError);

    // A repeating signal (a pure tone) correlates as well at every period: no lag is the delay.
    result.measuredLatency = found.periodic ? vhNotMeasured : found.lag;
    result.alignPeakRatio = found.ratio;
    result.alignedByReport = found.periodic || found.ratio < correlationTrust;
    const double delay = result.alignedByReport ? (double) result.reportedLatency : found.lag;

    const auto whole = (long long) std::llround (delay);
    const long long count = std::min (std::max ((long long) spooled - whole, 0LL), (long long) dry.length());
    if (count < (long long) (0.25 * rate))
        return fail ("could not line the render up with the file");
    result.seconds = (double) count / rate;
    VhAlignedOutput aligned (output.spool, whole, count, delay - (double) whole);

    // The pitch and the spectra read the whole signals; the other readings read them in blocks,
    // the input afresh from the file each time, unless the signals are held anyway.
    const bool spectra = params.beforeAfter || params.source != 0;
    const bool wholeSignals = params.readPitch || spectra;
    std::vector<float> dryLeft, dryRight, wetLeft, wetRight;
    if ((wholeSignals || params.keepAudio) && ! readWhole (aligned, count, wetLeft, wetRight))
        return fail (aligned.error());
    if (wholeSignals && ! readWhole (dry, count, dryLeft, dryRight))
        return fail (dry.error());

    if (wholeSignals)
    {
        const auto monoInput = monoOf (dryLeft, dryRight);
        const auto monoOutput = monoOf (wetLeft, wetRight);
        if (params.readPitch)
        {
            if (! readMaterialPitch (result, monoInput, monoOutput, cancel, progress))
                return fail (VhRenderText::aborted);
            result.newClicks = (int) unmatchedEvents (monoOutput, monoInput, rate, 12.0, 14.0, 0.02).size();
        }
        if (spectra)
            measureSpectra (result, params, monoInput, monoOutput);
    }

    VhSpanBlocks dryHeld (dryLeft, dryRight), wetHeld (wetLeft, wetRight);
    auto& dryRead = wholeSignals ? static_cast<VhSampleBlocks&> (dryHeld) : dry;
    auto& wetRead = wholeSignals || params.keepAudio ? static_cast<VhSampleBlocks&> (wetHeld) : aligned;
    if (const auto error = measureMaterial (result, dryRead, wetRead, rate, params.columns, params.keepAudio, progress);
        error.isNotEmpty())
        return fail (error);

    if (params.readPitch)
    {
        result.dryLeft = std::move (dryLeft);
        result.dryRight = std::move (dryRight);
    }
    if (params.keepAudio)
    {
        result.wetLeft = std::move (wetLeft);
        result.wetRight = std::move (wetRight);
    }
    return result;
}
