#pragma once

#include "signal/VhLatencyEstimate.h"
#include "signal/VhResultHead.h"

#include <vector>

/** The trust checks of one slot: whether the plug-in's reported latency is real, its polarity,
    bypass, DC, self-noise, how it treats the two channels, how loud it plays music-like material,
    and whether its own ceiling and auto-gain controls keep their promise. The Mix and
    linear-phase fields are written later by the checkup's follow-up checks. vhNotMeasured marks a
    reading not taken. */
struct VhChecksResult : VhResultHead
{
    bool bypassTested = false;        // a bypass parameter exists and the bypass pass ran
    double bypassNullDb = 0.0;        // bypassed output against the stimulus, dB
    double correlation = 1.0;         // normalised correlation of the noise burst's response
    double correlationDelay = 0.0;    // delay at the cross-correlation peak, samples
    bool noDirectPath = false;        // no consistent latency estimate: no direct path to judge by
    bool silentOutput = false;        // the noise burst came back silent or not finite: nothing that
                                      // needs the output's signal (latency, polarity, stereo paths,
                                      // loudness) was measured
    double bypassLatency = 0.0;       // where the bypassed output lands, samples
    int reportedLatency = 0;          // reported right after the reset at the start
    int reportedLatencyAfterAudio = 0; // reported after the burst and the tone were processed
    double measuredLatency = 0.0;     // samples
    double extraLowDelay = 0.0;       // how far the low band trails the measured latency, samples
    bool latencyAtSearchLimit = false; // a latency reading sits within 64 samples of the largest lag
    bool inverted = false;

    double dcSignalDb = vhNotMeasured;  // DC while a tone plays, dBFS
    double dcIdleDb = vhNotMeasured;    // DC in silence, dBFS
    double selfNoiseDb = vhNotMeasured; // RMS output in silence, dBFS
    std::vector<float> noiseSpectrumHz;
    std::vector<float> noiseSpectrumDb;

    bool stereoTested = false;
    double sameInputSideDb = vhNotMeasured;        // side against mid with the same noise in both inputs
    double crosstalkLeftToRightDb = vhNotMeasured; // right output against left with only the left driven
    double crosstalkRightToLeftDb = vhNotMeasured; // left output against right with only the right driven
    double leftVsRightDb = vhNotMeasured;          // left alone against right alone
    double repeatDb = vhNotMeasured;               // the left-alone pass against its repeat
    juce::String silentDrivenChannel;       // "left" or "right": driven alone, that output stays silent

    bool drivenTested = false;
    double programInLufs = vhNotMeasured; // at the reported drive
    double programOutLufs = vhNotMeasured;
    double inputTruePeakDb = vhNotMeasured;
    double outputPeakDb = vhNotMeasured;
    double outputTruePeakDb = vhNotMeasured;
    double reducedInLufs = vhNotMeasured;
    double reducedOutLufs = vhNotMeasured;

    bool ceilingFound = false;
    juce::String ceilingControl;
    double ceilingDb = 0.0;
    bool truePeakMode = false;
    juce::String truePeakControl;     // the true-peak switch found on
    juce::String truePeakOffControl;  // the first true-peak switch found off
    bool autoGainFound = false;       // the control was found and its pass ran
    juce::String autoGainControl;     // set as soon as the control is found
    double autoGainOutLufs = vhNotMeasured;
    double autoGainInLufs = vhNotMeasured;
    double autoGainTruePeakDb = vhNotMeasured;
    double drivenLevelDb = 0.0;       // drive of the pass in the programme fields
    double autoGainLevelDb = 0.0;     // drive of the pass in the auto-gain fields
    double reducedLevelDb = -20.0;

    bool mixTested = false;
    juce::String mixControl;
    juce::String mixValueText;
    int mixNotches = 0;
    double mixDeepestDipDb = 0.0;
    double mixFirstNotchHz = 0.0;
    double mixCombDelayMs = 0.0;
    double mixLevelDbfs = 0.0;

    bool linearPhaseTested = false;
    juce::String linearPhaseControl;
    juce::String linearPhaseValueText;
    bool flatEq = false;
    bool linearChangesNothing = false;
    bool isLinear = false;
    double linearPhaseDiffDeg = 0.0;
    double linearDeviationDeg = -1.0;
    double linearOnLatency = 0.0;
    double linearOffLatency = 0.0;

    juce::String channel { "left" };

    // Readings shared by the honesty verdict, the metrics and the report. A loudness counts as
    // measured only above -200.

    /** Output minus input loudness at the reported drive, LU. */
    double loudnessChangeLu() const;

    /** The same at the reduced level, LU. */
    double loudnessChangeDownLu() const;

    /** The larger of the two changes that were measured; vhNotMeasured when the driven one was not. */
    double worstLoudnessGainLu() const;

    bool louderThanInput() const;
    bool outputOverCeiling() const;
    bool truePeakOverCeiling() const;
    bool interSampleOvers() const;

    /** Loudness with auto gain on against the input of that pass (or the programme input). */
    double autoGainLevelDiffLu() const;

    /** Auto gain left the output quieter only because the plug-in's own true-peak ceiling holds it. */
    bool levelMatchHeldByCeiling() const;

    bool notLevelMatched() const;

    /** Audible hiss that is not yet a noise fault: -120 < self-noise <= -90 dBFS. */
    bool hasHiss() const;

    /** The measured latency can be held against the reported one: there is a direct path and the
        output is mostly a delayed copy of the input at its lag. Without the second, the two delay
        estimates may agree on one strong early path of a fully wet reverb while the rest of what
        it plays starts earlier: no delay of the plug-in can be read then. */
    bool latencyReadable() const noexcept { return ! noDirectPath && correlation >= vhDelayedCopyCorrelation; }

    /** A direct path was found, but too little of the output follows it to read a delay. */
    bool latencyUnreadable() const noexcept { return ! noDirectPath && ! latencyReadable(); }
};
