/*
 * Measures a compressor in two stages on one processor: a staircase of steady tones gives the
 * static curve, then a level burst gives attack and release. The curve has to come first, because
 * the burst levels can be derived from its threshold, ratio and lowest input level. Both stages
 * write into one shared result, and a failure sets its error and ends the run with whatever was
 * filled in before. In sidechain mode the extra bus is on for both stages, and the saved layout
 * returns afterwards.
 */
#include "analyzers/VhDynamicsAnalyzer.h"

#include "analyzers/VhBurstTiming.h"
#include "analyzers/VhDynamicsLevels.h"
#include "analyzers/VhNoiseLatencyProbe.h"
#include "core/VhPluginSlot.h"
#include "signal/VhChannelMode.h"
#include "signal/VhCompressorFit.h"
#include "signal/VhLevelRenders.h"
#include "signal/VhSilentOutput.h"
#include "signal/VhSlotRender.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace
{
// About 2.7 s at 48 kHz. It is also counted in allSamples, so the progress shares stay in
// proportion.
constexpr int probeSamples = 131072;
// A sidechain that moves the output by less than this over the whole staircase never reached the
// plug-in: a compressor that hears it moves its output by decibels.
constexpr double sidechainReactionDb = 0.05;

double toAmplitude (double db) { return std::pow (10.0, db / 20.0); }

/** Turns the processor's sidechain bus on for the run and puts the saved layout back at the end. */
class SidechainBus
{
public:
    SidechainBus (juce::AudioProcessor& p, double rate, int block) : processor (p), sampleRate (rate), blockSize (block) {}

    // Does nothing unless enable() succeeded, since a failed enable() has already put the layout
    // back itself.
    ~SidechainBus()
    {
        if (! changed)
            return;
        processor.releaseResources();
        processor.setBusesLayout (saved);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Empty text when the bus is on, else the reason. */
    juce::String enable()
    {
        // Tries stereo first, then mono. Resources are released before the layout changes, and
        // both outcomes prepare the processor again, so it is ready to play whether or not the bus
        // came on.
        if (processor.getBusCount (true) < 2)
            return "plugin has no sidechain input bus";

        saved = processor.getBusesLayout();
        processor.releaseResources();
        auto wanted = saved;
        wanted.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        if (! processor.setBusesLayout (wanted))
        {
            wanted.inputBuses.getReference (1) = juce::AudioChannelSet::mono();
            if (! processor.setBusesLayout (wanted))
            {
                processor.setBusesLayout (saved);
                processor.prepareToPlay (sampleRate, blockSize);
                return "could not enable the sidechain bus";
            }
        }
        processor.prepareToPlay (sampleRate, blockSize);
        changed = true;
        return {};
    }

    // Call after enable(): the channel counts come from the layout in force at that moment.
    VhSidechainFeed feed() const
    {
        return { true, processor.getChannelCountOfBus (true, 0), processor.getChannelCountOfBus (true, 1) };
    }

private:
    juce::AudioProcessor& processor;
    double sampleRate;
    int blockSize;
    juce::AudioProcessor::BusesLayout saved;
    bool changed = false;
};

// One measurement, used once: run() moves the result out. It keeps references to the access, the
// parameters and the cancel test, so these must outlive it.
class DynamicsRun
{
public:
    // Turns the times into sample counts. With the defaults at 48 kHz, -60 to 6 dB in 1.5 dB steps
    // gives 45 steps of 19200 samples; with one second of settling the staircase takes 912000.
    DynamicsRun (VhPluginSlot::Access& s, const VhDynamicsAnalyzer::Params& p, std::atomic<float>* progressValue,
                 const std::function<bool()>& cancelTest)
        : access (s), params (p), progress (progressValue), cancel (cancelTest), rate (p.sampleRate)
    {
        // A step of 0 dB or less, or steps shorter than a sample, would never end or divide by
        // zero: they play one step, one sample long.
        upSteps = params.stepDb > 0.0 && params.endDb >= params.startDb
                    ? (int) std::floor ((params.endDb - params.startDb) / params.stepDb) + 1 : 1;
        stepLength = std::max<std::int64_t> (1, (std::int64_t) (rate * params.settleSeconds));
        settle = (std::int64_t) rate;
        // A tenth of a second, but no more than half a step, so that short steps still keep time
        // outside the window.
        window = std::min ((std::int64_t) (0.1 * rate), stepLength / 2);
        preBurst = (std::int64_t) (rate * params.preBurstSeconds);
        baseline = (std::int64_t) (rate * params.baselineSeconds);
        burstLength = (std::int64_t) (rate * params.burstSeconds);
        recovery = (std::int64_t) (rate * params.recoverySeconds);
        stairSamples = (upSteps + (params.upAndDown ? upSteps - 1 : 0)) * stepLength + settle;
        allSamples = (double) (preBurst + baseline + burstLength + recovery + stairSamples + probeSamples);
    }

    VhDynamicsResult run()
    {
        fillResultHead (result, access, rate);
        result.frequencyHz = params.frequencyHz;
        result.channel = channelModeName (params.channelMode);

        processor = access.processor();
        if (processor == nullptr)
        {
            result.error = VhSlotRender::noPluginText;
            return std::move (result);
        }
        result.viaSidechain = params.sidechain;

        // Lives until run() returns, so the layout is restored after the burst and on the early
        // returns alike.
        std::optional<SidechainBus> bus;
        if (params.sidechain)
        {
            bus.emplace (*processor, rate, params.blockSize);
            result.error = bus->enable();
            if (result.error.isNotEmpty())
                return std::move (result);
            sidechain = bus->feed();
            mainAmplitude = toAmplitude (params.sidechainMainDb);
        }

        if (measureCurve())
            measureBurst();
        return std::move (result);
    }

private:
    // from and to are the shares of overall progress this render covers. The tone is handed over
    // by pointer from a const method, which is why that member is mutable.
    VhLevelRender renderFrom (float from, float to, std::int64_t total) const
    {
        return { *processor, rate, params.blockSize, params.frequencyHz, total, params.channelMode, sidechain,
                 mainAmplitude, progress, from, to, cancel, &tone };
    }

    float fraction (double samples) const { return (float) (samples / allSamples); }

    // Each step carries the chosen detector, so reading() yields the right kind of level. A count
    // of zero or less gives an empty list.
    std::vector<VhStepStats> emptySteps (int count) const
    {
        VhStepStats stats;
        stats.detector = params.detector;
        return std::vector<VhStepStats> ((size_t) std::max (0, count), stats);
    }

    VhStaircase staircase (double startDb, int up, int steps) const
    {
        return { startDb, params.stepDb, up, steps, settle, stepLength, window };
    }

    // Steps 4 to 9: the staircase, the downward extension and the fit.
    bool measureCurve()
    {
        processor->reset();
        const int steps = upSteps + (params.upAndDown ? upSteps - 1 : 0);
        auto up = emptySteps (upSteps);
        // The way down has one step fewer, because the top step is shared: 45 up and 44 down make
        // 89. The top entry of outDownDb is therefore copied from the way up.
        auto down = emptySteps (upSteps - 1);
        bool nonFinite = false;
        if (! renderStaircase (renderFrom (0.0f, fraction ((double) stairSamples), stairSamples),
                               staircase (params.startDb, upSteps, steps), up, down, nonFinite))
            return fail (VhRenderText::aborted);
        if (nonFinite)
            return fail (VhRenderText::nonFinite);

        for (int i = 0; i < upSteps; ++i)
        {
            result.inDb.push_back ((float) (params.startDb + i * params.stepDb));
            result.outDb.push_back ((float) dynamicsLevelDb (up[(size_t) i].reading()));
        }
        if (params.upAndDown)
            for (int i = 0; i < upSteps; ++i)
                result.outDownDb.push_back (i == upSteps - 1 ? result.outDb[(size_t) i]
                                                             : (float) dynamicsLevelDb (down[(size_t) i].reading()));

        // Silent output is let through here, so that it is not blamed on an unconnected sidechain.
        // The levels are already in the result and stay there when this fails.
        if (params.sidechain && ! isSilentOutput (result) && ! outputMoves (result.outDb))
            return fail (VhDynamicsAnalyzer::sidechainIgnoredText);

        // The extension and the sidechain shift work on copies; the result keeps the levels of the
        // requested staircase as measured.
        auto inCopy = result.inDb;
        auto outCopy = result.outDb;
        if (! params.sidechain && upSteps >= 3 && gainFalls (inCopy, outCopy) && ! extendDownwards (inCopy, outCopy))
            return false;
        result.lowestInDb = inCopy.empty() ? params.startDb : inCopy.front();

        // The output follows the constant main tone here, not the staircase, so its change since
        // the first step is added to the input level. If it starts at -12 and reads -18 at an
        // input of -20, the fit sees -26, which is 6 dB of reduction.
        if (params.sidechain)
            for (size_t i = 0; i < outCopy.size(); ++i)
                outCopy[i] = outCopy[i] - result.outDb[0] + inCopy[i];

        const auto fit = fitCompressorCurve (inCopy, outCopy, params.stepDb);
        result.thresholdDb = fit.thresholdDb;
        result.ratio = fit.ratio;
        result.kneeDb = fit.kneeDb;
        // The first step stands for the uncompressed level: with the main tone at -12 dB and a
        // first reading of -9, makeup is 3 dB.
        result.makeupDb = params.sidechain ? result.outDb[0] - params.sidechainMainDb : fit.makeupDb;
        return true;
    }

    /** True too when one step cannot show whether it moves. */
    static bool outputMoves (const std::vector<float>& out)
    {
        const auto [lowest, highest] = std::minmax_element (out.begin(), out.end());
        return out.size() < 2 || *highest - *lowest >= sidechainReactionDb;
    }

    // Compares the gain of the first and third steps. Inputs of -60 and -57 with outputs of -50
    // and -48.5 have gains of 10 and 8.5 dB, so the gain falls by 1.5.
    static bool gainFalls (const std::vector<float>& in, const std::vector<float>& out)
    {
        return in.size() >= 3 && (out[0] - in[0]) - (out[2] - in[2]) > 0.02;
    }

    // Adds steps below the staircase when the gain already falls at its bottom, so that a lower
    // threshold can still be found. The caller asks for three steps first, which also means stepDb
    // is above zero for the division.
    bool extendDownwards (std::vector<float>& inCopy, std::vector<float>& outCopy)
    {
        // These renders are not part of allSamples, so progress stands still at the end of the
        // staircase while they play.
        const float at = fraction ((double) stairSamples);
        processor->reset();
        double noise = 0.0;
        if (! renderSilencePeak (renderFrom (at, at, (std::int64_t) (0.5 * rate)), noise))
            return fail (VhRenderText::aborted);

        const double noiseDb = dynamicsLevelDb (noise);
        // The input level that would come out 20 dB above the noise at the bottom step's gain, but
        // no lower than -96. With noise at -120 and 0 dB of gain, low is -100, so a start of -60
        // gets 24 extra steps of 1.5 dB.
        const double low = noiseDb + 20.0 - (outCopy[0] - inCopy[0]);
        const int extra = (int) std::floor ((params.startDb - std::max (low, -96.0)) / params.stepDb);
        // Has to be read before the new steps go in at the front. Noise holds up the quiet
        // outputs, which looks like falling gain, so such a curve is not reported as still
        // compressing.
        const bool nearNoise = noiseDb + 20.0 > outCopy[0];

        if (extra > 0)
        {
            const double start = params.startDb - extra * params.stepDb;
            processor->reset();
            auto steps = emptySteps (extra);
            if (! renderStaircasePeaks (renderFrom (at, at, extra * stepLength + settle), staircase (start, extra, extra), steps))
                return fail (VhRenderText::aborted);
            // Goes from the loudest new step to the quietest, so that inserting at the front
            // leaves both lists in rising order.
            for (int i = extra - 1; i >= 0; --i)
            {
                inCopy.insert (inCopy.begin(), (float) (start + i * params.stepDb));
                outCopy.insert (outCopy.begin(), (float) dynamicsLevelDb (steps[(size_t) i].reading()));
            }
        }
        result.stillCompressing = ! nearNoise && gainFalls (inCopy, outCopy);
        return true;
    }

    // Steps 10 to 14: latency, burst levels, the burst and its timing.
    void measureBurst()
    {
        const auto probeEnd = (double) stairSamples + probeSamples;
        const int measured = measureLatencyByNoise (renderFrom (fraction ((double) stairSamples), fraction (probeEnd), probeSamples));
        // Clears what the noise probe left in the processor before the burst is played.
        processor->reset();
        result.reportedLatency = vhReportedLatency (*processor);
        // A negative measurement means no latency was found, and the reported one is used instead.
        const int latency = measured >= 0 ? measured : result.reportedLatency;

        double low = params.burstLowDb, high = params.burstDb;
        const bool derived = params.autoBurst && result.ratio > 1.05;
        if (derived)
        {
            // Puts the burst 12 dB to either side of the threshold: -20 gives -32 and -8. The
            // upper limit of 6 can push the two together, so low is kept at least 24 dB below
            // high: a threshold of 0 gives 6 and -18.
            high = std::clamp (result.thresholdDb + 12.0, -48.0, 6.0);
            low = std::min (std::max (result.thresholdDb - 12.0, std::min (result.lowestInDb, -60.0)), high - 24.0);
        }
        result.burstLowDb = low;
        result.burstHighDb = high;
        // Derived levels override afterDb, so the tone then returns to the low level.
        const double after = (! std::isfinite (params.afterDb) || derived) ? low : params.afterDb;

        VhLevelBurst burst;
        burst.lowAmplitude = toAmplitude (low);
        burst.highAmplitude = toAmplitude (high);
        burst.afterAmplitude = toAmplitude (after);
        burst.burstStart = preBurst + baseline;
        burst.burstLength = burstLength;
        burst.envelopeStart = preBurst;
        burst.envelopeLength = baseline + burstLength + recovery;
        // A bin lasts at least 1 ms and one whole period of the tone, so that each holds a full
        // cycle: 48 samples for 1 kHz at 48 kHz, 480 for 100 Hz.
        burst.binLength = std::max ((int) (rate / 1000.0), (int) std::ceil (rate / std::max (params.frequencyHz, 20.0)));
        burst.bins = (int) (burst.envelopeLength / burst.binLength);
        burst.latency = latency;

        // The latency and one more block are added so that the delayed end of the recovery is
        // still rendered.
        const auto total = preBurst + baseline + burstLength + recovery + latency + params.blockSize;
        std::vector<double> input, output;
        bool nonFinite = false;
        if (! renderLevelBurst (renderFrom (fraction (probeEnd), 1.0f, total), burst, input, output, nonFinite))
            fail (VhRenderText::aborted);
        else if (nonFinite)
            fail (VhRenderText::nonFinite);
        else
            readBurstTiming (input, output,
                             { burst.binLength, (int) baseline, (int) burstLength, rate, params.sidechain }, result);
    }

    // Returns false so that a step can set the error and stop in one statement.
    bool fail (const juce::String& error)
    {
        result.error = error;
        return false;
    }

    VhPluginSlot::Access& access;
    const VhDynamicsAnalyzer::Params& params;
    std::atomic<float>* progress;
    const std::function<bool()>& cancel;
    // Has to stay above tone, whose initialiser divides by it: members are initialised in the
    // order they are declared.
    const double rate;
    juce::AudioPluginInstance* processor = nullptr;
    VhSidechainFeed sidechain;
    double mainAmplitude = 0.0;
    // Every render plays the same tone from sample 0 on: they share the one table of its values.
    mutable VhPeriodicSine tone { 2.0 * std::numbers::pi * params.frequencyHz / rate };
    VhDynamicsResult result;

    int upSteps = 0;
    std::int64_t stepLength = 0, settle = 0, window = 0;
    std::int64_t preBurst = 0, baseline = 0, burstLength = 0, recovery = 0, stairSamples = 0;
    double allSamples = 1.0;
};
} // namespace

VhDynamicsResult VhDynamicsAnalyzer::run (VhPluginSlot& slot, const Params& params, std::atomic<float>* progress,
                                          const std::function<bool()>& cancel)
{
    VhPluginSlot::Access access (slot);
    return DynamicsRun (access, params, progress, cancel).run();
}
