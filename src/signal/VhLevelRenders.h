#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "signal/VhBlockRunner.h"
#include "signal/VhPeriodicSine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// The level-scheduled sine renders of the compressor analyzer. Each plays a sine whose amplitude
// follows a schedule through the processor with the block runner, and collects statistics of the
// kept output samples (by channel mode) a block at a time; no sample is stored. The caller holds
// the slot lock for the whole render. Every render returns false when the cancel test asked it to
// stop (checked before each block), else true.

/** What every render shares: the processor, the tone, the length and the progress range.
    Without a sidechain the scheduled sine goes to the main inputs; with one, the main inputs get
    a steady sine of mainAmplitude and the sidechain bus the scheduled sine. */
struct VhLevelRender
{
    juce::AudioProcessor& processor;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double frequencyHz = 1000.0;
    std::int64_t totalSamples = 0;
    int channelMode = 0;
    VhSidechainFeed sidechain;
    double mainAmplitude = 0.0;
    std::atomic<float>* progress = nullptr;
    float progressFrom = 0.0f;
    float progressTo = 1.0f;
    std::function<bool()> cancel;
    VhPeriodicSine* sine = nullptr; // the tone's values, shared by renders of the same tone; else the render's own

    VhBlockSpec blockSpec() const { return { blockSize, channelMode, sidechain }; }
    /** Untimed: no CPU figure rests on these renders. */
    VhBlockLoop blockLoop() const { return { totalSamples, cancel, progress, progressFrom, progressTo }; }
};

/** The block's first count output samples as its channel mode keeps them, widened to double
    (block.kept<double>) into out. */
void keptInDouble (const VhBlockRunner<float>& block, int count, double* out);

/** Statistics of the measured end of one level step. */
struct VhStepStats
{
    int detector = 0;         // 0 positive peak, 1 negative peak, 2 larger peak, 3 RMS
    double maxPositive = 0.0;
    double maxNegative = 0.0;
    double sumSquares = 0.0;  // summed for the RMS detector only
    int count = 0;

    /** Adds samples y[0 .. count - 1] in turn, leaving out NaNs and infinities; false when it
        left any out. */
    bool addFinite (const double* y, int count);
    /** The step's level by the detector. */
    double reading() const;
};

/** A staircase: settle samples at the first level, then `steps` steps of `stepLength` samples,
    `upSteps` of them rising from startDb by stepDb and the rest falling back; the last `window`
    samples of every step are measured. */
struct VhStaircase
{
    double startDb = -60.0;
    double stepDb = 1.5;
    int upSteps = 1;
    int steps = 1;
    std::int64_t settle = 0;
    std::int64_t stepLength = 1;
    std::int64_t window = 1;

    /** The amplitude of a level: 0 the first, upSteps - 1 the top. */
    double levelAmplitude (int level) const;
};

/** Up and down: step k's measured end goes to up[k] while rising, to down[2U - k - 2] while
    falling (the vectors keep their sizes; entries beyond them are dropped). A non-finite output
    sample sets nonFinite and is not counted. */
bool renderStaircase (const VhLevelRender& render, const VhStaircase& stairs,
                      std::vector<VhStepStats>& up, std::vector<VhStepStats>& down, bool& nonFinite);

/** Rising only (stairs.upSteps is ignored): step k's measured end goes to steps[k]; non-finite
    samples are skipped. */
bool renderStaircasePeaks (const VhLevelRender& render, const VhStaircase& stairs, std::vector<VhStepStats>& steps);

/** Silence in (the main tone still plays with a sidechain feed): the largest finite |output| over
    the second half. */
bool renderSilencePeak (const VhLevelRender& render, double& peak);

/** Three levels and the envelopes around the burst. */
struct VhLevelBurst
{
    double lowAmplitude = 0.0;
    double highAmplitude = 0.0;
    double afterAmplitude = 0.0;
    std::int64_t burstStart = 0;
    std::int64_t burstLength = 0;

    std::int64_t envelopeStart = 0;  // R0: first sample of the envelopes
    std::int64_t envelopeLength = 0;
    int binLength = 1;
    int bins = 0;
    int latency = 0;                 // the output is read this many samples later
};

/** Plays the burst; input[bin] and output[bin] (sized to bins) collect the largest scheduled
    amplitude over the bin's samples played and the largest finite |output| per bin. A
    non-finite output sample sets nonFinite. */
bool renderLevelBurst (const VhLevelRender& render, const VhLevelBurst& burst,
                       std::vector<double>& input, std::vector<double>& output, bool& nonFinite);

